// tavrenne-soak: autoplay soak of the slot titles. Runs the whole application
// headless on the virtual clock (the scenario driver's world, real SQLite store),
// opens a title, starts autoplay with a long press of the start button and lets it
// spin for a given number of spins, pressing on only where the game waits for the
// player (free games to start, autoplay ended by the game). It measures resident
// memory, the sound registry and the named timers after the first spins and at the
// end, and fails when any of them grows beyond its limit.
//
//   tavrenne-soak [--title NAME|all] [--spins N] [--warmup N] [--max-seconds S]
//                 [--settle N] [--progress N] [--rss-limit-kib K] [--seed N] [--scratch DIR]
#include "TestSupport.h"
#include "ToolFiles.h"
#include "scenario/ScenarioRunner.h"

#include "app/GameClient.h"
#include "slots/catalog/TitleRegistry.h"
#include "slots/engine/TitleMath.h"
#include "slots/engine/page/SlotGame.h"
#include "ui/InputInterface.h"
#include "ui/IntervalsHolder.h"
#include "ui/PageLoader.h"
#include "ui/SoundManager.h"

#include <CLI/CLI.hpp>
#include <fmt/core.h>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace tav;
using namespace tav::scenario;

// Resident memory of the process, KiB.
double residentKiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / 1024.0;
}

// Bytes of the heap in use, KiB.
double heapKiB() {
    return static_cast<double>(::mallinfo2().uordblks) / 1024.0;
}

struct Sample {
    double rssKiB = 0;
    double heapKiB = 0;
    std::size_t sounds = 0;
    std::size_t intervals = 0;
    std::size_t timeouts = 0;
    std::size_t loopEntries = 0; // timers and tasks queued on the loop
};

struct TitleResult {
    std::string title;
    std::int64_t spins = 0;
    std::int64_t virtualMs = 0;
    double seconds = 0;
    Sample start, settled, end;
    std::int64_t topUps = 0;
    std::size_t soundsMax = 0, timersMax = 0;
    std::int64_t autoplayRestarts = 0, bonusPresses = 0;
    std::int64_t creditsStart = 0, creditsEnd = 0;
    bool stalled = false;
    bool cutShort = false; // stopped by --max-seconds
};

class Soak {
public:
    Soak(const std::filesystem::path& scratch, std::uint64_t seed)
        : null_(&buf_), ctx_(scratch, null_, std::cerr) {
        ctx_.seed = seed;
    }

    TitleResult run(int gameId, std::int64_t spins, std::int64_t warmup, double maxSeconds) {
        TitleResult res;
        res.title = std::string(titleMath(gameId)->params().titleWord);
        ScenarioRunner runner(ctx_);
        // A marked notification schedule and a large balance: nothing but the game itself
        // stops the autoplay.
        runner.runLine("store-set notifications_data 1101");
        runner.runLine("store-set terminal_data " + std::to_string(kBalance) + "#100000#0,0,0,-1#0#0#-1");
        runner.runLine("start");
        runner.runLine("open-title " + std::to_string(gameId));
        page(); // throws when the title did not open
        res.creditsStart = shell().terminal().credits();
        runner.runLine("ctrl 17");

        const std::string scrolling = res.title + "Scrolling";
        const auto clockStart = std::chrono::steady_clock::now();
        const std::int64_t loopStart = ctx_.loop().nowMs();
        bool wasTurning = false;
        std::int64_t idleMs = 0;
        std::int64_t sinceSpinMs = 0;
        for (;;) {
            ctx_.loop().advance(kStepMs);
            const bool turning = blocked(scrolling);
            if (turning && !wasTurning) {
                ++res.spins;
                sinceSpinMs = 0;
                if (res.spins == warmup) res.start = sample();
                if (res.spins == settle_) res.settled = sample();
                if (shell().terminal().credits() < kTopUpBelow) {
                    // The balance is a deposit of the soak, not a figure under test: top it up
                    // right after a stake has been taken, as a cash-in would.
                    shell().terminal().setCredits(static_cast<double>(kBalance));
                    ++res.topUps;
                }
                if (res.spins % 1000 == 0) {
                    // The headless platform's own records (sound log, debug log, the calls of the
                    // notification service, the time server's requests) are not the
                    // game's: keep them empty so that they do not count as the game's memory.
                    ctx_.audio().clearLog();
                    ctx_.log().clear();
                    ctx_.notifications().clearCalls();
                    if (ScriptedHttpClient* http = ctx_.scriptedHttp()) http->clearRequests();
                    const Sample s = sample();
                    res.soundsMax = std::max(res.soundsMax, s.sounds);
                    res.timersMax = std::max(res.timersMax, s.intervals + s.timeouts);
                    const double secs =
                        std::chrono::duration<double>(std::chrono::steady_clock::now() - clockStart).count();
                    if (res.spins % progress_ == 0)
                        std::cerr << fmt::format(
                            "{}: {} spins, {:.0f} s, resident {:.0f} KiB, heap {:.0f} KiB, loop entries {}\n",
                            res.title, res.spins, secs, s.rssKiB, s.heapKiB, s.loopEntries);
                    if (maxSeconds > 0 && secs > maxSeconds && res.spins > warmup) {
                        res.cutShort = res.spins < spins;
                        break;
                    }
                }
                if (res.spins >= spins) break;
            }
            wasTurning = turning;
            sinceSpinMs += kStepMs;
            if (!turning) {
                SlotGame& p = page();
                const int status = p.gameStatus();
                if (status == SlotGame::kBonusWaits) {
                    // Free games won: the player starts them.
                    shell().inputInterface().ctrlInput(7);
                    ctx_.settle();
                    ++res.bonusPresses;
                } else if (!p.autoPlay() && (status == SlotGame::kIdle || status == SlotGame::kWinWaits)) {
                    idleMs += kStepMs;
                    if (idleMs >= 2000) {
                        // The game ended autoplay (a free-games round, a refused spin): start it again.
                        shell().inputInterface().ctrlInput(17);
                        ctx_.settle();
                        ++res.autoplayRestarts;
                        idleMs = 0;
                    }
                } else {
                    idleMs = 0;
                }
            }
            if (sinceSpinMs > 300000) {
                std::ostringstream state;
                state << ctx_.state().dump();
                std::cerr << res.title << ": no spin for 300 s of game time after " << res.spins
                          << " spins; state: " << state.str() << "\n";
                res.stalled = true;
                break;
            }
        }
        res.end = sample();
        res.soundsMax = std::max(res.soundsMax, res.end.sounds);
        res.timersMax = std::max(res.timersMax, res.end.intervals + res.end.timeouts);
        res.creditsEnd = shell().terminal().credits();
        res.virtualMs = ctx_.loop().nowMs() - loopStart;
        res.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - clockStart).count();
        if (exitAtEnd_) std::exit(0); // everything still held shows as not freed to a heap profiler
        ctx_.shutdown();
        return res;
    }

