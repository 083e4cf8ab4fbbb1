/*
 * Turns button presses into control indexes and passes them to the current page's listener. A
 * press records its time, the tap that ends it measures how long it was held, and ctrlInput()
 * checks the blocks and the mask before the listener runs. The mask, the named blocks and the
 * master switch together decide which buttons are live. The methods that change them end in
 * updateCtrlBtns(), which redraws the buttons and drops a press being timed.
 */
#include "ui/InputInterface.h"

#include "platform/Clock.h"
#include "platform/Services.h"
#include "state/Log.h"

namespace tav {

namespace {

std::string maskText(const std::array<bool, InputInterface::kMaskSize>& mask) {
    std::string s;
    s.reserve(2 * mask.size());
    for (std::size_t i = 0; i < mask.size(); ++i) {
        if (i) s += ',';
        s += mask[i] ? '1' : '0';
    }
    return s;
}

} // namespace

void InputInterface::log(const std::string& message) {
    Log::write("InputInterface->" + message);
}

InputInterface::InputInterface(std::vector<PicturePtr> buttons, double stickTimeMs)
    : ctrlBtns_(std::move(buttons)), ctrlBtnStickTime_(stickTimeMs) {
    log("InputInterface(stickTime = " + std::to_string(static_cast<long long>(stickTimeMs)) + ")");
    for (std::size_t i = 0; i < ctrlBtns_.size(); ++i) {
        Picture* btn = ctrlBtns_[i].get();
        if (!btn) continue;
        // Frames count from 1, so button 0 shows frame 1. indexOf() reads this frame back, so the
        // label's frame decides which index the button sends.
        if (Picture* label = btn->part("text_mc")) label->gotoAndStop(static_cast<int>(i) + 1);
        btn->setOnPress([this, btn] { onBtnPress(indexOf(btn)); });
        btn->setOnTap([this, btn] { onBtnTap(indexOf(btn)); });
        btn->setOnLeave([this, btn] { onBtnLeave(indexOf(btn)); });
    }
    // The mask is already all off here; the call brings the pictures into the disabled look until
    // a page sets its mask.
    disableCtrlBtns();
}

int InputInterface::indexOf(const Picture* button) const {
    // The button's number is the frame that its label shows, less one.
    if (const Picture* label = button->child("text_mc")) return label->currentFrame() - 1;
    for (std::size_t i = 0; i < ctrlBtns_.size(); ++i)
        if (ctrlBtns_[i].get() == button) return static_cast<int>(i);
    return -1;
}

double InputInterface::now() const {
    return static_cast<double>(services().wallClock->unixMs());
}

void InputInterface::ctrlInput(int index) {
    log("ctrlInput(index = " + std::to_string(index) + ")");
    // The master switch is not asked here: disableButtons() holds back the buttons, while a direct
    // call of ctrlInput() still passes.
    if (isCtrlBlocked() || !maskOn(index)) return;
    log("ctrlInputListener(index = " + std::to_string(index) + ")");
    if (ctrlInputListener) {
        // A copy: the listener may replace itself while it runs.
        auto listener = ctrlInputListener;
        listener(index);
    }
}

void InputInterface::setCtrlBtnsEnabled(const std::vector<int>& mask) {
    // All 20 entries are rewritten on each call, and entries of the mask beyond the 20th are
    // ignored.
    for (int i = 0; i < kMaskSize; ++i)
        ctrlBtnsEnabled_[i] = static_cast<std::size_t>(i) < mask.size() && mask[i] != 0;
    log("setCtrlBtnsEnabled(mask = " + maskText(ctrlBtnsEnabled_) + ")");
    updateCtrlBtns();
}

void InputInterface::disableCtrlBtns() {
    ctrlBtnsEnabled_.fill(false);
    log("disableCtrlBtns()");
    updateCtrlBtns();
}

void InputInterface::enableButtons() {
    buttonsEnabled_ = true;
    log("enableButtons()");
    updateCtrlBtns();
}

void InputInterface::disableButtons() {
    buttonsEnabled_ = false;
    log("disableButtons()");
    updateCtrlBtns();
}

void InputInterface::setCtrlBlocking(const std::string& name, bool on) {
    log("setCtrlBlocking(name = " + name + ", value = " + (on ? "true" : "false") + ")");
    // Blocks are kept by name, not counted: switching the same name on twice is undone by
    // switching it off once, while different names must each be switched off.
    if (on)
        ctrlBlocking_[name] = true;
    else
        ctrlBlocking_.erase(name);
    // While blocked no button is live, so the refresh shows frame 1 on all of them.
    updateCtrlBtns();
}

void InputInterface::clearCtrlBlocking() {
    log("clearCtrlBlocking()");
    ctrlBlocking_.clear();
    updateCtrlBtns();
}

bool InputInterface::isCtrlBlocked() const {
    return !stopCtrlBlocking && !ctrlBlocking_.empty();
}

bool InputInterface::isLive(int i) const {
    // Either entry makes the button live. With only entry 12 on, button 2 can be pressed; a long
    // press sends 12, and a short one sends 2, which ctrlInput() drops.
    return !isCtrlBlocked() && (maskOn(i) || maskOn(i + kButtons)) && buttonsEnabled_;
}

void InputInterface::updateCtrlBtns() {
    // Forgetting the press means that a mask or block changed while a button is held cancels it:
    // the tap that follows finds -1 and sends nothing.
    ctrlBtnIndex_ = -1;
    ctrlBtnPressedTime_ = -1;
    for (std::size_t i = 0; i < ctrlBtns_.size(); ++i) {
        Picture* btn = ctrlBtns_[i].get();
        if (!btn) continue;
        const bool live = isLive(indexOf(btn));
        if (Picture* status = btn->child("status_mc"))
            status->gotoAndStop(live ? kFrameEnabled : kFrameDisabled);
        btn->setButtonMode(live);
    }
}

void InputInterface::onBtnPress(int i) {
    log("onBtnPress(index = " + std::to_string(i) + ")");
    if (i < 0 || i >= static_cast<int>(ctrlBtns_.size()) || !isLive(i)) return;
    if (ctrlBtnPressedTime_ != -1) {
        // A second button pressed while one is being timed: both come to nothing.
        ctrlBtnPressedTime_ = -1;
    } else {
        ctrlBtnIndex_ = i;
        ctrlBtnPressedTime_ = now();
    }
    if (Picture* status = ctrlBtns_[i]->child("status_mc")) status->gotoAndStop(kFramePressed);
}

void InputInterface::onBtnTap(int i) {
    log("onBtnTap(index = " + std::to_string(i) + ")");
    // Read before the refresh, which sets the time back to -1.
    const double t0 = ctrlBtnPressedTime_;
    updateCtrlBtns();
    if (i < 0 || i >= static_cast<int>(ctrlBtns_.size())) return;
    if (isCtrlBlocked() || !(maskOn(i) || maskOn(i + kButtons)) || !buttonsEnabled_ || t0 == -1) return;
    // With a stick time of 1000 ms, button 3 held for 1200 ms sends 13; held for exactly 1000 ms
    // it still sends 3.
    ctrlInput(now() - t0 > ctrlBtnStickTime_ ? i + kButtons : i);
}

void InputInterface::onBtnLeave(int i) {
    log("onBtnLeave(index = " + std::to_string(i) + ")");
    // The refresh drops the timed press, so a pointer that leaves the button and is released
    // elsewhere sends nothing.
    updateCtrlBtns();
}

} // namespace tav
