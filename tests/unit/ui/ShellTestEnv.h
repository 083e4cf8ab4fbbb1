#pragma once
// A whole client shell on the virtual clock: headless services, the project's
// art, and a run of its own (art library, stage, server clock, sounds, page
// makers, random sources), so each test starts afresh and leaves nothing behind.

#include "UiTestServices.h"
#include "app/GameClient.h"
#include "app/PageFactory.h"
#include "app/clock/SyncTimer.h"
#include "display/ArtLibrary.h"
#include "display/Stage.h"
#include "slots/catalog/TitleRegistry.h"
#include "state/Common.h"
#include "ui/SoundManager.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tav::test {

// A page that records what reaches it, for the page host and the switches.
class RecordingPage final : public Page {
public:
    struct Log {
        int built = 0;
        int destroyed = 0;
        std::vector<int> inputs;
        int ticks = 0, timerFires = 0, credits = 0, currency = 0, denomination = 0, cards = 0;
    };
    // install: whether it puts its listener, callbacks, a named timer, a block and a mask in place.
    RecordingPage(GameClient& holder, std::string name, Log& log, bool install = true)
        : Page(holder, "GameClientPageFrame"), name_(std::move(name)), log_(&log) {
        ++log_->built;
        if (!install) return;
        holder.inputInterface().ctrlInputListener = guard([this](int k) { log_->inputs.push_back(k); });
        holder.inputInterface().setCtrlBtnsEnabled(std::vector<int>(20, 1));
        holder.inputInterface().setCtrlBlocking(name_ + "Busy", true);
        holder.intervalsHolder().addInterval(name_ + "Tick", 40, guard([this] { ++log_->timerFires; }));
        holder.intervalsHolder().addTimeout(name_ + "Once", 500, guard([this] { ++log_->timerFires; }));
        holder.showCredits = guard([this] { ++log_->credits; });
        holder.showCurrency = guard([this] { ++log_->currency; });
        holder.showDenomination = guard([this] { ++log_->denomination; });
        holder.updateCardsBonus = guard([this] { ++log_->cards; });
        SyncTimer::sharedInstance().onTick = guard([this] { ++log_->ticks; });
    }
    ~RecordingPage() override { ++log_->destroyed; }
    std::string pageName() const override { return name_; }

private:
    std::string name_;
    Log* log_;
};

struct GambleCall {
    int win, fromPage, fromGame;
};

class ShellTestEnv {
public:
    // Which pages the shell opens: recording pages that stand in for the titles and
    // the rooms, or the game's own.
    enum class Pages { Recording, BuiltIn };

    explicit ShellTestEnv(Pages pages = Pages::Recording) {
        if (pages == Pages::BuiltIn) return;
        for (int id : slotGameIds())
            PageFactory::setTitleMaker(id, [this, id](GameClient& h) -> PagePtr {
                titlesOpened.push_back(id);
                return std::make_shared<RecordingPage>(h, "Title" + std::to_string(id), titleLog);
            });
        PageFactory::setGambleMaker([this](GameClient& h, int win, int fromPage, int fromGame) -> PagePtr {
            gambleCalls.push_back({win, fromPage, fromGame});
            return std::make_shared<RecordingPage>(h, "GambleBonus", gambleLog);
        });
        PageFactory::setCardsMaker([this](GameClient& h) -> PagePtr {
            return std::make_shared<RecordingPage>(h, "CardsBonus", cardsLog);
        });
    }
    ~ShellTestEnv() {
        shell.reset();
        services.loop.runUntilIdle(); // releases pages handed back to the loop
    }
    ShellTestEnv(const ShellTestEnv&) = delete;
    ShellTestEnv& operator=(const ShellTestEnv&) = delete;

    GameClient& build(std::optional<std::string> record = std::nullopt, int w = 1280, int h = 720) {
        shell = std::make_unique<GameClient>(
            w, h, std::move(record), [this](const std::string& r) { saves.push_back(r); }, 14400);
        return *shell;
    }
    // Puts the shell on the stage, as the start-up does.
    void place() { Stage::instance().root().addChild(shell->picture()); }

    UiTestServices services; // with the run, which ends last
    std::unique_ptr<GameClient> shell;
    std::vector<std::string> saves;
    std::vector<int> titlesOpened;
    std::vector<GambleCall> gambleCalls;
    RecordingPage::Log titleLog, gambleLog, cardsLog;
};

} // namespace tav::test
