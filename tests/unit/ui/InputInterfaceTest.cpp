#include "ui/InputInterface.h"

#include "CtrlButtonFixture.h"
#include "UiTestServices.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tav;

namespace {

std::vector<int> maskOf(std::initializer_list<int> on) {
    std::vector<int> m(20, 0);
    for (int i : on) m[i] = 1;
    return m;
}

struct InputInterfaceTest : ::testing::Test {
    test::UiTestServices env;
    std::vector<PicturePtr> btns = test::makeCtrlButtons();
    InputInterface input{btns, 2000};
    std::vector<int> got;

    void SetUp() override {
        input.ctrlInputListener = [this](int k) { got.push_back(k); };
    }
    // A press held for ms wall-clock milliseconds, then lifted on the same button.
    void hold(int i, std::int64_t ms) {
        btns[i]->firePress();
        env.loop.advance(ms);
        btns[i]->fireTap();
    }
    std::vector<int> frames() const {
        std::vector<int> f;
        for (auto& b : btns) f.push_back(test::statusFrame(b));
        return f;
    }
};

TEST_F(InputInterfaceTest, AfterConstructionEveryButtonIsDisabledAndLabelledWithItsIndex) {
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(btns[i]->child("text_mc")->currentFrame(), i + 1);
        EXPECT_EQ(test::statusFrame(btns[i]), 1);
        EXPECT_FALSE(btns[i]->buttonMode());
    }
    for (int k = -1; k <= 20; ++k) input.ctrlInput(k);
    hold(7, 10);
    EXPECT_TRUE(got.empty());
}

TEST_F(InputInterfaceTest, HeldTimeAndMaskDecideBetweenShortAndLongIndex) {
    struct Case {
        std::vector<int> mask;
        int button;
        std::int64_t heldMs;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {maskOf({7, 17}), 7, 0, {7}},
        {maskOf({7, 17}), 7, 2000, {7}},  // exactly the stick time is still short
        {maskOf({7, 17}), 7, 2001, {17}}, // one more ms is long
        {maskOf({7}), 7, 2001, {}},       // long press without its own entry
        {maskOf({17}), 7, 100, {}},       // only the long entry: looks live, short tap does nothing
        {maskOf({17}), 7, 2500, {17}},
        {maskOf({3}), 4, 100, {}}, // a button that is not live ignores the pointer
    };
    for (const auto& c : cases) {
        got.clear();
        input.setCtrlBtnsEnabled(c.mask);
        hold(c.button, c.heldMs);
        EXPECT_EQ(got, c.expected) << "button " << c.button << " held " << c.heldMs;
    }
}

TEST_F(InputInterfaceTest, ButtonLooksFollowMaskMasterSwitchAndPress) {
    input.setCtrlBtnsEnabled(maskOf({0, 12, 7}));
    EXPECT_EQ(frames(), (std::vector<int>{2, 1, 2, 1, 1, 1, 1, 2, 1, 1}));
    EXPECT_TRUE(btns[2]->buttonMode());
    btns[7]->firePress();
    EXPECT_EQ(test::statusFrame(btns[7]), 3);
    btns[7]->fireLeave();
    EXPECT_EQ(test::statusFrame(btns[7]), 2);

    input.disableButtons();
    EXPECT_EQ(frames(), std::vector<int>(10, 1));
    EXPECT_FALSE(btns[0]->buttonMode());
    btns[7]->firePress();
    EXPECT_EQ(test::statusFrame(btns[7]), 1); // the pointer is ignored
    input.enableButtons();
    EXPECT_EQ(frames(), (std::vector<int>{2, 1, 2, 1, 1, 1, 1, 2, 1, 1}));
}

TEST_F(InputInterfaceTest, MasterSwitchOffStillLetsOnScreenControlsThrough) {
    input.setCtrlBtnsEnabled(maskOf({1, 4}));
    input.disableButtons();
    hold(1, 10);
    input.ctrlInput(4);
    input.ctrlInput(5);
    EXPECT_EQ(got, (std::vector<int>{4}));
}

