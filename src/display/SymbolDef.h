#pragma once
// The art library's description of a symbol, as read from its manifest.

#include "display/Picture.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tav {

class SvgImage;

// One key of a layer's per-frame animation; a property is set when its flag is.
struct TweenKey {
    enum class Ease { Linear, In, Out, InOut };
    int frame = 1;
    Ease ease = Ease::Linear; // shapes the stretch from this key to the next
    bool hasX = false, hasY = false, hasScaleX = false, hasScaleY = false, hasAlpha = false;
    double x = 0, y = 0, scaleX = 1, scaleY = 1, alpha = 1;
};

struct LayerDef {
    enum class Kind { Symbol, Drawing, Text };
    Kind kind = Kind::Drawing;
    std::string name;
    std::string symbol;                    // Kind::Symbol
    std::shared_ptr<const SvgImage> image; // Kind::Drawing
    double width = 0, height = 0;          // drawing size or text box size
    TextStyle style;                       // Kind::Text
    std::string text;
    double x = 0, y = 0, scaleX = 1, scaleY = 1, pivotX = 0, pivotY = 0, alpha = 1;
    bool visible = true;
    bool touch = true;
    int firstFrame = 1, lastFrame = 0; // lastFrame 0: every frame
    std::vector<TweenKey> tween;
};

struct SymbolDef {
    std::string name;
    std::string manifest; // the file it came from
    double width = 0, height = 0;
    int frames = 1;
    std::vector<std::pair<std::string, int>> labels;
    std::vector<int> stops;
    bool play = false;
    // What a playing picture of the symbol shows while the player asks for reduced motion, from
    // a manifest's "reducedMotion" table: it plays as ever; or, a decoration or a win highlight,
    // it stands on stillFrame; or, a highlight with spans, its timeline runs on as ever (its
    // stops, its onFrame and its frame number unchanged) while its layers take the values of a
    // span's shown frame on every frame of that span.
    enum class Reduced { Plays, Decoration, Highlight };
    struct StillSpan {
        int first = 1, last = 1, shown = 1;
    };
    Reduced reduced = Reduced::Plays;
    int stillFrame = 1;
    std::vector<StillSpan> stillSpans;
    bool hasClip = false;
    double clipX = 0, clipY = 0, clipW = 0, clipH = 0;
    std::vector<LayerDef> layers;
};

} // namespace tav
