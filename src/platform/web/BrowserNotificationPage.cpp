/*
 * Carries the notification service's requests to the page's TavrenneNotifications object and the
 * page's calls back to the service. Without that object, loading gives an empty text, saving and
 * showing report false, and the timer and attach requests do nothing. The two exported functions
 * at the end reach the service through one shared pointer, which attach() sets.
 */
#include "platform/web/BrowserNotificationPage.h"

#include <emscripten.h>

namespace {

// Not owned: attach(nullptr) has to come before the service is destroyed, or the page's next call
// would use a dead object.
tav::WebNotifications* g_service = nullptr;

// clang-format off
EM_JS(int, tav_notify_load_size, (), {
    var n = globalThis.TavrenneNotifications;
    return n ? lengthBytesUTF8(n.load()) + 1 : 0;
});
// Does not check that the object exists, so call it only after tav_notify_load_size() returned
// more than 0.
EM_JS(void, tav_notify_load_into, (char* out, int size), {
    stringToUTF8(globalThis.TavrenneNotifications.load(), out, size);
});
EM_JS(int, tav_notify_save, (const char* json), {
    var n = globalThis.TavrenneNotifications;
    return n && n.save(UTF8ToString(json)) ? 1 : 0;
});
EM_JS(int, tav_notify_show, (int id, const char* title, const char* text, const char* action, const char* extra,
                             double atUnixMs), {
    var n = globalThis.TavrenneNotifications;
    return n && n.show(id, UTF8ToString(title), UTF8ToString(text), UTF8ToString(action),
                       JSON.parse(UTF8ToString(extra)), atUnixMs) ? 1 : 0;
});
EM_JS(void, tav_notify_wake_at, (double unixMs), {
    var n = globalThis.TavrenneNotifications;
    if (n) n.wakeAt(unixMs);
});
EM_JS(int, tav_notify_launch, (), {
    var n = globalThis.TavrenneNotifications;
    return n ? n.launchNotification() : 0;
});
EM_JS(void, tav_notify_attach, (int attached), {
    var n = globalThis.TavrenneNotifications;
    if (n) n.attach(!!attached);
});
// clang-format on

} // namespace

namespace tav {

std::string BrowserNotificationPage::loadSchedule() {
    const int size = tav_notify_load_size();
    // The size counts the terminating zero: "abc" gives 4, stringToUTF8 fills all four bytes, and
    // the resize to 3 drops the zero. A size of 1 is an empty text.
    if (size <= 1) return {};
    std::string text(static_cast<std::size_t>(size), '\0');
    tav_notify_load_into(text.data(), size);
    text.resize(static_cast<std::size_t>(size - 1));
    return text;
}

bool BrowserNotificationPage::saveSchedule(const std::string& json) {
    return tav_notify_save(json.c_str()) != 0;
}

bool BrowserNotificationPage::show(const NotificationFiring& firing) {
    return tav_notify_show(firing.id, firing.title.c_str(), firing.text.c_str(), firing.action.c_str(),
                           firing.extra.dump().c_str(), static_cast<double>(firing.atUnixMs)) != 0;
}

void BrowserNotificationPage::wakeAt(std::int64_t unixMs) {
    tav_notify_wake_at(static_cast<double>(unixMs));
}

std::optional<int> BrowserNotificationPage::launchNotification() {
    const int id = tav_notify_launch();
    return id > 0 ? std::optional<int>(id) : std::nullopt;
}

void BrowserNotificationPage::attach(WebNotifications* service) {
    // Set before the page is told, because the page may hand over earlier clicks during that call,
    // and they need the pointer.
    g_service = service;
    tav_notify_attach(service != nullptr ? 1 : 0);
}

} // namespace tav

extern "C" {

EMSCRIPTEN_KEEPALIVE void tavrenne_notifications_wake() {
    if (g_service) g_service->wake();
}

EMSCRIPTEN_KEEPALIVE void tavrenne_notification_opened(int id) {
    if (g_service) g_service->openedFrom(id);
}
}
