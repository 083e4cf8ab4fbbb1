#pragma once
// A band across the top of the screen, over the page, that tells the player about
// the saved state: a store fault (progress is not being saved, and why) until a save
// succeeds again, or a notice (a record recovered, a database made anew) for a few
// seconds. Drawn from a display picture with a plain drawing and a text field; it is
// on the stage only while it shows something.

#include "display/Picture.h"

#include <string>

namespace tav {

class StoreBanner {
public:
    static constexpr double kHeight = 44;
    static constexpr const char* kName = "store_banner_mc";
    static constexpr const char* kTextName = "store_banner_txt";

    explicit StoreBanner(int width);

    const PicturePtr& picture() const { return picture_; }
    // Shows text on the band (replacing what it showed) and puts it on top of parent.
    void show(Picture& parent, const std::string& text);
    void hide();
    bool isShown() const { return picture_->parent() != nullptr; }
    const std::string& text() const { return text_->text(); }

private:
    PicturePtr picture_;
    PicturePtr text_;
};

} // namespace tav
