// Drawing only what changed into the frame kept from before must give the very pixels of drawing the
// whole frame afresh, whatever changed: texts, places, visibility, frames, pictures added or taken away.

#include "../display/DisplayTestEnv.h"
#include "display/ArtLibrary.h"
#include "display/Picture.h"
#include "platform/sdl/SdlStageRenderer.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tav {
namespace {

constexpr int kW = 640, kH = 360;
constexpr double kScale = 0.5; // the lobby's 1280 x 720 design at half size

struct Surface {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    std::unique_ptr<SdlStageRenderer> renderer = std::make_unique<SdlStageRenderer>(sdl);
    ~Surface() {
        renderer.reset();
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(surface);
    }
    Surface() = default;
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
    bool samePixels(const Surface& o) const {
        return std::memcmp(surface->pixels, o.surface->pixels,
                           static_cast<std::size_t>(surface->pitch) * kH) == 0;
    }
};

void collect(Picture& p, const std::function<bool(Picture&)>& keep, std::vector<Picture*>& out) {
    if (keep(p)) out.push_back(&p);
    for (std::size_t i = 0; i < p.numChildren(); ++i) collect(*p.childAt(i), keep, out);
}

class ChangedFrameTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError(); }
    void TearDown() override { SDL_Quit(); }
};

TEST_F(ChangedFrameTest, DrawingTheChangesGivesTheSamePixelsAsDrawingTheWholeFrame) {
    test::DisplayTestEnv env;
    auto root = std::make_shared<Picture>();
    PicturePtr lobby = ArtLibrary::instance().create("GameSelectorMc");
    ASSERT_TRUE(lobby);
    root->addChild(lobby);
    std::vector<Picture*> texts, clips, parts;
    collect(
        *lobby, [](Picture& p) { return p.isText(); }, texts);
    collect(
        *lobby, [](Picture& p) { return p.totalFrames() > 1; }, clips);
    collect(
        *lobby, [](Picture& p) { return p.drawing() != nullptr; }, parts);
    ASSERT_FALSE(texts.empty());
    ASSERT_FALSE(clips.empty());
    ASSERT_GE(parts.size(), 3u);

    Surface kept, whole;
    kept.renderer->draw(*root, kW, kH, kScale);
    PicturePtr added = ArtLibrary::instance().createDrawing(
        "<svg xmlns='http://www.w3.org/2000/svg' width='80' height='40'>"
        "<rect width='80' height='40' rx='8' fill='#c83' fill-opacity='0.7'/></svg>");
    const std::vector<std::pair<std::string, std::function<void()>>> changes = {
        {"nothing", [] {}},
        {"a text", [&] { texts.front()->setText("12:34:56"); }},
        {"a longer text", [&] { texts.front()->setText("A MUCH LONGER TEXT THAN BEFORE 1234567890"); }},
        {"every text",
         [&] {
             for (Picture* t : texts) t->setText("0");
         }},
        {"a frame", [&] { clips.front()->gotoAndStop(clips.front()->totalFrames()); }},
        {"a move", [&] { parts[1]->setPosition(parts[1]->x() + 37, parts[1]->y() - 11); }},
        {"a hidden part", [&] { parts[2]->setVisible(false); }},
        {"shown again", [&] { parts[2]->setVisible(true); }},
        {"half see-through", [&] { parts[0]->setAlpha(0.4); }},
        {"a picture added on top",
         [&] {
             root->addChild(added);
             added->setPosition(600, 300);
         }},
        {"the added one moved", [&] { added->setPosition(20, 650); }},
        {"the added one taken away", [&] { root->removeChild(added.get()); }},
        {"a picture scaled", [&] { parts[1]->setScale(1.3); }},
        {"the lobby moved", [&] { lobby->setPosition(-40, 25); }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        change();
        kept.renderer->drawChanges(*root, kW, kH, kScale);
        whole.renderer->draw(*root, kW, kH, kScale);
        EXPECT_TRUE(kept.samePixels(whole));
    }
}

TEST_F(ChangedFrameTest, AnUnchangedFrameRedrawsNothing) {
    test::DisplayTestEnv env;
    auto root = std::make_shared<Picture>();
    root->addChild(ArtLibrary::instance().create("GameSelectorMc"));
    Surface kept;
    kept.renderer->draw(*root, kW, kH, kScale);
    ASSERT_GT(kept.renderer->renderer().stats().draws, 0u);
    kept.renderer->drawChanges(*root, kW, kH, kScale);
    EXPECT_EQ(kept.renderer->renderer().stats().draws, 0u);
}

// A frame worked out and held back (prepare() without drawPrepared(), as the browser does while
// drawings are still decoding) leaves the output as it was; drawn later it is the whole frame, and
// the changes drawn after it are measured against what the output holds.
TEST_F(ChangedFrameTest, AFramePreparedAndHeldBackLeavesTheOutputAsItWas) {
    test::DisplayTestEnv env;
    auto root = std::make_shared<Picture>();
    PicturePtr lobby = ArtLibrary::instance().create("GameSelectorMc");
    ASSERT_TRUE(lobby);
    root->addChild(lobby);
    Surface held, whole, before;
    held.renderer->draw(*root, kW, kH, kScale);
    before.renderer->draw(*root, kW, kH, kScale);
    ASSERT_TRUE(held.samePixels(before));

    lobby->setPosition(-60, 30);
    held.renderer->prepare(*root, kW, kH, kScale);
    EXPECT_TRUE(held.samePixels(before)) << "a held frame draws nothing";
    held.renderer->prepare(*root, kW, kH, kScale);
    held.renderer->drawPrepared();
    whole.renderer->draw(*root, kW, kH, kScale);
    EXPECT_TRUE(held.samePixels(whole));
    // Drawn once only: a second call has no frame to draw and leaves the output alone.
    held.renderer->drawPrepared();
    EXPECT_TRUE(held.samePixels(whole));

    // Held again, then the changes: measured from the frame drawn last, not the one held.
    lobby->setPosition(0, 0);
    held.renderer->prepare(*root, kW, kH, kScale);
    lobby->setPosition(25, -15);
    held.renderer->drawChanges(*root, kW, kH, kScale);
    whole.renderer->draw(*root, kW, kH, kScale);
    EXPECT_TRUE(held.samePixels(whole));
}

} // namespace
} // namespace tav
