/*
 * Shows a panel over the current page and holds the page's input back while it is open. The
 * constructor builds the picture tree once: the backdrop, then the panel with its frame, title,
 * close mark and the content picture that derived panels fill. open() hangs the tree on the page
 * frame, binds a key handler and sets a control block; close() and the destructor undo all three.
 * The remaining functions build texts, marks, cards and buttons, whose shapes are written as SVG
 * markup and turned into pictures by makeDrawing().
 */
#include "ui/Overlay.h"

#include "display/ArtLibrary.h"
#include "platform/Services.h"
#include "ui/PageHost.h"

#include <algorithm>
#include <cstdio>

namespace tav {

namespace {

// The shell's colours: night blue panels framed in gold.
constexpr const char* kBackdropFill = "#01030a";
constexpr const char* kPanelFill = "#0b1230";
constexpr const char* kGold = "#e8c36a";
constexpr std::uint32_t kTextColor = 0xf2ead8ffu;
// The same gold as kGold, written as red, green, blue and alpha in one number, so the two have to
// change together.
constexpr std::uint32_t kTitleColor = 0xe8c36affu;

std::string svg(double w, double h, const std::string& body) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Overlay::svgNumber(w) + "\" height=\"" +
           Overlay::svgNumber(h) + "\">" + body + "</svg>";
}

} // namespace

// The size is held between 120 and the screen. The lower bound keeps the widths derived from it
// positive: at 120 the title still gets 120 - 112 = 8. Nothing is shown yet, so a derived
// constructor can fill the content before open().
Overlay::Overlay(PageHost& host, const std::string& title, double width, double height)
    : host_(host), width_(std::clamp(width, 120.0, kScreenWidth)),
      height_(std::clamp(height, 120.0, kScreenHeight)), root_(std::make_shared<Picture>()),
      content_(std::make_shared<Picture>()), closeMark_(std::make_shared<Picture>()) {
    root_->setName("overlay_mc");
    root_->setNaturalSize(kScreenWidth, kScreenHeight);

    // The backdrop takes every touch that misses the panel's own controls.
    PicturePtr backdrop = makeDrawing(svg(kScreenWidth, kScreenHeight,
                                          std::string("<rect width=\"100%\" height=\"100%\" fill=\"") +
                                              kBackdropFill + "\" fill-opacity=\"0.78\"/>"),
                                      kScreenWidth, kScreenHeight);
    backdrop->setName("backdrop_mc");
    backdrop->setOnTap([] {});
    root_->addChild(backdrop);

    const double x = (kScreenWidth - width_) / 2, y = (kScreenHeight - height_) / 2;
    auto panel = std::make_shared<Picture>();
    panel->setName("panel_mc");
    panel->setPosition(x, y);
    panel->setNaturalSize(width_, height_);
    // SVG centres a stroke on its outline, so the 3 wide border is inset by 1.5 on each side to
    // stay whole inside the drawing.
    PicturePtr frame = makeDrawing(
        svg(width_, height_,
            std::string("<rect x=\"1.5\" y=\"1.5\" width=\"") + Overlay::svgNumber(width_ - 3) +
                "\" height=\"" + Overlay::svgNumber(height_ - 3) + "\" rx=\"10\" fill=\"" + kPanelFill +
                "\" fill-opacity=\"0.97\" stroke=\"" + kGold + "\" stroke-width=\"3\"/><rect x=\"14\" y=\"" +
                Overlay::svgNumber(kTitleHeight) + "\" width=\"" + Overlay::svgNumber(width_ - 28) +
                "\" height=\"1.5\" fill=\"" + kGold + "\" fill-opacity=\"0.6\"/>"),
        width_, height_);
    frame->setOnTap([] {}); // a touch on the panel's empty parts does nothing
    panel->addChild(frame);

    // The title leaves 56 free on both sides: it ends at width - 56, clear of the close mark that
    // starts at width - 46, and stays centred on the panel.
    PicturePtr heading =
        makeText(title, textStyle(22, true, TextStyle::Align::Center), width_ - 2 * 56, kTitleHeight);
    heading->setName("title_txt");
    heading->setPosition(56, 0);
    panel->addChild(heading);

    // The close mark: a gold cross in the top right corner, large enough for a finger.
    closeMark_->setName("close_btn");
    closeMark_->setPosition(width_ - 46, 2);
    closeMark_->setNaturalSize(42, 40);
    PicturePtr cross = makeDrawing(
        svg(42, 40,
            std::string("<circle cx=\"21\" cy=\"20\" r=\"15\" fill=\"#1c2550\" stroke=\"") + kGold +
                "\" stroke-width=\"2\"/><path d=\"M14 13 L28 27 M28 13 L14 27\" stroke=\"" + kGold +
                "\" stroke-width=\"3.2\" stroke-linecap=\"round\"/>"),
        42, 40);
    closeMark_->addChild(cross);
    closeMark_->setButtonMode(true);
    closeMark_->setOnTap([this] { close(); });
    panel->addChild(closeMark_);

    content_->setName("content_mc");
    content_->setPosition(kPadding, kTitleHeight + kPadding);
    content_->setNaturalSize(contentWidth(), contentHeight());
    panel->addChild(content_);
    root_->addChild(panel);
}

