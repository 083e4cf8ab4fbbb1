/*
 * Assembles one history entry from calls made in playing order. paidSpin() opens the entry, the
 * first spinShown() fills in the paid window, later ones count as free spins, and finish() hands
 * the entry over and clears it. Without an open entry, the later calls change nothing.
 */
#include "slots/engine/GameRecorder.h"

namespace tav {

history::SpinRecord GameRecorder::spinRecord(const SpinState& s, const WinList& list, int freeGamesAwarded) {
    history::SpinRecord r;
    r.window = s.slots;
    r.hearts = s.hearts;
    r.multiplier = list.multiplier;
    r.scatterCount = list.bonusCount;
    r.freeGamesAwarded = freeGamesAwarded;
    // Line wins keep an entry each, while scatter and extra pays are summed.
    for (const WinAction& a : list) {
        switch (a.type) {
        case WinAction::Type::Line:
            r.lines.push_back(history::LinePay{a.line, a.slot, a.slots, a.win});
            break;
        case WinAction::Type::Scatter:
            r.scatterPay += a.win;
            break;
        case WinAction::Type::Gorrel:
            r.extraPay += a.win;
            break;
        }
    }
    r.total = list.totalWin;
    return r;
}

void GameRecorder::paidSpin(std::int64_t localTimeMs, const SpinState& s, int denomination) {
    history::SlotGame g;
    g.timeMs = localTimeMs;
    g.betPerLine = s.betPerLine;
    g.lines = s.lines;
    g.denomination = denomination;
    // An entry still open is replaced here without being returned.
    game_ = std::move(g);
    paidShown_ = false;
}

void GameRecorder::spinShown(const SpinState& s, const WinList& list, int freeGamesAwarded) {
    if (!game_) return;
    history::SpinRecord r = spinRecord(s, list, freeGamesAwarded);
    if (!paidShown_) {
        paidShown_ = true;
        game_->spin = std::move(r);
        game_->win = s.paid;
        return;
    }
    ++game_->freeSpinsPlayed;
    // The total is read before r is moved away below. Past the cap only the window is dropped; the
    // count and sum still grow.
    game_->seriesWin += r.total;
    if (game_->freeSpins.size() < history::kFreeSpinsKept) game_->freeSpins.push_back(std::move(r));
    game_->win = s.paid;
}

void GameRecorder::doubleUp(int colour, const GambleResult& r, const SpinState& s) {
    if (!game_ || game_->doubleUps.size() >= history::kDoubleUpsKept) return;
    game_->doubleUps.push_back(
        history::DoubleUpRound{colour == 0 ? 0 : 1, r.card, r.gambleResult == 1, s.paid});
}

std::optional<history::SlotGame> GameRecorder::finish(int collected) {
    if (!game_) return std::nullopt;
    history::SlotGame g = std::move(*game_);
    // Moving from the optional's value leaves it engaged, so following() would stay true without
    // this reset.
    game_.reset();
    paidShown_ = false;
    g.collected = collected;
    // A wrong last guess decides first, whatever was collected. Otherwise a win of 40 gives
    // Collected, and 0 won with 0 collected gives NoWin.
    if (!g.doubleUps.empty() && !g.doubleUps.back().right)
        g.end = history::SlotGame::End::LostDoubleUp;
    else
        g.end =
            collected > 0 || g.win > 0 ? history::SlotGame::End::Collected : history::SlotGame::End::NoWin;
    return g;
}

} // namespace tav
