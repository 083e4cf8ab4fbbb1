#pragma once
// A framed picture of the art library: a node of the display tree with a
// timeline of frames (numbered from 1) and labels, instance-named children
// that may exist on some frames only, text, geometry, visibility and touch.
//
// Pictures are made by ArtLibrary::create(symbol). All playing pictures advance
// one frame per tick of the Stage's frame timer (Stage::kFrameRate a second).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tav {

class Picture;
using PicturePtr = std::shared_ptr<Picture>;

struct SymbolDef; // the art library's description of a symbol (display/SymbolDef.h)
struct TweenKey;  // a key of a layer's per-frame animation (display/SymbolDef.h)
class SvgImage;   // a parsed vector drawing (display/SvgImage.h)

// How a text field is drawn.
struct TextStyle {
    enum class Font { Sans, SansBold, Condensed, CondensedBold, Mono, MonoBold, Serif, SerifBold };
    enum class Align { Left, Center, Right };
    enum class VAlign { Top, Middle, Bottom };
    Font font = Font::Sans;
    double size = 20;                  // design pixels
    std::uint32_t color = 0xffffffffu; // 0xRRGGBBAA
    Align align = Align::Left;
    VAlign valign = VAlign::Middle;
    bool wrap = false; // break lines at the box width
    bool fit = true;   // shrink a line wider than the box
    // Fitted texts of one group (non-zero) under the same parent share one size: the smallest
    // that each of them needs, so a column of figures never mixes sizes.
    int fitGroup = 0;
    std::uint32_t shadowColor = 0; // 0xRRGGBBAA; alpha 0 = no shadow
    double shadowDx = 2, shadowDy = 2;
};

class Picture : public std::enable_shared_from_this<Picture> {
public:
    Picture(); // an empty container picture with one frame
    virtual ~Picture();
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    // --- identity
    const std::string& name() const { return name_; } // instance name
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& symbol() const { return symbol_; } // library symbol it was made from
    Picture* parent() const { return parent_; }

    // --- timeline
    int currentFrame() const { return frame_; }
    int totalFrames() const;
    std::string currentLabel() const; // label of the current frame, or ""
    std::optional<int> frameOf(const std::string& label) const;
    bool hasLabel(const std::string& label) const { return frameOf(label).has_value(); }
    void gotoAndStop(int frame);
    void gotoAndStop(const std::string& label); // unknown label: logged, nothing happens
    void gotoAndPlay(int frame);
    void gotoAndPlay(const std::string& label);
    void play();
    void stop();
    bool isPlaying() const { return playing_; }
    // Called after every frame change made by the timeline's own playing
    // (not by gotoAndStop), with the current and the total frame count.
    // A playing picture on its last frame wraps to frame 1.
    void setOnFrame(std::function<void(int current, int total)> cb);
    void clearOnFrame() { onFrame_.reset(); }
    // Advances one frame if playing; called by the Stage for every picture in the tree.
    void tick();
    // Frames on which playing halts by itself (the symbol's stops).
    void setStopFrames(std::vector<int> frames) { stops_ = std::move(frames); }
    // Makes this a timeline of n frames (at least 1) with these labels.
    void setTimeline(int totalFrames, std::vector<std::pair<std::string, int>> labels = {});
    // Reduced motion, for the whole run (the stage turns it off when it ends): a playing picture
    // of a symbol that the art library names as a decoration or a win highlight is held still
    // as its definition says (SymbolDef::reduced); every other picture plays as ever. Turned
    // off, the pictures still playing go on from where they stand.
    static void setReducedMotion(bool on) { reducedMotion_ = on; }
    static bool reducedMotion() { return reducedMotion_; }

