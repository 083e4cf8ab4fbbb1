/*
 * Puts up to two marks on a page and opens the panel behind each, by tap or by key. Both ways pass
 * available(), which also decides whether the marks are visible, and end in show(). A closing
 * panel calls update() through onClosed, which brings the marks back if the page still allows
 * them.
 */
#include "ui/PageHelp.h"

namespace tav {

PageHelp::PageHelp(Picture& parent, double x, double y, MakePanel history, MakePanel help,
                   std::function<bool()> available)
    : history_(std::move(history)), help_(std::move(help)), available_(std::move(available)) {
    if (history_) {
        historyMark_ =
            Overlay::makeMark(Overlay::Mark::History, kMarkSize, lifetime_.wrap([this] { openHistory(); }));
        historyMark_->setPosition(x, y);
        parent.addChild(historyMark_);
        // With x = 10 the history mark stands at 10 and the help mark at 10 + 26 + 8 = 44; without
        // a history maker the help mark takes 10 itself.
        x += kMarkSize + kMarkGap;
    }
    if (help_) {
        helpMark_ = Overlay::makeMark(Overlay::Mark::Help, kMarkSize, lifetime_.wrap([this] { openHelp(); }));
        helpMark_->setPosition(x, y);
        parent.addChild(helpMark_);
    }
    update();
}

PageHelp::~PageHelp() = default;

bool PageHelp::available() const {
    if (panel_ && panel_->isOpen()) return false;
    return !available_ || available_();
}

void PageHelp::update() {
    const bool on = available();
    if (historyMark_) historyMark_->setVisible(on);
    if (helpMark_) helpMark_->setVisible(on);
}

void PageHelp::show(std::unique_ptr<Overlay> panel) {
    if (!panel) return;
    // A closed panel stays until the next one replaces it or the page goes: it is never
    // dropped from inside its own callback.
    panel_ = std::move(panel);
    panel_->onClosed = lifetime_.wrap([this] { update(); });
    panel_->open();
    // available() now sees the open panel, so the marks hide.
    update();
}

void PageHelp::openHistory() {
    if (history_ && available()) show(history_());
}

void PageHelp::openHelp() {
    if (help_ && available()) show(help_());
}

bool PageHelp::keyPressed(const KeyPress& key) {
    if (!available()) return false;
    if (history_ && key.isChar('h')) {
        openHistory();
        return true;
    }
    if (help_ && (key.is(KeyPress::Key::F1) || key.isChar('?'))) {
        openHelp();
        return true;
    }
    return false;
}

} // namespace tav
