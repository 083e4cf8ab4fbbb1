/*
 * Routes SDL events through handle(): mouse and fingers become numbered pointers on the
 * PointerTarget, keys become callbacks or a press on a button found in the picture tree. What is
 * held lives in mouseDown_, fingers_ and held_. A down records an entry, and the matching up or
 * releaseAll() takes it out, so an up with no record is ignored. setGeometry() has to run before
 * finger events arrive, because the drawable size starts at 0 and would put the fingers at 0,0.
 */
#include "platform/sdl/SdlInput.h"

#include <algorithm>

namespace tav {

namespace {
// Finger ids start at 1, so the mouse can share the PointerTarget with them without a clash.
constexpr int kMousePointer = 0;
constexpr const char* kControlButtonSymbol = "MainCtrlBtn";

// Frames count from 1 and indices from 0, so a label on frame 4 gives 3. A picture without a label
// gives -1, which keyDown() never searches for.
int labelIndex(const Picture& button) {
    const Picture* label = button.child("text_mc");
    return label ? label->currentFrame() - 1 : -1;
}
} // namespace

SdlInput::SdlInput(PointerTarget& pointers, std::function<Picture*()> root)
    : pointers_(pointers), root_(std::move(root)) {}

// With a window 800 wide and a drawable 1600 wide the scale is 2, so a mouse x of 100 becomes 200.
// A window size of 0 falls back to 1.0 instead of dividing by zero.
void SdlInput::setGeometry(int windowW, int windowH, int drawableW, int drawableH) {
    scaleX_ = windowW > 0 ? static_cast<double>(drawableW) / windowW : 1.0;
    scaleY_ = windowH > 0 ? static_cast<double>(drawableH) / windowH : 1.0;
    drawableW_ = drawableW;
    drawableH_ = drawableH;
}

// Depth-first search; a hidden or untouchable picture rules out its whole subtree, the same
// condition reachable() checks from the other end.
Picture* SdlInput::findControlButton(Picture& root, int index) {
    if (!root.visible() || !root.touchEnabled()) return nullptr;
    if (root.symbol() == kControlButtonSymbol && labelIndex(root) == index) return &root;
    // The decrement sits in the test because the index is unsigned: 3 children are visited as 2,
    // 1, 0, and none at all ends the loop at once.
    for (std::size_t i = root.numChildren(); i-- > 0;) { // topmost first
        if (Picture* c = root.childAt(i))
            if (Picture* found = findControlButton(*c, index)) return found;
    }
    return nullptr;
}

bool SdlInput::reachable(const Picture& root, const Picture& pic) {
    for (const Picture* p = &pic; p; p = p->parent()) {
        if (!p->visible() || !p->touchEnabled()) return false;
        if (p == &root) return true;
    }
    return false; // not in the tree any more
}

bool SdlInput::handle(const SDL_Event& ev) {
    switch (ev.type) {
    case SDL_MOUSEBUTTONDOWN:
        if (ev.button.which == SDL_TOUCH_MOUSEID) return true; // the finger events carry it
        if (ev.button.button != SDL_BUTTON_LEFT || mouseDown_) return true;
        mouseDown_ = true;
        pointers_.pointerDown(kMousePointer, toPixelsX(ev.button.x), toPixelsY(ev.button.y));
        return true;
    case SDL_MOUSEBUTTONUP:
        if (ev.button.which == SDL_TOUCH_MOUSEID) return true;
        if (ev.button.button != SDL_BUTTON_LEFT || !mouseDown_) return true;
        mouseDown_ = false;
        pointers_.pointerUp(kMousePointer, toPixelsX(ev.button.x), toPixelsY(ev.button.y));
        return true;
    case SDL_MOUSEMOTION:
        if (ev.motion.which == SDL_TOUCH_MOUSEID) return true;
        pointers_.pointerMove(kMousePointer, toPixelsX(ev.motion.x), toPixelsY(ev.motion.y));
        return true;
    case SDL_FINGERDOWN: {
        int id = pointerForFinger(ev.tfinger.touchId, ev.tfinger.fingerId, true);
        // SDL gives finger positions as fractions of the window, so they are multiplied by the
        // drawable size and not by the mouse scale: 0.5 on 1600 pixels is 800.
        pointers_.pointerDown(id, ev.tfinger.x * drawableW_, ev.tfinger.y * drawableH_);
        return true;
    }
    case SDL_FINGERMOTION: {
        int id = pointerForFinger(ev.tfinger.touchId, ev.tfinger.fingerId, false);
        // A finger with no entry yields -1, for instance one still moving after releaseAll()
        // emptied the list.
        if (id > 0) pointers_.pointerMove(id, ev.tfinger.x * drawableW_, ev.tfinger.y * drawableH_);
        return true;
    }
    case SDL_FINGERUP: {
        int id = pointerForFinger(ev.tfinger.touchId, ev.tfinger.fingerId, false);
        if (id > 0) {
            // Dropped before the call out, so a releaseAll() made from within pointerUp() does not
            // cancel this finger as well.
            dropFinger(id);
            pointers_.pointerUp(id, ev.tfinger.x * drawableW_, ev.tfinger.y * drawableH_);
        }
        return true;
    }
    case SDL_KEYDOWN:
        keyDown(ev.key);
        return true;
    case SDL_KEYUP:
        keyUp(ev.key);
        return true;
    case SDL_WINDOWEVENT:
        if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) releaseAll();
        return false;
    default:
        return false;
    }
}

