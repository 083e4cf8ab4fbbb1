#include "app/GameClient.h"

#include "../ui/ShellTestEnv.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tav;

namespace {

TEST(GameClientLayout, ArithmeticForNarrowAndWideRooms) {
    struct Case {
        double W, H;
        double screenX, screenY, screenW, screenH, leftX, rightX;
    };
    // Design height 480, both columns 100 wide.
    const Case cases[] = {
        {800, 480, 100, 15, 600, 450, 0, 700}, // the room is 4:3 or narrower: full room width
        {960, 480, 160, 0, 640, 480, 60, 800}, // the room is wider: full height, centred
        {640, 480, 100, 75, 440, 330, 0, 540}, // a 4:3 device
    };
    for (const Case& c : cases) {
        const auto l = GameClient::computeLayout(c.W, c.H, 480, 100, 100, 400);
        EXPECT_EQ(l.screenX, c.screenX) << c.W;
        EXPECT_EQ(l.screenY, c.screenY) << c.W;
        EXPECT_EQ(l.screenWidth, c.screenW) << c.W;
        EXPECT_EQ(l.screenHeight, c.screenH) << c.W;
        EXPECT_EQ(l.leftX, c.leftX) << c.W;
        EXPECT_EQ(l.rightX, c.rightX) << c.W;
        EXPECT_EQ(l.bgLeftX, c.leftX - 400) << c.W;
        EXPECT_EQ(l.bgRightX, c.rightX + 100) << c.W;
    }
    EXPECT_EQ(GameClient::computeLayout(800, 480, 480, 100, 100, 400).designWidth, 800);
    EXPECT_EQ(GameClient::computeLayout(960, 480, 480, 100, 100, 400).room, 760);
    // Scale 1 when the screen is as high as the design.
    const auto [sx, sy] = GameClient::computeScale(480, 1300, 480);
    EXPECT_EQ(sx, 1);
    EXPECT_EQ(sy, 1);
    // Halves round up.
    EXPECT_EQ(GameClient::nearest(2.5), 3);
    EXPECT_EQ(GameClient::nearest(-2.5), -2);
}

TEST(GameClientLayout, TheShellArtworkFillsEveryScreenShape) {
    struct Case {
        int W, H;
    };
    const Case cases[] = {{1280, 720}, {1024, 768}, {800, 480}, {2400, 1080}, {1366, 768}};
    for (const Case& c : cases) {
        test::ShellTestEnv env;
        GameClient& shell = env.build(std::nullopt, c.W, c.H);
        Picture& v = shell.view();
        Picture* screen = v.child("screen_mc");
        Picture* left = v.child("buttons_left_mc");
        Picture* right = v.child("buttons_right_mc");
        Picture* bgLeft = v.child("bgleft_mc");
        Picture* bgRight = v.child("bgright_mc");
        // The columns touch the game screen; the backgrounds touch the columns.
        EXPECT_EQ(left->x() + left->width(), screen->x()) << c.W;
        EXPECT_EQ(right->x(), screen->x() + screen->width()) << c.W;
        EXPECT_EQ(bgLeft->x() + bgLeft->width(), left->x()) << c.W;
        EXPECT_EQ(bgRight->x(), right->x() + right->width()) << c.W;
        EXPECT_NEAR(screen->height() / screen->width(), 0.75, 0.01) << c.W;
        // On the device: full height, and the backgrounds reach both screen edges.
        EXPECT_NEAR(v.scaleY() * v.naturalHeight(), c.H, 1e-9) << c.W;
        EXPECT_LE(bgLeft->x() * v.scaleX(), 0.5) << c.W;
        EXPECT_GE((bgRight->x() + bgRight->width()) * v.scaleX(), c.W - 0.5) << c.W;
        // The columns and the screen sit in the middle: equal margins left and right.
        const double leftMargin = left->x() * v.scaleX();
        const double rightMargin = c.W - (right->x() + right->width()) * v.scaleX();
        EXPECT_GE(leftMargin, -0.5) << c.W;
        EXPECT_NEAR(leftMargin, rightMargin, 1.5 * v.scaleX()) << c.W;
    }
}

} // namespace
