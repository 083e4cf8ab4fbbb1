#pragma once
// Read-only views of the running game for the browser tests (tests/web/): from JavaScript,
// tavrenneTest.state() gives the application's state as one JSON object (the same keys as the
// scenario driver's `state` where they exist) and tavrenneTest.locate(PATH) a picture's place
// on the canvas, with a point where a tap reaches it. PATH is written as the driver's picture
// paths ("page.allin_mc", "button7", "page.buttons_frame_mc.#0"). Nothing here changes the
// game; taps in the tests arrive as real touch or mouse events.

namespace tav {

class TavrenneAndroid;

// Makes the functions reachable from JavaScript for this application; null removes it (the
// functions then answer null).
void installWebTestHooks(const TavrenneAndroid* app);

} // namespace tav
