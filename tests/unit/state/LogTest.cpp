/*
 * Checks which messages reach the log and how a written line is laid out. Log::write takes the
 * text before the first arrow as the source and drops the message if that source is on its list.
 */
#include "state/Log.h"
#include "HeadlessServices.h"

#include <gtest/gtest.h>

using namespace tav;

TEST(Log, SilencesOnlyListedSourcesBeforeTheFirstArrow) {
    const std::pair<const char*, bool> cases[] = {
        {"InputInterface->ctrlInput 7", false},
        {"Terminal->onSave", false},
        {"GameClient->x", false},
        {"PageLoader->x", false},
        {"Common->x", false},
        {"->empty source", false},
        {"SyncTimer->request failed", true},
        {"Terminalx->close but different", true},
        {"terminal->case matters", true},
        {"no arrow at all", true},
        {"Terminal", true}, // no arrow: always written
        {"", true},
        {"SyncTimer->Terminal->second arrow does not matter", true},
        {"Terminal->SyncTimer->first arrow decides", false},
        {"Game Client->spaced", true},
    };
    // A fresh log per message makes the line count exactly 0 or 1.
    for (const auto& [msg, written] : cases) {
        test::HeadlessServices env;
        Log::write(msg);
        EXPECT_EQ(env.log.lines().size(), written ? 1u : 0u) << msg;
        EXPECT_EQ(Log::isSilenced(msg), !written) << msg;
    }
}

TEST(Log, LineIsLocalTimeWithoutLeadingZerosTabMessage) {
    // 2024-01-01 09:05:07.045 UTC
    test::HeadlessServices env({.startUnixMs = 1704067200000 + ((9 * 60 + 5) * 60 + 7) * 1000 + 45});
    Log::write("SyncTimer->hello");
    // One hour and 955 ms carry 9:05:07.045 to 10:05:08.000, which shows the milliseconds as a
    // bare 0.
    env.loop.advance(3600000 + 955);
    Log::write("plain");
    EXPECT_EQ(env.log.lines(), (std::vector<std::string>{"9:5:7.45\tSyncTimer->hello", "10:5:8.0\tplain"}));
    EXPECT_EQ(Log::formatLine(23, 59, 59, 999, "x"), "23:59:59.999\tx");
}

TEST(Log, WritesNothingWithoutASink) {
    test::HeadlessServices env;
    // Detaches the log from the services while the object itself lives on, so it can still be
    // checked for stray lines.
    env.services.log = nullptr;
    Log::write("plain"); // must not crash
    EXPECT_TRUE(env.log.lines().empty());
}
