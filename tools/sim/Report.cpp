/*
 * Turns the results of a simulation run into a text report, a JSON document and an SVG plot. All
 * three take their figures from the run's statistics, and the exact figures and the speed floor
 * join the text and the JSON when they are present. The plot has two ways in: PlotData is built
 * either from a Report or from JSON that jsonReport wrote earlier, and both end in the same
 * svgPlot. The JSON keys and array positions are therefore a contract between jsonReport and the
 * second plotDataOf. Shares and returns stay fractions of the stake throughout and become
 * percentages only where text is made.
 */
#include "sim/Report.h"

#include "ToolFiles.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace tav::sim {

namespace {

// Indexed like the bands of the statistics, so the order has to match theirs. The names go into
// the SVG without xmlEscape: a bare > is legal in XML text, but a name with < or & would break the
// document.
constexpr std::array<const char*, kBandCount> kBandNames{"0",     "up to 1x", "1-5x",
                                                         "5-20x", "20-100x",  ">100x"};

// Takes the digits off from the right, so they come out in reverse and are turned round at the
// end. Zero needs its own answer because the loop would leave the string empty.
std::string u128ToString(U128 v) {
    if (v == 0) return "0";
    std::string s;
    while (v > 0) {
        s.push_back(static_cast<char>('0' + static_cast<int>(v % 10)));
        v /= 10;
    }
    return {s.rbegin(), s.rend()};
}

// The two ends of the range read as words and the limits between as numbers. The JSON stores this
// same text, so a plot made from JSON prints it as it stands.
std::string gambleText(int limit) {
    if (limit == 0) return "never";
    if (limit == 5) return "always";
    return std::to_string(limit);
}

// An unset bank means an unlimited one. The JSON reader formats a numeric bank with the same {:g},
// which keeps both kinds of plot subtitle alike.
std::string bankText(const SimConfig& c) {
    return c.bank ? fmt::format("{:g}", *c.bank) : std::string("unlimited");
}

// 20000000 loses seven zeros and gives "2e7"; 25000000 stops at 25, which is not a single digit,
// and is printed in full.
std::string countText(std::uint64_t n) {
    // 1000000000 -> "1e9" when it is a round power of ten times a small number.
    if (n >= 1000000) {
        // The size check above also keeps 0 out of this loop, where it would divide by ten for
        // ever.
        int e = 0;
        std::uint64_t m = n;
        while (m % 10 == 0) {
            m /= 10;
            ++e;
        }
        if (m < 10 && e >= 6) return fmt::format("{}e{}", m, e);
    }
    return std::to_string(n);
}

double pct(double x) {
    return x * 100.0;
}

// Return and confidence half-width at a checkpoint.
std::pair<double, double> checkpointReturn(const Checkpoint& cp, std::int64_t stake) {
    // The wins are sums in credits; dividing by the stake makes the mean a return, where 0.95
    // stands for 95 %.
    const double unit = static_cast<double>(stake);
    const double mean = meanOf(cp.spins, static_cast<double>(cp.win), unit);
    const double sd = stdDevOf(cp.spins, static_cast<double>(cp.win), cp.winSq, unit);
    // 1.959964 is the two-sided 95 % point of the normal distribution, and the standard error
    // shrinks with the root of the spins. A checkpoint without spins gets a width of 0 instead of
    // a division by zero.
    const double ci = cp.spins > 0 ? 1.959964 * sd / std::sqrt(static_cast<double>(cp.spins)) : 0.0;
    return {mean, ci};
}

// Works character by character, so the & of an entity it has just written is not escaped again.
// Quotes are left alone, which suits text between tags but not attribute values.
std::string xmlEscape(const std::string& s) {
    std::string out;
    for (char ch : s) {
        switch (ch) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            out += ch;
        }
    }
    return out;
}

} // namespace

