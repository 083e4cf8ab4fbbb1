// The bonus rooms: the counted tickets, rigged draws of the gamble room and of
// the cards bonus's deal, and a tap on a dealt card by its place. The rooms'
// own state keys (gameStatus, win, currentWin, currentCardsWins, ...) come from
// the pages themselves.
//
// Rigging queues values for the next draws of the direct generator, which
// both rooms draw from: `rig-range LO HI V...` makes the next draws of
// randRange(LO, HI) give V...; `rig-cards P0 ... P15` makes the next deal lay
// value position Pi on card i.
#include "scenario/ScenarioCommands.h"

#include "RiggedRandomSources.h"

#include "app/GameClient.h"
#include "bonus/CardsBonus.h"
#include "display/Stage.h"
#include "state/Common.h"
#include "state/Terminal.h"
#include "ui/PageLoader.h"

#include <algorithm>
#include <memory>
#include <numeric>
#include <vector>

namespace tav::scenario {
namespace {

std::unique_ptr<RiggedRandomSources> g_rigged;

RiggedRandomSources& rigged(Context& ctx, const Args& a) {
    ctx.shell(a);
    if (auto* existing = dynamic_cast<RiggedRandomSources*>(&Common::sources())) return *existing;
    if (!g_rigged) g_rigged = std::make_unique<RiggedRandomSources>(Common::sources());
    Common::setSources(g_rigged.get());
    return *g_rigged;
}

// The answers that make Common::shuffleIndexes lay out `order`: the game's
// bottom-up merge sort run with a comparison that follows the places in
// `order`, each answer turned into the direct draw that randCompare reads.
std::vector<double> drawsForOrder(const std::vector<int>& order) {
    const std::size_t n = order.size();
    std::vector<std::size_t> rank(n);
    for (std::size_t i = 0; i < n; ++i) rank[static_cast<std::size_t>(order[i])] = i;
    std::vector<int> v(n);
    std::iota(v.begin(), v.end(), 0);
    std::vector<int> buffer(n);
    std::vector<double> draws;
    for (std::size_t width = 1; width < n; width *= 2) {
        for (std::size_t lo = 0; lo < n; lo += 2 * width) {
            const std::size_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
            std::size_t i = lo, j = mid, k = lo;
            while (i < mid && j < hi) {
                const bool left = rank[static_cast<std::size_t>(v[i])] < rank[static_cast<std::size_t>(v[j])];
                draws.push_back(left ? 0.25 : 0.75); // -1 takes the left run's element, +1 the right's
                buffer[k++] = left ? v[i++] : v[j++];
            }
            while (i < mid) buffer[k++] = v[i++];
            while (j < hi) buffer[k++] = v[j++];
        }
        v.swap(buffer);
    }
    return draws;
}

CardsBonus& cardsPage(Context& ctx, const Args& a) {
    auto* page = dynamic_cast<CardsBonus*>(ctx.shell(a).pageLoader().current());
    if (!page) throw ScriptError(a.command + ": the cards bonus is not open");
    return *page;
}

} // namespace

void registerBonus(Registry& r) {
    r.addCommand("tickets", "tickets B S G",
                 "sets the bronze, silver and gold ticket counts, redraws the cards bonus's labels and saves",
                 [](Context& ctx, const Args& a) {
                     GameClient& shell = ctx.shell(a);
                     const std::int64_t b = a.integer(0, "B"), s = a.integer(1, "S"), g = a.integer(2, "G");
                     if (b < 0 || s < 0 || g < 0) throw ScriptError("tickets: counts are 0 or more");
                     CardsBonusProperties& cards = shell.terminal().cardsBonusProperties;
                     cards.bronzeTicketsCount = static_cast<int>(b);
                     cards.silverTicketsCount = static_cast<int>(s);
                     cards.goldTicketsCount = static_cast<int>(g);
                     shell.updateCardsBonus();
                     shell.terminal().onSave();
                     ctx.settle();
                 });
    r.addCommand(
        "rig-range", "rig-range LO HI V...",
        "the next direct draws of randRange(LO, HI) give V... (gamble room: 1 100 for the outcome, 0 2 "
        "for a lost suit's card, 0 1 for a colour's card)",
        [](Context& ctx, const Args& a) {
            const std::int64_t lo = a.integer(0, "LO"), hi = a.integer(1, "HI");
            if (hi < lo || a.words.size() < 3) throw ScriptError("rig-range: usage LO HI V...");
            std::vector<double> draws;
            for (std::size_t i = 2; i < a.words.size(); ++i) {
                const std::int64_t v = a.integer(i, "V");
                if (v < lo || v > hi) throw ScriptError("rig-range: V outside LO..HI");
                draws.push_back((static_cast<double>(v - lo) + 0.5) / static_cast<double>(hi - lo + 1));
            }
            rigged(ctx, a).queueDirect(draws);
        });
    r.addCommand("rig-cards", "rig-cards P0 ... P15",
                 "the next deal of the cards bonus lays the value at position Pi of cardsWins on card i "
                 "(a permutation of 0-15)",
                 [](Context& ctx, const Args& a) {
                     if (a.words.size() != CardsMoney::kCards)
                         throw ScriptError("rig-cards: sixteen positions");
                     std::vector<int> order;
                     for (std::size_t i = 0; i < a.words.size(); ++i)
                         order.push_back(static_cast<int>(a.integer(i, "P")));
                     std::vector<int> sorted = order;
                     std::sort(sorted.begin(), sorted.end());
                     for (int i = 0; i < CardsMoney::kCards; ++i)
                         if (sorted[static_cast<std::size_t>(i)] != i)
                             throw ScriptError("rig-cards: not a permutation of 0-15");
                     const std::vector<double> draws = drawsForOrder(order);
                     // Checked against the game's own shuffle, so a change there fails loudly here.
                     RiggedRandomSources& src = rigged(ctx, a);
                     RiggedRandomSources probe(src.inner());
                     probe.queueDirect(draws);
                     RandomSources* before = &Common::sources();
                     Common::setSources(&probe);
                     const std::vector<int> dealt = Common::shuffleIndexes(CardsMoney::kCards);
                     Common::setSources(before);
                     if (dealt != order) throw ScriptError("rig-cards: the shuffle does not follow the rig");
                     src.queueDirect(draws);
                 });
    r.addCommand("rig-clear", "rig-clear", "drops every queued draw",
                 [](Context& ctx, const Args& a) { rigged(ctx, a).clear(); });
    r.addCommand("tap-card", "tap-card I", "a tap on dealt card I (0-15, row by row from the top left)",
                 [](Context& ctx, const Args& a) {
                     CardsBonus& page = cardsPage(ctx, a);
                     const std::int64_t i = a.integer(0, "I");
                     if (i < 0 || i >= static_cast<std::int64_t>(page.cards().size()))
                         throw ScriptError("tap-card: card " + std::to_string(i) + " is not dealt");
                     Stage::instance().tapPicture(&page.cards()[static_cast<std::size_t>(i)]->view());
                     ctx.settle();
                 });
    r.addState([](Context& ctx, nlohmann::json& s) {
        if (!ctx.gameClient) return;
        if (auto* src = dynamic_cast<RiggedRandomSources*>(&Common::sources()))
            s["riggedDrawsLeft"] = src->pendingDirect();
    });
    r.addTeardown([](Context&) {
        if (g_rigged) Common::setSources(nullptr);
        g_rigged.reset();
    });
}

} // namespace tav::scenario