private:
    static constexpr std::int64_t kStepMs = 20;
    static constexpr std::int64_t kBalance = 1000000000;
    static constexpr std::int64_t kTopUpBelow = 500000000;

public:
    std::int64_t settle_ = 10000;
    std::int64_t progress_ = 100000;
    bool exitAtEnd_ = false;

private:
    GameClient& shell() {
        if (!ctx_.gameClient) throw ScriptError("the shell is not built");
        return *ctx_.gameClient;
    }
    SlotGame& page() {
        auto* p = dynamic_cast<SlotGame*>(shell().pageLoader().current());
        if (!p) throw ScriptError("no slot page is open");
        return *p;
    }
    bool blocked(const std::string& name) {
        const auto& blocks = shell().inputInterface().ctrlBlocking();
        const auto it = blocks.find(name);
        return it != blocks.end() && it->second;
    }
    Sample sample() {
        Sample s;
        s.rssKiB = residentKiB();
        s.heapKiB = heapKiB();
        s.loopEntries = ctx_.loop().pendingCount();
        s.sounds = SoundManager::registered().size();
        s.intervals = shell().intervalsHolder().intervalNames().size();
        s.timeouts = shell().intervalsHolder().timeoutNames().size();
        return s;
    }

    std::stringbuf buf_;
    std::ostream null_;
    Context ctx_;
};

} // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Autoplay soak of the slot titles, headless on the virtual clock"};
    std::string title = "all";
    std::int64_t spins = 1000000;
    std::int64_t warmup = 100;
    double maxSeconds = 0;
    double rssLimitKiB = 512;
    std::uint64_t seed = 1;
    std::string scratchDir;
    std::int64_t settle = 10000;
    std::int64_t progress = 100000;
    bool exitAtEnd = false;
    cli.add_flag(
        "--exit-at-end", exitAtEnd,
        "ends the process right after the last spin, without freeing anything (for a heap profiler's "
        "list of what was still held)");
    cli.add_option("--title", title, "a title name or id, or all");
    cli.add_option("--spins", spins, "spins per title")->check(CLI::PositiveNumber);
    cli.add_option("--warmup", warmup, "spins before the start sample")->check(CLI::PositiveNumber);
    cli.add_option("--settle", settle, "spins before the sample that memory growth is judged from");
    cli.add_option("--progress", progress, "a progress line every N spins (a multiple of 1000)")
        ->check(CLI::PositiveNumber);
    cli.add_option("--max-seconds", maxSeconds, "wall-clock seconds per title (0: no limit)");
    cli.add_option("--rss-limit-kib", rssLimitKiB, "resident growth allowed from the start sample, KiB");
    cli.add_option("--seed", seed, "seed of the direct generator");
    CLI::Option* scratchOption = cli.add_option("--scratch", scratchDir,
                                                "a folder for the data: absent, empty or made by an earlier "
                                                "run, then emptied (default: a temporary one)");
    CLI11_PARSE(cli, argc, argv);
    if (spins <= warmup) {
        std::cerr << "--spins must be more than --warmup\n";
        return 2;
    }

    std::vector<int> ids;
    for (int id : slotGameIds()) {
        std::string word(titleMath(id)->params().titleWord);
        std::string lw = word, lt = title;
        std::transform(lw.begin(), lw.end(), lw.begin(), [](unsigned char c) { return std::tolower(c); });
        std::transform(lt.begin(), lt.end(), lt.begin(), [](unsigned char c) { return std::tolower(c); });
        if (lt == "all" || lt == lw || lt == std::to_string(id)) ids.push_back(id);
    }
    if (ids.empty()) {
        std::cerr << "no title " << title << "\n";
        return 2;
    }

    std::unique_ptr<tav::test::TempDir> temp;
    std::filesystem::path scratch;
    if (scratchOption->count() == 0) {
        temp = std::make_unique<tav::test::TempDir>("tavrenne-soak");
        scratch = temp->path();
    } else {
        if (const std::string error = tav::tools::prepareOwnFolder(scratchDir, "tavrenne-soak");
            !error.empty()) {
            std::cerr << error << "\n";
            return 2;
        }
        scratch = std::filesystem::absolute(scratchDir);
    }

    bool ok = true;
    for (int id : ids) {
        TitleResult r;
        try {
            Soak soak(scratch / std::to_string(id), seed);
            soak.settle_ = settle;
            soak.progress_ = progress;
            soak.exitAtEnd_ = exitAtEnd;
            r = soak.run(id, spins, warmup, maxSeconds);
        } catch (const std::exception& e) {
            std::cerr << "title " << id << ": " << e.what() << "\n";
            ok = false;
            continue;
        }
        // Growth is judged from the settled sample once the caches of the art and the
        // store have filled (the first spins meet each symbol, win and message for the
        // first time); the growth from the warm-up sample is printed beside it.
        const bool hasSettled = r.settled.rssKiB > 0;
        const Sample& base = hasSettled ? r.settled : r.start;
        const double growth = r.end.rssKiB - base.rssKiB;
        const std::size_t timersStart = r.start.intervals + r.start.timeouts;
        const std::size_t timersEnd = r.end.intervals + r.end.timeouts;
        const bool pass =
            !r.stalled && growth <= rssLimitKiB && r.end.sounds <= r.start.sounds && timersEnd <= timersStart;
        ok = ok && pass;
        std::cout << fmt::format(
            "{}: {} spins in {:.1f} s ({:.0f} spins/s, {:.1f} h of game time){}{}\n"
            "  resident KiB: after {} spins {:.0f}, after {} spins {}, at the end {:.0f}; growth {:+.0f} "
            "from "
            "spin {} ({:+.0f} from spin {})\n"
            "  heap in use KiB: after {} spins {:.0f}, at the end {:.0f}; growth {:+.0f} from spin {}\n"
            "  sound registry: {} after {} spins, {} at the end, at most {}\n"
            "  named timers: {} intervals + {} timeouts after {} spins, {} + {} at the end, at most {}\n"
            "  loop entries: {} after {} spins, {} at the end\n"
            "  autoplay restarted {} times, free games started {} times, balance topped up {} times\n"
            "  {}\n",
            r.title, r.spins, r.seconds, static_cast<double>(r.spins) / std::max(r.seconds, 1e-9),
            static_cast<double>(r.virtualMs) / 3.6e6, r.cutShort ? " (cut short by --max-seconds)" : "",
            r.stalled ? " STALLED" : "", warmup, r.start.rssKiB, settle,
            hasSettled ? fmt::format("{:.0f}", r.settled.rssKiB) : std::string("-"), r.end.rssKiB, growth,
            hasSettled ? settle : warmup, r.end.rssKiB - r.start.rssKiB, warmup, hasSettled ? settle : warmup,
            base.heapKiB, r.end.heapKiB, r.end.heapKiB - base.heapKiB, hasSettled ? settle : warmup,
            r.start.sounds, warmup, r.end.sounds, r.soundsMax, r.start.intervals, r.start.timeouts, warmup,
            r.end.intervals, r.end.timeouts, r.timersMax, r.start.loopEntries, warmup, r.end.loopEntries,
            r.autoplayRestarts, r.bonusPresses, r.topUps, pass ? "pass" : "FAIL");
        std::cout.flush();
    }
    return ok ? 0 : 1;
}
