#pragma once
// The slot page's double-up panel: the picture <word>Gamble in gamble_layer_mc with the
// card, the red and black choice marks, the two amounts and the six history icons. It
// slides in from the right edge by 20 ms ticks and shows the guesses that the page has
// decided; the page keeps the status, the sounds, the blocks and the money.

#include "display/Picture.h"
#include "platform/LifetimeGuard.h"

#include <array>
#include <functional>
#include <string>

namespace tav {

class InputInterface;
class IntervalsHolder;

class DoubleUpPanel {
public:
    // Where the layer waits, off the right edge of the game screen.
    static constexpr double kLayerOffX = 640;
    using Icons = std::array<int, 6>;

    // layer: gamble_layer_mc (nullptr when the layout lacks it: the panel is then built
    // but not shown); panelSymbol: the library picture of the panel.
    DoubleUpPanel(Picture* layer, std::string panelSymbol);
    DoubleUpPanel(const DoubleUpPanel&) = delete;
    DoubleUpPanel& operator=(const DoubleUpPanel&) = delete;
    ~DoubleUpPanel() = default;

    // Entry: the layer waits off the edge.
    void park();
    // Builds the panel (card at its back and hidden, no choice mark, the win and twice it,
    // red_btn and black_btn sending redControl and blackControl, the history) and slides it
    // in over `ticks` ticks under the repeating timer `timerName`. On the tick after the
    // last move the timer stops, the card shows and arrived() runs.
    void open(int paid, const Icons& icons, InputInterface& input, int redControl, int blackControl,
              IntervalsHolder& timers, std::string timerName, int ticks, std::function<void()> arrived);
    // A guess of colour 0 (red) or 1 (black) is under way: the card hides, the mark shows.
    void showChoice(int colour);
    // The guess's card (0-3) face up, the amounts for the new win and the history.
    void showResult(int card, int paid, const Icons& icons);
    // Another guess follows: the marks hide, the card turns to its back and plays it.
    void readyForNextGuess();
    // Takes the panel out of the layer.
    void close();

    Picture* panel() const { return panel_.get(); }
    double layerX() const { return layer_ ? layer_->x() : 0.0; }

private:
    void slideTick();
    void showIcons(const Icons& icons);
    Picture* part(const char* name) const;

    Picture* layer_;
    std::string panelSymbol_;
    PicturePtr panel_;
    IntervalsHolder* timers_ = nullptr;
    std::string timerName_;
    int tick_ = 0;
    int ticks_ = 0;
    std::function<void()> arrived_;
    LifetimeGuard lifetime_;
};

} // namespace tav
