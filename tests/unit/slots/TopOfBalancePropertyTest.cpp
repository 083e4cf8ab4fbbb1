// Random play at the top of the balance range (credits within a few big wins of
// 2147483647), for every title: paid and free spins, double-ups, collects, picks of
// the gamble room, cards-bonus tickets and restarts, on one terminal that also holds
// an uncollected win of another title. After every step the credits, the bank and
// the waiting wins are what the rules of that step make of them: nothing is cut at
// the balance's limit, and the balance with every waiting win folded in (what a save
// writes) stays within it.

#include "HeadlessServices.h"
#include "SlotTitles.h"

#include "bonus/CardsMoney.h"
#include "bonus/GambleMoney.h"
#include "platform/Random.h"
#include "slots/catalog/TitleRegistry.h"
#include "slots/engine/DoubleUp.h"
#include "slots/engine/SpinOutcomeControl.h"
#include "state/Terminal.h"
#include "state/TerminalRecord.h"

#include <memory>
#include <string>

using namespace tav;
using namespace tav::test;

namespace {

template <class T> class TopOfBalanceProperty : public ::testing::Test {};
TYPED_TEST_SUITE(TopOfBalanceProperty, AllSlotTitles, SlotTitleNames);

// What the rules say the money is: credits, bank, and the waiting win of each title.
struct Ledger {
    std::int64_t credits = 0;
    double bank = 0;
    std::int64_t waitingHere = 0;  // the title played, terminal units
    std::int64_t waitingOther = 0; // another title's uncollected win
};

TYPED_TEST(TopOfBalanceProperty, EveryStepMovesMoneyByItsRulesAlone) {
    using T = TypeParam;
    using Control = SpinOutcomeControl<T>;
    HeadlessServices env; // the terminal's records draw their first windows
    constexpr int kBets[] = {1, 10, 100, 1000};
    constexpr int kLines[] = {1, 5, 9};
    // A collect is never turned away: no win that the credits could not take is ever decided.
    int collects = 0, refusedCollects = 0, picks = 0, guardedPicks = 0, tickets = 0, refusedTickets = 0,
        restarts = 0, wins = 0;

    for (std::uint64_t seed = 1; seed <= 8; ++seed) {
        SystemRandom gen(seed);
        StandardRandomSources src(gen);
        SystemRandom chooser(seed * 104729);
        StandardRandomSources pick(chooser);

        std::string saved;
        auto save = [&saved](const std::string& r) { saved = r; };
        // Near the top, with a bank that holds far more than the credits could take (or,
        // for some seeds, less), and a win of another title waiting.
        const std::int64_t startCredits =
            Terminal::kMaxCredits - static_cast<std::int64_t>(pick.randRange(0, 1000000));
        const double startBank = seed % 3 == 0 ? 5e6 : 1e12;
        auto t = std::make_unique<Terminal>(std::to_string(startCredits - 400000) + "#" +
                                                TerminalRecord::formatDecimal(startBank),
                                            save, slotGameRecords());
        int otherId = 0;
        for (GameProperties* g : t->gamesProperties())
            if (!otherId && g->gameId() != T::params.gameId) otherId = g->gameId();
        GameProperties* other = t->gameProperties(otherId);
        ASSERT_NE(other, nullptr);
        other->isTaken = false;
        other->setPaid(40000); // 400000 terminal units waiting

        Ledger want{startCredits - 400000, startBank, 0, 400000};
        SpinState s;
        auto record = [&]() -> GameProperties& { return *t->gameProperties(T::params.gameId); };
        auto money = [&]() {
            TerminalMoney m;
            m.credits = t->credits();
            m.maxWin = t->maxWin;
            m.denomination = t->denomination;
            m.percentage = t->percentage;
            m.otherWaiting = t->waitingUnits(&record());
            return m;
        };
        // As the page writes a step back: plain fields, bank, credits, then paid.
        auto writeBack = [&](const TerminalMoney& m) {
            record().isTaken = s.isTaken;
            t->maxWin = m.maxWin;
            t->setCredits(static_cast<double>(m.credits));
            record().setPaid(s.paid);
        };
        auto waitingOf = [&](const SpinState& st) {
            return st.isTaken ? 0 : static_cast<std::int64_t>(st.paid) * 10;
        };

        for (int step = 0; step < 1500; ++step) {
            const std::string at = "seed " + std::to_string(seed) + " step " + std::to_string(step);
            const bool waiting = !s.isTaken && s.paid > 0;
            const int action = pick.randRange(0, 9);
            if (s.freeSpinPending()) {
                TerminalMoney m = money();
                ASSERT_EQ(Control::startScrolling(s, m), SpinStart::Free);
                Control::getScrollingGameResult(s, m, src);
                if (s.freeGame == s.freeGames && !s.freeSpinPending()) Control::endBonus(s);
                writeBack(m);
                want.waitingHere = waitingOf(s);
            } else if (waiting && action < 3 && s.gamble < kMaxGambles) {
                TerminalMoney m = money();
                DoubleUp<T>::selectCard(s, m, pick.randRange(0, 1), src);
                writeBack(m);
                want.waitingHere = waitingOf(s);
            } else if (waiting && action < 6) {
                TerminalMoney m = money();
                Control::takeWin(s, m);
                writeBack(m);
                if (s.isTaken) {
                    ++collects;
                    want.credits += want.waitingHere;
                    want.bank -= static_cast<double>(want.waitingHere);
                    want.waitingHere = 0;
                } else {
                    ++refusedCollects;
                }
            } else if (action == 6) {
                // A pick of the gamble room on part of the balance (already in the credits).
                const long long stake = pick.randRange(1, 300000);
                if (stake * 10 > t->credits()) continue;
                const GambleMoney::Pick p = pick.randRange(0, 1)
                                                ? GambleMoney::Pick::ofSuit(pick.randRange(0, 3))
                                                : GambleMoney::Pick::colour(pick.randRange(0, 1));
                const GambleMoney::Outcome o =
                    GambleMoney::decide(p, stake, t->denomination, t->percentage, t->maxWin,
                                        static_cast<double>(t->creditsRoom()), src);
                GambleMoney::apply(*t, o, false);
                ++picks;
                guardedPicks += o.guarded;
                const double units = static_cast<double>(stake) * 10;
                if (o.won) {
                    const double gain = units * (p.suit ? 3 : 1);
                    want.credits += static_cast<std::int64_t>(gain);
                    want.bank -= gain;
                } else {
                    want.credits -= static_cast<std::int64_t>(units);
                    want.bank += GambleMoney::kLossBankShare * units;
                }
            } else if (action == 7) {
                // A counted ticket of the cards bonus: played only when its largest win fits.
                const int ticket = pick.randRange(1, 3);
                if (!CardsMoney::winFits(ticket, *t)) {
                    ++refusedTickets;
                    continue;
                }
                const long long win = CardsMoney::cardWin(pick.randRange(0, 15), ticket);
                CardsMoney::creditWin(*t, win);
                ++tickets;
                want.credits += win * 10;
            } else if (action == 8 && step % 5 == 0) {
                // A restart: the saved record, every waiting win folded in, read back.
                t->onSave();
                for (GameProperties* g : t->gamesProperties())
                    want.bank -= static_cast<double>(static_cast<std::int64_t>(g->uncollectedWin()) * 10);
                t = std::make_unique<Terminal>(saved, save, slotGameRecords());
                s = SpinState{};
                ++restarts;
                want.credits += want.waitingHere + want.waitingOther;
                want.waitingHere = want.waitingOther = 0;
                other = t->gameProperties(otherId);
            } else if (!waiting) {
                s.isTaken = true;
                s.betPerLine = kBets[pick.randRange(0, 3)];
                s.lines = kLines[pick.randRange(0, 2)];
                TerminalMoney m = money();
                const std::int64_t stake = Control::stake(s, m);
                if (Control::startScrolling(s, m) != SpinStart::Paid) continue;
                s.paid = 0; // the page opens the new win at 0
                Control::getScrollingGameResult(s, m, src);
                writeBack(m);
                want.credits -= stake;
                want.bank += static_cast<double>(stake) * T::bankShare(t->percentage);
                want.waitingHere = waitingOf(s);
                wins += want.waitingHere > 0;
            } else {
                continue;
            }

            ASSERT_EQ(t->credits(), want.credits) << at;
            ASSERT_EQ(t->maxWin, want.bank) << at;
            ASSERT_EQ(t->waitingUnits(&record()), want.waitingOther) << at;
            ASSERT_EQ(t->waitingUnits() - t->waitingUnits(&record()), want.waitingHere) << at;
            ASSERT_LE(want.credits + want.waitingHere + want.waitingOther, Terminal::kMaxCredits) << at;
            // The record a save writes reads back as the same money.
            const TerminalRecord r = TerminalRecord::parse(t->buildRecord());
            ASSERT_EQ(r.credits, want.credits + want.waitingHere + want.waitingOther) << at;
        }
    }
    // The top of the range was reached and held: collects and tickets turned away, picks guarded.
    EXPECT_GT(collects, 0);
    EXPECT_GT(wins, 0);
    EXPECT_GT(picks, 0);
    EXPECT_GT(guardedPicks, 0);
    EXPECT_GT(tickets, 0);
    EXPECT_GT(refusedTickets, 0);
    EXPECT_GT(restarts, 0);
    EXPECT_EQ(refusedCollects, 0);
}

} // namespace
