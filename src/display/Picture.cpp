/*
 * Runs a display tree node: its frame timeline, its child list, its text and drawing, and its
 * callbacks. A tick, a jump or a shortened timeline goes through enterFrame, which sets the frame
 * and then has applyFrame write the tweened values of that frame into the children present on it.
 * Those writes go through assign, so a change counter moves only when a value really differs.
 * Parents own children through shared pointers while a child keeps a plain pointer back, so code
 * that attaches, detaches or destroys must keep both sides in step.
 */
#include "display/Picture.h"

#include "display/SvgImage.h"
#include "display/SymbolDef.h"
#include "platform/LogSink.h"
#include "platform/Services.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string_view>

namespace tav {

namespace {

// Counting starts at 1, which leaves the field's default of 0 unused as a picture id.
std::atomic<std::uint64_t> g_nextPictureUid{1};

// Maps progress t in 0..1 to eased progress, with 0 and 1 kept in place. At t = 0.25, In gives
// 0.0625, Out 0.4375, InOut 0.125 and Linear 0.25.
double ease(TweenKey::Ease e, double t) {
    switch (e) {
    case TweenKey::Ease::In:
        return t * t;
    case TweenKey::Ease::Out:
        return 1 - (1 - t) * (1 - t);
    case TweenKey::Ease::InOut:
        return t < 0.5 ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case TweenKey::Ease::Linear:
        break;
    }
    return t;
}

// The value of one property at a frame: held before the first key that sets it and
// after the last, interpolated in between.
template <typename Has, typename Get>
bool tweenValue(const std::vector<TweenKey>& keys, int frame, Has has, Get get, double& out) {
    const TweenKey* before = nullptr;
    const TweenKey* after = nullptr;
    for (const TweenKey& k : keys) {
        if (!has(k)) continue;
        if (k.frame <= frame)
            before = &k;
        else if (!after)
            after = &k;
    }
    if (!before && !after) return false;
    if (!before)
        out = get(*after);
    else if (!after || before->frame == frame)
        out = get(*before);
    else {
        // The earlier key's ease shapes the whole stretch, and the divisor is positive because
        // after lies beyond frame. With x 0 at frame 1 and x 100 at frame 11, frame 6 gives t =
        // 0.5: Linear yields 50, In 25.
        const double t =
            ease(before->ease, double(frame - before->frame) / double(after->frame - before->frame));
        out = get(*before) + (get(*after) - get(*before)) * t;
    }
    return true;
}

} // namespace

Picture::Picture() : uid_(g_nextPictureUid++) {}

// Children may outlive this picture when someone else shares them, so their back pointers are
// cleared, but only where they still point here.
Picture::~Picture() {
    for (ChildSlot& s : children_)
        if (s.pic && s.pic->parent_ == this) s.pic->parent_ = nullptr;
}

void Picture::logLine(const std::string& line) {
    if (hasServices() && services().log) services().log->write(line);
}

// --- timeline

int Picture::totalFrames() const {
    return frames_;
}

// When several labels share a frame, the first in list order wins.
std::string Picture::currentLabel() const {
    for (const auto& l : labels_)
        if (l.second == frame_) return l.first;
    return std::string();
}

std::optional<int> Picture::frameOf(const std::string& label) const {
    for (const auto& l : labels_)
        if (l.first == label) return l.second;
    return std::nullopt;
}

void Picture::setTimeline(int totalFrames, std::vector<std::pair<std::string, int>> labels) {
    // At least one frame must remain, because enterFrame clamps to 1..frames_ and std::clamp needs
    // a non-empty range.
    frames_ = std::max(1, totalFrames);
    labels_ = std::move(labels);
    if (frame_ > frames_) enterFrame(frames_);
}

// Tweens are applied even if the frame stays the same, so a jump to the current frame overwrites
// positions, scales or alpha that code has set on tweened children.
void Picture::enterFrame(int frame) {
    assign(frame_, std::clamp(frame, 1, frames_));
    applyFrame();
}

void Picture::gotoAndStop(int frame) {
    // An out-of-range frame is only logged here; enterFrame then clamps it, so frame 12 of 10
    // lands on 10.
    if (frame < 1 || frame > frames_)
        logLine("Picture->gotoAndStop: frame " + std::to_string(frame) + " out of 1.." +
                std::to_string(frames_) + " in '" + symbol_ + "' (" + name_ + ")");
    // Cleared before entering the frame, because tweenFrame substitutes a still frame only while
    // the picture plays.
    playing_ = false;
    enterFrame(frame);
}

void Picture::gotoAndStop(const std::string& label) {
    if (auto f = frameOf(label)) {
        gotoAndStop(*f);
        return;
    }
    logLine("Picture->gotoAndStop: no label '" + label + "' in '" + symbol_ + "' (" + name_ + ")");
}

void Picture::gotoAndPlay(int frame) {
    if (frame < 1 || frame > frames_)
        logLine("Picture->gotoAndPlay: frame " + std::to_string(frame) + " out of 1.." +
                std::to_string(frames_) + " in '" + symbol_ + "' (" + name_ + ")");
    // Set before standingFrame is asked, since that answers 0 for a picture that is not playing. A
    // positive answer replaces the requested frame.
    playing_ = true;
    const int still = standingFrame();
    enterFrame(still > 0 ? still : frame);
}

void Picture::gotoAndPlay(const std::string& label) {
    if (auto f = frameOf(label)) {
        gotoAndPlay(*f);
        return;
    }
    logLine("Picture->gotoAndPlay: no label '" + label + "' in '" + symbol_ + "' (" + name_ + ")");
}

void Picture::play() {
    playing_ = true;
}
void Picture::stop() {
    playing_ = false;
}

void Picture::setOnFrame(std::function<void(int, int)> cb) {
    if (cb)
        onFrame_ = std::make_shared<std::function<void(int, int)>>(std::move(cb));
    else
        onFrame_.reset();
}

int Picture::standingFrame() const {
    if (!reducedMotion_ || !playing_ || !def_ || def_->reduced == SymbolDef::Reduced::Plays) return 0;
    // A definition with still spans gets 0 here, so its timeline keeps running and tweenFrame
    // holds the look of its children instead.
    return def_->stillSpans.empty() ? def_->stillFrame : 0;
}

// With a span of first 5, last 9 and shown 7, frames 5 to 9 all take the tween values of frame 7,
// while frame_ itself advances as usual.
int Picture::tweenFrame() const {
    if (reducedMotion_ && playing_ && def_)
        for (const SymbolDef::StillSpan& span : def_->stillSpans)
            if (frame_ >= span.first && frame_ <= span.last) return span.shown;
    return frame_;
}

void Picture::tick() {
    if (!playing_) return;
    if (const int still = standingFrame(); still > 0) {
        // A stilled decoration or highlight: no frame change, so no onFrame and no stop.
        if (frame_ != still) enterFrame(still);
        return;
    }
    const int next = frame_ >= frames_ ? 1 : frame_ + 1;
    enterFrame(next);
    // Checked before the callback, so on a stop frame the callback already finds playing off and
    // may start it again.
    if (std::find(stops_.begin(), stops_.end(), frame_) != stops_.end()) playing_ = false;
    if (onFrame_) {
        auto keep = onFrame_; // the callback may replace or clear itself
        (*keep)(frame_, frames_);
    }
}

void Picture::applyFrame() {
    const int at = tweenFrame();
    for (ChildSlot& s : children_) {
        if (!s.tween || s.tween->empty() || !s.pic) continue;
        // Presence follows the real frame, while the values below come from the possibly
        // substituted one.
        if (!presentOn(s, frame_)) continue;
        Picture& c = *s.pic;
        const auto& k = *s.tween;
        double v;
        if (tweenValue(
                k, at, [](const TweenKey& t) { return t.hasX; }, [](const TweenKey& t) { return t.x; }, v))
            c.assign(c.x_, v);
        if (tweenValue(
                k, at, [](const TweenKey& t) { return t.hasY; }, [](const TweenKey& t) { return t.y; }, v))
            c.assign(c.y_, v);
        if (tweenValue(
                k, at, [](const TweenKey& t) { return t.hasScaleX; },
                [](const TweenKey& t) { return t.scaleX; }, v))
            c.assign(c.sx_, v);
        if (tweenValue(
                k, at, [](const TweenKey& t) { return t.hasScaleY; },
                [](const TweenKey& t) { return t.scaleY; }, v))
            c.assign(c.sy_, v);
        if (tweenValue(
                k, at, [](const TweenKey& t) { return t.hasAlpha; },
                [](const TweenKey& t) { return t.alpha; }, v))
            c.assign(c.alpha_, v);
    }
}

// --- children

Picture* Picture::child(const std::string& name) const {
    for (const ChildSlot& s : children_)
        if (s.pic && s.pic->name_ == name && presentOn(s, frame_)) return s.pic.get();
    return nullptr;
}

// Descends one level per name, testing presence against each parent's own current frame. Only the
// first match at a level is followed, so a second sibling of the same name is not tried if the
// rest of the path fails.
Picture* Picture::find(const std::string& path) const {
    std::string_view rest(path);
    const Picture* at = this;
    while (at) {
        const std::size_t dot = rest.find('.');
        const std::string_view head = rest.substr(0, dot);
        const Picture* next = nullptr;
        for (const ChildSlot& s : at->children_)
            if (s.pic && s.pic->name_ == head && at->presentOn(s, at->frame_)) {
                next = s.pic.get();
                break;
            }
        // Ends on a missing name, or on the last segment, which has no dot after it.
        if (!next || dot == std::string_view::npos) return const_cast<Picture*>(next);
        rest.remove_prefix(dot + 1);
        at = next;
    }
    return nullptr;
}

Picture* Picture::part(const std::string& name) const {
    Picture* p = name.find('.') == std::string::npos ? child(name) : find(name);
    if (!p)
        logLine("Picture->part: no '" + name + "' in '" + symbol_ + "' (" + name_ + ") on frame " +
                std::to_string(frame_));
    return p;
}

std::size_t Picture::numChildren() const {
    std::size_t n = 0;
    for (const ChildSlot& s : children_)
        if (presentOn(s, frame_)) ++n;
    return n;
}

Picture* Picture::childAt(std::size_t depth) const {
    for (const ChildSlot& s : children_)
        if (presentOn(s, frame_)) {
            if (depth == 0) return s.pic.get();
            --depth;
        }
    return nullptr;
}

void Picture::addChild(PicturePtr child) {
    addFrameChild(std::move(child), 1, 0);
}

void Picture::addChildAt(PicturePtr child, std::size_t depth) {
    if (!child || child.get() == this) return;
    // Detached first: removeChild clears parent_, so the new parent must be set afterwards. Under
    // the same parent, this also means depth is counted without the child.
    if (child->parent_) child->parent_->removeChild(child.get());
    child->parent_ = this;
    // depth counts the children present on the current frame
    std::size_t pos = children_.size();
    // Finds the slot of the child now at that depth. With A present, B absent and C present, depth
    // 1 inserts just before C, and depth 2 or more appends.
    std::size_t seen = 0;
    for (std::size_t i = 0; i < children_.size(); ++i)
        if (presentOn(children_[i], frame_)) {
            if (seen == depth) {
                pos = i;
                break;
            }
            ++seen;
        }
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(pos), ChildSlot{std::move(child), 1, 0});
    changed();
}