TEST_F(InputInterfaceTest, NamedBlocksHoldBackAllInputUnlessDisregarded) {
    input.setCtrlBtnsEnabled(maskOf({7}));
    input.setCtrlBlocking("click", true);
    input.setCtrlBlocking("click", true); // set twice
    EXPECT_TRUE(input.isCtrlBlocked());
    EXPECT_EQ(frames(), std::vector<int>(10, 1));
    input.ctrlInput(7);
    hold(7, 10);
    EXPECT_TRUE(got.empty());

    input.stopCtrlBlocking = true;
    input.updateCtrlBtns();
    EXPECT_FALSE(input.isCtrlBlocked());
    EXPECT_EQ(test::statusFrame(btns[7]), 2);
    input.ctrlInput(7);
    EXPECT_EQ(got, (std::vector<int>{7}));
    input.stopCtrlBlocking = false;

    input.setCtrlBlocking("other", true);
    input.setCtrlBlocking("never-set", false); // changes nothing
    input.setCtrlBlocking("click", false);     // one removal undoes the double set
    EXPECT_TRUE(input.isCtrlBlocked());        // "other" is still set
    input.setCtrlBlocking("other", false);
    EXPECT_FALSE(input.isCtrlBlocked());
    input.ctrlInput(7);
    EXPECT_EQ(got, (std::vector<int>{7, 7}));

    input.setCtrlBlocking("a", true);
    input.setCtrlBlocking("b", true);
    input.clearCtrlBlocking();
    EXPECT_FALSE(input.isCtrlBlocked());
}

TEST_F(InputInterfaceTest, InterruptedPressesGiveNoIndex) {
    input.setCtrlBtnsEnabled(maskOf({3, 7, 17}));
    // The mask changes while the button is held.
    btns[7]->firePress();
    input.setCtrlBtnsEnabled(maskOf({3, 7, 17}));
    btns[7]->fireTap();
    // Two buttons pressed together and both released.
    btns[7]->firePress();
    btns[3]->firePress();
    btns[7]->fireTap();
    btns[3]->fireTap();
    // The finger slides off a held button and is lifted elsewhere.
    btns[7]->firePress();
    btns[7]->fireLeave();
    btns[7]->fireTap();
    // A block set and removed while the button is held.
    btns[3]->firePress();
    input.setCtrlBlocking("x", true);
    input.setCtrlBlocking("x", false);
    btns[3]->fireTap();
    EXPECT_TRUE(got.empty());
    // And a clean press still works afterwards.
    hold(3, 50);
    EXPECT_EQ(got, (std::vector<int>{3}));
}

TEST_F(InputInterfaceTest, ListenerMayBlockAroundItsOwnWorkAndReplaceItself) {
    input.setCtrlBtnsEnabled(maskOf({1, 2}));
    std::vector<int> inner;
    input.ctrlInputListener = [&](int k) {
        input.setCtrlBlocking("click", true);
        got.push_back(k);
        input.ctrlInput(2); // held back by the page's own block
        input.ctrlInputListener = [&](int j) { inner.push_back(j); };
        input.setCtrlBlocking("click", false);
    };
    input.ctrlInput(1);
    input.ctrlInput(2);
    EXPECT_EQ(got, (std::vector<int>{1}));
    EXPECT_EQ(inner, (std::vector<int>{2}));
}

TEST_F(InputInterfaceTest, LogLinesUseTheSilencedSource) {
    input.setCtrlBtnsEnabled(maskOf({5}));
    input.ctrlInput(5);
    // The log silences this source, so nothing reaches the sink.
    for (const auto& line : env.log.lines())
        EXPECT_EQ(line.find("InputInterface->"), std::string::npos) << line;
}

} // namespace
