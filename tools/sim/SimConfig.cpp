/*
 * Turns the command-line words into a checked run configuration, or into a message with an exit
 * code. Options are first parsed as raw text and numbers, then checked one at a time, and the
 * first bad value ends the work with a failure result. Numbers written as text go through
 * full-match parsing, so trailing characters are refused rather than dropped. Replotting branches
 * off early, since it needs an input report and a plot path but no title or spins. Output paths
 * are probed before the configuration is handed back.
 */
#include "sim/SimConfig.h"

#include "slots/catalog/TitleRegistry.h"
#include "state/Common.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <thread>

#include <unistd.h>

namespace tav::sim {

namespace {

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold for non-ASCII bytes.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// Leaves `config` empty, which is how a caller tells a refusal from a run.
ParsedArgs failure(std::string message) {
    ParsedArgs r;
    r.exitCode = 2;
    r.message = std::move(message);
    return r;
}

// Whether a file can be written at `path` (its folder exists and takes a new file), without
// leaving anything behind.
bool writable(const std::string& path, std::string& why) {
    namespace fs = std::filesystem;
    const fs::path p(path);
    std::error_code ec;
    if (fs::is_directory(p, ec)) {
        why = "is a folder";
        return false;
    }
    // A bare file name such as "out.json" has no parent path, so the current folder is tested
    // instead.
    const fs::path dir = p.has_parent_path() ? p.parent_path() : fs::path(".");
    if (!fs::is_directory(dir, ec)) {
        why = "its folder does not exist";
        return false;
    }
    // A separate probe file is opened because opening `path` itself with "w" would empty an
    // existing report. The process id in the name keeps simultaneous runs from sharing a probe.
    const fs::path probe = dir / (".tavrenne-sim-probe-" + std::to_string(::getpid()));
    FILE* f = std::fopen(probe.c_str(), "w");
    if (f == nullptr) {
        why = "its folder is not writable";
        return false;
    }
    std::fclose(f);
    fs::remove(probe, ec);
    if (fs::exists(p, ec) && (fs::status(p, ec).permissions() & fs::perms::owner_write) == fs::perms::none) {
        why = "the file is read-only";
        return false;
    }
    return true;
}

// Succeeds only if the number fills the whole text: "12x", an empty string, a leading space or
// plus sign, and a value beyond long long all give false.
bool parseInt(const std::string& text, long long& out) {
    const char* b = text.data();
    const char* e = b + text.size();
    auto [ptr, ec] = std::from_chars(b, e, out);
    return ec == std::errc() && ptr == e;
}

} // namespace

std::optional<std::uint64_t> parseCount(const std::string& text) {
    long long whole = 0;
    // Digits too large for long long fail here, then end as empty below because they hold no
    // exponent letter.
    if (parseInt(text, whole)) {
        if (whole <= 0) return std::nullopt;
        return static_cast<std::uint64_t>(whole);
    }
    // Scientific notation: 1e9, 2.5e8.
    if (text.find_first_of("eE") == std::string::npos) return std::nullopt;
    double v = 0.0;
    const char* b = text.data();
    const char* e = b + text.size();
    auto [ptr, ec] = std::from_chars(b, e, v);
    // Writing the test as !(v >= 1.0) also refuses NaN. The upper limit keeps the cast within 64
    // bits, and the floor test refuses fractions: 2.5e8 becomes 250000000, while 2.5e0 is refused.
    if (ec != std::errc() || ptr != e || !(v >= 1.0) || v > 1e18 || std::floor(v) != v) return std::nullopt;
    return static_cast<std::uint64_t>(v);
}

std::optional<int> titleIdOf(const std::string& nameOrId) {
    long long id = 0;
    if (parseInt(nameOrId, id)) {
        // The range is checked before narrowing to int; otherwise 4294967298 could wrap round to 2
        // and pass as a real id. Text that parses as a number is never tried as a name.
        if (id >= 0 && id <= 1000 && isSlotGame(static_cast<int>(id))) return static_cast<int>(id);
        return std::nullopt;
    }
    return slotGameIdOfWord(nameOrId);
}

// Gives an empty string when the id has no title math.
std::string titleName(int gameId) {
    const TitleMath* math = titleMath(gameId);
    return math ? std::string(math->params().titleWord) : std::string();
}

namespace {

// "Orvellan, Dravik, ..." (by id), and "2, 4, ..." with `ids`.
std::string titleList(bool ids) {
    std::string out;
    for (int gameId : slotGameIds()) {
        if (!out.empty()) out += ", ";
        out += ids ? std::to_string(gameId) : titleName(gameId);
    }
    return out;
}

} // namespace

ParsedArgs parseArgs(const std::vector<std::string>& args) {
    CLI::App cli{"Plays a slot title's real outcome path for many paid spins and reports its math",
                 "tavrenne-sim"};
    cli.set_version_flag("--version", std::string("tavrenne-sim ") + TAVRENNE_VERSION);
    std::string title, spins, bank = "unlimited", gamble = "never", seed;
    int bet = 1, lines = 9, threads = 1;
    SimConfig c;
    cli.add_option("--title", title, "the title: " + titleList(false) + " or its id");
    cli.add_option("--spins", spins, "paid spins to play (a whole number, or 1e9 and the like)");
    cli.add_option("--bet", bet, "bet per line, a value of the bet ladder (default 1)");
    cli.add_option("--lines", lines, "lines played: 1, 3, 5, 7 or 9 (default 9)");
    cli.add_option("--bank", bank, "unlimited (default), or the starting bank in terminal units");
    cli.add_option("--gamble", gamble,
                   "double-up policy: never (default), always (up to 5), or K (up to K times)");
    cli.add_option("--threads", threads, "threads (default 1; each plays its own terminal)");
    cli.add_option("--seed", seed, "seed of the run (default: random, shown in the report)");
    cli.add_option("--json", c.jsonPath, "write the report as JSON to this file");
    cli.add_option("--plot", c.plotPath, "write an SVG plot (return over spins, win distribution)");
    cli.add_flag("--fast", c.fast,
                 "draw each column from an alias table (same distribution, not the game's code)");
    cli.add_flag("--exact", c.exact, "also compute the exact return of one base-game spin");
    cli.add_flag("--floor", c.floor,
                 "also measure the game's path on one thread against the same random draws alone");
    cli.add_option("--replot", c.replotPath, "draw --plot again from this JSON report, without running");
    bool quiet = false;
    cli.add_flag("--quiet", quiet, "no progress line");

    // CLI11's vector overload consumes arguments from the back, so they must be handed over in
    // reverse order. It expects no program name among them.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        cli.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        ParsedArgs r;
        r.message = cli.help();
        return r;
    } catch (const CLI::CallForVersion&) {
        ParsedArgs r;
        r.message = cli.version() + "\n";
        return r;
    } catch (const CLI::ParseError& e) {
        return failure(e.what());
    }
    c.progress = !quiet;