// Ignores null and the picture itself. A child that already has a parent is moved, and the
// by-value pointer keeps it alive between the two lists.
void Picture::addFrameChild(PicturePtr child, int firstFrame, int lastFrame) {
    if (!child || child.get() == this) return;
    if (child->parent_) child->parent_->removeChild(child.get());
    child->parent_ = this;
    children_.push_back(ChildSlot{std::move(child), firstFrame, lastFrame});
    changed();
}

void Picture::removeChild(Picture* child) {
    for (auto it = children_.begin(); it != children_.end(); ++it)
        if (it->pic.get() == child) {
            PicturePtr keep = std::move(it->pic); // destroyed after the list is consistent
            children_.erase(it);
            keep->parent_ = nullptr;
            changed();
            return;
        }
}

void Picture::removeAllChildren() {
    std::vector<ChildSlot> old;
    // The list is emptied before any child is released, so a destructor that runs as a result
    // finds no half-cleared list here.
    old.swap(children_);
    if (!old.empty()) changed();
    for (ChildSlot& s : old)
        if (s.pic) s.pic->parent_ = nullptr;
}

void Picture::setChildDepth(Picture* child, std::size_t depth) {
    for (auto it = children_.begin(); it != children_.end(); ++it)
        if (it->pic.get() == child) {
            // The whole slot moves, so the frame range and tween link survive the reordering. It
            // is taken out first, so depth counts only the other present children.
            ChildSlot slot = std::move(*it);
            children_.erase(it);
            std::size_t pos = children_.size();
            std::size_t seen = 0;
            for (std::size_t i = 0; i < children_.size(); ++i)
                if (presentOn(children_[i], frame_)) {
                    if (seen == depth) {
                        pos = i;
                        break;
                    }
                    ++seen;
                }
            children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(pos), std::move(slot));
            changed();
            return;
        }
}

