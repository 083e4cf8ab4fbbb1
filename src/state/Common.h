#pragma once
// Class-wide tables and small helpers shared by the pages: the bet ladder and
// default bet, the free-ticket interval, the cards-bonus multipliers, currency
// labels, random numbers (direct or pooled), a random order of indexes, the
// countdown text and a deep copy. Never instantiated.
//
// Random numbers go through one RandomSources object. By default it is a
// StandardRandomSources over services().random (the direct generator); a test,
// a simulation or the scenario driver may put its own in place with
// setSources(). The sources and the free-ticket interval belong to the current
// run (app/GameRun.h): each run starts with the default sources, an empty pool and
// the default interval.

#include "state/RandomSources.h"

#include <nlohmann/json.hpp>

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace tav {

class Common {
public:
    Common() = delete;

    // Ladder of bets per line, in bet units, that every slot title steps through.
    static constexpr std::array<int, 17> keswinBets{1,  2,  3,   4,   5,   10,  15,  20, 30,
                                                    40, 50, 100, 200, 300, 400, 500, 600};
    // Win multiplier by ticket index: 0 free, 1 bronze, 2 silver, 3 gold.
    static constexpr std::array<int, 4> cardsBonusMultiplier{1, 25, 50, 150};
    // Currency label by Terminal currencyId.
    static constexpr std::array<std::string_view, 3> currenciesTitles{"CHP", "EUR", "RUR"};

    static constexpr double kDefaultBonusInterval = 14400;
    // Seconds of server time between two free tickets; the shell sets it at start-up.
    static double bonusInterval();
    static void setBonusInterval(double seconds);

    // The default bet per line for a balance in bet units (fraction allowed):
    // the largest ladder step b with b * lines * 20 <= balance, else the first step.
    static int initKeswinBet(double balance, int lines);

    // +1 or -1 at random (one direct draw above 0.5 gives +1), whatever it is asked.
    static int randCompare(int a, int b);

    // The integers 0 .. n-1 in a random order: a merge sort driven by randCompare.
    // The sort only ever compares and moves elements inside the list, so it ends
    // and stays in bounds although the comparison contradicts itself. n <= 0 gives
    // an empty list.
    static std::vector<int> shuffleIndexes(int n);

    // H:MM:SS for a count of seconds; hours do not wrap at a day. Callers pass
    // whole, non-negative seconds; a fraction is dropped, a negative or NaN value
    // reads as 0 and values beyond 10^15 seconds are held there.
    static std::string secToString(double seconds);

    // A value in [0, 1): from the direct generator, or from the pool when direct is false.
    static double rand(bool direct = true);
    // floor(rand(direct) * (max - min + 1)) + min: a whole number from min to max.
    static int randRange(int min, int max, bool direct = true);

    // Deep copy of a nested value of lists, maps, numbers, texts and booleans.
    // The value type is nlohmann::json, whose copies share nothing with their
    // source; plain C++ containers of values copy deeply by themselves, so code
    // holding e.g. std::vector<std::vector<int>> can simply copy it.
    using Value = nlohmann::json;
    static Value clone(const Value& value) { return value; }
    template <typename T> static T clone(const T& value) { return value; }

    // The random sources in use: the override given to setSources, else the
    // default pair over services().random.
    static RandomSources& sources();
    // Puts other sources in place (not owned); nullptr returns to the default.
    static void setSources(RandomSources* sources);
    // The default sources (for statistics: pool size, refill count).
    static StandardRandomSources& defaultSources();

    // What one run holds of the class: the sources and the interval.
    struct RunState;
};

} // namespace tav