// Three outcomes: no value when there is nothing to compare (no exact figures, a limited bank or
// no paid spins), else whether the exact base share lies within the simulation's own 95 %
// half-width. With a simulated 0.6012, a half-width of 0.0005 and an exact 0.6015, the distance of
// 0.0003 agrees. At 95 % a correct simulation still lands outside about one time in twenty, so a
// single false is no proof of an error.
std::optional<bool> Report::exactAgrees() const {
    if (!exact || config.bank || run.stats.paidSpins == 0) return std::nullopt;
    const double expected = exact->baseShareWithForcedLoss();
    return std::abs(run.stats.baseShare() - expected) <= run.stats.baseCi95();
}

// The sections are independent of each other: a report without paid spins still prints its
// heading, and the floor and exact parts if they are set.
std::string textReport(const Report& r) {
    const auto& c = r.config;
    const auto& s = r.run.stats;
    std::string out;
    auto line = [&](const std::string& text) { out += text + "\n"; };
    line(fmt::format("{} (game {}): bet {} on {} lines (stake {} credits), bank {}, double-up {}, {} draw",
                     titleName(c.gameId), c.gameId, c.betPerLine, c.lines, c.stakeBetUnits(), bankText(c),
                     gambleText(c.gambleLimit), c.fast ? "fast alias" : "game's own"));
    // Many figures below divide by the number of paid spins or by the run's time, so none is
    // printed for a run without spins.
    if (s.paidSpins > 0) {
        line(fmt::format("paid spins        {} on {} thread{}, seed {}", s.paidSpins, c.threads,
                         c.threads == 1 ? "" : "s", c.seed));
        line(fmt::format("return to player  {:.4f} %  (95 % CI {:.4f} - {:.4f} %)", pct(s.rtp()),
                         pct(s.rtp() - s.ci95()), pct(s.rtp() + s.ci95())));
        line(fmt::format("  base game       {:.4f} %", pct(s.baseShare())));
        line(fmt::format("  free games      {:.4f} %", pct(s.freeShare())));
        line(fmt::format("  double-up       {:+.4f} %", pct(s.gambleShare())));
        // A rate of zero has no "1 in N"; 0.00 is printed in its place, and the free games line
        // below does the same.
        line(fmt::format("hit frequency     {:.4f} %  (1 in {:.2f})", pct(s.hitRate()),
                         s.hitRate() > 0 ? 1.0 / s.hitRate() : 0.0));
        line(fmt::format("forced losses     {:.4f} % of paid spins", pct(s.forcedLossShare())));
        line(fmt::format(
            "free games        1 in {:.1f} paid spins; series of {:.2f} free spins paying {:.2f}x "
            "the bet on average ({} retriggers)",
            s.freeGamesFrequency() > 0 ? 1.0 / s.freeGamesFrequency() : 0.0, s.averageSeriesLength(),
            s.averageSeriesPay(), s.retriggers));
        line(fmt::format("largest win       {} credits ({:.1f}x the bet)", s.largestWin,
                         s.largestWinMultiple()));
        line(fmt::format("volatility        {:.3f} (standard deviation of one spin's return)", s.stdDev()));
        std::string bands = "win bands        ";
        for (int b = 0; b < kBandCount; ++b)
            bands +=
                fmt::format(" {}: {:.4f} %", kBandNames[static_cast<std::size_t>(b)], pct(s.bandShare(b)));
        line(bands);
        // Without guesses the share of right ones would be 0 / 0, so the line is left out.
        if (s.gambles > 0)
            line(fmt::format("double-ups        {} guesses, {:.3f} % right", s.gambles,
                             pct(static_cast<double>(s.gamblesWon) / static_cast<double>(s.gambles))));
        // The end figure is a sum over the terminals, so it is divided by their number, held to at
        // least 1 to avoid dividing by zero.
        if (c.bank)
            line(fmt::format(
                "bank              start {:.1f}, end {:.1f} (average of {} terminals), lowest {:.1f}; "
                "{} spins fell back to a losing window",
                s.bankStart, s.bankEndSum / std::max(1, s.terminals), s.terminals, s.bankMin, s.fallbacks));
        // 2e9 paid spins in 100 s on 8 threads read as 20.00 M spins/s and 2.50 M per thread.
        line(fmt::format("speed             {:.2f} M paid spins/s ({:.2f} M per thread), {:.1f} s",
                         s.paidSpins / r.run.seconds / 1e6, s.paidSpins / r.run.seconds / 1e6 / c.threads,
                         r.run.seconds));
    }
    if (r.floor) {
        const auto& f = *r.floor;
        line(fmt::format(
            "speed floor       one thread: {:.2f} M spins/s on the game's path, {:.2f} M/s for its "
            "{:.1f} random draws alone: ratio {:.2f}",
            f.spinsPerSecond / 1e6, f.floorSpinsPerSecond / 1e6, f.drawsPerSpin, f.ratio()));
    }
    if (r.exact) {
        const auto& e = *r.exact;
        line(fmt::format(
            "exact base spin   {:.6f} % (lines {:.6f} %, scatter {:.6f} %), free games 1 in {:.2f}",
            pct(e.rtp), pct(e.lineShare), pct(e.scatterShare), 1.0 / e.freeGamesChance));
        line(fmt::format("  with forced loss {:.6f} % ({:.4f} % of paid spins forced to lose)",
                         pct(e.baseShareWithForcedLoss()), pct(e.forcedLossChance)));
        // The condition tests whether there is a verdict, not what it says; the verdict itself is
        // *agrees.
        if (const auto agrees = r.exactAgrees()) {
            line(fmt::format("  simulated base  {:.4f} % +- {:.4f} %: {}", pct(s.baseShare()),
                             pct(s.baseCi95()), *agrees ? "agrees" : "DOES NOT AGREE"));
        }
    }
    return out;
}

