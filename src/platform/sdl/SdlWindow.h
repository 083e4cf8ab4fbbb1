#pragma once
// The game's window and its renderer: resizable, landscape by default
// (1280 x 720), HiDPI-aware (drawing happens at the drawable pixel size), with
// a desktop full-screen mode that F11 / Alt+Enter toggle.

#include <SDL.h>

#include <memory>
#include <string>

namespace tav {

struct WindowOptions {
    std::string title = "Tavrenne";
    int width = 1280; // window size in SDL window coordinates
    int height = 720;
    bool fullscreen = false;
    bool vsync = false;  // presenting never waits for the display when off
    bool hidden = false; // for tests: create without showing
};

class SdlWindow {
public:
    // Creates the window and its renderer: accelerated, else software; software at once on a
    // Linux machine without a graphics device, where OpenGL would rasterize on the processor. The
    // SDL video subsystem must be initialised. Returns nullptr and sets error on failure.
    static std::unique_ptr<SdlWindow> create(const WindowOptions& options, std::string& error);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    SDL_Window* window() const { return window_; }
    SDL_Renderer* renderer() const { return renderer_; }
    Uint32 windowId() const { return SDL_GetWindowID(window_); }

    // Size in window coordinates and in drawable pixels.
    int width() const;
    int height() const;
    int drawableWidth() const;
    int drawableHeight() const;

    bool isFullscreen() const;
    void setFullscreen(bool on);
    void toggleFullscreen() { setFullscreen(!isFullscreen()); }
    // Shows the window again if it was minimised and brings it to the front.
    void raise();

    // The renderer's name ("opengl", "software", ...).
    std::string rendererName() const;

private:
    SdlWindow(SDL_Window* w, SDL_Renderer* r) : window_(w), renderer_(r) {}
    SDL_Window* window_;
    SDL_Renderer* renderer_;
};

} // namespace tav
