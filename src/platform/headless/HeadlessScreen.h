#pragma once
// A screen of a given size for headless runs: reports that size as the
// platform's full-screen size and lets the driver or a test raise activations.

#include "platform/Screen.h"

#include <functional>

namespace tav {

class HeadlessScreen final : public ScreenService {
public:
    HeadlessScreen(int width = 1280, int height = 720) : width_(width), height_(height) {}

    int fullScreenWidth() const override { return width_; }
    int fullScreenHeight() const override { return height_; }
    void anchorTopLeftNoScale() override { anchored_ = true; }
    void setOnActivate(std::function<void()> cb) override { onActivate_ = std::move(cb); }

    void setSize(int width, int height) {
        width_ = width;
        height_ = height;
    }
    bool anchored() const { return anchored_; }
    // Raises an activation of the application; false when nobody listens.
    bool activate();

private:
    int width_;
    int height_;
    bool anchored_ = false;
    std::function<void()> onActivate_;
};

} // namespace tav