// The ordered type keeps the keys in the order they are set here. The second plotDataOf looks up
// paidSpins, title, betPerLine, lines, bank, gamble, rtp, volatility, hitRate, freeGames.oneIn,
// convergence and winBands by name, so renaming one of these makes it return nothing for new
// files.
nlohmann::ordered_json jsonReport(const Report& r) {
    using nlohmann::ordered_json;
    const auto& c = r.config;
    const auto& s = r.run.stats;
    ordered_json j;
    j["title"] = titleName(c.gameId);
    j["gameId"] = c.gameId;
    j["paidSpins"] = s.paidSpins;
    j["betPerLine"] = c.betPerLine;
    j["lines"] = c.lines;
    j["stake"] = c.stakeBetUnits();
    // Either a number or the word "unlimited"; the reader tells them apart by the JSON type.
    if (c.bank)
        j["bank"] = *c.bank;
    else
        j["bank"] = "unlimited";
    j["gamble"] = gambleText(c.gambleLimit);
    j["threads"] = c.threads;
    j["seed"] = c.seed;
    j["draw"] = c.fast ? "fast" : "game";
    // Without paid spins the return, the bands and the convergence are absent, so such a document
    // cannot be plotted again.
    if (s.paidSpins > 0) {
        // A braced list whose elements are all pairs starting with a string becomes a JSON object,
        // not an array.
        j["rtp"] = {{"value", s.rtp()},
                    {"ci95", s.ci95()},
                    {"low", s.rtp() - s.ci95()},
                    {"high", s.rtp() + s.ci95()}};
        j["shares"] = {{"baseGame", s.baseShare()},
                       {"baseGameCi95", s.baseCi95()},
                       {"freeGames", s.freeShare()},
                       {"doubleUp", s.gambleShare()}};
        j["hitRate"] = s.hitRate();
        j["forcedLossShare"] = s.forcedLossShare();
        j["freeGames"] = {{"frequency", s.freeGamesFrequency()},
                          {"oneIn", s.freeGamesFrequency() > 0 ? 1.0 / s.freeGamesFrequency() : 0.0},
                          {"averageLength", s.averageSeriesLength()},
                          {"averagePay", s.averageSeriesPay()},
                          {"series", s.series},
                          {"freeSpins", s.freeSpins},
                          {"retriggers", s.retriggers}};
        j["largestWin"] = {{"credits", s.largestWin}, {"timesBet", s.largestWinMultiple()}};
        j["volatility"] = s.stdDev();
        ordered_json bands = ordered_json::array();
        // The reader takes the bands by position and checks only their count, so they must stay in
        // the order of kBandNames.
        for (int b = 0; b < kBandCount; ++b)
            bands.push_back({{"band", kBandNames[static_cast<std::size_t>(b)]},
                             {"spins", s.bands[static_cast<std::size_t>(b)]},
                             {"share", s.bandShare(b)}});
        j["winBands"] = bands;
        j["doubleUp"] = {{"guesses", s.gambles}, {"right", s.gamblesWon}};
        // Both arms are wrapped in ordered_json because a conditional needs one common type for a
        // number and a text.
        j["bankFigures"] = {{"start", c.bank ? ordered_json(*c.bank) : ordered_json("unlimited")},
                            {"endAverage", c.bank ? ordered_json(s.bankEndSum / std::max(1, s.terminals))
                                                  : ordered_json("unlimited")},
                            {"lowest", c.bank ? ordered_json(s.bankMin) : ordered_json("unlimited")},
                            {"fallbacks", s.fallbacks}};
        j["drawsPerSpin"] = static_cast<double>(s.draws) / static_cast<double>(s.paidSpins);
        // The raw totals behind the shares. The sums of squares are written as decimal strings,
        // since the library's integers end at 64 bits and a double would round them.
        j["sums"] = {
            {"staked", static_cast<std::uint64_t>(s.paidSpins) * static_cast<std::uint64_t>(s.stakeBetUnits)},
            {"won", s.totalWin},
            {"wonSquares", u128ToString(s.totalWinSq)},
            {"baseWon", s.baseWin},
            {"baseWonSquares", u128ToString(s.baseWinSq)},
            {"freeWon", s.freeWin},
            {"doubleUpNet", s.gambleNet},
            {"hits", s.hits},
            {"forcedLosses", s.forcedLosses},
            {"draws", s.draws}};
        ordered_json conv = ordered_json::array();
        for (const auto& cp : s.checkpoints) {
            const auto [mean, ci] = checkpointReturn(cp, s.stakeBetUnits);
            // A plain triple of spins, mean and half-width; the reader picks them by positions 0,
            // 1 and 2.
            conv.push_back(ordered_json::array({cp.spins, mean, ci}));
        }
        j["convergence"] = conv;
    }
    if (r.exact) {
        const auto& e = *r.exact;
        j["exact"] = {{"baseSpinReturn", e.rtp},
                      {"lineShare", e.lineShare},
                      {"scatterShare", e.scatterShare},
                      {"freeGamesChance", e.freeGamesChance},
                      {"forcedLossChance", e.forcedLossChance},
                      {"baseShareWithForcedLoss", e.baseShareWithForcedLoss()}};
        // With no verdict the key is missing altogether, which is different from false.
        if (const auto agrees = r.exactAgrees()) j["exact"]["agrees"] = *agrees;
    }
    if (r.floor) {
        j["speedFloor"] = {{"spins", r.floor->spins},
                           {"drawsPerSpin", r.floor->drawsPerSpin},
                           {"spinsPerSecond", r.floor->spinsPerSecond},
                           {"floorSpinsPerSecond", r.floor->floorSpinsPerSecond},
                           {"ratio", r.floor->ratio()}};
    }
    if (s.paidSpins > 0 && r.run.seconds > 0) {
        const double rate = static_cast<double>(s.paidSpins) / r.run.seconds;
        j["speed"] = {{"seconds", r.run.seconds},
                      {"spinsPerSecond", rate},
                      {"spinsPerSecondPerThread", rate / c.threads}};
        // The workers' own processor time: a rate per processor second that stays where the
        // per-thread rate falls only because other programs share the cores.
        if (r.run.cpuSeconds > 0) {
            j["speed"]["cpuSeconds"] = r.run.cpuSeconds;
            j["speed"]["spinsPerCpuSecond"] = static_cast<double>(s.paidSpins) / r.run.cpuSeconds;
        }
    }
    return j;
}

