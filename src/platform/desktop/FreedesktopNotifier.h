#pragma once
// Notifications on the desktop's own notification service: the freedesktop
// interface org.freedesktop.Notifications on the session bus (GDBus). A
// notification shows a title and a text with an "Open" action; the service
// reports back which action was taken and when a notification was closed.
//
// FreedesktopNotifier is the plain client: it connects, posts and, inside
// run(), hands on the service's signals. Everything runs on the thread that
// created it (its own GLib main context). BackgroundNotifier gives the game a
// client on a thread of its own, so that posting never waits on the bus.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tav {

struct DesktopNotification {
    std::string title;
    std::string text;
    std::string actionLabel = "Open"; // the action's key is kOpenAction
};

class FreedesktopNotifier {
public:
    static constexpr const char* kService = "org.freedesktop.Notifications";
    static constexpr const char* kPath = "/org/freedesktop/Notifications";
    // The action key of "Open"; a click on the notification itself is the key "default".
    static constexpr const char* kOpenAction = "open";
    static constexpr const char* kDefaultAction = "default";

    // id and action key of an action the user took (kOpenAction or kDefaultAction).
    using ActionHandler = std::function<void(std::uint32_t id, const std::string& key)>;
    using ClosedHandler = std::function<void(std::uint32_t id)>;

    // Connects to the session bus and asks the notification service who it is.
    // Nothing, and error says why, when there is no bus or no service on it.
    static std::unique_ptr<FreedesktopNotifier> connect(std::string& error);
    ~FreedesktopNotifier();
    FreedesktopNotifier(const FreedesktopNotifier&) = delete;
    FreedesktopNotifier& operator=(const FreedesktopNotifier&) = delete;

    // The service's name and version, as it gave them.
    const std::string& serverName() const { return serverName_; }

    // Posts a notification; the id the service gave it, or nothing (error says why).
    std::optional<std::uint32_t> post(const DesktopNotification& n, std::string& error);
    // Asks the service to take a notification away.
    void close(std::uint32_t id);

    void setOnAction(ActionHandler h) { onAction_ = std::move(h); }
    void setOnClosed(ClosedHandler h) { onClosed_ = std::move(h); }

    // Hands on the service's signals until stop() or timeoutMs (negative: no limit).
    // Returns false when the bus connection is lost.
    bool run(std::int64_t timeoutMs);
    // Ends run() (from a handler, or from any thread).
    void stop();

private:
    struct Impl;
    explicit FreedesktopNotifier(std::unique_ptr<Impl> impl);
    static void onSignal(void* self, const char* member, void* parameters);

    std::unique_ptr<Impl> impl_;
    std::string serverName_;
    ActionHandler onAction_;
    ClosedHandler onClosed_;
};

// The game's client: a thread of its own connects at construction and posts
// what post() hands it, in order. Its reports (the connection's outcome for the
// log, an action taken) are made on that thread: the game passes them on to its
// loop. Without a notification service nothing is shown and nothing else changes.
class BackgroundNotifier {
public:
    // connected(true, server) or connected(false, why), once.
    using ConnectReport = std::function<void(bool ok, const std::string& detail)>;
    using ActionReport = std::function<void()>;

    BackgroundNotifier(ConnectReport onConnect, ActionReport onOpen);
    ~BackgroundNotifier();
    BackgroundNotifier(const BackgroundNotifier&) = delete;
    BackgroundNotifier& operator=(const BackgroundNotifier&) = delete;

    // Thread-safe, never waits on the bus.
    void post(DesktopNotification n);

private:
    void work();

    ConnectReport onConnect_;
    ActionReport onOpen_;
    std::mutex mutex_;
    std::vector<DesktopNotification> queue_;
    bool ending_ = false;
    FreedesktopNotifier* client_ = nullptr; // the worker's, while it runs
    std::thread thread_;
};

} // namespace tav