    std::string why;
    // Returns before the run options are checked, so a title, bet or seed given with --replot has
    // no effect.
    if (!c.replotPath.empty()) {
        if (c.plotPath.empty()) return failure("--replot needs --plot");
        if (!std::filesystem::is_regular_file(c.replotPath)) return failure("cannot read " + c.replotPath);
        if (!writable(c.plotPath, why)) return failure("cannot write " + c.plotPath + ": " + why);
        ParsedArgs r;
        r.config = c;
        return r;
    }
    if (title.empty()) return failure("--title is required");

    const auto id = titleIdOf(title);
    if (!id)
        return failure("unknown title '" + title + "' (" + titleList(false) + " or " + titleList(true) + ")");
    c.gameId = *id;

    if (spins.empty()) {
        if (!c.exact) return failure("--spins is required (or --exact alone)");
        // Zero spins marks a run that computes only the exact return; parseCount refuses an
        // explicit 0, so this is the one way to get it.
        c.spins = 0;
    } else {
        const auto n = parseCount(spins);
        if (!n) return failure("--spins must be a positive whole number, not '" + spins + "'");
        c.spins = *n;
    }

    const auto& ladder = Common::keswinBets;
    // The ladder values in the message are typed out by hand, so a change to the ladder needs the
    // same change there.
    if (std::find(ladder.begin(), ladder.end(), bet) == ladder.end())
        return failure("--bet " + std::to_string(bet) +
                       " is not on the bet ladder (1 2 3 4 5 10 15 20 30 40 50 100 200 300 400 500 600)");
    c.betPerLine = bet;
    if (lines != 1 && lines != 3 && lines != 5 && lines != 7 && lines != 9)
        return failure("--lines must be 1, 3, 5, 7 or 9, not " + std::to_string(lines));
    c.lines = lines;

    if (lower(bank) == "unlimited") {
        c.bank.reset();
    } else {
        double b = 0.0;
        const char* e = bank.data() + bank.size();
        auto [ptr, ec] = std::from_chars(bank.data(), e, b);
        // from_chars accepts "inf" and "nan", hence the isfinite test. A bank of 0 is allowed and
        // differs from an empty one, which means unlimited.
        if (ec != std::errc() || ptr != e || !std::isfinite(b) || b < 0.0)
            return failure("--bank must be 'unlimited' or an amount of 0 or more terminal units, not '" +
                           bank + "'");
        c.bank = b;
    }

    const std::string g = lower(gamble);
    long long k = 0;
    if (g == "never") {
        c.gambleLimit = 0;
    } else if (g == "always") {
        c.gambleLimit = 5;
    } else if (parseInt(g, k) && k >= 0 && k <= 5) {
        c.gambleLimit = static_cast<int>(k);
    } else {
        return failure("--gamble must be never, always or a count from 0 to 5, not '" + gamble + "'");
    }

    // hardware_concurrency may return 0 when the count is unknown; treating that as one core still
    // allows 4 threads. With 8 cores the limit is 32.
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    if (threads < 1 || threads > 4 * cores)
        return failure("--threads must be from 1 to " + std::to_string(4 * cores) + ", not " +
                       std::to_string(threads));
    c.threads = threads;

    if (!seed.empty()) {
        std::uint64_t u = 0;
        const char* e = seed.data() + seed.size();
        // Parsed as unsigned instead of through parseInt, because seeds in the upper half of the
        // range do not fit long long. A minus sign is refused.
        auto [ptr, ec] = std::from_chars(seed.data(), e, u);
        if (ec != std::errc() || ptr != e) {
            return failure("--seed must be a whole number from 0 to 18446744073709551615, not '" + seed +
                           "'");
        }
        c.seed = u;
        c.seedGiven = true;
    } else {
        std::random_device rd;
        // Each random_device call yields 32 bits on the usual platforms, so two are joined to fill
        // the seed. `seedGiven` stays false.
        c.seed = (static_cast<std::uint64_t>(rd()) << 32) ^ rd();
    }

    // Checked before any spin is played, so a bad path does not surface only after a long run.
    if (!c.jsonPath.empty() && !writable(c.jsonPath, why))
        return failure("cannot write " + c.jsonPath + ": " + why);
    if (!c.plotPath.empty() && !writable(c.plotPath, why))
        return failure("cannot write " + c.plotPath + ": " + why);
    // An exact-only run has no running return to draw.
    if (!c.plotPath.empty() && c.spins == 0) return failure("--plot needs --spins");

    ParsedArgs r;
    r.config = c;
    return r;
}

} // namespace tav::sim
