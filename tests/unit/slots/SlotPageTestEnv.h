#pragma once
// A whole shell with the Orvellan page on the virtual clock, over a small art folder
// of its own (SlotPageTestArt.h), with rigged windows and queued random values.

#include "../ui/ShellTestEnv.h"

#include "RiggedRandomSources.h"
#include "RiggedWindows.h"
#include "SlotPageTestArt.h"

#include "slots/engine/page/SlotGame.h"
#include "slots/titles/orvellan/OrvellanBonusReveal.h"
#include "slots/titles/orvellan/OrvellanGame.h"
#include "state/Common.h"
#include "ui/SoundManager.h"

#include <gtest/gtest.h>

#include <string>

namespace tav::test {

// A window given reel by reel, top row first.
inline SlotWindow reelsOf(std::array<std::array<int, 3>, 5> reels) {
    SlotWindow w{};
    for (int r = 0; r < 5; ++r)
        for (int row = 0; row < 3; ++row) w[static_cast<std::size_t>(r * 3 + row)] = reels[r][row];
    return w;
}

// Windows used across the page tests (symbols 0-10 plain, 11 wild, 12 bonus).
// Nothing pays on any line and there is no bonus symbol.
inline const SlotWindow kLosing = reelsOf({{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {1, 2, 3}, {4, 5, 6}}});
// Five of symbol 0 on line 1 (the middle row) and nothing else: 100 a bet per line.
inline const SlotWindow kFiveZeros = reelsOf({{{1, 0, 2}, {3, 0, 4}, {5, 0, 6}, {7, 0, 8}, {9, 0, 10}}});
// Two of symbol 0 on line 1 only: 2 a bet per line.
inline const SlotWindow kTwoZeros = reelsOf({{{1, 0, 2}, {3, 0, 4}, {5, 6, 7}, {8, 9, 10}, {1, 2, 3}}});
// Three bonus symbols (reels 0, 1, 2; cells 0, 4, 8), no line win: scatter 5 a played line.
inline const SlotWindow kThreeBonus = reelsOf({{{12, 1, 2}, {3, 12, 4}, {5, 6, 12}, {7, 8, 9}, {1, 2, 3}}});

class SlotPageTest : public ::testing::Test {
protected:
    SlotPageTest() : rigged(Common::defaultSources()) {
        shellEnv.services.s.artDir = art.dir.string(); // before the library is first used
        Common::setSources(&rigged);
        RiggedWindows::install();
    }
    ~SlotPageTest() override {
        RiggedWindows::resetForRestart();
        Common::setSources(nullptr);
    }

    // The shell from a record ("credits#bank#0,0,0,-1#0#0#-1"), then the Orvellan page.
    OrvellanGame& open(long long credits = 10000, double bank = 1e6) {
        GameClient& shell =
            shellEnv.build(std::to_string(credits) + "#" + std::to_string(bank) + "#0,0,0,-1#0#0#-1");
        shellEnv.place();
        shell.initGame(2);
        settle();
        return game();
    }
    // Opens the page again (after leaving it, or with the record set up by hand).
    OrvellanGame& reopen() {
        shellEnv.shell->initGame(2);
        settle();
        return game();
    }
    OrvellanGame& game() {
        auto* g = dynamic_cast<OrvellanGame*>(shellEnv.shell->pageLoader().current());
        if (!g) throw std::runtime_error("the Orvellan page is not open");
        return *g;
    }
    GameClient& shell() { return *shellEnv.shell; }
    Terminal& terminal() { return shell().terminal(); }
    GameProperties& rec() { return *terminal().gameProperties(2); }
    void ctrl(int index) {
        shell().inputInterface().ctrlInput(index);
        settle();
    }
    void settle() { shellEnv.services.loop.runUntilIdle(); }
    void advance(std::int64_t ms) { shellEnv.services.loop.advance(ms); }
    // Rigs the next paid spin's outcome: no forced loss, then this window.
    void rigSpin(const SlotWindow& w) {
        rigged.queuePool({0.999});
        RiggedWindows::push(2, w);
    }
    // A free spin takes the forced-loss value too (it never forces a loss).
    void rigFreeSpin(const SlotWindow& w) { rigSpin(w); }
    // Runs the clock until the status is `status` (at most `limitMs`); the time it took.
    std::int64_t runUntilStatus(int status, std::int64_t limitMs = 60000) {
        std::int64_t t = 0;
        while (game().gameStatus() != status && t < limitMs) {
            advance(10);
            t += 10;
        }
        return t;
    }
    // Names of the sounds started so far (SilentAudio's log).
    std::vector<std::string> soundsStarted() const {
        std::vector<std::string> names;
        for (const auto& e : shellEnv.services.audio.log())
            if (e.event == SilentAudio::Event::Start) names.push_back(e.name);
        return names;
    }
    std::vector<std::int64_t> startTimes(const std::string& name) const {
        std::vector<std::int64_t> t;
        for (const auto& e : shellEnv.services.audio.log())
            if (e.event == SilentAudio::Event::Start && e.name == name) t.push_back(e.timeMs);
        return t;
    }
    std::string text(const char* path) {
        Picture* p = game().view().find(path);
        return p ? p->text() : "<missing " + std::string(path) + ">";
    }
    int messageFrame() { return game().messageMc()->currentFrame(); }
    std::string messageText() {
        Picture* t = game().messageMc()->child("message_txt");
        return t ? t->text() : "";
    }

    SlotPageTestArt art;
    ShellTestEnv shellEnv{ShellTestEnv::Pages::BuiltIn};
    RiggedRandomSources rigged;
};

} // namespace tav::test
