/*
 * Turns a picture tree into a flat list of texture draws and plays that list into the backend.
 * collect() walks the tree through drawPicture(), where drawImage() and drawText() find or make
 * textures in the caches and push() records each draw with its clip; execute() then issues the
 * list. The drawn list is swapped into lastOps_, which renderChanges() compares with the next
 * frame to find the area to redraw. stats_.frames is the clock of every cache: entries are stamped
 * with it when used. sweep() runs only after execute(), because the recorded draws hold bare
 * texture ids that it may destroy.
 */
#include "display/Renderer.h"

#include "display/DrawingPreparer.h"
#include "display/SvgImage.h"

#include <algorithm>
#include <cmath>

namespace tav {

namespace {

constexpr std::uint64_t kSweepEvery = 120;     // frames between cache sweeps
constexpr std::uint64_t kTextKeepFrames = 120; // a text unseen this long is let go
// One MiB holds 512 x 512 pixels at 4 bytes each; drawingTexture() gives a larger buffer back
// after use.
constexpr std::size_t kKeptScratchBytes = 1u << 20;

// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
int px(double v) {
    return static_cast<int>(std::lround(v));
}

// Rectangles that merely touch do not overlap: {0,0,10,10} and {10,0,5,5} give x0 = x1 = 10, so
// width 0 and false. All inputs are read before out is written, so out may be a or b, as callers
// here rely on.
bool intersect(const RenderBackend::Rect& a, const RenderBackend::Rect& b, RenderBackend::Rect& out) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    out = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    return out.w > 0 && out.h > 0;
}

} // namespace

Renderer::Renderer(RenderBackend& backend) : backend_(backend) {
    clips_.reserve(16);
}

// clearCache() also calls the preparer, so one that is still set has to be alive here, as the
// backend does.
Renderer::~Renderer() {
    clearCache();
}

void Renderer::setPreparer(DrawingPreparer* preparer) {
    // The callback given to the old preparer captures this renderer, so it is withdrawn before the
    // pointer is replaced.
    if (preparer_) preparer_->setHeld(nullptr);
    preparer_ = preparer;
    // What is held as a texture already is not prepared again.
    if (preparer_)
        preparer_->setHeld([this](std::uint64_t image, int w, int h) { return holds(image, w, h); });
}

// Releases what an entry owns but leaves it in drawings_; the caller erases it afterwards, since
// key and e usually refer into that very entry.
void Renderer::forget(const DrawKey& key, const DrawEntry& e) {
    backend_.destroyTexture(e.tex);
    stats_.drawingBytes -= e.bytes;
    if (preparer_) preparer_->forget(key.image, key.w, key.h);
}

void Renderer::takePrepared(std::size_t maxBytes) {
    if (!preparer_) return;
    std::vector<DrawingPreparer::Prepared> ready;
    preparer_->takeReady(ready, maxBytes);
    for (DrawingPreparer::Prepared& p : ready) {
        const DrawKey key{p.image, p.w, p.h};
        // emplace() would keep the existing entry, and a texture made for this one would then
        // belong to nobody.
        if (drawings_.count(key)) continue;
        DrawEntry e;
        // A failed preparation is stored too, with texture 0 and no bytes, so that drawImage()
        // finds it and does not try the drawing again each frame.
        if (p.ok) e.tex = preparedTexture(p);
        if (e.tex) {
            e.bytes = static_cast<std::size_t>(p.w) * p.h * 4;
            stats_.drawingBytes += e.bytes;
        }
        // Stamped as used although not drawn yet, which keeps a sweep in this same frame from
        // dropping it before its first use.
        e.lastUsed = stats_.frames;
        ++stats_.prepared;
        drawings_.emplace(key, e);
    }
}

RenderBackend::Texture Renderer::preparedTexture(const DrawingPreparer::Prepared& p) {
    return p.drawing ? drawingTexture(*p.drawing, p.w, p.h) : backend_.createTexture(p.w, p.h, p.rgba.data());
}

