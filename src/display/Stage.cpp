/*
 * Runs a frame clock over a tree of pictures and turns pointer positions into press, tap and leave
 * calls on them. A timer callback works out how many frames have fallen due, ticks the tree for
 * them and arms the next timer. Hit testing walks the same tree from front to back, carrying the
 * device transform down with it. Picture callbacks may change the tree, end presses or stop the
 * clock, so the code holds shared pointers across those calls and looks at its state again
 * afterwards.
 */
#include "display/Stage.h"

#include "platform/EventLoop.h"
#include "platform/RunSlot.h"
#include "platform/Services.h"

#include <algorithm>
#include <memory>

namespace tav {

namespace {

// Maps a picture's own coordinates to device pixels: device = t + s * local.
struct Xf {
    double tx = 0, ty = 0, sx = 1, sy = 1;
    Xf child(const Picture& c) const {
        // The pivot is the child's own point that lands on its x, y in the parent. With tx 10 and
        // sx 2, a child at x 5 with pivot 4 and scale 3 gets tx 10 + 2 * (5 - 12) = -4 and sx 6,
        // so its local 4 maps to 20, the same as the parent's 5.
        return Xf{tx + sx * (c.x() - c.pivotX() * c.scaleX()), ty + sy * (c.y() - c.pivotY() * c.scaleY()),
                  sx * c.scaleX(), sy * c.scaleY()};
    }
    bool toLocal(double x, double y, double& lx, double& ly) const {
        // A zero scale flattens the picture and has no inverse; hit() takes this as a miss for the
        // whole subtree.
        if (sx == 0 || sy == 0) return false;
        lx = (x - tx) / sx;
        ly = (y - ty) / sy;
        return true;
    }
};

Picture* handlerOwner(Picture* leaf) {
    for (Picture* p = leaf; p; p = p->parent())
        if (p->hasTouchHandlers()) return p;
    return nullptr;
}

} // namespace

struct Stage::Impl {
    PicturePtr root = std::make_shared<Picture>();
    int width = 0, height = 0;
    EventLoop* loop = nullptr;
    TimerId timer = 0;
    std::int64_t startMs = 0;
    std::int64_t framesSinceStart = 0;
    std::uint64_t frameCount = 0;
    std::vector<PicturePtr> snapshot;
    struct Press {
        int id;
        // Weak, so a press does not keep a removed picture alive.
        std::weak_ptr<Picture> pic;
    };
    std::vector<Press> presses;

    // Counts from the start rather than adding a rounded step, so rounding never builds up: frames
    // 1, 2 and 3 fall due 33, 66 and 100 ms after startMs.
    std::int64_t dueOf(std::int64_t n) const { return startMs + n * 1000 / kFrameRate; }

    void schedule(Stage& stage) {
        // Ticking may have run past the next due time; the delay is then 0, not negative.
        const std::int64_t delay = std::max<std::int64_t>(0, dueOf(framesSinceStart + 1) - loop->nowMs());
        timer = loop->setTimeout(delay, [&stage] { stage.impl_->onTimer(stage); });
    }

    void onTimer(Stage& stage) {
        // This timer has fired, so its id is spent. Clearing it first also lets the check at the
        // end see whether a callback called start(), which arms a timer of its own.
        timer = 0;
        const std::int64_t now = loop->nowMs();
        // With startMs 0 and no frames counted, a call at 120 ms finds 3 frames due and ticks 3. A
        // call at 500 ms finds 15, ticks 4 and restarts the count at 500, so the next frame falls
        // due at 533.
        std::int64_t due = 0;
        while (dueOf(framesSinceStart + due + 1) <= now) ++due;
        int ticks = static_cast<int>(std::min<std::int64_t>(due, kMaxCatchUpFrames));
        if (due > kMaxCatchUpFrames) { // far behind: skip ahead rather than burst
            startMs = now;
            framesSinceStart = 0;
        } else {
            framesSinceStart += due;
        }
        // A callback that calls stop() sets loop to nullptr, which ends the remaining ticks and
        // keeps the clock from being armed again.
        EventLoop* mine = loop;
        for (int i = 0; i < ticks && loop == mine; ++i) stage.tickFrame();
        if (loop == mine && timer == 0) schedule(stage);
    }

