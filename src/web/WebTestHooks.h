#pragma once
// Read-only views of the running game for the browser tests (tests/web/): from JavaScript,
// tavrenneTest.state() gives the application's state as one JSON object (the same keys as the
// scenario driver's `state` where they exist) and tavrenneTest.locate(PATH) a picture's place
// on the canvas, with a point where a tap reaches it. PATH is written as the driver's picture
// paths ("page.allin_mc", "button7", "page.buttons_frame_mc.#0"). Nothing here changes the
// game; taps in the tests arrive as real touch or mouse events.

#include <functional>
#include <string>

namespace tav {

class TavrenneAndroid;

// What the hooks read: the application once it is built (null before), and the status line of
// the splash shown while the program waits to build it ("" when there is none).
struct WebTestView {
    std::function<const TavrenneAndroid*()> app;
    std::function<std::string()> splashStatus;
};

// Makes tavrenneTest reachable from JavaScript, reading through view from then on.
void installWebTestHooks(WebTestView view);

} // namespace tav