void Picture::bringToFront(Picture* child) {
    for (auto it = children_.begin(); it != children_.end(); ++it)
        if (it->pic.get() == child) {
            ChildSlot slot = std::move(*it);
            children_.erase(it);
            children_.push_back(std::move(slot));
            changed();
            return;
        }
}

// A picture counts as inside itself.
bool Picture::isInside(const Picture* ancestor) const {
    for (const Picture* p = this; p; p = p->parent_)
        if (p == ancestor) return true;
    return false;
}

// --- geometry and content

void Picture::setClip(double cx, double cy, double cw, double ch) {
    assign(hasClip_, true);
    assign(clipX_, cx);
    assign(clipY_, cy);
    assign(clipW_, cw);
    assign(clipH_, ch);
}

void Picture::setText(std::string t) {
    if (!isText_) isText_ = true;
    if (t == text_) return;
    text_ = std::move(t);
    ++textVersion_;
    changed();
}

void Picture::setTextStyle(const TextStyle& style) {
    isText_ = true;
    textStyle_ = style;
    // Counted on every call, even with an equal style, unlike the text and colour setters, which
    // return early when nothing differs.
    ++textVersion_;
    changed();
}

void Picture::setTextColor(std::uint32_t rgba) {
    if (textStyle_.color == rgba) return;
    textStyle_.color = rgba;
    ++textVersion_;
    changed();
}