RenderBackend::Texture Renderer::drawingTexture(const SvgImage& drawing, int w, int h) {
    // An engaged result is final even when it holds 0; only nullopt leads to rasterizing into
    // scratch_.
    if (const auto made = backend_.drawingTexture(drawing, w, h)) return *made;
    RenderBackend::Texture tex = 0;
    if (drawing.rasterize(w, h, scratch_)) tex = backend_.createTexture(w, h, scratch_.data());
    // The texture holds the pixels now; a large buffer is not kept for a next time that is rare.
    if (scratch_.capacity() > kKeptScratchBytes) std::vector<std::uint8_t>().swap(scratch_);
    return tex;
}

// Recorded draws are not touched, so this must not come between prepare() and drawPrepared(): ops_
// would still name the destroyed textures.
void Renderer::clearCache() {
    for (auto& [k, e] : drawings_) {
        backend_.destroyTexture(e.tex);
        if (preparer_) preparer_->forget(k.image, k.w, k.h);
    }
    drawings_.clear();
    texts_.clear();
    for (auto& [k, t] : textTextures_) backend_.destroyTexture(t->tex);
    textTextures_.clear();
    stats_.drawingBytes = 0;
    stats_.textBytes = 0;
}

void Renderer::render(const Picture& root, int viewportW, int viewportH, double scale) {
    prepare(root, viewportW, viewportH, scale);
    drawPrepared();
}

void Renderer::prepare(const Picture& root, int viewportW, int viewportH, double scale) {
    // Preparing again before drawing simply replaces the waiting list. lastOps_ is left alone, so
    // it keeps describing what the output shows.
    collect(root, viewportW, viewportH, scale);
    prepared_ = true;
}

void Renderer::drawPrepared() {
    if (!prepared_) return;
    // After the swap below ops_ holds the previous frame's list, so a second call must not get as
    // far as execute().
    prepared_ = false;
    execute(nullptr);
    // Swapping instead of copying lets both vectors keep their capacity from frame to frame.
    ops_.swap(lastOps_);
    lastW_ = viewW_;
    lastH_ = viewH_;
    if (stats_.frames % kSweepEvery == 0 || stats_.drawingBytes > budget_) sweep();
}

RenderBackend::Rect Renderer::renderChanges(const Picture& root, int viewportW, int viewportH, double scale,
                                            const std::function<void(const RenderBackend::Rect&)>& clear) {
    collect(root, viewportW, viewportH, scale);
    // collect() has just overwritten any list that prepare() left waiting, so drawPrepared() must
    // have nothing to draw.
    prepared_ = false;
    RenderBackend::Rect damage{};
    // The last size starts at -1 x -1, which makes the first frame take this branch and be drawn
    // whole.
    if (viewportW != lastW_ || viewportH != lastH_) {
        damage = {0, 0, viewportW, viewportH};
    } else {
        // The bounds start inside out, so the first covered rectangle sets them and, if none is
        // covered, x1 > x0 fails and damage stays empty.
        int x0 = viewportW, y0 = viewportH, x1 = 0, y1 = 0;
        auto cover = [&](const DrawOp& op) {
            RenderBackend::Rect r = op.dst;
            // A draw that its clip hides completely has no pixels on the output and adds nothing.
            if (op.clip.w > 0 && !intersect(r, op.clip, r)) return;
            x0 = std::min(x0, r.x);
            y0 = std::min(y0, r.y);
            x1 = std::max(x1, r.x + r.w);
            y1 = std::max(y1, r.y + r.h);
        };
        // Draws are compared by position in the list. Both the old and the new rectangle count: a
        // 20 x 20 draw moving from x 10 to x 15 gives x 10 to 35, width 25. A draw removed early
        // shifts the later ones, so they count as changed too; the area grows but still covers
        // every difference.
        const std::size_t n = std::min(ops_.size(), lastOps_.size());
        for (std::size_t i = 0; i < n; ++i)
            if (!(ops_[i] == lastOps_[i])) {
                cover(ops_[i]);
                cover(lastOps_[i]);
            }
        for (std::size_t i = n; i < ops_.size(); ++i) cover(ops_[i]);
        for (std::size_t i = n; i < lastOps_.size(); ++i) cover(lastOps_[i]);
        x0 = std::max(x0, 0);
        y0 = std::max(y0, 0);
        x1 = std::min(x1, viewportW);
        y1 = std::min(y1, viewportH);
        if (x1 > x0 && y1 > y0) damage = {x0, y0, x1 - x0, y1 - y0};
    }
    if (damage.w > 0 && damage.h > 0) {
        // The clearing comes first, as execute() then redraws everything that touches the area,
        // unchanged draws included, in list order.
        clear(damage);
        execute(&damage);
    }
    ops_.swap(lastOps_);
    lastW_ = viewportW;
    lastH_ = viewportH;
    if (stats_.frames % kSweepEvery == 0 || stats_.drawingBytes > budget_) sweep();
    return damage;
}

