#pragma once
// The figures of the session over the page (key T in the lobby and the settings, or
// the lobby's session button): time played, games, staked, won and the net result;
// and the reminder shown every so often while playing (the reality check): the time
// played and the net result, until the player dismisses it.

#include "ui/Overlay.h"

#include <cstdint>
#include <string>

namespace tav {

class SessionFigures;

class SessionPanel final : public Overlay {
public:
    // The figures as they stand at nowMs (the loop's clock); denomination: terminal
    // units per credit.
    SessionPanel(PageHost& host, const SessionFigures& figures, std::int64_t nowMs, int denomination);

    // "12", "12.5", "-40": terminal units as credits.
    static std::string creditsText(std::int64_t units, int denomination);
    // "+12 CREDITS", "-40 CREDITS", "0 CREDITS".
    static std::string netText(std::int64_t units, int denomination);
};

class RealityCheckPanel final : public Overlay {
public:
    RealityCheckPanel(PageHost& host, const SessionFigures& figures, std::int64_t nowMs, int denomination);
    Picture& continueButton() const { return *continue_; }

protected:
    bool keyPressed(const KeyPress& key) override;

private:
    PicturePtr continue_;
};

} // namespace tav
