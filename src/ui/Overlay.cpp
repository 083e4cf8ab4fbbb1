#include "ui/Overlay.h"

#include "display/SvgImage.h"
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
constexpr std::uint32_t kTitleColor = 0xe8c36affu;

std::string number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

std::string svg(double w, double h, const std::string& body) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + number(w) + "\" height=\"" + number(h) +
           "\">" + body + "</svg>";
}

} // namespace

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
    PicturePtr frame = makeDrawing(
        svg(width_, height_,
            std::string("<rect x=\"1.5\" y=\"1.5\" width=\"") + number(width_ - 3) + "\" height=\"" +
                number(height_ - 3) + "\" rx=\"10\" fill=\"" + kPanelFill +
                "\" fill-opacity=\"0.97\" stroke=\"" + kGold + "\" stroke-width=\"3\"/><rect x=\"14\" y=\"" +
                number(kTitleHeight) + "\" width=\"" + number(width_ - 28) + "\" height=\"1.5\" fill=\"" +
                kGold + "\" fill-opacity=\"0.6\"/>"),
        width_, height_);
    frame->setOnTap([] {}); // a touch on the panel's empty parts does nothing
    panel->addChild(frame);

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
    open_ = true;
    frame->addChild(root_);
    keys_ = host_.keyRouter().bind([this](const KeyPress& key) { return handleKey(key); });
    host_.inputInterface().setCtrlBlocking(kBlockName, true);
    opened();
}

void Overlay::close() {
    if (!open_) return;
    closing();
    open_ = false;
    keys_.release();
    host_.inputInterface().setCtrlBlocking(kBlockName, false);
    if (Picture* parent = root_->parent()) parent->removeChild(root_.get());
    if (services().loop)
        services().loop->post(lifetime_.wrap([this] {
            if (onClosed) onClosed();
        }));
}

bool Overlay::keyPressed(const KeyPress&) {
    return false;
}

bool Overlay::handleKey(const KeyPress& key) {
    if (keyPressed(key)) return true;
    if (key.is(KeyPress::Key::Escape)) close();
    return true; // the page under an open panel gets no keys
}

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
    pic->setTouchEnabled(false);
    return pic;
}

PicturePtr Overlay::makeDrawing(const std::string& markup, double w, double h) {
    auto pic = std::make_shared<Picture>();
    pic->setNaturalSize(w, h);
    std::string error;
    if (auto drawing = SvgImage::fromData(markup, "overlay drawing", &error)) pic->setDrawing(drawing, w, h);
    return pic;
}

PicturePtr Overlay::makeButton(const std::string& label, double w, double h, std::function<void()> onTap) {
    auto button = std::make_shared<Picture>();
    button->setNaturalSize(w, h);
    PicturePtr face = makeDrawing(
        svg(w, h,
            std::string("<rect x=\"1\" y=\"1\" width=\"") + number(w - 2) + "\" height=\"" + number(h - 2) +
                "\" rx=\"7\" fill=\"#1c2550\" stroke=\"" + kGold + "\" stroke-width=\"2\"/>"),
        w, h);
    button->addChild(face);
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