    // --- children (stacking order: later children are drawn on top)
    // The child with this instance name that exists on the current frame, or nullptr.
    Picture* child(const std::string& name) const;
    // A descendant by a path of instance names joined by "." ("screen_mc.page_frame_mc").
    Picture* find(const std::string& path) const;
    // Like child(), but logs a missing name (the caller expects it to exist).
    Picture* part(const std::string& name) const;
    std::size_t numChildren() const;           // children present on the current frame
    Picture* childAt(std::size_t depth) const; // among those present, 0 = bottom
    void addChild(PicturePtr child);           // on top, on every frame
    void addChildAt(PicturePtr child, std::size_t depth);
    void removeChild(Picture* child);
    void removeAllChildren();
    void setChildDepth(Picture* child, std::size_t depth);
    void bringToFront(Picture* child);
    // Children present on this frame only exist between firstFrame and lastFrame (inclusive).
    void addFrameChild(PicturePtr child, int firstFrame, int lastFrame);

    // --- geometry, in the parent's coordinates (design pixels of the artwork)
    double x() const { return x_; }
    double y() const { return y_; }
    void setX(double v) { assign(x_, v); }
    void setY(double v) { assign(y_, v); }
    void setPosition(double px, double py) {
        assign(x_, px);
        assign(y_, py);
    }
    double scaleX() const { return sx_; }
    double scaleY() const { return sy_; }
    void setScale(double s) {
        assign(sx_, s);
        assign(sy_, s);
    }
    void setScaleX(double s) { assign(sx_, s); }
    void setScaleY(double s) { assign(sy_, s); }
    // Natural (unscaled) size of the artwork: the symbol's declared size.
    double naturalWidth() const { return naturalW_; }
    double naturalHeight() const { return naturalH_; }
    void setNaturalSize(double w, double h) {
        assign(naturalW_, w);
        assign(naturalH_, h);
    }
    // Scaled size; setting it changes the scale.
    double width() const { return naturalW_ * sx_; }
    double height() const { return naturalH_ * sy_; }
    void setWidth(double w) {
        if (naturalW_ > 0) assign(sx_, w / naturalW_);
    }
    void setHeight(double h) {
        if (naturalH_ > 0) assign(sy_, h / naturalH_);
    }
    // The point of the picture (its own coordinates) that sits at (x, y) and about which it scales.
    double pivotX() const { return pivotX_; }
    double pivotY() const { return pivotY_; }
    void setPivot(double px, double py) {
        assign(pivotX_, px);
        assign(pivotY_, py);
    }
    // Children are drawn and touched only inside this rectangle of the picture's own coordinates.
    void setClip(double cx, double cy, double cw, double ch);
    void clearClip() { assign(hasClip_, false); }
    bool hasClip() const { return hasClip_; }
    double alpha() const { return alpha_; }
    void setAlpha(double a) { assign(alpha_, a); }
    bool visible() const { return visible_; }
    void setVisible(bool v) { assign(visible_, v); }

    // --- text (a picture made as a text field holds one)
    bool isText() const { return isText_; }
    const std::string& text() const { return text_; }
    void setText(std::string t);
    // Makes this picture a text field with the style, in a box of its natural size.
    void setTextStyle(const TextStyle& style);
    const TextStyle& textStyle() const { return textStyle_; }
    void setTextColor(std::uint32_t rgba);
    // Bumped on every change of the text: the renderer re-renders only then.
    std::uint64_t textVersion() const { return textVersion_; }

    // --- touch
    // Handlers may be replaced or cleared (nullptr) from inside any handler.
    void setOnPress(std::function<void()> cb);
    void setOnTap(std::function<void()> cb);
    void setOnLeave(std::function<void()> cb);
    bool hasTouchHandlers() const { return onPress_ || onTap_ || onLeave_; }
    void firePress();
    void fireTap();
    void fireLeave();
    // A hand pointer over it (used by the window front end).
    bool buttonMode() const { return buttonMode_; }
    void setButtonMode(bool b) { buttonMode_ = b; }
    // When false, touches pass through it and its children.
    bool touchEnabled() const { return touchEnabled_; }
    void setTouchEnabled(bool b) { touchEnabled_ = b; }

    // The art library's definition behind this picture (nullptr for plain containers).
    const SymbolDef* def() const { return def_; }
    // The vector drawing this picture shows, if it is a drawing (nullptr otherwise).
    const SvgImage* drawing() const { return drawing_.get(); }
    void setDrawing(std::shared_ptr<const SvgImage> img, double w, double h);
    // Unique for the run: the renderer's cache key for this picture's text.
    std::uint64_t uid() const { return uid_; }
    // True when this picture or an ancestor of it is the given one.
    bool isInside(const Picture* ancestor) const;