void Renderer::collect(const Picture& root, int viewportW, int viewportH, double scale) {
    // Counted up before anything else, since every cache entry touched below is stamped with this
    // number.
    ++stats_.frames;
    stats_.draws = 0;
    stats_.waiting = 0;
    stats_.frameBytes = 0;
    // A few uploads a frame, so that no frame pays for many at once; a drawing the frame needs
    // is taken whatever this leaves.
    if (frameAdoptBytes_ > 0) takePrepared(frameAdoptBytes_);
    viewW_ = viewportW;
    viewH_ = viewportH;
    clips_.clear();
    ops_.clear();
    const Picture& r = root;
    // Xf maps a picture's own coordinates to device pixels, with tx, ty where its (0, 0) lands.
    // With scale 2, x 100, pivot 10 and sx 0.5, tx is 2 * (100 - 5) = 190, and the pivot lands at
    // 190 + 10 * 1 = 200, which is 2 * 100. The root is placed without any motion offset.
    drawPicture(r,
                Xf{scale * (r.x_ - r.pivotX_ * r.sx_), scale * (r.y_ - r.pivotY_ * r.sy_), scale * r.sx_,
                   scale * r.sy_},
                1.0);
}

void Renderer::push(RenderBackend::Texture tex, std::uint64_t content, const RenderBackend::Rect& dst,
                    std::uint8_t alpha, bool flipX, bool flipY) {
    DrawOp op;
    op.tex = tex;
    op.content = content;
    op.dst = dst;
    // The clip is copied because clips_ is unwound before execute() runs. The top of the stack is
    // already cut to the outer clips and never empty, so width 0 can mean no clip.
    if (!clips_.empty()) op.clip = clips_.back();
    op.alpha = alpha;
    op.flipX = flipX;
    op.flipY = flipY;
    ops_.push_back(op);
}

void Renderer::execute(const RenderBackend::Rect* limit) {
    // The same clip is set once for a run of draws that share it.
    RenderBackend::Rect current{};
    bool clipped = false;
    // Brings the backend to the state that clipped = false assumes, whatever clip was set before.
    backend_.setClip(nullptr);
    for (const DrawOp& op : ops_) {
        RenderBackend::Rect clip = op.clip;
        bool hasClip = clip.w > 0;
        if (limit) {
            if (hasClip) {
                // With a limit, each draw is confined to the limit and its own clip together, and
                // one that falls outside is skipped without a backend call.
                if (!intersect(clip, *limit, clip)) continue;
            } else {
                clip = *limit;
                hasClip = true;
            }
            RenderBackend::Rect dummy;
            if (!intersect(op.dst, clip, dummy)) continue;
        }
        if (hasClip != clipped || (hasClip && (clip.x != current.x || clip.y != current.y ||
                                               clip.w != current.w || clip.h != current.h))) {
            backend_.setClip(hasClip ? &clip : nullptr);
            current = clip;
            clipped = hasClip;
        }
        backend_.draw(op.tex, op.dst, op.alpha, op.flipX, op.flipY);
        ++stats_.draws;
    }
    if (clipped) backend_.setClip(nullptr);
}

