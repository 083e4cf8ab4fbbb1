/*
 * Fits the splash picture to the screen once, at construction; later calls change only its status
 * line.
 */
#include "app/ClientPreloader.h"

#include "display/ArtLibrary.h"

#include <cmath>

namespace tav {

ClientPreloader::Geometry ClientPreloader::fit(double naturalW, double naturalH, int W, int H) {
    Geometry g;
    g.height = H;
    g.width = naturalH > 0 ? std::floor(static_cast<double>(H) * naturalW / naturalH) : 0;
    // A 640x480 picture on 1280x720 becomes 960 wide and gets x = 160; one wider than the screen
    // gets a negative x.
    g.x = -std::floor((g.width - W) / 2.0 + 0.5);
    g.y = 0;
    return g;
}

ClientPreloader::ClientPreloader(int W, int H) : picture_(ArtLibrary::instance().create(kSymbol)) {
    const Geometry g = fit(picture_->naturalWidth(), picture_->naturalHeight(), W, H);
    picture_->setWidth(g.width);
    picture_->setHeight(g.height);
    picture_->setPosition(g.x, g.y);
    // Read before showStatus can overwrite it, since the empty text restores this copy.
    if (Picture* status = picture_->child(kStatusText)) originalStatus_ = status->text();
}

void ClientPreloader::showStatus(const std::string& text) {
    status_ = text;
    if (Picture* status = picture_->child(kStatusText))
        status->setText(text.empty() ? originalStatus_ : text);
}

} // namespace tav
