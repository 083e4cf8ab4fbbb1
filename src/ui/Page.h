#pragma once
// The base of every page that the shell shows one at a time (the lobby, the
// slot titles, the gamble room, the cards bonus). A page is built with the
// shell as its holder and owns its view: the library picture of its symbol,
// which the page host puts into the game-screen area.
//
// A page leaves only through one of the shell's page switches. The switch may
// be called from inside the page's own callbacks: the page host keeps the old
// page alive until the running callback has returned (it is released on a
// later turn of the loop), so a page may go on touching its own members after
// the switch. Callbacks that the page hands to objects outliving it (the
// control listener, the server clock's tick) should be wrapped with guard(),
// which turns them into no-ops once the page is gone.

#include "display/Picture.h"
#include "platform/KeyPress.h"
#include "platform/LifetimeGuard.h"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace tav {

class PageHost;

class Page {
public:
    // Makes the view from the library symbol (an empty picture when the
    // symbol is missing, which the art library logs).
    Page(PageHost& holder, const std::string& symbol);
    virtual ~Page();
    Page(const Page&) = delete;
    Page& operator=(const Page&) = delete;

    PageHost& holder() const { return *holder_; }
    Picture& view() const { return *view_; }
    const PicturePtr& viewPtr() const { return view_; }

    // The page's class name (the scenario driver's "page").
    virtual std::string pageName() const = 0;
    // The page's own fields for the scenario driver's state dump
    // (for example "gameStatus", "currentGame"); nothing by default.
    virtual void writeState(nlohmann::json& out) const;
    // A key pressed while the page is shown and no overlay over it took the press (see
    // KeyRouter); true when the page took it. Pages without keys of their own take none,
    // and the control buttons' keys then hold the buttons.
    virtual bool keyPressed(const KeyPress& key);
    // The player cannot watch or must be asked (the window hidden, a reminder shown): whatever
    // plays by itself (autoplay) stops as the player's own stop would stop it. Nothing here.
    virtual void stopPlayingAlone() {}
    // Whether the page waits for the player with nothing of its own under way (a title ready for
    // the next spin), though it may animate while it waits: a front end may do work ahead then. A
    // page says so only where it knows; false by default.
    virtual bool waitsForPlayer() const { return false; }

    // A callback that does nothing once this page has been destroyed.
    template <class F> auto guard(F f) const { return lifetime_.wrap(std::move(f)); }

private:
    PageHost* holder_;
    PicturePtr view_;
    LifetimeGuard lifetime_;
};

using PagePtr = std::shared_ptr<Page>;

} // namespace tav
