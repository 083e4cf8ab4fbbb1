#pragma once
// A framed picture of the art library: a node of the display tree with a
// timeline of frames (numbered from 1) and labels, instance-named children
// that may exist on some frames only, text, geometry, visibility and touch.
//
// Pictures are made by ArtLibrary::create(symbol). All playing pictures advance
// one frame per tick of the Stage's frame timer (Stage::kFrameRate a second).

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tav {

class Picture;
using PicturePtr = std::shared_ptr<Picture>;

struct SymbolDef;  // the art library's description of a symbol (display/ArtLibrary.h)

class Picture : public std::enable_shared_from_this<Picture> {
public:
    Picture();  // an empty container picture with one frame
    virtual ~Picture();
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    // --- identity
    const std::string& name() const { return name_; }  // instance name
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& symbol() const { return symbol_; }  // library symbol it was made from
    Picture* parent() const { return parent_; }

    // --- timeline
    int currentFrame() const { return frame_; }
    int totalFrames() const;
    std::string currentLabel() const;                // label of the current frame, or ""
    std::optional<int> frameOf(const std::string& label) const;
    bool hasLabel(const std::string& label) const { return frameOf(label).has_value(); }
    void gotoAndStop(int frame);
    void gotoAndStop(const std::string& label);      // unknown label: logged, nothing happens
    void gotoAndPlay(int frame);
    void gotoAndPlay(const std::string& label);
    void play();
    void stop();
    bool isPlaying() const { return playing_; }
    // Called after every frame change made by the timeline's own playing
    // (not by gotoAndStop), with the current and the total frame count.
    // A playing picture on its last frame wraps to frame 1.
    void setOnFrame(std::function<void(int current, int total)> cb) { onFrame_ = std::move(cb); }
    void clearOnFrame() { onFrame_ = nullptr; }
    // Advances one frame if playing; called by the Stage for every picture in the tree.
    void tick();

    // --- children (stacking order: later children are drawn on top)
    // The child with this instance name that exists on the current frame, or nullptr.
    Picture* child(const std::string& name) const;
    // A descendant by a path of instance names joined by "." ("screen_mc.page_frame_mc").
    Picture* find(const std::string& path) const;
    // Like child(), but logs a missing name (the caller expects it to exist).
    Picture* part(const std::string& name) const;
    std::size_t numChildren() const;                 // children present on the current frame
    Picture* childAt(std::size_t depth) const;       // among those present, 0 = bottom
    void addChild(PicturePtr child);                 // on top, on every frame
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
    void setX(double v) { x_ = v; }
    void setY(double v) { y_ = v; }
    void setPosition(double px, double py) { x_ = px; y_ = py; }
    double scaleX() const { return sx_; }
    double scaleY() const { return sy_; }
    void setScale(double s) { sx_ = sy_ = s; }
    void setScaleX(double s) { sx_ = s; }
    void setScaleY(double s) { sy_ = s; }
    // Natural (unscaled) size of the artwork: the symbol's declared size.
    double naturalWidth() const { return naturalW_; }
    double naturalHeight() const { return naturalH_; }
    void setNaturalSize(double w, double h) { naturalW_ = w; naturalH_ = h; }
    // Scaled size; setting it changes the scale.
    double width() const { return naturalW_ * sx_; }
    double height() const { return naturalH_ * sy_; }
    void setWidth(double w) { if (naturalW_ > 0) sx_ = w / naturalW_; }
    void setHeight(double h) { if (naturalH_ > 0) sy_ = h / naturalH_; }
    double alpha() const { return alpha_; }
    void setAlpha(double a) { alpha_ = a; }
    bool visible() const { return visible_; }
    void setVisible(bool v) { visible_ = v; }

    // --- text (a picture made as a text field holds one)
    bool isText() const { return isText_; }
    const std::string& text() const { return text_; }
    void setText(std::string t);
    // Bumped on every change of the text: the renderer re-renders only then.
    std::uint64_t textVersion() const { return textVersion_; }

    // --- touch
    void setOnPress(std::function<void()> cb) { onPress_ = std::move(cb); }
    void setOnTap(std::function<void()> cb) { onTap_ = std::move(cb); }
    void setOnLeave(std::function<void()> cb) { onLeave_ = std::move(cb); }
    bool hasTouchHandlers() const { return onPress_ || onTap_ || onLeave_; }
    void firePress() { if (onPress_) onPress_(); }
    void fireTap() { if (onTap_) onTap_(); }
    void fireLeave() { if (onLeave_) onLeave_(); }
    // A hand pointer over it (used by the window front end).
    bool buttonMode() const { return buttonMode_; }
    void setButtonMode(bool b) { buttonMode_ = b; }
    // When false, touches pass through it and its children.
    bool touchEnabled() const { return touchEnabled_; }
    void setTouchEnabled(bool b) { touchEnabled_ = b; }

    // The art library's definition behind this picture (nullptr for plain containers).
    const SymbolDef* def() const { return def_; }

protected:
    friend class ArtLibrary;
    friend class Stage;
    friend class Renderer;

    struct ChildSlot {
        PicturePtr pic;
        int firstFrame = 1;   // exists from this frame ...
        int lastFrame = 0;    // ... to this one; 0 = every frame
    };
    bool presentOn(const ChildSlot& s, int frame) const {
        return s.lastFrame == 0 || (frame >= s.firstFrame && frame <= s.lastFrame);
    }

    std::string name_;
    std::string symbol_;
    Picture* parent_ = nullptr;
    const SymbolDef* def_ = nullptr;
    std::vector<ChildSlot> children_;
    std::vector<std::pair<std::string, int>> labels_;
    int frames_ = 1;
    int frame_ = 1;
    bool playing_ = false;
    std::function<void(int, int)> onFrame_;
    double x_ = 0, y_ = 0, sx_ = 1, sy_ = 1, alpha_ = 1;
    double naturalW_ = 0, naturalH_ = 0;
    bool visible_ = true;
    bool isText_ = false;
    std::string text_;
    std::uint64_t textVersion_ = 0;
    std::function<void()> onPress_, onTap_, onLeave_;
    bool buttonMode_ = false;
    bool touchEnabled_ = true;
};

} // namespace tav
