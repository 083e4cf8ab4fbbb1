/*
 * Checks that SilentAudio, which plays nothing, keeps the timing of real playback on a
 * VirtualLoop. A sound is registered with its length, start() gives an id and takes an end
 * callback, and moving the loop's clock brings the position forward and the end about. Stopping a
 * playback cancels its end report, while muting and volume leave timing alone.
 */
#include "platform/headless/SilentAudio.h"
#include "platform/headless/VirtualLoop.h"

#include <gtest/gtest.h>

namespace tav {
namespace {

// The end falls at length times repeats minus the start position, for example 800 * 3 - 300 = 2100
// ms. An endsAtMs of 0 stands for nothing left to play.
struct EndCase {
    double lengthMs;
    double positionMs;
    int repeats;
    std::int64_t endsAtMs;
};

class SilentAudioEnd : public ::testing::TestWithParam<EndCase> {};

TEST_P(SilentAudioEnd, EndsAfterLengthTimesRepeatsMinusStartPosition) {
    const EndCase c = GetParam();
    VirtualLoop loop;
    SilentAudio audio(&loop);
    audio.registerSound("S", c.lengthMs, nullptr);
    int ends = 0;
    PlaybackId id = audio.start("S", c.positionMs, c.repeats, [&] { ++ends; });
    EXPECT_NE(id, 0u);
    EXPECT_EQ(ends, 0) << "the end is never reported inside start()";
    if (c.endsAtMs > 0) {
        loop.advance(c.endsAtMs - 1);
        EXPECT_EQ(ends, 0);
        EXPECT_TRUE(audio.isPlaying(id));
        loop.advance(1);
    } else {
        // With no time left to play, the end still waits for the loop to run, so callers never get
        // it before they have the id.
        loop.runUntilIdle();
    }
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(audio.isPlaying(id));
    loop.advance(100000);
    EXPECT_EQ(ends, 1);
}

// The last four rows leave nothing to play: a start at the end, a start past it, no repeats and no
// length.
INSTANTIATE_TEST_SUITE_P(Table, SilentAudioEnd,
                         ::testing::Values(EndCase{579, 0, 1, 579}, EndCase{1136, 136, 1, 1000},
                                           EndCase{800, 300, 3, 2100}, EndCase{800, 0, 1000, 800000},
                                           EndCase{500, 500, 1, 0}, EndCase{500, 900, 1, 0},
                                           EndCase{500, 0, 0, 0}, EndCase{0, 0, 1, 0}));

TEST(SilentAudio, UnknownSoundEndsOnTheNextTurn) {
    VirtualLoop loop;
    SilentAudio audio(&loop);
    int ends = 0;
    audio.start("Nope", 0, 1, [&] { ++ends; });
    EXPECT_EQ(ends, 0);
    loop.runUntilIdle();
    EXPECT_EQ(ends, 1);
}

TEST(SilentAudio, PositionFollowsTheClockAndWrapsToZeroOnLaterPasses) {
    VirtualLoop loop;
    SilentAudio audio(&loop);
    audio.registerSound("S", 800, nullptr);
    PlaybackId id = audio.start("S", 300, 3, {});
    // Only the first pass starts at 300. After 699 ms the playback has covered 999, which is 199
    // into the second pass; after 1500 ms it has covered 1800, which is 200 into the third.
    struct {
        std::int64_t advance;
        double position;
    } steps[] = {
        {0, 300}, {200, 500}, {499, 199} /* second pass, from 0 */, {1, 200}, {800, 200} /* third pass */};
    for (const auto& s : steps) {
        loop.advance(s.advance);
        EXPECT_DOUBLE_EQ(audio.positionMs(id), s.position) << "at " << loop.nowMs();
    }
}

TEST(SilentAudio, StopNeverReportsAnEndAndIsLogged) {
    VirtualLoop loop;
    SilentAudio audio(&loop);
    audio.registerSound("SoundWin1", 743, nullptr);
    int ends = 0;
    PlaybackId a = audio.start("SoundWin1", 0, 1, [&] { ++ends; });
    loop.advance(100);
    audio.stop(a);
    audio.stop(a);     // again: nothing
    audio.stop(12345); // never given out: nothing
    loop.advance(2000);
    EXPECT_EQ(ends, 0);
    // A stopped playback reports position 0, not the 100 ms it had reached.
    EXPECT_EQ(audio.positionMs(a), 0);
    PlaybackId b = audio.start("SoundWin1", 0, 2, [&] { ++ends; });
    EXPECT_NE(a, b);
    loop.advance(1486);
    // Two passes of 743 ms from 2100 end at 3586. The end is logged at the full length, not
    // wrapped to 0, and the two needless stops leave no line.
    EXPECT_EQ(audio.formatLog(), "0 start SoundWin1 pos=0 x1\n"
                                 "100 stop SoundWin1 pos=100 x1\n"
                                 "2100 start SoundWin1 pos=0 x2\n"
                                 "3586 end SoundWin1 pos=743 x2\n");
    EXPECT_EQ(ends, 1);
}

TEST(SilentAudio, MuteAndVolumeKeepTime) {
    VirtualLoop loop;
    SilentAudio audio(&loop);
    audio.registerSound("S", 100, nullptr);
    audio.toggleMute();
    EXPECT_TRUE(audio.muted());
    audio.setMasterVolume(3);
    // Volume is clamped to the range 0 to 1.
    EXPECT_EQ(audio.masterVolume(), 1.0);
    audio.setMasterVolume(-1);
    EXPECT_EQ(audio.masterVolume(), 0.0);
    int ends = 0;
    audio.start("S", 0, 1, [&] { ++ends; });
    loop.advance(100);
    EXPECT_EQ(ends, 1);
}

} // namespace
} // namespace tav