// A panel destroyed while open takes itself off the page without closing() or onClosed, since the
// derived part of the object no longer exists at this point. The host is used here, so it must
// outlive an open panel.
Overlay::~Overlay() {
    if (open_) {
        open_ = false;
        keys_.release();
        host_.inputInterface().setCtrlBlocking(kBlockName, false);
        if (Picture* parent = root_->parent()) parent->removeChild(root_.get());
    }
}

void Overlay::open() {
    if (open_) return;
    Picture* frame = host_.pageFrame();
    if (!frame) return; // no artwork: nothing to show it on
    // Set only once a frame is found, so a failed open() leaves no key handler and no block behind
    // and can be tried again.
    open_ = true;
    frame->addChild(root_);
    // The handler captures this, so the binding must be released before the panel ends; close()
    // and the destructor both do so.
    keys_ = host_.keyRouter().bind([this](const KeyPress& key) { return handleKey(key); });
    host_.inputInterface().setCtrlBlocking(kBlockName, true);
    // Runs last, when the panel is fully set up, so opened() may itself call close().
    opened();
}

void Overlay::close() {
    if (!open_) return;
    // Runs while the panel is still on the page and open_ is still true, so closing() must not
    // call close(), which would enter here again.
    closing();
    open_ = false;
    keys_.release();
    host_.inputInterface().setCtrlBlocking(kBlockName, false);
    if (Picture* parent = root_->parent()) parent->removeChild(root_.get());
    // onClosed is posted and not called directly because close() can run inside the close mark's
    // tap or the key handler, both of which belong to the panel that the owner may drop in
    // onClosed. Without a loop it is not called.
    if (services().loop)
        services().loop->post(lifetime_.wrap([this] {
            // A copy: the owner may drop the panel, and with it onClosed, while it runs.
            if (auto closed = onClosed) closed();
        }));
}

bool Overlay::keyPressed(const KeyPress&) {
    return false;
}

bool Overlay::handleKey(const KeyPress& key) {
    // Asked before Escape is looked at, so a panel that takes Escape for itself stays open.
    if (keyPressed(key)) return true;
    if (key.is(KeyPress::Key::Escape)) close();
    return true; // the page under an open panel gets no keys
}

// Bold chooses the gold title colour as well as the font. A caller that wants bold text in another
// colour sets the colour afterwards, as HelpPanel does for its row values.
TextStyle Overlay::textStyle(double size, bool bold, TextStyle::Align align) {
    TextStyle style;
    style.font = bold ? TextStyle::Font::SansBold : TextStyle::Font::Sans;
    style.size = size;
    style.color = bold ? kTitleColor : kTextColor;
    style.align = align;
    style.valign = TextStyle::VAlign::Middle;
    style.fit = true;
    return style;
}

