#pragma once
// The splash: the library picture ClientPreloader scaled to the screen height
// with its aspect ratio kept and centred horizontally, shown from the first
// moment of the start-up until the shell is on screen. Its status text
// (status_txt) can carry a line about a store that cannot be used.

#include "display/Picture.h"

#include <string>

namespace tav {

class ClientPreloader {
public:
    static constexpr const char* kSymbol = "ClientPreloader";
    static constexpr const char* kStatusText = "status_txt";

    struct Geometry {
        double x = 0;
        double y = 0;
        double width = 0;
        double height = 0;
    };
    // Placement of a picture of natural size (naturalW, naturalH) on a screen
    // of W x H: width floor(H * naturalW / naturalH), height H, top 0, and left
    // edge -nearest((width - W) / 2), halves rounded up.
    static Geometry fit(double naturalW, double naturalH, int W, int H);

    ClientPreloader(int W, int H);

    const PicturePtr& picture() const { return picture_; }

    // Shows a status line in place of the picture's own status text; the empty
    // text brings the original text back.
    void showStatus(const std::string& text);
    const std::string& status() const { return status_; }

private:
    PicturePtr picture_;
    std::string originalStatus_;
    std::string status_;
};

} // namespace tav