    // The topmost handled picture hit at device (x, y) under p, or nullptr.
    Picture* hit(Picture& p, const Xf& xf, double x, double y) {
        if (!p.visible() || !p.touchEnabled()) return nullptr;
        double lx, ly;
        if (!xf.toLocal(x, y, lx, ly)) return nullptr;
        // The clip holds back only the children; the picture's own content is tested below without
        // it. Left and top edges are inside, right and bottom edges outside.
        const bool clipped = p.hasClip() && !(lx >= p.clipX_ && ly >= p.clipY_ && lx < p.clipX_ + p.clipW_ &&
                                              ly < p.clipY_ + p.clipH_);
        if (!clipped) {
            // Later children lie in front, so the search runs from the last one and the first hit
            // wins.
            for (std::size_t i = p.children_.size(); i-- > 0;) {
                const auto& s = p.children_[i];
                if (!s.pic || !p.presentOn(s, p.frame_)) continue;
                if (Picture* r = hit(*s.pic, xf.child(*s.pic), x, y)) return r;
            }
        }
        // A plain container has no area of its own, but a childless picture with handlers is
        // touchable over its natural size.
        const bool content = p.drawing() || p.isText() || (p.hasTouchHandlers() && p.numChildren() == 0);
        // The owner may be an ancestor of the content hit. Content without one does not block the
        // touch: nullptr lets the caller go on to what lies behind.
        if (content && lx >= 0 && ly >= 0 && lx < p.naturalWidth() && ly < p.naturalHeight())
            if (Picture* owner = handlerOwner(&p)) return owner;
        return nullptr;
    }

    Press* pressOf(int id) {
        for (Press& pr : presses)
            if (pr.id == id) return &pr;
        return nullptr;
    }

