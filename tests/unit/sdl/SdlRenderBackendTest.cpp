// Textures made from RGBA pixels by the SDL backend, drawn by SDL's software renderer into a
// surface and read back.
#include "platform/sdl/SdlRenderBackend.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <vector>

using namespace tav;

namespace {

// A drawing taller than one band of the conversion: every pixel of it arrives, and a transparent
// pixel in its last rows still makes the whole texture blend instead of covering what is under it.
TEST(SdlRenderBackend, ATallDrawingArrivesWholeAndBlendsForATransparentPixelAnywhere) {
    constexpr int kW = 300, kH = 700; // several bands of rows
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_TRUE(target);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(target);
    ASSERT_TRUE(sdl);
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kW) * kH * 4);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * kW + x) * 4];
            p[0] = static_cast<std::uint8_t>(x);
            p[1] = static_cast<std::uint8_t>(y);
            p[2] = static_cast<std::uint8_t>(y >> 8);
            p[3] = 255;
        }
    const int holeX = 17, holeY = kH - 2;
    rgba[(static_cast<std::size_t>(holeY) * kW + holeX) * 4 + 3] = 0;
    {
        SdlRenderBackend backend(sdl);
        const RenderBackend::Texture tex = backend.createTexture(kW, kH, rgba.data());
        ASSERT_NE(tex, 0u);
        SDL_SetRenderDrawColor(sdl, 0, 0, 200, 255);
        SDL_RenderClear(sdl);
        backend.draw(tex, RenderBackend::Rect{0, 0, kW, kH}, 255, false, false);
        SDL_RenderFlush(sdl);
    }
    const auto pixel = [&](int x, int y) {
        return static_cast<const std::uint32_t*>(
            target->pixels)[static_cast<std::size_t>(y) * (target->pitch / 4) + x];
    };
    int wrong = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            if (x == holeX && y == holeY) continue;
            const std::uint32_t want = 0xff000000u | (std::uint32_t(x & 0xff) << 16) |
                                       (std::uint32_t(y & 0xff) << 8) | std::uint32_t(y >> 8);
            if ((pixel(x, y) | 0xff000000u) != want && ++wrong < 5)
                ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << pixel(x, y) << " not "
                              << want;
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(pixel(holeX, holeY) & 0xffffffu, 200u) << "the backdrop shows through the transparent pixel";
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(target);
}

} // namespace
