#include "state/Terminal.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tav {

Terminal::Terminal(const std::optional<std::string>& record, SaveCallback save)
    : Terminal(TerminalRecord::parse(record ? std::string_view(*record) : std::string_view{}),
               std::move(save)) {}

Terminal::Terminal(const TerminalRecord& parsed, SaveCallback save)
    : maxWin(parsed.bank), allinCounter(parsed.allinCounter), recordFlag1(parsed.flag1),
      recordFlag2(parsed.flag2), save_(std::move(save)), credits_(static_cast<std::int32_t>(parsed.credits)),
      orvellanProperties([this] { onSave(); }), pelloroProperties([this] { onSave(); }),
      velvantaProperties([this] { onSave(); }), skarnelProperties([this] { onSave(); }),
      dravikProperties([this] { onSave(); }), hollorinProperties([this] { onSave(); }),
      cardsBonusProperties([this] { onSave(); }, parsed.cards) {}

void Terminal::setCredits(double value) {
    if (std::isnan(value)) return;
    constexpr double lo = std::numeric_limits<std::int32_t>::min();
    constexpr double hi = std::numeric_limits<std::int32_t>::max();
    const auto v = static_cast<std::int32_t>(std::clamp(std::trunc(value), lo, hi));
    if (v == credits_) return;
    credits_ = v;
    onSave();
}

std::string Terminal::buildRecord() const {
    TerminalRecord r;
    r.credits = credits_;
    r.bank = maxWin;
    const std::array<const GameProperties*, 6> games{&orvellanProperties, &pelloroProperties,
                                                     &velvantaProperties, &skarnelProperties,
                                                     &dravikProperties,   &hollorinProperties};
    for (const GameProperties* g : games) {
        const std::int64_t win = static_cast<std::int64_t>(g->uncollectedWin()) * denomination;
        r.credits += win;
        r.bank -= static_cast<double>(win);
    }
    r.cards = cardsBonusProperties.cards();
    r.flag1 = recordFlag1;
    r.flag2 = recordFlag2;
    r.allinCounter = allinCounter;
    return r.toString();
}

void Terminal::onSave() {
    if (save_) save_(buildRecord());
}

std::array<GameProperties*, 6> Terminal::gamesProperties() {
    return {&orvellanProperties, &pelloroProperties, &velvantaProperties,
            &skarnelProperties,  &dravikProperties,  &hollorinProperties};
}

GameProperties* Terminal::gameProperties(int id) {
    for (GameProperties* g : gamesProperties())
        if (g->gameId() == id) return g;
    return nullptr;
}

} // namespace tav
