#pragma once
// One run of the game: every object that lives as long as the program does, and
// that pages reach class-wide. The game's main, the scenario driver (at each of its
// restarts) and the test fixtures each own one; while it lives, the accessors reach
// its objects:
//   random sources and free-ticket interval   Common::sources(), Common::bonusInterval()
//   art library                               ArtLibrary::instance()
//   stage                                     Stage::instance()
//   sound library and sound registry          SoundLibrary::instance(), SoundManager
//   server clock                              SyncTimer::sharedInstance()
//   property store                            PropertiesHolder::instance()
//   saved values                              SavedValues::instance() (made with the run;
//                                             the start-up reads them before the shell)
//   game histories                            HistoryBook::instance()
//   page makers                               PageFactory
// Each object is made on first use and ends with the run, in the reverse of the
// order above: what an object uses ends after it. Nothing of one run is seen by
// the next.
//
// The run uses the platform services but does not own them: its objects cancel
// timers on the loop, stop sounds on the audio service and finish the store's
// writes as they end, so the services must outlive it. Either the caller installs
// them around the run:
//
//   tav::installServices(&services);
//   {
//       tav::GameRun run;
//       ... the application ...
//   } // the store has saved, the clock and the stage have stopped
//   tav::installServices(nullptr);
//
// or the run installs them as the first thing it does and puts back what was
// installed before as the last thing, after all its objects have ended:
//
//   tav::GameRun run(services); // services filled in before the first use
//
// A run made while another lives stands in for it until it ends. Such a run may
// keep using the enclosing run's art library (Art::Enclosing), so that the art
// stays loaded from one run to the next: a benchmark of the start-up alone.

#include "app/PageFactory.h"
#include "platform/RunSlot.h"
#include "platform/Services.h"
#include "state/Common.h"
#include "ui/SoundManager.h"

#include <optional>

namespace tav {

class ArtLibrary;
class Stage;
class SoundLibrary;
class SyncTimer;
class PropertiesHolder;
class SavedValues;
class HistoryBook;

class GameRun {
public:
    // Whose art library the run uses: its own, or the one of the run it stands in.
    enum class Art { Own, Enclosing };

    // A run on the services installed now (installed by the caller).
    explicit GameRun(Art art = Art::Own);
    // A run that installs these services until it ends.
    explicit GameRun(Services& services);
    ~GameRun();
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

private:
    // Installs the services given to the run; the first member, so it ends last.
    class Installation {
    public:
        explicit Installation(Services* services);
        ~Installation();
        Installation(const Installation&) = delete;
        Installation& operator=(const Installation&) = delete;

    private:
        bool installed_ = false;
        Services* previous_ = nullptr;
    };

    Installation installation_;
    // In dependency order: members end in reverse, so each object still finds
    // what it uses while it ends.
    RunSlot<Common::RunState> random_;
    std::optional<RunSlot<ArtLibrary>> art_;
    RunSlot<Stage> stage_;
    RunSlot<SoundLibrary> soundLibrary_;
    RunSlot<SoundManager::Registry> sounds_;
    RunSlot<SyncTimer> clock_;
    RunSlot<PropertiesHolder> store_;
    RunSlot<SavedValues> saved_; // hands its waiting values to the store as it ends
    RunSlot<HistoryBook> histories_;
    RunSlot<PageFactory::Registry> pages_;
};

} // namespace tav