void Renderer::drawPicture(const Picture& p, const Xf& xf, double alpha) {
    if (!p.visible_) return;
    alpha *= p.alpha_;
    // Below half a step of 255 the opacity would round to 0, as 0.001 * 255 = 0.255 does. The
    // children are skipped as well, since they inherit this opacity and scale.
    if (alpha <= 0.5 / 255 || xf.sx == 0 || xf.sy == 0) return;
    if (p.drawing_)
        drawImage(p, xf, alpha);
    else if (p.isText_)
        drawText(p, xf, alpha);
    if (p.children_.empty()) return;

    bool pushed = false;
    // The clip limits the children only: the picture's own image or text was pushed before it,
    // which also puts that content beneath them.
    if (p.hasClip_) {
        double x0 = xf.tx + xf.sx * p.clipX_, x1 = xf.tx + xf.sx * (p.clipX_ + p.clipW_);
        double y0 = xf.ty + xf.sy * p.clipY_, y1 = xf.ty + xf.sy * (p.clipY_ + p.clipH_);
        // A negative scale swaps the edges.
        if (x0 > x1) std::swap(x0, x1);
        if (y0 > y1) std::swap(y0, y1);
        // The width is the difference of rounded edges, so clips that share an edge meet without
        // gap or overlap: 0.4 to 10.6 becomes 0 to 11.
        RenderBackend::Rect c{px(x0), px(y0), px(x1) - px(x0), px(y1) - px(y0)};
        // Returning here needs no pop, as nothing has been pushed yet.
        if (!clips_.empty() && !intersect(c, clips_.back(), c)) return;
        if (c.w <= 0 || c.h <= 0) return;
        clips_.push_back(c);
        pushed = true;
    }
    for (const auto& s : p.children_) {
        if (!s.pic || !p.presentOn(s, p.frame_)) continue;
        const Picture& c = *s.pic;
        double cx = c.x_, cy = c.y_;
        if (motionTime_ && c.motionPeriod_ > 0) {
            // Still on its way from where the last step began.
            const double done =
                std::clamp(static_cast<double>(*motionTime_ - c.motionStart_) / c.motionPeriod_, 0.0, 1.0);
            // The logical place is the end of the glide, so the part still to go is taken off: 25
            // ms into a period of 100 with a dx of 40, the picture is drawn 0.75 * 40 = 30 before
            // it. Times outside the period are clamped to its ends.
            cx -= (1 - done) * c.motionDx_;
            cy -= (1 - done) * c.motionDy_;
        }
        drawPicture(c,
                    Xf{xf.tx + xf.sx * (cx - c.pivotX_ * c.sx_), xf.ty + xf.sy * (cy - c.pivotY_ * c.sy_),
                       xf.sx * c.sx_, xf.sy * c.sy_},
                    alpha);
    }
    if (pushed) clips_.pop_back();
}

