/*
 * Builds one band picture with a text field and puts it on or takes it off a parent picture;
 * having a parent is its shown state, so show() and hide() may be repeated and come in any order.
 */
#include "app/StoreBanner.h"

#include "display/ArtLibrary.h"

namespace tav {

StoreBanner::StoreBanner(int width)
    : picture_(std::make_shared<Picture>()), text_(std::make_shared<Picture>()) {
    const double w = width > 0 ? width : 1;
    picture_->setName(kName);
    picture_->setNaturalSize(w, kHeight);
    picture_->setTouchEnabled(false); // the page under it keeps its touches
    auto band = std::make_shared<Picture>();
    const std::string markup = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) +
                               "\" height=\"44\"><rect width=\"100%\" height=\"100%\" fill=\"#5a0d12\" "
                               "fill-opacity=\"0.92\"/><rect y=\"42\" width=\"100%\" height=\"2\" "
                               "fill=\"#f0c040\"/></svg>";
    std::string error;
    if (auto drawing = ArtLibrary::codeDrawing(markup, "store banner", &error))
        band->setDrawing(drawing, w, kHeight);
    picture_->addChild(band);

    TextStyle style;
    style.font = TextStyle::Font::SansBold;
    style.size = 17;
    style.color = 0xffffffffu;
    style.align = TextStyle::Align::Center;
    style.valign = TextStyle::VAlign::Middle;
    style.fit = true;
    text_->setName(kTextName);
    text_->setTextStyle(style);
    // Above 24 units the text keeps 12 free on both sides: a width of 800 gives 776 at x = 12. A
    // narrower band gives the text its full width, so the size stays positive. The 2 taken from
    // the height keep the text off the line at the bottom.
    text_->setNaturalSize(w > 24 ? w - 24 : w, kHeight - 2);
    text_->setPosition(w > 24 ? 12 : 0, 0);
    picture_->addChild(text_);
}

void StoreBanner::show(Picture& parent, const std::string& text) {
    if (text_->text() != text) text_->setText(text);
    if (picture_->parent() != &parent) {
        if (picture_->parent()) picture_->parent()->removeChild(picture_.get());
        parent.addChild(picture_);
    } else {
        parent.bringToFront(picture_.get());
    }
}

void StoreBanner::hide() {
    if (Picture* parent = picture_->parent()) parent->removeChild(picture_.get());
}

} // namespace tav
