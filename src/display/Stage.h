#pragma once
// The root of the display tree and its frame clock. One per run.

#include "display/Picture.h"

namespace tav {

class Stage {
public:
    static constexpr int kFrameRate = 30;  // timeline frames a second

    static Stage& instance();

    // The root picture; its size is the window's (device pixels).
    Picture& root();
    int width() const;
    int height() const;

    // Implementation-defined members follow (see Stage.cpp).
    struct Impl;
    ~Stage();

private:
    Stage();
    Impl* impl_;
};

} // namespace tav
