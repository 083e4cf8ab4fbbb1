/*
 * Keeps a registry of makers, one function per page kind, and builds pages by calling them. The
 * registry is filled with the built-in makers on first use and lives in the current run's slot.
 * The has functions look up a maker, the make functions call it or return null, and the set
 * functions replace it.
 */
#include "app/PageFactory.h"

#include "app/GameClient.h"
#include "platform/RunSlot.h"
#include "slots/catalog/TitlePages.h"

#include <map>

// The bonus rooms, included as they become part of the build.
#if __has_include("bonus/GambleBonus.h")
#include "bonus/GambleBonus.h"
#define TAV_HAS_GAMBLE_BONUS 1
#endif
#if __has_include("bonus/CardsBonus.h")
#include "bonus/CardsBonus.h"
#define TAV_HAS_CARDS_BONUS 1
#endif

namespace tav {

struct PageFactory::Registry {
    std::map<int, PageFactory::TitleMaker> titles;
    PageFactory::GambleMaker gamble;
    PageFactory::CardsMaker cards;
};

namespace {

template <class T> PageFactory::TitleMaker titleMaker() {
    return [](GameClient& holder) -> PagePtr { return std::make_shared<T>(holder); };
}

PageFactory::Registry builtIns() {
    PageFactory::Registry r;
    // Each title page class supplies its own key through kGameId, so a new title needs no change
    // here.
    forEachType(SlotTitlePages{},
                [&r]<class TitlePage>() { r.titles[TitlePage::kGameId] = titleMaker<TitlePage>(); });
#ifdef TAV_HAS_GAMBLE_BONUS
    r.gamble = [](GameClient& holder, int win, int fromPage, int fromGame) -> PagePtr {
        return std::make_shared<GambleBonus>(holder, win, fromPage, fromGame);
    };
#endif
#ifdef TAV_HAS_CARDS_BONUS
    r.cards = [](GameClient& holder) -> PagePtr { return std::make_shared<CardsBonus>(holder); };
#endif
    return r;
}

PageFactory::Registry& registry() {
    return RunSlot<PageFactory::Registry>::require("the page makers").get([] {
        return new PageFactory::Registry(builtIns());
    });
}

} // namespace

bool PageFactory::hasTitle(int gameId) {
    auto& t = registry().titles;
    auto it = t.find(gameId);
    // An entry holding an empty function counts as no title, because calling it would throw
    // std::bad_function_call.
    return it != t.end() && it->second;
}

bool PageFactory::hasGambleBonus() {
    return static_cast<bool>(registry().gamble);
}
bool PageFactory::hasCardsBonus() {
    return static_cast<bool>(registry().cards);
}

PagePtr PageFactory::makeTitle(int gameId, GameClient& holder) {
    // The check must come first: operator[] on an unknown id would insert an empty maker.
    return hasTitle(gameId) ? registry().titles[gameId](holder) : nullptr;
}

PagePtr PageFactory::makeGambleBonus(GameClient& holder, int win, int fromPage, int fromGame) {
    return hasGambleBonus() ? registry().gamble(holder, win, fromPage, fromGame) : nullptr;
}

PagePtr PageFactory::makeCardsBonus(GameClient& holder) {
    return hasCardsBonus() ? registry().cards(holder) : nullptr;
}

void PageFactory::setTitleMaker(int gameId, TitleMaker maker) {
    if (maker)
        registry().titles[gameId] = std::move(maker);
    else
        registry().titles.erase(gameId);
}

void PageFactory::setGambleMaker(GambleMaker maker) {
    // An empty function is stored as it is, and hasGambleBonus then answers false.
    registry().gamble = std::move(maker);
}
void PageFactory::setCardsMaker(CardsMaker maker) {
    registry().cards = std::move(maker);
}

} // namespace tav
