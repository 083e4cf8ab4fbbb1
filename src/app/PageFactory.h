#pragma once
// Builds the pages that the shell opens: the slot titles by game id (every page of
// slots/catalog/TitlePages.h), the gamble room and the cards bonus. The lobby is built
// by the shell itself.
//
// Each page class derives from Page and is made with the shell as its holder:
//   slot title:  std::make_shared<OrvellanGame>(GameClient&)   (likewise every title's page)
//   gamble room: std::make_shared<GambleBonus>(GameClient&, int win, int fromPage, int fromGame)
//   cards bonus: std::make_shared<CardsBonus>(GameClient&)
// PageFactory.cpp takes the title pages from the title list and picks the bonus rooms
// up from their headers (bonus/GambleBonus.h, bonus/CardsBonus.h) as soon as they
// exist. Tests and tools may put other makers in place for their run.

#include "ui/Page.h"

#include <functional>

namespace tav {

class GameClient;

class PageFactory {
public:
    PageFactory() = delete;

    using TitleMaker = std::function<PagePtr(GameClient&)>;
    using GambleMaker = std::function<PagePtr(GameClient&, int win, int fromPage, int fromGame)>;
    using CardsMaker = std::function<PagePtr(GameClient&)>;

    // Whether a page can be built; the shell checks before it leaves the current page.
    static bool hasTitle(int gameId);
    static bool hasGambleBonus();
    static bool hasCardsBonus();

    // The new page, or nullptr when no maker is known.
    static PagePtr makeTitle(int gameId, GameClient& holder);
    static PagePtr makeGambleBonus(GameClient& holder, int win, int fromPage, int fromGame);
    static PagePtr makeCardsBonus(GameClient& holder);

    // Put a maker in place (an empty function removes it).
    static void setTitleMaker(int gameId, TitleMaker maker);
    static void setGambleMaker(GambleMaker maker);
    static void setCardsMaker(CardsMaker maker);

    // The makers of one run (app/GameRun.h holds them): each run starts with the built-in
    // makers, so what a test or tool put in place ends with its run.
    struct Registry;
};

} // namespace tav
