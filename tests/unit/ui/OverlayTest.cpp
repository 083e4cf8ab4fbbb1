#include "ui/Overlay.h"

#include "ShellTestEnv.h"
#include "app/GameClient.h"
#include "display/Stage.h"
#include "slots/catalog/TitleRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tav;

namespace {

// A title page that logs the keys it is given and takes the letter k.
class KeyPage final : public Page {
public:
    KeyPage(GameClient& holder, std::vector<std::string>& log)
        : Page(holder, "GameClientPageFrame"), log_(&log) {}
    std::string pageName() const override { return "KeyPage"; }
    bool keyPressed(const KeyPress& key) override {
        log_->push_back("page:" + key.name());
        return key.isChar('k');
    }

private:
    std::vector<std::string>* log_;
};

// A panel that takes the letter p.
class LetterPanel final : public Overlay {
public:
    LetterPanel(PageHost& host, std::vector<std::string>& log) : Overlay(host, "PANEL"), log_(&log) {}

protected:
    bool keyPressed(const KeyPress& key) override {
        log_->push_back("panel:" + key.name());
        return key.isChar('p');
    }

private:
    std::vector<std::string>* log_;
};

class OverlayTest : public ::testing::Test {
protected:
    OverlayTest() {
        const int id = slotGameIds().front();
        PageFactory::setTitleMaker(
            id, [this](GameClient& h) -> PagePtr { return std::make_shared<KeyPage>(h, log); });
        env.build();
        env.place();
        env.shell->initGame(id);
        env.services.loop.runUntilIdle();
    }
    bool blocked() const {
        const auto& blocks = env.shell->inputInterface().ctrlBlocking();
        auto it = blocks.find(Overlay::kBlockName);
        return it != blocks.end() && it->second;
    }

    std::vector<std::string> log;
    test::ShellTestEnv env;
};

} // namespace

TEST_F(OverlayTest, KeysGoToTheOpenPanelFirstAndTheEscKeyClosesIt) {
    GameClient& shell = *env.shell;
    EXPECT_TRUE(shell.handleKey(KeyPress::letter('k')));
    EXPECT_FALSE(shell.handleKey(KeyPress::named(KeyPress::Key::Space))); // the start button's then
    EXPECT_EQ(log, (std::vector<std::string>{"page:k", "page:space"}));

    LetterPanel panel(shell, log);
    int closed = 0;
    panel.onClosed = [&] { ++closed; };
    panel.open();
    ASSERT_TRUE(panel.isOpen());
    EXPECT_EQ(panel.picture().parent(), shell.pageFrame());
    EXPECT_TRUE(blocked());

    log.clear();
    // Every key is the panel's while it is open: the page under it hears none.
    EXPECT_TRUE(shell.handleKey(KeyPress::letter('p')));
    EXPECT_TRUE(shell.handleKey(KeyPress::letter('k')));
    EXPECT_TRUE(shell.handleKey(KeyPress::named(KeyPress::Key::Escape)));
    EXPECT_EQ(log, (std::vector<std::string>{"panel:p", "panel:k", "panel:esc"}));
    EXPECT_FALSE(panel.isOpen());
    EXPECT_EQ(panel.picture().parent(), nullptr);
    EXPECT_FALSE(blocked());
    EXPECT_EQ(closed, 0); // told on a later turn of the loop
    env.services.loop.runUntilIdle();
    EXPECT_EQ(closed, 1);

    log.clear();
    EXPECT_TRUE(shell.handleKey(KeyPress::letter('k')));
    EXPECT_EQ(log, (std::vector<std::string>{"page:k"}));
}

TEST_F(OverlayTest, TheCloseMarkClosesAndTouchesNeverReachThePageUnderIt) {
    GameClient& shell = *env.shell;
    auto panel = std::make_unique<LetterPanel>(shell, log);
    bool dropped = false;
    panel->onClosed = [&] {
        panel.reset(); // the owner drops the panel when told
        dropped = true;
    };
    panel->open();
    Stage& stage = Stage::instance();
    // A tap in the backdrop above the panel and in the panel's empty middle land on the panel's own parts.
    for (Picture* hit : {stage.hitTest(640, 8), stage.hitTest(640, 360)}) {
        ASSERT_NE(hit, nullptr);
        EXPECT_TRUE(hit->isInside(&panel->picture()));
    }
    stage.tapPicture(&panel->closeMark());
    EXPECT_FALSE(panel->isOpen());
    env.services.loop.runUntilIdle();
    EXPECT_TRUE(dropped);
    EXPECT_EQ(panel, nullptr);
    EXPECT_FALSE(blocked());
}

TEST_F(OverlayTest, APanelDestroyedWhileOpenTakesItselfOffAndTellsNobody) {
    GameClient& shell = *env.shell;
    int closed = 0;
    {
        LetterPanel panel(shell, log);
        panel.onClosed = [&] { ++closed; };
        panel.open();
        panel.close();
        panel.open(); // opened again before the loop turned
    }
    env.services.loop.runUntilIdle();
    EXPECT_EQ(closed, 0);
    EXPECT_FALSE(blocked());
    EXPECT_EQ(shell.keyRouter().size(), 0u);
    for (std::size_t i = 0; i < shell.pageFrame()->numChildren(); ++i)
        EXPECT_NE(shell.pageFrame()->childAt(i)->name(), "overlay_mc");
}
