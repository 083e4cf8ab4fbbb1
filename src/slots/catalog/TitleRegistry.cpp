/*
 * Answers questions about slot titles by game id, from arrays that are all expanded from one type
 * list. Position ties them together: indexOf() finds an id's place in the rating order, and the
 * same place in ownMaths() holds that title's outcome path. The sorted ids are a separate copy, so
 * their positions must not be used as an index there.
 */
#include "slots/catalog/TitleRegistry.h"

#include "slots/catalog/TitleList.h"
#include "slots/engine/TitleMathOverride.h"

#include <algorithm>
#include <cctype>

namespace tav {
namespace {

constexpr auto kIdsByRating = mathIdsOf(SlotTitleMaths{});
constexpr auto kIds = idsSorted(kIdsByRating);
static_assert(idsDistinct(kIds), "two titles of the list share a game id");
// The ids are sorted, so checking the smallest covers them all.
static_assert(kIds.front() > 0, "game ids are positive: 0 stands for the lobby and the bonus rooms");

template <class... Ts> std::array<const TitleMath*, sizeof...(Ts)> mathsOf(TypeList<Ts...>) {
    return {&Ts::math()...};
}

// The titles' own paths, in list order.
const std::array<const TitleMath*, SlotTitleMaths::size>& ownMaths() {
    static const auto maths = mathsOf(SlotTitleMaths{});
    return maths;
}

// With the ids 2, 9, 20, 12, 4, 69, id 20 gives 2 and id 5 gives -1.
int indexOf(int gameId) {
    const auto* it = std::find(kIdsByRating.begin(), kIdsByRating.end(), gameId);
    return it == kIdsByRating.end() ? -1 : static_cast<int>(it - kIdsByRating.begin());
}

template <class... Ts> constexpr std::array<GameRecordSpec, sizeof...(Ts)> recordsOf(TypeList<Ts...>) {
    // The pack expands around the lambda, so each record gets its own, which calls its title's
    // math() when it draws, not when the table is built.
    return {GameRecordSpec{Ts::params.gameId,
                           [](RandomSources& src) { return Ts::math().getRandomNullSlots(src); }}...};
}

constexpr auto kRecords = recordsOf(SlotTitleMaths{});

bool sameWord(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // The casts matter: std::tolower is undefined for a negative char other than EOF.
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

} // namespace

std::span<const int> slotGameIds() {
    return kIds;
}

std::span<const int> slotGameIdsByRating() {
    return kIdsByRating;
}

bool isSlotGame(int gameId) {
    return indexOf(gameId) >= 0;
}

std::optional<int> slotGameIdOfWord(std::string_view word) {
    for (const TitleMath* math : ownMaths())
        if (sameWord(math->params().titleWord, word)) return math->params().gameId;
    return std::nullopt;
}

const TitleMath* ownTitleMath(int gameId) {
    const int i = indexOf(gameId);
    return i < 0 ? nullptr : ownMaths()[static_cast<std::size_t>(i)];
}

const TitleMath* titleMath(int gameId) {
    const TitleMath* own = ownTitleMath(gameId);
    // An unknown id stops here, before the override is asked.
    if (!own) return nullptr;
    const TitleMath* replacement = titleMathOverride(gameId);
    return replacement ? replacement : own;
}

std::span<const GameRecordSpec> slotGameRecords() {
    return kRecords;
}

} // namespace tav
