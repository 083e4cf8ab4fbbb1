#pragma once
// The help a page offers over itself: a mark that opens the history of its last
// games (and the key H), a mark that opens its help (and F1 or ?), each making its
// panel when opened. The marks show only while the page says help is available (for
// a slot title: the idle game or a waiting win), and the keys work only then; one
// panel is open at a time, and the close mark or Esc takes it off at once.
//
// The page owns it, and calls update() whenever what decides the availability
// changes (its status).

#include "platform/KeyPress.h"
#include "platform/LifetimeGuard.h"
#include "ui/Overlay.h"

#include <functional>
#include <memory>

namespace tav {

class PageHelp {
public:
    using MakePanel = std::function<std::unique_ptr<Overlay>()>;

    // The marks go into parent, side by side from (x, y), the history's first. An empty
    // maker leaves its mark and key out.
    PageHelp(Picture& parent, double x, double y, MakePanel history, MakePanel help,
             std::function<bool()> available);
    ~PageHelp();
    PageHelp(const PageHelp&) = delete;
    PageHelp& operator=(const PageHelp&) = delete;

    static constexpr double kMarkSize = 26;
    static constexpr double kMarkGap = 8;

    // H opens the history, F1 or ? the help; true when the key was one of them and help
    // was available.
    bool keyPressed(const KeyPress& key);
    void update();
    bool available() const;

    void openHistory();
    void openHelp();
    Overlay* panel() const { return panel_.get(); }
    Picture* historyMark() const { return historyMark_.get(); }
    Picture* helpMark() const { return helpMark_.get(); }

private:
    void show(std::unique_ptr<Overlay> panel);

    MakePanel history_;
    MakePanel help_;
    std::function<bool()> available_;
    PicturePtr historyMark_;
    PicturePtr helpMark_;
    std::unique_ptr<Overlay> panel_;
    LifetimeGuard lifetime_;
};

} // namespace tav
