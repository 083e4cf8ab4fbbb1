#pragma once
// The page host: puts the current page into the shell's game-screen area and,
// when the page is replaced, takes it away and clears everything it may have
// left running or installed (named timers, enable mask, named blocks, sounds,
// display callbacks and the clock's tick callback).

#include "ui/Page.h"

namespace tav {

class PageHost;

class PageLoader {
public:
    explicit PageLoader(PageHost& holder);
    ~PageLoader();
    PageLoader(const PageLoader&) = delete;
    PageLoader& operator=(const PageLoader&) = delete;

    // Makes the page current and shows it in screen_mc.page_frame_mc.
    void loadPage(PagePtr page);
    // Takes the current page away and resets the shared state; nothing when no
    // page has been loaded. The page itself is released on a later turn of the
    // loop, so a page may call a page switch from inside its own callbacks.
    void unloadPage();
    // Like unloadPage, but releases the page at once (the shell's destruction).
    void unloadPageNow();

    PageHost& holder() const { return *holder_; }
    Page* current() const { return current_mc.get(); }

private:
    void unload(bool releaseLater);

    PageHost* holder_;
    PagePtr current_mc;
};

} // namespace tav