    // Counts the changes to any picture of the run that can alter what is drawn (frames, children,
    // geometry, visibility, texts, drawings): a front end presents a frame only when it moved.
    static std::uint64_t changeCount() { return changes_; }
    // This picture's own changes (its children's are their own).
    std::uint64_t version() const { return version_; }

    // --- motion between logical steps, for a front end that draws faster than the game steps
    // The picture has just been moved by (dx, dy) in one step of periodMs that began at atMs (the
    // loop's time). A renderer told the time draws it that much behind its place, closing the
    // gap over the period, so the step is shown as a glide; told no time (headless runs,
    // screenshots) it draws the logical place. Neither counts as a change: the logical frame is
    // the same. A zero step ends the glide.
    void setMotion(double dx, double dy, std::int64_t atMs, std::int64_t periodMs);
    double motionX() const { return motionDx_; }
    double motionY() const { return motionDy_; }
    // The loop time at which the last glide of any picture of the run ends: while it is ahead, a
    // front end that interpolates draws every refresh. Back to 0 when a stage begins or ends.
    static std::int64_t motionUntil() { return motionUntil_; }

protected:
    friend class ArtLibrary;
    friend class Stage;
    friend class Renderer;
    friend class TreeDump;

    struct ChildSlot {
        PicturePtr pic;
        int firstFrame = 1;                           // exists from this frame ...
        int lastFrame = 0;                            // ... to this one; 0 = every frame
        const std::vector<TweenKey>* tween = nullptr; // per-frame values set on the child
    };
    bool presentOn(const ChildSlot& s, int frame) const {
        return s.lastFrame == 0 || (frame >= s.firstFrame && frame <= s.lastFrame);
    }

    std::string name_;
    std::string symbol_;
    Picture* parent_ = nullptr;
    const SymbolDef* def_ = nullptr;
    std::shared_ptr<const SymbolDef> defHold_; // keeps def_ (and its tweens) alive with the picture
    void applyFrame();                         // sets tweened children for the current frame
    void enterFrame(int frame);
    // Reduced motion: the frame this picture stands on instead of playing, or 0 when it plays.
    int standingFrame() const;
    // The frame whose tween values the children take: the current one, or in reduced motion a
    // highlight's shown frame for the span that the current frame is in.
    int tweenFrame() const;
    inline static bool reducedMotion_ = false;
    static void logLine(const std::string& line);
    // Pictures live on the game's one thread, so plain counters serve.
    inline static std::uint64_t changes_ = 0;
    std::uint64_t version_ = 0; // this picture's own changes
    inline static std::int64_t motionUntil_ = 0;
    double motionDx_ = 0, motionDy_ = 0;
    std::int64_t motionStart_ = 0, motionPeriod_ = 0;
    void changed() {
        ++version_;
        ++changes_;
    }
    template <class T> void assign(T& field, T value) {
        if (field == value) return;
        field = value;
        changed();
    }

    std::vector<ChildSlot> children_;
    std::vector<std::pair<std::string, int>> labels_;
    int frames_ = 1;
    int frame_ = 1;
    bool playing_ = false;
    std::vector<int> stops_;
    std::shared_ptr<std::function<void(int, int)>> onFrame_;
    double x_ = 0, y_ = 0, sx_ = 1, sy_ = 1, alpha_ = 1;
    double pivotX_ = 0, pivotY_ = 0;
    bool hasClip_ = false;
    double clipX_ = 0, clipY_ = 0, clipW_ = 0, clipH_ = 0;
    std::shared_ptr<const SvgImage> drawing_;
    TextStyle textStyle_;
    std::uint64_t uid_ = 0;
    double naturalW_ = 0, naturalH_ = 0;
    bool visible_ = true;
    bool isText_ = false;
    std::string text_;
    std::uint64_t textVersion_ = 0;
    using Handler = std::shared_ptr<std::function<void()>>;
    Handler onPress_, onTap_, onLeave_;
    bool buttonMode_ = false;
    bool touchEnabled_ = true;
};

} // namespace tav
