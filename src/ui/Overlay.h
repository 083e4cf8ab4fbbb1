#pragma once
// A panel shown over the current page (settings, a history, help, a session's
// figures): a dimmed backdrop over the whole game screen that keeps touches from
// the page under it, a framed panel with a title and a close mark, and the
// keyboard while it is open (Esc closes it). The control buttons are held back
// while it is open, by the named block "overlay", so the page under it does not
// play on.
//
// Whoever opens a panel owns it. open() puts it over the page frame of the shell;
// close() (the close mark, Esc, or the owner) takes it off at once and tells the
// owner through onClosed on a later turn of the loop, so the owner may drop the
// panel there. Destroying an open panel closes it without telling anyone.
//
// The panel's contents go into content(): a picture of contentWidth() x
// contentHeight() design pixels below the title. The texts and drawings are made
// when the panel is built, not per frame.

#include "display/Picture.h"
#include "platform/KeyPress.h"
#include "platform/LifetimeGuard.h"
#include "ui/KeyRouter.h"

#include <functional>
#include <string>
#include <vector>

namespace tav {

class PageHost;

class Overlay {
public:
    // The game screen's size in design pixels (the page frame).
    static constexpr double kScreenWidth = 640;
    static constexpr double kScreenHeight = 480;
    static constexpr double kTitleHeight = 44;
    static constexpr double kPadding = 14;
    static constexpr const char* kBlockName = "overlay";

    // A panel of width x height design pixels (at most the screen), centred.
    Overlay(PageHost& host, const std::string& title, double width = 600, double height = 440);
    virtual ~Overlay();
    Overlay(const Overlay&) = delete;
    Overlay& operator=(const Overlay&) = delete;

    void open();
    void close();
    bool isOpen() const { return open_; }
    std::function<void()> onClosed;

    // The whole overlay (backdrop and panel) and the area for the contents.
    Picture& picture() const { return *root_; }
    Picture& content() const { return *content_; }
    double contentWidth() const { return width_ - 2 * kPadding; }
    double contentHeight() const { return height_ - kTitleHeight - 2 * kPadding; }
    Picture& closeMark() const { return *closeMark_; }
    PageHost& host() const { return host_; }

    // The look every panel shares: text in the panel's colours and a plain button (a
    // framed label that calls onTap when tapped).
    static TextStyle textStyle(double size, bool bold = false,
                               TextStyle::Align align = TextStyle::Align::Left);
    static PicturePtr makeText(const std::string& text, const TextStyle& style, double w, double h);
    static PicturePtr makeButton(const std::string& label, double w, double h, std::function<void()> onTap);
    // A drawing from SVG markup sized w x h (an empty picture when the markup is bad).
    static PicturePtr makeDrawing(const std::string& markup, double w, double h);
    // A length or coordinate as written in SVG markup (shortest form, no trailing zeros).
    static std::string svgNumber(double v);
    // A small round mark that opens a panel from a page: "?" for help, a clock turning
    // back for the history of the games played. A button of size x size design pixels.
    enum class Mark { Help, History };
    static PicturePtr makeMark(Mark kind, double size, std::function<void()> onTap);
    // A playing card's face of w x h showing its suit: 0 diamonds, 1 hearts, 2 clubs, 3 spades.
    static PicturePtr makeSuitCard(int suit, double w, double h);
    // A list of text lines of one size, one under the other from the top of a w x h box.
    static PicturePtr makeLines(const std::vector<std::string>& lines, const TextStyle& style, double w,
                                double lineHeight);

protected:
    // Keys while the panel is open, before Esc closes it; true when taken. Every key is
    // the panel's while it is open (the page under it gets none).
    virtual bool keyPressed(const KeyPress& key);
    // Called when the panel opens and before it closes.
    virtual void opened() {}
    virtual void closing() {}

private:
    bool handleKey(const KeyPress& key);

    PageHost& host_;
    double width_, height_;
    PicturePtr root_;
    PicturePtr content_;
    PicturePtr closeMark_;
    KeyRouter::Binding keys_;
    bool open_ = false;
    LifetimeGuard lifetime_;
};

} // namespace tav
