// A game id that names no title, or a title the terminal holds no record for, is refused
// where it comes in: never played on, or saved into, another title's record.

#include "SlotPageTestEnv.h"

#include "slots/engine/EngineRules.h"
#include "slots/engine/SymbolStrip.h"
#include "slots/engine/TitleMathOf.h"
#include "slots/titles/orvellan/OrvellanSlot.h"

#include <stdexcept>

using namespace tav;
using namespace tav::test;

namespace {

// A title that is on no list: Orvellan's table and art under an id of its own.
inline constexpr TitleParams kStrayParams = [] {
    TitleParams p = kOrvellanParams;
    p.gameId = 77;
    p.titleWord = "Stray";
    return p;
}();

struct StraySlot : EngineRules<StraySlot> {
    static constexpr const TitleParams& params = kStrayParams;
    static constexpr SymbolStrip strip = SymbolStrip::build(kStrayParams);
};

class StrayGame final : public SlotGame {
public:
    explicit StrayGame(GameClient& holder) : SlotGame(holder, math()) { enterGame(); }
    static const TitleMath& math() {
        static const TitleMathOf<StraySlot> instance;
        return instance;
    }
};

using TitleRefusalTest = SlotPageTest;

TEST_F(TitleRefusalTest, APageSwitchToAnIdThatNamesNoTitleOpensNothingAndIsLogged) {
    GameClient& shell = shellEnv.build();
    // Even with a page maker in place for them.
    for (int id : {3, 77})
        PageFactory::setTitleMaker(id, [](GameClient& h) { return std::make_shared<StrayGame>(h); });
    for (int id : {0, 3, 77}) {
        shellEnv.services.log.clear();
        shell.initGame(id);
        settle();
        EXPECT_EQ(shell.pageLoader().current()->pageName(), "GameSelectorMc") << id;
        EXPECT_EQ(shell.terminal().gameId, 0) << id;
        EXPECT_TRUE(shellEnv.services.log.contains("no page for game " + std::to_string(id))) << id;
    }
}

TEST_F(TitleRefusalTest, APageWhoseTitleHasNoRecordIsRefusedAndTouchesNoOtherRecord) {
    GameClient& shell = shellEnv.build();
    const SlotWindow before = rec().slots;
    const int paidBefore = rec().paid();
    ASSERT_EQ(shell.terminal().gameProperties(77), nullptr);
    shellEnv.services.log.clear();
    EXPECT_THROW(StrayGame{shell}, std::invalid_argument);
    EXPECT_TRUE(shellEnv.services.log.contains("no record for game 77"));
    EXPECT_EQ(rec().slots, before);
    EXPECT_EQ(rec().paid(), paidBefore);
    EXPECT_TRUE(shellEnv.saves.empty());
}

} // namespace