void Picture::setDrawing(std::shared_ptr<const SvgImage> img, double w, double h) {
    drawing_ = std::move(img);
    changed();
    if (drawing_) {
        // A width or height that is not positive falls back to the drawing's own. Passing a null
        // drawing leaves the previous natural size in place.
        naturalW_ = w > 0 ? w : drawing_->width();
        naturalH_ = h > 0 ? h : drawing_->height();
    }
}

// --- touch

void Picture::setOnPress(std::function<void()> cb) {
    // An empty function is stored as a null pointer, so hasTouchHandlers and the fire methods need
    // to test only the pointer.
    onPress_ = cb ? std::make_shared<std::function<void()>>(std::move(cb)) : nullptr;
}
void Picture::setOnTap(std::function<void()> cb) {
    onTap_ = cb ? std::make_shared<std::function<void()>>(std::move(cb)) : nullptr;
}
void Picture::setOnLeave(std::function<void()> cb) {
    onLeave_ = cb ? std::make_shared<std::function<void()>>(std::move(cb)) : nullptr;
}
void Picture::firePress() {
    // The local copy keeps the function alive while it runs, even if it replaces or clears its own
    // handler.
    if (auto h = onPress_) (*h)();
}
void Picture::fireTap() {
    if (auto h = onTap_) (*h)();
}
void Picture::fireLeave() {
    if (auto h = onLeave_) (*h)();
}

void Picture::setMotion(double dx, double dy, std::int64_t atMs, std::int64_t periodMs) {
    // Ends this picture's glide only; the shared motionUntil_ stays, as other pictures may still
    // be moving.
    if (periodMs <= 0 || (dx == 0 && dy == 0)) {
        motionDx_ = motionDy_ = 0;
        motionPeriod_ = 0;
        return;
    }
    motionDx_ = dx;
    motionDy_ = dy;
    motionStart_ = atMs;
    motionPeriod_ = periodMs;
    // Only ever extended here: with one glide ending at 1040, another that starts at 1000 for 20
    // ms leaves it at 1040.
    motionUntil_ = std::max(motionUntil_, atMs + periodMs);
}

} // namespace tav
