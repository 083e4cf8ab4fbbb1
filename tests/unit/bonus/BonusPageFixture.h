/*
 * Gives bonus tests a playable game: the constructor registers the card and gamble pages with
 * PageFactory and puts the rigged draws into Common, and build() makes the shell from a saved
 * record. The helpers for parts, texts, frames and controls act on whatever page is current, so
 * they need build() first and follow along when the page changes.
 */
#pragma once
// A shell on the virtual clock with the real bonus rooms, on the stage (so that
// the cards' turning clips play), and rigged random sources.

#include "BonusTestRandom.h"

#include "../ui/ShellTestEnv.h"

#include "bonus/CardsBonus.h"
#include "bonus/GambleBonus.h"
#include "ui/SoundManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tav::test {

struct BonusPageTest : ::testing::Test {
    ShellTestEnv env;
    VirtualLoop& loop = env.services.loop;
    BonusRandom rnd;

    BonusPageTest() {
        PageFactory::setCardsMaker([](GameClient& h) -> PagePtr { return std::make_shared<CardsBonus>(h); });
        PageFactory::setGambleMaker([this](GameClient& h, int win, int fromPage, int fromGame) -> PagePtr {
            env.gambleCalls.push_back({win, fromPage, fromGame});
            return std::make_shared<GambleBonus>(h, win, fromPage, fromGame);
        });
        Common::setSources(&rnd.src);
    }
    // Common was given a pointer to rnd.src, which dies with the fixture, so it has to be cleared
    // here.
    ~BonusPageTest() override { Common::setSources(nullptr); }

    // t: the server time the clock is answered with (0: no answer).
    GameClient& build(const std::string& record, long long t = 0) {
        // The answer has to be in place before the shell is built, so that the clock's first
        // request finds it.
        if (t > 0) env.services.http.answer(std::to_string(t));
        GameClient& shell = env.build(record);
        if (t > 0) loop.runUntilIdle();
        env.place();
        return shell;
    }
    // Null while another page is showing, which lets a test tell the rooms apart.
    CardsBonus* cards() const { return dynamic_cast<CardsBonus*>(env.shell->pageLoader().current()); }
    GambleBonus* gamble() const { return dynamic_cast<GambleBonus*>(env.shell->pageLoader().current()); }
    Picture* part(const std::string& path) const {
        Page* page = env.shell->pageLoader().current();
        return page ? page->view().find(path) : nullptr;
    }
    std::string text(const std::string& path) const {
        Picture* p = part(path);
        return p ? p->text() : "<none>";
    }
    // A missing part gives -1, so a wrong path fails the comparison instead of dereferencing null.
    int frame(const std::string& path) const {
        Picture* p = part(path);
        return p ? p->currentFrame() : -1;
    }
    void ctrl(int index) {
        env.shell->inputInterface().ctrlInput(index);
        loop.runUntilIdle();
    }
    static std::vector<std::string> sounds() {
        std::vector<std::string> names;
        for (const auto& e : SoundManager::registered()) names.push_back(e.name);
        return names;
    }
    static bool playing(const std::string& name) {
        const auto s = sounds();
        return std::find(s.begin(), s.end(), name) != s.end();
    }
    std::vector<int> mask() const {
        std::vector<int> m;
        for (bool on : env.shell->inputInterface().ctrlBtnsEnabled()) m.push_back(on ? 1 : 0);
        return m;
    }
    static std::vector<int> maskOf(std::initializer_list<int> on) {
        // One entry for each control; the indexes passed in must lie in 0 to 19. For example,
        // maskOf({7, 8}) has ones at 7 and 8 only.
        std::vector<int> m(20, 0);
        for (int i : on) m[static_cast<std::size_t>(i)] = 1;
        return m;
    }
};

} // namespace tav::test
