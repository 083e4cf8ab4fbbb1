// The terminal record parser on any text: it never fails, every value it gives
// lies within its field's range, what a save writes back reads as the same
// state, and a terminal built from the text saves a record of that form.
#include "FuzzCheck.h"
#include "HeadlessServices.h"
#include "state/Terminal.h"
#include "state/TerminalRecord.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

using namespace tav;

namespace {

test::HeadlessServices& env() {
    static test::HeadlessServices services;
    return services;
}

void checkRanges(const TerminalRecord& r, const std::string& input) {
    FUZZ_CHECK(r.credits >= std::numeric_limits<std::int32_t>::min() &&
                   r.credits <= std::numeric_limits<std::int32_t>::max(),
               input);
    FUZZ_CHECK(std::isfinite(r.bank), input);
    FUZZ_CHECK(r.cards.bronze >= 0 && r.cards.silver >= 0 && r.cards.gold >= 0, input);
    FUZZ_CHECK(r.cards.lastFreeTicketTime >= -1, input);
    FUZZ_CHECK(r.flag1 == '0' || r.flag1 == '1', input);
    FUZZ_CHECK(r.flag2 == '0' || r.flag2 == '1', input);
    FUZZ_CHECK(r.allinCounter >= -1, input);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    env();
    const std::string input(reinterpret_cast<const char*>(data), size);

    const TerminalRecord parsed = TerminalRecord::parse(input);
    checkRanges(parsed, input);
    const std::string written = parsed.toString();
    const TerminalRecord reread = TerminalRecord::parse(written);
    FUZZ_CHECK(reread == parsed, input + " -> " + written);
    FUZZ_CHECK(reread.toString() == written, written);

    // The field rules on their own, with the bounds a caller passes.
    if (auto v = TerminalRecord::parseInteger(input, -1, 1000)) FUZZ_CHECK(*v >= -1 && *v <= 1000, input);
    if (auto d = TerminalRecord::parseDecimal(input)) {
        FUZZ_CHECK(!std::isnan(*d), input);
        const std::string text = TerminalRecord::formatDecimal(*d);
        const auto back = TerminalRecord::parseDecimal(text);
        FUZZ_CHECK(back && *back == *d, input + " -> " + text);
    }
    const TerminalRecord::Cards cards = TerminalRecord::parseCards(input);
    FUZZ_CHECK(TerminalRecord::parseCards(TerminalRecord::formatCards(cards)) == cards, input);

    // A terminal built from the text saves what it read, field by field.
    std::optional<std::string> saved;
    Terminal terminal(std::optional<std::string>(input), [&](const std::string& r) { saved = r; });
    FUZZ_CHECK(!saved, "building a terminal must not save");
    terminal.onSave();
    FUZZ_CHECK(saved.has_value(), input);
    const TerminalRecord fromSave = TerminalRecord::parse(*saved);
    checkRanges(fromSave, *saved);
    FUZZ_CHECK(fromSave.credits == terminal.credits(), *saved);
    FUZZ_CHECK(fromSave.bank == terminal.maxWin, *saved);
    FUZZ_CHECK(fromSave.allinCounter == terminal.allinCounter, *saved);
    FUZZ_CHECK(fromSave.cards.lastFreeTicketTime == terminal.cardsBonusProperties.lastFreeTicketTime(),
               *saved);
    return 0;
}