// Title and subtitle are worded here and again in the JSON overload below; a change to one has to
// be made in the other, or the same run gets two different headings.
PlotData plotDataOf(const Report& r) {
    const auto& c = r.config;
    const auto& s = r.run.stats;
    PlotData d;
    d.title = fmt::format("{}: return {:.3f} % \u00b1 {:.3f} % over {} paid spins", titleName(c.gameId),
                          pct(s.rtp()), pct(s.ci95()), countText(s.paidSpins));
    d.subtitle =
        fmt::format("bet {} on {} lines, bank {}, double-up {}, volatility {:.2f}, hit rate "
                    "{:.2f} %, free games 1 in {:.0f}",
                    c.betPerLine, c.lines, bankText(c), gambleText(c.gambleLimit), s.stdDev(),
                    pct(s.hitRate()), s.freeGamesFrequency() > 0 ? 1.0 / s.freeGamesFrequency() : 0.0);
    d.finalRtp = s.rtp();
    for (const auto& cp : s.checkpoints) {
        // Zero spins have no logarithm, and the plot's x axis is logarithmic.
        if (cp.spins == 0) continue;
        const auto [mean, ci] = checkpointReturn(cp, s.stakeBetUnits);
        d.points.push_back({static_cast<double>(cp.spins), mean, ci});
    }
    for (int b = 0; b < kBandCount; ++b) d.bands[static_cast<std::size_t>(b)] = s.bandShare(b);
    return d;
}