void Renderer::drawImage(const Picture& p, const Xf& xf, double alpha) {
    const double wd = p.naturalW_ * xf.sx, hd = p.naturalH_ * xf.sy;
    const int w = px(std::abs(wd)), h = px(std::abs(hd));
    if (w <= 0 || h <= 0) return;
    // A mirrored picture extends to the left of its origin: tx 100 and wd -40 give x 60 and w 40,
    // with flipX set when pushed.
    const int x = px(std::min(xf.tx, xf.tx + wd)), y = px(std::min(xf.ty, xf.ty + hd));
    if (x >= viewW_ || y >= viewH_ || x + w <= 0 || y + h <= 0) return; // off screen
    if (!clips_.empty()) {
        RenderBackend::Rect dummy;
        // Tested before the cache lookup, so that a drawing hidden by the clip costs no texture.
        if (!intersect(RenderBackend::Rect{x, y, w, h}, clips_.back(), dummy)) return;
    }
    const DrawKey key{p.drawing_->uid(), w, h};
    auto it = drawings_.find(key);
    if (nearestInMotion_) {
        // Drawn in the frame before, but at other sizes only: on its way between sizes (an
        // animation may show each of its steps in a picture of its own).
        DrawnAt& at = drawnAt_[key.image];
        // The lists turn over once a frame, at the first draw of this image. If the image was not
        // drawn in the frame just before, its old sizes say nothing about motion and are dropped.
        if (at.frame != stats_.frames) {
            at.before.swap(at.now);
            at.now.clear();
            if (at.frame + 1 != stats_.frames) at.before.clear();
            at.frame = stats_.frames;
        }
        const std::pair<int, int> size{w, h};
        // Drawn at 100 x 100 and then at 104 x 104, it counts as moving, and the 100 texture is
        // 4/104 off, near enough to be stretched. If the next frame asks for 104 again, that size
        // is in before, so it gets a texture of its own.
        const bool moving =
            !at.before.empty() && std::find(at.before.begin(), at.before.end(), size) == at.before.end();
        if (std::find(at.now.begin(), at.now.end(), size) == at.now.end()) at.now.push_back(size);
        if (it == drawings_.end() && moving) it = nearestHeld(key.image, w, h);
    }
    if (it == drawings_.end()) {
        // Not ready yet (still decoding): drawn in a later frame, never kept as a failure.
        if (!p.drawing_->ready()) {
            ++stats_.waiting;
            return;
        }
        DrawEntry e;
        DrawingPreparer::Prepared ready;
        // What the preparer hands over is used even when it failed; rasterizing here is only for a
        // drawing it does not supply.
        if (preparer_ && preparer_->takeNow(key.image, w, h, ready)) {
            if (ready.ok) e.tex = preparedTexture(ready);
            ++stats_.prepared;
        } else {
            e.tex = drawingTexture(*p.drawing_, w, h);
            ++stats_.rasterized;
        }
        if (e.tex) {
            e.bytes = static_cast<std::size_t>(w) * h * 4;
            stats_.drawingBytes += e.bytes;
        }
        // A drawing that gave no texture is kept with 0, so later frames find it and stop at the
        // test below.
        it = drawings_.emplace(key, e).first;
    }
    // Tested before the stamp below, so drawing the same texture again in this frame does not add
    // its bytes twice.
    if (it->second.lastUsed != stats_.frames) stats_.frameBytes += it->second.bytes;
    it->second.lastUsed = stats_.frames;
    if (!it->second.tex) return;
    // The shift leaves drawings an even content number. When a stretched near size gives way to
    // the exact one, content stays the same, and the different tex is what makes renderChanges()
    // see it.
    push(it->second.tex, p.drawing_->uid() << 1, RenderBackend::Rect{x, y, w, h},
         static_cast<std::uint8_t>(std::lround(alpha * 255)), wd < 0, hd < 0);
}

void Renderer::drawText(const Picture& p, const Xf& xf, double alpha) {
    const TextStyle& st = p.textStyle_;
    // Text is never mirrored: a negative scale only moves its box. The font size follows the
    // vertical scale, the box width the horizontal one.
    const double sx = std::abs(xf.sx), sy = std::abs(xf.sy);
    const int size = px(st.size * sy);
    const int boxW = px(p.naturalW_ * sx), boxH = px(p.naturalH_ * sy);
    if (size <= 0) return;
    const double bx = std::min(xf.tx, xf.tx + p.naturalW_ * xf.sx),
                 by = std::min(xf.ty, xf.ty + p.naturalH_ * xf.sy);
    if (bx >= viewW_ || by >= viewH_) return;
    // A grouped text takes the group's size, found before its own entry is touched.
    const bool grouped = st.fitGroup != 0 && st.fit && !st.wrap && boxW > 0 && p.parent_;
    const int shared = grouped ? groupSize(p, sx, sy, size, boxW) : size;
    TextEntry& e = texts_[p.uid_];
    e.lastUsed = stats_.frames;
    // A grouped text can need another size because a sibling changed, with its own version, size
    // and box as before, so the shared size is compared too. The box height is absent because it
    // only affects placement, worked out each frame.
    if (e.version != p.textVersion_ || e.pixelSize != size || e.boxW != boxW ||
        (grouped && e.renderSize != shared)) {
        e.text.reset();
        e.shadow.reset();
        e.version = p.textVersion_;
        e.pixelSize = size;
        e.boxW = boxW;
        e.renderSize = shared;
        if (!p.text_.empty()) {
            // At least 1, because 0 tells the backend not to wrap.
            const int wrap = st.wrap ? std::max(1, boxW) : 0;
            int renderSize = shared;
            e.text = textTexture(st.font, renderSize, st.color, p.text_, wrap, st.align);
            if (e.text->tex && st.fit && !st.wrap && boxW > 0 && e.text->w > boxW) {
                // Too wide for its box: render again at the size that fits, crisp.
                renderSize = std::max(1, static_cast<int>(std::floor(double(size) * boxW / e.text->w)));
                e.text = textTexture(st.font, renderSize, st.color, p.text_, wrap, st.align);
            }
            // The low byte is the shadow's opacity. The shadow is rendered at the final size, so
            // that it matches the text.
            if (e.text->tex && (st.shadowColor & 0xff) != 0)
                e.shadow = textTexture(st.font, renderSize, st.shadowColor, p.text_, wrap, st.align);
        }
    }
    if (!e.text || !e.text->tex) return;
    TextTexture& t = *e.text;
    t.lastUsed = stats_.frames;
    double x = bx, y = by;
    // A text larger than its box gets a negative offset: centred, 140 in a box of 100 starts 20 to
    // the left and overhangs both sides equally.
    if (st.align == TextStyle::Align::Center)
        x += (boxW - t.w) / 2.0;
    else if (st.align == TextStyle::Align::Right)
        x += boxW - t.w;
    if (st.valign == TextStyle::VAlign::Middle)
        y += (boxH - t.h) / 2.0;
    else if (st.valign == TextStyle::VAlign::Bottom)
        y += boxH - t.h;
    const auto a = static_cast<std::uint8_t>(std::lround(alpha * 255));
    // A text's content: its picture and the version it was rendered at (odd, apart from drawings).
    const std::uint64_t content =
        ((p.uid_ * 0x9e3779b97f4a7c15ull) ^ e.version ^ (static_cast<std::uint64_t>(e.renderSize) << 48)) | 1;
    // Pushed before the text, so it lies beneath. Flipping bit 1 gives the shadow a content number
    // of its own that is still odd.
    if (e.shadow && e.shadow->tex) {
        e.shadow->lastUsed = stats_.frames;
        push(
            e.shadow->tex, content ^ 2,
            RenderBackend::Rect{px(x + st.shadowDx * sx), px(y + st.shadowDy * sy), e.shadow->w, e.shadow->h},
            a, false, false);
    }
    push(t.tex, content, RenderBackend::Rect{px(x), px(y), t.w, t.h}, a, false, false);
}

