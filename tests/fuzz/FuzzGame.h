#pragma once
// The whole game, headless, for the fuzz targets that drive it from outside:
// one scenario-driver context per process (virtual clock, scripted time server,
// recorded notifications, the real store in a temporary folder), started once.
// Output of the driver's commands is dropped.
#include "FuzzCheck.h"
#include "TestSupport.h"
#include "app/GameClient.h"
#include "scenario/ScenarioContext.h"
#include "scenario/ScenarioRunner.h"
#include "state/Terminal.h"

#include <ostream>

namespace tav::fuzz {

struct Game {
    std::ostream quiet{nullptr};
    scenario::Context ctx;
    scenario::ScenarioRunner runner{ctx};

    explicit Game(const test::TempDir& scratch) : ctx(scratch.path(), quiet, quiet) {
        ctx.start();
        FUZZ_CHECK(ctx.gameClient != nullptr, "the shell must be up after start");
    }

    // Made once; at exit it ends (its run with everything the inputs made) before
    // its folder, made before it, is removed.
    static Game& instance() {
        static test::TempDir scratch("tavrenne-fuzz");
        static Game game(scratch);
        return game;
    }
    Terminal& terminal() { return ctx.gameClient->terminal(); }
};

} // namespace tav::fuzz
