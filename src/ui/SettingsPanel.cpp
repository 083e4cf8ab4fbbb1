/*
 * Builds one row of choices per player setting and keeps the rows in step with the settings
 * object. A choice copies the current values, alters one field and hands the whole copy to set().
 * In the other direction, the subscription runs showSettings(), which puts the stored values back
 * on the rows. The limit and reminder rows work with positions in the PlayerSettings arrays, so
 * their values are translated both ways; the volume rows use the choice number as the value
 * itself.
 */
#include "ui/SettingsPanel.h"

#include "ui/GameSettings.h"
#include "ui/PageHost.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace tav {

namespace {

constexpr double kSettingsRowHeight = 34;
constexpr double kLabelWidth = 196;

// Turns a stored value into its position among the choices: with {0, 10, 25}, 25 gives 2. A value
// that is not among them gives 0, so the row falls back to its first choice.
template <std::size_t N> int indexOf(const std::array<int, N>& choices, int value) {
    auto it = std::find(choices.begin(), choices.end(), value);
    return it == choices.end() ? 0 : static_cast<int>(it - choices.begin());
}

// The texts keep the order of the choices, so a row's choice number is also the index into the
// array. A 0 shows the none text without the unit: {0, 30} with "OFF" and " MIN" gives "OFF" and
// "30 MIN".
template <std::size_t N>
std::vector<std::string> optionTexts(const std::array<int, N>& choices, const char* none,
                                     const char* unit = "") {
    std::vector<std::string> texts;
    texts.reserve(N);
    for (int v : choices) texts.push_back(v == 0 ? std::string(none) : std::to_string(v) + unit);
    return texts;
}

} // namespace

SettingsPanel::SettingsPanel(PageHost& host, GameSettings& settings)
    : Overlay(host, "SETTINGS", 600, 440), settings_(settings),
      rows_(contentWidth(), kSettingsRowHeight, kLabelWidth) {
    picture().setName("settings_mc");
    using S = PlayerSettings;
    // Wraps a setter of one field into a row's callback. It starts from the values held when the
    // choice is made, not from those the panel opened with, so other fields changed meanwhile are
    // kept.
    auto change = [this](auto apply) {
        return [this, apply](int choice) {
            PlayerSettings next = settings_.values();
            apply(next, choice);
            settings_.set(next);
        };
    };
    const PlayerSettings& v = settings.values();
    // The rows must be added in the order of RowIndex, because showSettings() addresses them by
    // number.
    rows_.add(
        {"MUSIC VOLUME", {}, S::kVolumeSteps, v.musicVolume, change([](S& s, int c) { s.musicVolume = c; })});
    rows_.add({"EFFECTS VOLUME", {}, S::kVolumeSteps, v.effectsVolume, change([](S& s, int c) {
                   s.effectsVolume = c;
               })});
    rows_.add(
        {"SOUND (M)", {"ON", "MUTED"}, 0, v.muted ? 1 : 0, change([](S& s, int c) { s.muted = c == 1; })});
    rows_.add({"MOTION", {"FULL", "REDUCED"}, 0, v.reducedMotion ? 1 : 0, change([](S& s, int c) {
                   s.reducedMotion = c == 1;
               })});
    rows_.add({"AUTOPLAY SPINS", optionTexts(S::kSpinLimits, "NO LIMIT"), 0,
               indexOf(S::kSpinLimits, v.autoplaySpins),
               change([](S& s, int c) { s.autoplaySpins = S::kSpinLimits[static_cast<std::size_t>(c)]; })});
    rows_.add({"STOP ON LOSS OF", optionTexts(S::kLossLimits, "OFF"), 0,
               indexOf(S::kLossLimits, v.stopOnLoss),
               change([](S& s, int c) { s.stopOnLoss = S::kLossLimits[static_cast<std::size_t>(c)]; })});
    rows_.add({"STOP ON A WIN OVER", optionTexts(S::kWinLimits, "OFF"), 0,
               indexOf(S::kWinLimits, v.stopOnWin),
               change([](S& s, int c) { s.stopOnWin = S::kWinLimits[static_cast<std::size_t>(c)]; })});
    rows_.add({"STOP ON FREE GAMES", {"NO", "YES"}, 0, v.stopOnFreeGames ? 1 : 0, change([](S& s, int c) {
                   s.stopOnFreeGames = c == 1;
               })});
    rows_.add({"REMINDER EVERY", optionTexts(S::kRealityCheckMinutes, "OFF", " MIN"), 0,
               indexOf(S::kRealityCheckMinutes, v.realityCheckMinutes), change([](S& s, int c) {
                   s.realityCheckMinutes = S::kRealityCheckMinutes[static_cast<std::size_t>(c)];
               })});
    content().addChild(rows_.picturePtr());

    PicturePtr hint = makeText("CREDITS FOR LOSS AND WIN   \xc2\xb7   ARROWS MOVE AND CHANGE", textStyle(11),
                               contentWidth() - 190, 30);
    hint->setPosition(4, contentHeight() - 34);
    content().addChild(hint);
    // The constructor's parameter host hides the method of that name, hence this->.
    sessionButton_ = makeButton("SESSION (T)", 170, 32, [this] { this->host().openSession(); });
    sessionButton_->setName("session_btn");
    sessionButton_->setPosition(contentWidth() - 170, contentHeight() - 34);
    content().addChild(sessionButton_);

    settings_.subscribe(this, [this] { showSettings(); });
}

// The subscribed callback holds this panel's address, so it must not outlive the panel.
SettingsPanel::~SettingsPanel() {
    settings_.unsubscribe(this);
}

void SettingsPanel::showSettings() {
    const PlayerSettings& v = settings_.values();
    rows_.setChosen(kRowMusic, v.musicVolume);
    rows_.setChosen(kRowEffects, v.effectsVolume);
    rows_.setChosen(kRowSound, v.muted ? 1 : 0);
    rows_.setChosen(kRowMotion, v.reducedMotion ? 1 : 0);
    rows_.setChosen(kRowSpins, indexOf(PlayerSettings::kSpinLimits, v.autoplaySpins));
    rows_.setChosen(kRowLoss, indexOf(PlayerSettings::kLossLimits, v.stopOnLoss));
    rows_.setChosen(kRowWin, indexOf(PlayerSettings::kWinLimits, v.stopOnWin));
    rows_.setChosen(kRowFreeGames, v.stopOnFreeGames ? 1 : 0);
    rows_.setChosen(kRowReminder, indexOf(PlayerSettings::kRealityCheckMinutes, v.realityCheckMinutes));
}

// The rows see the key first; T and S are tried only when the rows leave it. False reports that
// the key was not used here.
bool SettingsPanel::keyPressed(const KeyPress& key) {
    if (rows_.keyPressed(key)) return true;
    if (key.isChar('t')) {
        host().openSession();
        return true;
    }
    if (key.isChar('s')) {
        close();
        return true;
    }
    return false;
}

} // namespace tav
