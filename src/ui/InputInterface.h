#pragma once
// The control input: turns the ten control buttons beside the game screen and
// the pages' own on-screen controls into one stream of control indexes for
// the current page. Indexes 0-9 are short presses of button 0-9, 10-19 long
// presses of the same buttons; a page accepts the indexes whose entries of
// its 20-entry enable mask are on. Named blocks hold back all input while a
// page runs work that must not be interrupted.

#include "display/Picture.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace tav {

class InputInterface {
public:
    static constexpr int kButtons = 10;
    static constexpr int kMaskSize = 2 * kButtons;
    // Frames of a button's status_mc.
    static constexpr int kFrameDisabled = 1;
    static constexpr int kFrameEnabled = 2;
    static constexpr int kFramePressed = 3;

    // buttons: the ten MainCtrlBtn pictures, button i at position i.
    // stickTimeMs: a press held longer than this is a long press.
    InputInterface(std::vector<PicturePtr> buttons, double stickTimeMs);
    InputInterface(const InputInterface&) = delete;
    InputInterface& operator=(const InputInterface&) = delete;
    ~InputInterface() = default;

    // The single entry of all input.
    void ctrlInput(int index);

    // A mask of up to 20 entries (0 off, anything else on); missing entries are off.
    void setCtrlBtnsEnabled(const std::vector<int>& mask);
    void disableCtrlBtns();
    // The master switch of the ten buttons.
    void enableButtons();
    void disableButtons();

    void setCtrlBlocking(const std::string& name, bool on);
    void clearCtrlBlocking();
    bool isCtrlBlocked() const;

    // The current page's receiver of control indexes.
    std::function<void(int)> ctrlInputListener;
    // While true, named blocks are disregarded (a slot game's autoplay).
    bool stopCtrlBlocking = false;

    // --- state, read-only
    const std::vector<PicturePtr>& ctrlBtns() const { return ctrlBtns_; }
    const std::array<bool, kMaskSize>& ctrlBtnsEnabled() const { return ctrlBtnsEnabled_; }
    double ctrlBtnStickTime() const { return ctrlBtnStickTime_; }
    const std::map<std::string, bool>& ctrlBlocking() const { return ctrlBlocking_; }
    int ctrlBtnIndex() const { return ctrlBtnIndex_; }
    double ctrlBtnPressedTime() const { return ctrlBtnPressedTime_; }
    bool buttonsEnabled() const { return buttonsEnabled_; }
    // Whether button i currently takes the pointer.
    bool isLive(int i) const;

    // The pointer events of a button (the buttons' press, tap and leave handlers
    // call these with the index that the button's label shows).
    void onBtnPress(int i);
    void onBtnTap(int i);
    void onBtnLeave(int i);

    // Refresh of every button's look; forgets any timed press.
    void updateCtrlBtns();

private:
    static void log(const std::string& message);
    int indexOf(const Picture* button) const;
    bool maskOn(int index) const { return index >= 0 && index < kMaskSize && ctrlBtnsEnabled_[index]; }
    double now() const;

    std::vector<PicturePtr> ctrlBtns_;
    std::array<bool, kMaskSize> ctrlBtnsEnabled_{};
    double ctrlBtnStickTime_;
    std::map<std::string, bool> ctrlBlocking_;
    int ctrlBtnIndex_ = -1;
    double ctrlBtnPressedTime_ = -1;
    bool buttonsEnabled_ = true;
};

} // namespace tav