PicturePtr Overlay::makeText(const std::string& text, const TextStyle& style, double w, double h) {
    auto pic = std::make_shared<Picture>();
    pic->setTextStyle(style);
    pic->setNaturalSize(w, h);
    pic->setText(text);
    // Texts lie over button faces and the panel's frame; with touch off they do not take the tap
    // meant for what is below.
    pic->setTouchEnabled(false);
    return pic;
}

std::string Overlay::svgNumber(double v) {
    char buf[32];
    // %g writes up to six significant digits without trailing zeros, so 440.0 becomes "440" and
    // 1.5 stays "1.5". Its longest output fits the buffer easily.
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

PicturePtr Overlay::makeDrawing(const std::string& markup, double w, double h) {
    auto pic = std::make_shared<Picture>();
    pic->setNaturalSize(w, h);
    std::string error;
    // When the markup gives no drawing, the picture keeps its size and stays blank, so the layout
    // holds and callers need no null check.
    if (auto drawing = ArtLibrary::codeDrawing(markup, "overlay drawing", &error))
        pic->setDrawing(drawing, w, h);
    return pic;
}

PicturePtr Overlay::makeMark(Mark kind, double size, std::function<void()> onTap) {
    auto mark = std::make_shared<Picture>();
    mark->setName(kind == Mark::Help ? "help_mark_btn" : "history_mark_btn");
    mark->setNaturalSize(size, size);
    // Drawn on a 32 x 32 grid and scaled to the mark's size.
    std::string glyph;
    // Any kind other than Help gets the history drawing, here as in the name above, so a new kind
    // needs its own case in both places.
    if (kind == Mark::Help) {
        glyph =
            std::string("<path d=\"M12.2 12.4 C12.2 8.9 14.6 7.6 16.4 7.6 C18.6 7.6 20.6 9 20.6 11.6 C20.6 "
                        "14.8 16.3 15.2 16.3 18.6 V19.6\" fill=\"none\" stroke=\"") +
            kGold +
            "\" stroke-width=\"3\" stroke-linecap=\"round\"/><circle cx=\"16.3\" cy=\"24.2\" r=\"1.9\" "
            "fill=\"" +
            kGold + "\"/>";
    } else {
        glyph = std::string("<path d=\"M9.4 12.6 A8 8 0 1 1 8.6 19.4\" fill=\"none\" stroke=\"") + kGold +
                "\" stroke-width=\"2.4\" stroke-linecap=\"round\"/><path d=\"M6.2 9.6 L9.6 13.4 L13.2 "
                "10.2\" fill=\"none\" stroke=\"" +
                kGold +
                "\" stroke-width=\"2.4\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/><path d=\"M16.4 "
                "11.2 V16.6 L20 18.8\" fill=\"none\" stroke=\"" +
                kGold + "\" stroke-width=\"2.4\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/>";
    }
    // The scale carries the 32 grid to the wanted size: a mark of size 48 is drawn at 1.5, strokes
    // included.
    const std::string body =
        "<g transform=\"scale(" + Overlay::svgNumber(size / 32) +
        ")\"><circle cx=\"16\" cy=\"16\" r=\"14.5\" fill=\"#0b1230\" fill-opacity=\"0.88\" "
        "stroke=\"" +
        kGold + "\" stroke-width=\"1.8\"/>" + glyph + "</g>";
    mark->addChild(makeDrawing(svg(size, size, body), size, size));
    mark->setButtonMode(true);
    mark->setOnTap(std::move(onTap));
    return mark;
}

PicturePtr Overlay::makeSuitCard(int suit, double w, double h) {
    static constexpr const char* kSuits[4] = {
        // diamonds, hearts, clubs, spades, on a 20 x 20 grid
        "M10 2 L17 10 L10 18 L3 10 Z",
        "M10 17.5 C4 13 2 10.5 2 7.4 C2 4.8 4 3 6.2 3 C7.9 3 9.2 4 10 5.4 C10.8 4 12.1 3 13.8 3 C16 3 18 4.8 "
        "18 7.4 C18 10.5 16 13 10 17.5 Z",
        "M10 2.5 A3.6 3.6 0 0 1 13.3 7.6 A3.6 3.6 0 1 1 11.6 13.6 L12.8 17.5 H7.2 L8.4 13.6 A3.6 3.6 0 1 1 "
        "6.7 "
        "7.6 A3.6 3.6 0 0 1 10 2.5 Z",
        "M10 2.5 C13 6.5 17.5 8.5 17.5 12 C17.5 14.2 15.8 15.5 14 15.5 C12.8 15.5 11.6 14.9 11 14 L12.4 17.5 "
        "H7.6 L9 14 C8.4 14.9 7.2 15.5 6 15.5 C4.2 15.5 2.5 14.2 2.5 12 C2.5 8.5 7 6.5 10 2.5 Z",
    };
    // A suit outside 0 to 3 is moved to the nearest end to keep the table index valid: -1 becomes
    // 0 and 7 becomes 3.
    const int s = suit < 0 ? 0 : suit > 3 ? 3 : suit;
    // Depends on the table's order, with the two red suits first.
    const char* colour = s < 2 ? "#d22b3a" : "#1a1a24";
    // The sign fills 62 % of the card's shorter side and is centred. A card of 50 x 70 gives side
    // 31, moved by 9.5 and 19.5 and scaled by 31 / 20 = 1.55.
    const double side = std::min(w, h) * 0.62;
    const std::string body =
        "<rect x=\"1\" y=\"1\" width=\"" + Overlay::svgNumber(w - 2) + "\" height=\"" +
        Overlay::svgNumber(h - 2) + "\" rx=\"" + Overlay::svgNumber(std::min(w, h) * 0.14) +
        "\" fill=\"#f6efdc\" stroke=\"" + kGold + "\" stroke-width=\"1.5\"/><g transform=\"translate(" +
        Overlay::svgNumber((w - side) / 2) + " " + Overlay::svgNumber((h - side) / 2) + ") scale(" +
        Overlay::svgNumber(side / 20) + ")\"><path d=\"" + kSuits[s] + "\" fill=\"" + colour + "\"/></g>";
    return makeDrawing(svg(w, h, body), w, h);
}

PicturePtr Overlay::makeLines(const std::vector<std::string>& lines, const TextStyle& style, double w,
                              double lineHeight) {
    auto box = std::make_shared<Picture>();
    // The height follows from the number of lines, so a caller can place the next item below the
    // box: 3 lines of 17 make 51, and an empty list makes a box of height 0.
    box->setNaturalSize(w, lineHeight * static_cast<double>(lines.size()));
    double y = 0;
    for (const std::string& line : lines) {
        PicturePtr text = makeText(line, style, w, lineHeight);
        text->setPosition(0, y);
        box->addChild(text);
        y += lineHeight;
    }
    return box;
}

PicturePtr Overlay::makeButton(const std::string& label, double w, double h, std::function<void()> onTap) {
    auto button = std::make_shared<Picture>();
    button->setNaturalSize(w, h);
    PicturePtr face =
        makeDrawing(svg(w, h,
                        std::string("<rect x=\"1\" y=\"1\" width=\"") + Overlay::svgNumber(w - 2) +
                            "\" height=\"" + Overlay::svgNumber(h - 2) +
                            "\" rx=\"7\" fill=\"#1c2550\" stroke=\"" + kGold + "\" stroke-width=\"2\"/>"),
                    w, h);
    button->addChild(face);
    // The label is half the button's height but at most 18: a height of 30 gives size 15, a height
    // of 40 gives 18. Its box is 12 narrower than the button, which leaves 6 on each side.
    PicturePtr text =
        makeText(label, textStyle(std::min(18.0, h * 0.5), true, TextStyle::Align::Center), w - 12, h);
    text->setPosition(6, 0);
    text->setName("label_txt");
    button->addChild(text);
    button->setButtonMode(true);
    button->setOnTap(std::move(onTap));
    return button;
}

} // namespace tav