// Every lookup uses at() and get(), which throw on a missing key or a wrong type. All of these
// errors derive from the library's base exception, so one catch turns any unsuitable document into
// an empty result.
std::optional<PlotData> plotDataOf(const nlohmann::ordered_json& j) {
    try {
        PlotData d;
        const auto spins = j.at("paidSpins").get<std::uint64_t>();
        const std::string bank = j.at("bank").is_string() ? j.at("bank").get<std::string>()
                                                          : fmt::format("{:g}", j.at("bank").get<double>());
        d.finalRtp = j.at("rtp").at("value").get<double>();
        d.title = fmt::format("{}: return {:.3f} % \u00b1 {:.3f} % over {} paid spins",
                              j.at("title").get<std::string>(), pct(d.finalRtp),
                              pct(j.at("rtp").at("ci95").get<double>()), countText(spins));
        d.subtitle =
            fmt::format("bet {} on {} lines, bank {}, double-up {}, volatility {:.2f}, hit rate "
                        "{:.2f} %, free games 1 in {:.0f}",
                        j.at("betPerLine").get<int>(), j.at("lines").get<int>(), bank,
                        j.at("gamble").get<std::string>(), j.at("volatility").get<double>(),
                        pct(j.at("hitRate").get<double>()), j.at("freeGames").at("oneIn").get<double>());
        for (const auto& p : j.at("convergence"))
            d.points.push_back({p.at(0).get<double>(), p.at(1).get<double>(), p.at(2).get<double>()});
        const auto& bands = j.at("winBands");
        // A document with another number of bands would put shares under the wrong names or run
        // past the array, so it is refused.
        if (bands.size() != kBandCount) return std::nullopt;
        for (std::size_t b = 0; b < kBandCount; ++b) d.bands[b] = bands.at(b).at("share").get<double>();
        return d;
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

std::string svgPlot(const Report& r) {
    return svgPlot(plotDataOf(r));
}

// Draws on a fixed canvas of 960 by 460. SVG's y axis points down, so ly0 and ry0 are the tops of
// the panels and ly1 and ry1 their bottoms, and each y mapping subtracts from the bottom.
std::string svgPlot(const PlotData& data) {
    const double W = 960, H = 460;
    // Left panel: the return over spins.
    const double lx0 = 70, lx1 = 590, ly0 = 80, ly1 = 380;
    // Right panel: the win bands.
    const double rx0 = 660, rx1 = 930, ry0 = 80, ry1 = 380;
    std::string o;
    auto add = [&](const std::string& t) { o += t + "\n"; };
    add(fmt::format(
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="{0}" height="{1}" viewBox="0 0 {0} {1}" )"
        R"(font-family="DejaVu Sans, sans-serif" font-size="12">)",
        W, H));
    add(fmt::format(R"(<rect width="{}" height="{}" fill="#ffffff"/>)", W, H));
    add(fmt::format(R"(<text x="{}" y="26" font-size="16" font-weight="bold">{}</text>)", lx0,
                    xmlEscape(data.title)));
    add(fmt::format(R"(<text x="{}" y="48" fill="#555">{}</text>)", lx0, xmlEscape(data.subtitle)));

    // Points of the convergence curve.
    struct P {
        double x, mean, ci;
    };
    std::vector<P> pts;
    for (const auto& [spins, mean, ci] : data.points) {
        // Needed here as well as in plotDataOf, because points read from JSON may include a
        // checkpoint without spins.
        if (spins < 1) continue;
        const double x = std::log10(spins);
        // Only neighbours are compared and the first of two equal ones stays. The x range below is
        // taken from the first and last point, so the points must arrive in rising order of spins.
        if (!pts.empty() && pts.back().x == x) continue;
        pts.push_back({x, mean, ci});
    }
    // A curve needs two points; with fewer the left panel is left out whole and only the win bands
    // are drawn.
    if (pts.size() >= 2) {
        const double xmin = pts.front().x, xmax = pts.back().x;
        const double fin = data.finalRtp;
        // The y range shows the band over the last two decades of the run; earlier points run
        // off the plot at its edges.
        double half = 0.0;
        for (const auto& p : pts)
            if (p.x >= xmax - 2.0) half = std::max({half, std::abs(p.mean - fin), p.ci});
        // A quarter of headroom, and at least 0.2 percentage points each way, so the range cannot
        // shrink to zero and be divided by. A spread of 0.004 around 0.95 gives a half range of
        // 0.005 and an axis from 94.5 % to 95.5 %.
        half = std::max(half * 1.25, 0.002);
        const double ymin = fin - half, ymax = fin + half;
        // For a run from 1e3 to 1e9 spins, 1e6 lies halfway: 70 + 0.5 * 520 = 330.
        auto X = [&](double x) { return lx0 + (x - xmin) / std::max(1e-9, xmax - xmin) * (lx1 - lx0); };
        // Clamped a little outside the plot, so that far-off early points keep the band a
        // simple polygon under the clip.
        auto Y = [&](double y) {
            // The final return sits at mid-height, y = 230; values off the plot stop 4 units
            // beyond its edge, at 76 or 384.
            return std::clamp(ly1 - (y - ymin) / (ymax - ymin) * (ly1 - ly0), ly0 - 4.0, ly1 + 4.0);
        };
        add(fmt::format(R"(<clipPath id="plot"><rect x="{}" y="{}" width="{}" height="{}"/></clipPath>)", lx0,
                        ly0, lx1 - lx0, ly1 - ly0));
        add(fmt::format(R"(<rect x="{}" y="{}" width="{}" height="{}" fill="#f7f7fb" stroke="#999"/>)", lx0,
                        ly0, lx1 - lx0, ly1 - ly0));
        // Grid: decades on x, about six steps on y.
        for (int d = static_cast<int>(std::ceil(xmin)); d <= static_cast<int>(std::floor(xmax)); ++d) {
            add(fmt::format(R"(<line x1="{0:.1f}" y1="{1}" x2="{0:.1f}" y2="{2}" stroke="#ddd"/>)", X(d), ly0,
                            ly1));
            add(fmt::format(R"(<text x="{:.1f}" y="{}" text-anchor="middle">1e{}</text>)", X(d), ly1 + 16,
                            d));
        }
        // The step is the sixth of the range rounded up to 1, 2, 5 or 10 times a power of ten. A
        // range of 0.01 gives a raw step of 0.00167, a power of 0.001 and a step of 0.002, so the
        // lines fall at 94.6, 94.8, 95.0, 95.2 and 95.4 %.
        const double rawStep = (ymax - ymin) / 6.0;
        const double mag = std::pow(10.0, std::floor(std::log10(rawStep)));
        double step = mag;
        for (double m : {1.0, 2.0, 5.0, 10.0})
            if (m * mag >= rawStep) {
                step = m * mag;
                break;
            }
        // Just enough decimals to tell neighbouring labels apart: a step of 0.002 is 0.2 %, whose
        // logarithm rounds down to -1, so one decimal; steps of 1 % and more need none.
        const int decimals = std::max(0, static_cast<int>(-std::floor(std::log10(step * 100.0))));
        // Starts at the first multiple of the step inside the range. The tiny allowance keeps a
        // top line that the repeated additions have pushed just past ymax.
        for (double y = std::ceil(ymin / step) * step; y <= ymax + 1e-12; y += step) {
            add(fmt::format(R"(<line x1="{}" y1="{:.1f}" x2="{}" y2="{:.1f}" stroke="#ddd"/>)", lx0, Y(y),
                            lx1, Y(y)));
            add(fmt::format(R"(<text x="{}" y="{:.1f}" text-anchor="end">{:.{}f} %</text>)", lx0 - 6,
                            Y(y) + 4, pct(y), decimals));
        }
        // The 95 % band and the running return.
        std::string band, curve;
        // The polygon runs along the upper edge from left to right and back along the lower edge
        // from right to left; both in the same direction would make the outline cross itself.
        for (const auto& p : pts) band += fmt::format("{:.1f},{:.1f} ", X(p.x), Y(p.mean + p.ci));
        for (auto it = pts.rbegin(); it != pts.rend(); ++it)
            band += fmt::format("{:.1f},{:.1f} ", X(it->x), Y(it->mean - it->ci));
        for (const auto& p : pts) curve += fmt::format("{:.1f},{:.1f} ", X(p.x), Y(p.mean));
        // The literal needs its own delimiter because the text contains )" after #plot, which
        // would end a plain raw string. The group opened here is closed by the polyline below, so
        // everything between them is clipped to the plot.
        add(fmt::format(
            R"svg(<g clip-path="url(#plot)"><polygon points="{}" fill="#9bb7e0" fill-opacity="0.55"/>)svg",
            band));
        add(fmt::format(
            R"(<line x1="{}" y1="{:.1f}" x2="{}" y2="{:.1f}" stroke="#c0392b" stroke-dasharray="5,4"/>)", lx0,
            Y(fin), lx1, Y(fin)));
        add(fmt::format(R"(<polyline points="{}" fill="none" stroke="#1f3b73" stroke-width="1.6"/></g>)",
                        curve));
        add(fmt::format(R"(<text x="{}" y="{}" text-anchor="middle">paid spins (log scale)</text>)",
                        (lx0 + lx1) / 2, ly1 + 34));
        add(fmt::format(R"(<text x="{}" y="{}" fill="#1f3b73">running return with its 95 % confidence band; )"
                        R"(dashed: final {:.3f} %</text>)",
                        lx0, ly1 + 54, pct(fin)));
    }

    // Win bands on a log scale of the share of paid spins.
    double minShare = 1.0;
    // Empty bands are passed over, since the logarithm of 0 would send the scale to minus
    // infinity.
    for (double share : data.bands)
        if (share > 0) minShare = std::min(minShare, share);
    // The bottom lies 0.3 of a decade below the full decade under the smallest share, so even a
    // share of exactly a power of ten gets a visible bar. A smallest share of 0.00004 gives -5 -
    // 0.3 = -5.3. The value is always negative, which keeps the divisor in BY from being zero.
    const double lmin = std::floor(std::log10(minShare)) - 0.3;
    auto BY = [&](double share) { return ry1 - (std::log10(share) - lmin) / (0.0 - lmin) * (ry1 - ry0); };
    add(fmt::format(R"(<text x="{}" y="{}" font-weight="bold">wins in multiples of the total bet</text>)",
                    rx0, ry0 - 8));
    add(fmt::format(R"(<rect x="{}" y="{}" width="{}" height="{}" fill="#f7f7fb" stroke="#999"/>)", rx0, ry0,
                    rx1 - rx0, ry1 - ry0));
    // With a bottom of -5.3 the lines run from 0.001 % (d = -5) to 100 % (d = 0), which is the top
    // edge of the panel.
    for (int d = static_cast<int>(std::ceil(lmin)); d <= 0; ++d) {
        add(fmt::format(R"(<line x1="{}" y1="{:.1f}" x2="{}" y2="{:.1f}" stroke="#ddd"/>)", rx0,
                        BY(std::pow(10.0, d)), rx1, BY(std::pow(10.0, d))));
        add(fmt::format(R"(<text x="{}" y="{:.1f}" text-anchor="end" font-size="10">{}</text>)", rx0 - 4,
                        BY(std::pow(10.0, d)) + 3,
                        d == 0 ? std::string("100 %") : fmt::format("{:g} %", 100.0 * std::pow(10.0, d))));
    }
    const double bw = (rx1 - rx0) / kBandCount;
    for (int b = 0; b < kBandCount; ++b) {
        const double share = data.bands[static_cast<std::size_t>(b)];
        const double x = rx0 + b * bw;
        // An empty band keeps its place and its name under the axis but gets no bar or label, as
        // BY has no finite value for it.
        if (share > 0) {
            const double y = BY(share);
            // Each band is 45 wide and its bar 35, with 5 free on either side; the band of spins
            // that won nothing is grey.
            add(fmt::format(R"(<rect x="{:.1f}" y="{:.1f}" width="{:.1f}" height="{:.1f}" fill="{}"/>)",
                            x + 5, y, bw - 10, ry1 - y, b == 0 ? "#999" : "#2e7d5b"));
            // A label that would run into the heading goes inside its bar.
            const bool inside = y < ry0 + 14;
            // Shares from 0.1 % up are labelled with one decimal, smaller ones with two
            // significant digits: 0.0123 reads 1.2% and 0.000043 reads 0.0043%, where one decimal
            // would show 0.0%.
            add(fmt::format(
                R"(<text x="{:.1f}" y="{:.1f}" text-anchor="middle" font-size="10" fill="{}">{}</text>)",
                x + bw / 2, inside ? y + 13 : y - 4, inside ? "#fff" : "#000",
                share >= 0.001 ? fmt::format("{:.1f}%", pct(share)) : fmt::format("{:.2g}%", pct(share))));
        }
        add(fmt::format(R"(<text x="{:.1f}" y="{}" text-anchor="middle" font-size="10">{}</text>)",
                        x + bw / 2, ry1 + 16, kBandNames[static_cast<std::size_t>(b)]));
    }
    add(fmt::format(R"(<text x="{}" y="{}" text-anchor="middle">share of paid spins (log scale)</text>)",
                    (rx0 + rx1) / 2, ry1 + 34));
    add("</svg>");
    return o;
}

// The call is qualified in full because the bare name would find this function itself and recurse.
bool writeFileWhole(const std::string& path, const std::string& content, std::string& error) {
    return tav::tools::writeFileWhole(path, content, error);
}

} // namespace tav::sim