void SdlInput::keyDown(const SDL_KeyboardEvent& k) {
    if (k.repeat) return; // a held key is one press
    const ControlKeyMap::Command command =
        ControlKeyMap::commandForKey(k.keysym.scancode, k.keysym.sym, k.keysym.mod);
    // Tested ahead of onKey, so the game cannot take this key.
    if (command == ControlKeyMap::Command::ToggleFullscreen) {
        if (onToggleFullscreen) onToggleFullscreen();
        return;
    }
    if (onKey) {
        const KeyPress press = ControlKeyMap::gameKey(k.keysym.scancode, k.keysym.sym, k.keysym.mod);
        if (press.key != KeyPress::Key::None && onKey(press)) return;
    }
    switch (command) {
    case ControlKeyMap::Command::ToggleFullscreen:
        return;
    case ControlKeyMap::Command::LeaveFullscreen:
        if (onLeaveFullscreen) onLeaveFullscreen();
        return;
    case ControlKeyMap::Command::ToggleMute:
        if (onToggleMute) onToggleMute();
        return;
    case ControlKeyMap::Command::None:
        break;
    }
    const int index = ControlKeyMap::buttonForKey(k.keysym.scancode);
    if (index < 0) return;
    // The index is also the slot in held_, so it must stay within 0 to 9.
    HeldKey& held = held_[static_cast<std::size_t>(index)];
    if (held.scancode != SDL_SCANCODE_UNKNOWN) return; // the same button held by its other key
    Picture* root = root_ ? root_() : nullptr;
    Picture* button = root ? findControlButton(*root, index) : nullptr;
    if (!button) return;
    held.scancode = k.keysym.scancode;
    held.button = button->weak_from_this();
    button->firePress();
}

void SdlInput::keyUp(const SDL_KeyboardEvent& k) {
    const int index = ControlKeyMap::buttonForKey(k.keysym.scancode);
    if (index < 0) return;
    HeldKey& held = held_[static_cast<std::size_t>(index)];
    // When two keys share a button, only the one that pressed it can release it.
    if (held.scancode != k.keysym.scancode) return;
    PicturePtr button = held.button.lock();
    // The slot is emptied before the button's handlers run; the locked pointer keeps the button
    // alive until they return.
    held = HeldKey{};
    if (!button) return;
    Picture* root = root_ ? root_() : nullptr;
    // A button that went out of reach while held is left, as a finger would leave it.
    if (root && reachable(*root, *button) && labelIndex(*button) == index)
        button->fireTap();
    else
        button->fireLeave();
}

void SdlInput::releaseAll() {
    if (mouseDown_) {
        mouseDown_ = false;
        pointers_.pointerCancel(kMousePointer);
    }
    std::vector<Finger> fingers;
    // Swapped out first, so a handler that changes fingers_ cannot disturb the loop below.
    fingers.swap(fingers_);
    for (const Finger& f : fingers) pointers_.pointerCancel(f.pointerId);
    for (HeldKey& held : held_) {
        PicturePtr button = held.button.lock();
        held = HeldKey{};
        if (button) button->fireLeave();
    }
}

int SdlInput::pointerForFinger(SDL_TouchID touch, SDL_FingerID finger, bool create) {
    for (const Finger& f : fingers_)
        if (f.touch == touch && f.finger == finger) return f.pointerId;
    if (!create) return -1;
    // The smallest free id from 1 up.
    int id = 1;
    // With ids 1 and 3 in use the new finger gets 2.
    while (std::any_of(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.pointerId == id; }))
        ++id;
    fingers_.push_back(Finger{touch, finger, id});
    return id;
}

void SdlInput::dropFinger(int pointerId) {
    fingers_.erase(std::remove_if(fingers_.begin(), fingers_.end(),
                                  [&](const Finger& f) { return f.pointerId == pointerId; }),
                   fingers_.end());
}

} // namespace tav