Renderer::TextRef Renderer::textTexture(TextStyle::Font font, int size, std::uint32_t rgba,
                                        const std::string& text, int wrap, TextStyle::Align align) {
    TextKey key{text, rgba, size, wrap, font, align};
    auto it = textTextures_.find(key);
    if (it == textTextures_.end()) {
        auto t = std::make_shared<TextTexture>();
        // A text that renders to nothing is kept as well, with texture 0 and no bytes, so it is
        // not rendered again while its entry lasts.
        t->tex = backend_.renderText(font, size, rgba, text, wrap, align, t->w, t->h);
        ++stats_.textsRendered;
        t->bytes = t->tex ? static_cast<std::size_t>(t->w) * static_cast<std::size_t>(t->h) * 4 : 0;
        stats_.textBytes += t->bytes;
        it = textTextures_.emplace(std::move(key), std::move(t)).first;
    }
    it->second->lastUsed = stats_.frames;
    return it->second;
}

// Remembers its result in the fit fields of the picture's entry, apart from those drawText()
// compares, so measuring a sibling does not disturb what that sibling has rendered.
int Renderer::fittedSize(const Picture& p, int size, int boxW) {
    TextEntry& e = texts_[p.uid_];
    e.lastUsed = stats_.frames;
    if (e.fitVersion != p.textVersion_ || e.fitPixelSize != size || e.fitBoxW != boxW) {
        e.fitVersion = p.textVersion_;
        e.fitPixelSize = size;
        e.fitBoxW = boxW;
        e.fitSize = size;
        if (!p.text_.empty()) {
            // Measured by rendering it: the texture is kept, and drawn when the text fits.
            const int w =
                textTexture(p.textStyle_.font, size, p.textStyle_.color, p.text_, 0, p.textStyle_.align)->w;
            // A text 300 wide at size 30 in a box of 200 gets floor(30 * 200 / 300) = 20.
            if (w > boxW) e.fitSize = std::max(1, static_cast<int>(std::floor(double(size) * boxW / w)));
        }
    }
    return e.fitSize;
}

