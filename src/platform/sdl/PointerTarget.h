#pragma once
// Where the window front end sends pointer input: the mouse as pointer 0 and
// each finger on a touch screen as pointer 1, 2, ... Coordinates are drawable
// (device) pixels from the top-left corner of the window's content.

namespace tav {

class PointerTarget {
public:
    virtual ~PointerTarget() = default;
    virtual void pointerDown(int pointerId, double x, double y) = 0;
    // Also sent for a mouse moving with no button held (hover).
    virtual void pointerMove(int pointerId, double x, double y) = 0;
    virtual void pointerUp(int pointerId, double x, double y) = 0;
    // The pointer went away without coming up (the window lost focus).
    virtual void pointerCancel(int pointerId) = 0;
};

} // namespace tav