    // The held picture of the pointer, if it is still alive and on the stage; forgets it either way.
    PicturePtr takePress(int id) {
        PicturePtr p;
        for (auto it = presses.begin(); it != presses.end(); ++it)
            if (it->id == id) {
                p = it->pic.lock();
                presses.erase(it);
                break;
            }
        // A picture taken off the stage while held gets neither tap nor leave.
        if (p && !p->isInside(root.get())) p.reset();
        return p;
    }
};

Stage& Stage::instance() {
    auto& slot = RunSlot<Stage>::require("the stage");
    if (Stage* s = slot.peek()) return *s;
    Stage& s = slot.get([] { return new Stage(); });
    // Only a newly made stage is started here: later calls do not revive a stopped clock, and a
    // stage made before the services were installed needs its own start().
    if (hasServices() && services().loop) s.start();
    return s;
}

Stage::Stage() : impl_(std::make_unique<Impl>()) {
    impl_->root->setName("root");
    // Glide times are loop times of a run; a run's stage starts with none pending, whatever a
    // run before it (one without a stage too) left.
    Picture::motionUntil_ = 0;
}

Stage::~Stage() {
    // Stop first: the pending timer callback holds a reference to this stage.
    stop();
    Picture::setReducedMotion(false);
    Picture::motionUntil_ = 0;
}

void Stage::setReducedMotion(bool on) {
    Picture::setReducedMotion(on);
}

bool Stage::reducedMotion() const {
    return Picture::reducedMotion();
}

Picture& Stage::root() {
    return *impl_->root;
}
const PicturePtr& Stage::rootPtr() {
    return impl_->root;
}
int Stage::width() const {
    return impl_->width;
}
int Stage::height() const {
    return impl_->height;
}
void Stage::setSize(int w, int h) {
    impl_->width = w;
    impl_->height = h;
    impl_->root->setNaturalSize(w, h);
}

void Stage::start() {
    if (impl_->timer != 0 || !hasServices() || !services().loop) return;
    impl_->loop = services().loop;
    // Counting begins afresh, so time spent stopped is not made up. frameCount runs on.
    impl_->startMs = impl_->loop->nowMs();
    impl_->framesSinceStart = 0;
    impl_->schedule(*this);
}

void Stage::stop() {
    // The timer id belongs to the loop it was armed on, so it is cancelled only while that same
    // loop is installed.
    if (impl_->timer != 0 && impl_->loop && hasServices() && services().loop == impl_->loop)
        impl_->loop->cancel(impl_->timer);
    impl_->timer = 0;
    impl_->loop = nullptr;
}

bool Stage::running() const {
    return impl_->timer != 0;
}

std::uint64_t Stage::frameCount() const {
    return impl_->frameCount;
}

namespace {
// Depends on the order of the values, so re-stacking the same pictures changes the digest too.
void mixInto(std::uint64_t& h, std::uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
}

} // namespace

// Walks with an explicit stack instead of recursion. A hidden child adds its uid but not its
// version or its subtree, so showing or hiding it changes the digest while changes inside it do
// not.
void Stage::signatureOf(const Picture& p, std::uint64_t& h, std::vector<const Picture*>& stack) {
    stack.clear();
    stack.push_back(&p);
    while (!stack.empty()) {
        const Picture* at = stack.back();
        stack.pop_back();
        mixInto(h, at->uid());
        mixInto(h, at->version());
        for (const auto& s : at->children_) {
            if (!s.pic || !at->presentOn(s, at->frame_)) continue;
            if (s.pic->visible()) {
                stack.push_back(s.pic.get());
            } else {
                mixInto(h, s.pic->uid()); // there, but nothing of it shows
            }
        }
    }
}

std::uint64_t Stage::drawSignature() const {
    std::uint64_t h = 0;
    thread_local std::vector<const Picture*> stack;
    if (impl_->root->visible()) signatureOf(*impl_->root, h, stack);
    return h;
}

void Stage::tickFrame() {
    ++impl_->frameCount;
    // Snapshot first: callbacks may add, remove or re-stack pictures. A picture taken
    // off the stage by an earlier callback of this frame is not ticked.
    auto& snap = impl_->snapshot;
    snap.clear();
    snap.push_back(impl_->root);
    // The list grows while it is walked, hence the index: a push may move the elements, but p
    // refers to the picture itself and stays valid.
    for (std::size_t i = 0; i < snap.size(); ++i) {
        Picture& p = *snap[i];
        for (const auto& s : p.children_)
            if (s.pic && p.presentOn(s, p.frame_)) snap.push_back(s.pic);
    }
    Picture* rootP = impl_->root.get();
    for (const PicturePtr& p : snap)
        if (p->isPlaying() && p->isInside(rootP)) p->tick();
    snap.clear(); // keeps the capacity, releases the pictures
}

Picture* Stage::hitTest(double x, double y) {
    // Starts from the identity, so the root's own position and scale play no part: its local
    // coordinates are device pixels.
    return impl_->hit(*impl_->root, Xf{}, x, y);
}

bool Stage::handCursorAt(double x, double y) {
    for (Picture* p = hitTest(x, y); p; p = p->parent())
        if (p->buttonMode()) return true;
    return false;
}

Picture* Stage::pressedPicture(int pointerId) const {
    for (const auto& pr : impl_->presses)
        if (pr.id == pointerId) return pr.pic.lock().get();
    return nullptr;
}

void Stage::pointerDown(double x, double y, int pointerId) {
    // A second down without an up ends the earlier press with a leave, keeping one press per
    // pointer. The hit test comes after it because the leave callback may change the tree.
    if (PicturePtr old = impl_->takePress(pointerId)) old->fireLeave();
    Picture* target = hitTest(x, y);
    if (!target) return;
    PicturePtr keep = target->shared_from_this();
    // Recorded before the callback runs, so that the callback already finds the press.
    impl_->presses.push_back(Impl::Press{pointerId, keep});
    keep->firePress();
}

void Stage::pointerMove(double x, double y, int pointerId) {
    Impl::Press* pr = impl_->pressOf(pointerId);
    if (!pr) return;
    PicturePtr held = pr->pic.lock();
    if (held && held->isInside(impl_->root.get()) && hitTest(x, y) == held.get()) return;
    // Forgotten before the leave is sent, so a press begun by that callback is not erased. Sliding
    // back onto the picture does not renew the press.
    impl_->takePress(pointerId);
    if (held && held->isInside(impl_->root.get())) held->fireLeave();
}

void Stage::pointerUp(double x, double y, int pointerId) {
    PicturePtr held = impl_->takePress(pointerId);
    if (!held) return;
    // Compares handler owners, so press and release may land on different children of one button.
    if (hitTest(x, y) == held.get())
        held->fireTap();
    else
        held->fireLeave();
}

void Stage::pointerCancel(int pointerId) {
    if (PicturePtr held = impl_->takePress(pointerId)) held->fireLeave();
}

void Stage::pressPicture(Picture* p) {
    if (!p) return;
    PicturePtr keep = p->shared_from_this();
    // Replaces a press of pointer 0 without sending it a leave, unlike pointerDown.
    impl_->takePress(0);
    impl_->presses.push_back(Impl::Press{0, keep});
    keep->firePress();
}

void Stage::releasePicture(Picture* p) {
    if (!p) return;
    PicturePtr keep = p->shared_from_this();
    // Clears pointer 0 only if it holds this picture; the tap is sent in either case.
    if (Impl::Press* pr = impl_->pressOf(0); pr && pr->pic.lock() == keep) impl_->takePress(0);
    keep->fireTap();
}

void Stage::leavePicture(Picture* p) {
    if (!p) return;
    PicturePtr keep = p->shared_from_this();
    if (Impl::Press* pr = impl_->pressOf(0); pr && pr->pic.lock() == keep) impl_->takePress(0);
    keep->fireLeave();
}

void Stage::tapPicture(Picture* p) {
    if (!p) return;
    // Keeps the picture alive between the two calls, as its press handler may drop it.
    PicturePtr keep = p->shared_from_this();
    pressPicture(keep.get());
    releasePicture(keep.get());
}

} // namespace tav
