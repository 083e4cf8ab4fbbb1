#pragma once
// The start-up on the headless platform with the real store in a temporary
// folder: recorded notifications, a headless screen, and a shell that records
// what it was built with and the bonus credits handed to it.

#include "HeadlessServices.h"

#include "app/AppShell.h"
#include "app/PropertiesHolder.h"
#include "app/TavrenneAndroid.h"
#include "display/ArtLibrary.h"
#include "display/Stage.h"
#include "platform/headless/HeadlessScreen.h"
#include "platform/headless/RecordedNotificationService.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tav::test {

struct RecordingShell final : AppShell {
    explicit RecordingShell(TavrenneAndroid::ShellArgs a) : args(std::move(a)) {}
    PicturePtr picture() override { return view; }
    void showNotificationResult(double chips) override { bonuses.push_back(chips); }

    TavrenneAndroid::ShellArgs args;
    PicturePtr view = std::make_shared<Picture>();
    std::vector<double> bonuses;
};

class StartupTestEnv {
public:
    StartupTestEnv() : env({.withStorageDir = true}) {
        env.services.notifications = &notifications;
        env.services.screen = &screen;
        env.services.artDir = TAVRENNE_DEFAULT_ART_DIR;
    }
    ~StartupTestEnv() { app.reset(); } // the run (in env) ends after the application

    void start() {
        app = std::make_unique<TavrenneAndroid>([this](TavrenneAndroid::ShellArgs args) {
            auto s = std::make_unique<RecordingShell>(std::move(args));
            shell = s.get();
            return s;
        });
    }
    // Lets every store completion arrive.
    void settle() { env.loop.advance(10); }

    // Writes a key through the store and waits for it (before the application starts).
    void storeValue(const std::string& name, const std::string& value) {
        PropertiesHolder::instance().setValue(name, value);
        settle();
    }
    std::optional<std::string> storedValue(const std::string& name) {
        std::optional<std::string> result;
        bool done = false;
        PropertiesHolder& store = PropertiesHolder::instance();
        store.subscribe(PropertiesEvent::READ_RESULT, &done, [&](const PropertiesEvent& e) {
            if (e.data.name != name) return;
            result = e.data.value;
            done = true;
        });
        store.getValue(name);
        settle();
        store.unsubscribe(PropertiesEvent::READ_RESULT, &done);
        return result;
    }

    HeadlessServices env;
    RecordedNotificationService notifications;
    HeadlessScreen screen{1280, 720};
    std::unique_ptr<TavrenneAndroid> app;
    RecordingShell* shell = nullptr;
};

} // namespace tav::test