int Renderer::groupSize(const Picture& p, double sx, double sy, int size, int boxW) {
    int shared = fittedSize(p, size, boxW);
    const Picture& parent = *p.parent_;
    for (const auto& s : parent.children_) {
        const Picture* c = s.pic.get();
        // Only siblings that are shown in the parent's current frame have a say; a hidden long
        // text does not shrink the others.
        if (!c || c == &p || !c->isText_ || !c->visible_ || !parent.presentOn(s, parent.frame_)) continue;
        const TextStyle& cs = c->textStyle_;
        if (cs.fitGroup != p.textStyle_.fitGroup || !cs.fit || cs.wrap) continue;
        const int cSize = px(cs.size * sy), cBox = px(c->naturalW_ * sx);
        if (cSize <= 0 || cBox <= 0) continue;
        // Members of other sizes share the same share of their own size.
        const int fit = fittedSize(*c, cSize, cBox);
        // For a text of size 20 and a sibling of size 40 that fits at 30, the sibling allows
        // floor(20 * 30 / 40) = 15. The smallest such value wins.
        shared = std::min(shared, static_cast<int>(std::floor(double(size) * fit / cSize)));
    }
    return std::max(1, shared);
}

void Renderer::sweepTexts() {
    // What pictures still show stays; of the rest the most recently used are kept within the
    // budget, for the pages that show them again.
    std::size_t kept = 0;
    std::vector<std::pair<std::uint64_t, const TextKey*>> loose;
    for (const auto& [key, t] : textTextures_) {
        // The map holds one reference itself, so a higher count means some entry in texts_ still
        // uses the texture.
        if (t.use_count() > 1) continue;
        kept += t->bytes;
        loose.emplace_back(t->lastUsed, &key);
    }
    if (kept <= kKeptTextBytes) return;
    std::sort(loose.begin(), loose.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // The key pointers stay valid through the loop: erasing from an unordered_map invalidates only
    // the erased element, and its key is not used again.
    for (const auto& [lastUsed, key] : loose) {
        if (kept <= kKeptTextBytes) break;
        auto it = textTextures_.find(*key);
        kept -= it->second->bytes;
        stats_.textBytes -= it->second->bytes;
        backend_.destroyTexture(it->second->tex);
        textTextures_.erase(it);
    }
}

Renderer::DrawMap::iterator Renderer::nearestHeld(std::uint64_t image, int w, int h) {
    auto best = drawings_.end();
    double bestOff = kNearSize;
    for (auto it = drawings_.begin(); it != drawings_.end(); ++it) {
        if (it->first.image != image || !it->second.tex) continue;
        // The worse of the two relative differences counts: for 200 x 100 wanted, a held 190 x 90
        // is max(0.05, 0.10) = 0.10 off. Both sizes are above 0, which drawImage() has checked.
        const double off = std::max(std::abs(it->first.w - w) / static_cast<double>(w),
                                    std::abs(it->first.h - h) / static_cast<double>(h));
        if (off <= bestOff) {
            bestOff = off;
            best = it;
        }
    }
    return best;
}

void Renderer::sweep() {
    const std::uint64_t now = stats_.frames;
    for (auto it = drawnAt_.begin(); it != drawnAt_.end();) {
        if (now - it->second.frame > kTextKeepFrames)
            it = drawnAt_.erase(it);
        else
            ++it;
    }
    // This has to come before sweepTexts(): dropping an entry releases its text and shadow, and
    // only then can they count as unused there.
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (now - it->second.lastUsed > kTextKeepFrames)
            it = texts_.erase(it);
        else
            ++it;
    }
    sweepTexts();
    // Drawings stay across page visits while they fit the budget; over it, the least recently
    // used sizes that were not drawn this frame are let go.
    while (stats_.drawingBytes > budget_) {
        auto oldest = drawings_.end();
        for (auto it = drawings_.begin(); it != drawings_.end(); ++it)
            if (it->second.lastUsed < now &&
                (oldest == drawings_.end() || it->second.lastUsed < oldest->second.lastUsed))
                oldest = it;
        // Everything left was used in this frame. The cache then stays over budget, and the next
        // drawn frame sweeps again.
        if (oldest == drawings_.end()) break;
        // Before the erase, as both arguments refer into the entry; it also lowers drawingBytes,
        // which ends the loop.
        forget(oldest->first, oldest->second);
        drawings_.erase(oldest);
    }
}

} // namespace tav
