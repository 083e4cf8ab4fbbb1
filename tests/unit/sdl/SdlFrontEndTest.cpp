#include "platform/sdl/SdlFrontEnd.h"

#include <gtest/gtest.h>

using namespace tav;

TEST(SdlFrontEnd, ContentFitsTheDrawableEvenlyAndCentred) {
    struct Case {
        int cw, ch, dw, dh;
        double scale, ox, oy;
    };
    const Case cases[] = {
        {1280, 720, 1280, 720, 1.0, 0, 0},      // the size it was laid out for: 1:1 at the top-left
        {1280, 720, 2560, 1440, 2.0, 0, 0},     // twice as large
        {1280, 720, 640, 720, 0.5, 0, 180},     // narrower: bands above and below
        {1280, 720, 1920, 720, 1.0, 320, 0},    // wider: bands left and right
        {1280, 720, 720, 1280, 0.5625, 0, 437}, // a portrait window shows landscape content
        {1280, 720, 1281, 720, 1.0, 0, 0},      // half pixels round down
        {0, 0, 800, 600, 1.0, 0, 0},            // nothing laid out yet
    };
    for (const Case& c : cases) {
        const auto v = SdlFrontEnd::fitView(c.cw, c.ch, c.dw, c.dh);
        EXPECT_DOUBLE_EQ(v.scale, c.scale) << c.dw << "x" << c.dh;
        EXPECT_DOUBLE_EQ(v.offsetX, c.ox) << c.dw << "x" << c.dh;
        EXPECT_DOUBLE_EQ(v.offsetY, c.oy) << c.dw << "x" << c.dh;
    }
}
