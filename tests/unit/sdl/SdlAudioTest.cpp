// Sound on SDL_mixer without a sound device: the game runs silent, says so in the
// log, and every playback still ends after its length, so whatever waits for a
// sound's end (a ring handing over to its combination sound) goes on.
#include "HeadlessServices.h"

#include "platform/sdl/SdlAudio.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace tav::test {
namespace {

// SDL's audio driver forced to one that does not exist, for the life of the object.
struct NoAudioDevice {
    NoAudioDevice() {
        if (SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "no-such-driver", SDL_HINT_OVERRIDE);
    }
    ~NoAudioDevice() { SDL_ResetHint(SDL_HINT_AUDIODRIVER); }
};

TEST(SdlAudioWithoutDevice, RunsSilentSaysSoAndKeepsTime) {
    HeadlessServices env;
    NoAudioDevice none;
    SdlAudio audio(env.loop);
    EXPECT_FALSE(audio.deviceOpen());
    EXPECT_FALSE(audio.wantsPcm()); // no samples need be made
    const auto lines = env.log.lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("playing silent") != std::string::npos;
    }));

    audio.registerSound("SoundRing0", 1136, nullptr);
    int ends = 0;
    const PlaybackId ring = audio.start("SoundRing0", 0, 1, [&] { ++ends; });
    const PlaybackId loop = audio.start("SoundRing0", 136, 3, [&] { ends += 10; });
    env.loop.advance(1135);
    EXPECT_EQ(ends, 0);
    EXPECT_TRUE(audio.isPlaying(ring));
    EXPECT_NEAR(audio.positionMs(ring), 1135, 1);
    env.loop.advance(1);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(audio.isPlaying(ring));
    // Three passes, the first from 136 ms: 3 x 1136 - 136 in all.
    env.loop.advance(3 * 1136 - 136 - 1136 - 1);
    EXPECT_EQ(ends, 1);
    env.loop.advance(1);
    EXPECT_EQ(ends, 11);
    EXPECT_FALSE(audio.isPlaying(loop));

    // A stopped playback never ends; an unknown sound ends at once.
    const PlaybackId stopped = audio.start("SoundRing0", 0, 1, [&] { ends += 100; });
    audio.stop(stopped);
    audio.start("NoSuchSound", 0, 1, [&] { ends += 1000; });
    env.loop.advance(5000);
    EXPECT_EQ(ends, 1011);
}

} // namespace
} // namespace tav::test
