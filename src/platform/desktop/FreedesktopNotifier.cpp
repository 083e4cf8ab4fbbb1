/*
 * Posts desktop notifications over D-Bus and reports the actions invoked on them.
 * FreedesktopNotifier is the client: connect() opens a private connection, and its signals are
 * handled while run() iterates the context of the creating thread. BackgroundNotifier gives such a
 * client a thread of its own, where it is made, used and destroyed. Other threads reach it through
 * queue_ and through stop(), which wakes run(); mutex_ guards queue_, ending_ and client_.
 */
#include "platform/desktop/FreedesktopNotifier.h"

#include <gio/gio.h>

#include <atomic>

namespace tav {

namespace {

// The longest wait for a reply, in milliseconds: a service that hangs holds up the thread in
// post() for five seconds.
constexpr int kCallTimeoutMs = 5000;

// Takes over err and frees it, so the caller must not use it afterwards; the text is copied out
// first. The fallback serves when there is no error or it has no message.
std::string takeError(GError* err, const char* fallback) {
    std::string message = err && err->message ? err->message : fallback;
    if (err) g_error_free(err);
    return message;
}

} // namespace

struct FreedesktopNotifier::Impl {
    GDBusConnection* conn = nullptr;
    GMainContext* ctx = nullptr; // the creating thread's default context, referenced
    guint subscription = 0;
    // Atomic because stop() may come from another thread than run(). run() clears this flag again,
    // while lost stays set once the connection has closed.
    std::atomic<bool> stopRequested{false};
    std::atomic<bool> lost{false};

    Impl() = default;
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
    // Also runs for a client that connect() gave up halfway, hence the test of each member.
    ~Impl() {
        if (conn && subscription) g_dbus_connection_signal_unsubscribe(conn, subscription);
        if (conn) {
            g_dbus_connection_close_sync(conn, nullptr, nullptr);
            g_object_unref(conn);
        }
        if (ctx) g_main_context_unref(ctx);
    }
};

FreedesktopNotifier::FreedesktopNotifier(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

FreedesktopNotifier::~FreedesktopNotifier() = default;

std::unique_ptr<FreedesktopNotifier> FreedesktopNotifier::connect(std::string& error) {
    auto impl = std::make_unique<Impl>();
    // Takes the context that is the calling thread's default now, so a thread that wants its own
    // must push it before connect().
    impl->ctx = g_main_context_ref_thread_default();
    GError* err = nullptr;
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &err);
    if (!address) {
        error = "no session bus: " + takeError(err, "no address");
        return nullptr;
    }
    // A connection of its own: its signals come to this thread's context alone.
    impl->conn = g_dbus_connection_new_for_address_sync(
        address,
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &err);
    g_free(address);
    if (!impl->conn) {
        error = "no session bus: " + takeError(err, "cannot connect");
        return nullptr;
    }
    // With exit-on-close set, GLib would end the process when the bus closes the connection; here
    // the "closed" handler marks it as lost instead.
    g_dbus_connection_set_exit_on_close(impl->conn, FALSE);
    // Doubles as a probe: a bus without a working notification service fails here and not at the
    // first post().
    GVariant* info = g_dbus_connection_call_sync(impl->conn, kService, kPath, kService,
                                                 "GetServerInformation", nullptr, G_VARIANT_TYPE("(ssss)"),
                                                 G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr, &err);
    if (!info) {
        error = std::string("no notification service on the session bus: ") + takeError(err, "no answer");
        return nullptr;
    }
    const gchar *name = nullptr, *vendor = nullptr, *version = nullptr, *protocol = nullptr;
    // The & formats lend strings that belong to info, so serverName_ is built before info is
    // released.
    g_variant_get(info, "(&s&s&s&s)", &name, &vendor, &version, &protocol);
    std::unique_ptr<FreedesktopNotifier> n(new FreedesktopNotifier(std::move(impl)));
    n->serverName_ = std::string(name) + " " + version;
    g_variant_unref(info);

    // The callbacks keep the bare address of the notifier, which stays the same when the
    // unique_ptr is handed on. No signal name is given, so onSignal() sorts them out.
    n->impl_->subscription = g_dbus_connection_signal_subscribe(
        n->impl_->conn, kService, kService, nullptr, kPath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
        [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* member,
           GVariant* parameters, gpointer self) { FreedesktopNotifier::onSignal(self, member, parameters); },
        n.get(), nullptr);
    g_signal_connect(n->impl_->conn, "closed",
                     G_CALLBACK(+[](GDBusConnection*, gboolean, GError*, gpointer self) {
                         auto* me = static_cast<FreedesktopNotifier*>(self);
                         // Set before stop(), so that the run() it wakes returns false.
                         me->impl_->lost = true;
                         me->stop();
                     }),
                     n.get());
    return n;
}

void FreedesktopNotifier::onSignal(void* self, const char* member, void* parameters) {
    auto* me = static_cast<FreedesktopNotifier*>(self);
    auto* p = static_cast<GVariant*>(parameters);
    const std::string m = member ? member : "";
    // The type is checked first because g_variant_get() requires a value that matches its format.
    // The key is lent by p, so it is valid during the call.
    if (m == "ActionInvoked" && g_variant_is_of_type(p, G_VARIANT_TYPE("(us)"))) {
        guint32 id = 0;
        const gchar* key = nullptr;
        g_variant_get(p, "(u&s)", &id, &key);
        if (me->onAction_) me->onAction_(id, key ? key : "");
    } else if (m == "NotificationClosed" && g_variant_is_of_type(p, G_VARIANT_TYPE("(uu)"))) {
        guint32 id = 0, reason = 0;
        g_variant_get(p, "(uu)", &id, &reason);
        if (me->onClosed_) me->onClosed_(id);
    }
}

std::optional<std::uint32_t> FreedesktopNotifier::post(const DesktopNotification& n, std::string& error) {
    GVariantBuilder actions;
    g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
    // The list alternates keys and labels, so these four strings make two actions that share one
    // label.
    for (const char* s : {kDefaultAction, n.actionLabel.c_str(), kOpenAction, n.actionLabel.c_str()})
        g_variant_builder_add(&actions, "s", s);
    GVariantBuilder hints;
    g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&hints, "{sv}", "desktop-entry", g_variant_new_string("tavrenne"));
    GError* err = nullptr;
    // g_variant_new() uses up both builders, so they need no clearing. The 0 asks for a new
    // notification instead of replacing one, and the -1 leaves the display time to the service.
    GVariant* reply = g_dbus_connection_call_sync(
        impl_->conn, kService, kPath, kService, "Notify",
        g_variant_new("(susssasa{sv}i)", "Tavrenne", 0u, "tavrenne", n.title.c_str(), n.text.c_str(),
                      &actions, &hints, -1),
        G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr, &err);
    if (!reply) {
        error = "the notification service did not take the notification: " + takeError(err, "no answer");
        return std::nullopt;
    }
    guint32 id = 0;
    g_variant_get(reply, "(u)", &id);
    g_variant_unref(reply);
    return id;
}

void FreedesktopNotifier::close(std::uint32_t id) {
    g_dbus_connection_call(impl_->conn, kService, kPath, kService, "CloseNotification",
                           g_variant_new("(u)", id), nullptr, G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr,
                           nullptr, nullptr);
    // No reply is awaited, so the flush is what gets the message out before returning, even if the
    // context is not run again.
    g_dbus_connection_flush_sync(impl_->conn, nullptr, nullptr);
}

bool FreedesktopNotifier::run(std::int64_t timeoutMs) {
    GSource* timeout = nullptr;
    if (timeoutMs >= 0) {
        // A source attached to ctx by hand, since g_timeout_add() would use the global default
        // context, which run() need not be iterating. A negative timeout waits without limit.
        timeout = g_timeout_source_new(static_cast<guint>(timeoutMs));
        g_source_set_callback(
            timeout,
            [](gpointer self) -> gboolean {
                static_cast<FreedesktopNotifier*>(self)->stop();
                return G_SOURCE_REMOVE;
            },
            this, nullptr);
        g_source_attach(timeout, impl_->ctx);
    }
    while (!impl_->stopRequested && !impl_->lost) g_main_context_iteration(impl_->ctx, TRUE);
    // Cleared on the way out and not on entry, so a stop() made before run() still ends it at
    // once.
    impl_->stopRequested = false;
    if (timeout) {
        g_source_destroy(timeout);
        g_source_unref(timeout);
    }
    return !impl_->lost;
}

void FreedesktopNotifier::stop() {
    // The flag is set before the wake-up, so the iteration that returns finds it; without the
    // wake-up run() could stay blocked.
    impl_->stopRequested = true;
    g_main_context_wakeup(impl_->ctx);
}

BackgroundNotifier::BackgroundNotifier(ConnectReport onConnect, ActionReport onOpen)
    : onConnect_(std::move(onConnect)), onOpen_(std::move(onOpen)) {
    // Started in the body, when the members that work() uses have been initialised.
    thread_ = std::thread([this] { work(); });
}

BackgroundNotifier::~BackgroundNotifier() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ending_ = true;
        // While the worker is still connecting, client_ is null; it then finds ending_ at the top
        // of its loop. The join below waits for it in both cases.
        if (client_) client_->stop();
    }
    thread_.join();
}

void BackgroundNotifier::post(DesktopNotification n) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (ending_) return;
    // What is posted before the connection stands is kept and sent once it does.
    queue_.push_back(std::move(n));
    if (client_) client_->stop(); // run() returns and the worker posts it
}

void BackgroundNotifier::work() {
    GMainContext* ctx = g_main_context_new();
    // Pushed before connect(), which picks up the thread's default context, so signals arrive on
    // this thread.
    g_main_context_push_thread_default(ctx);
    std::string error;
    std::unique_ptr<FreedesktopNotifier> client = FreedesktopNotifier::connect(error);
    // Both reports are called on the worker thread and without the lock held.
    if (onConnect_) onConnect_(client != nullptr, client ? client->serverName() : error);
    if (client) {
        client->setOnAction([this](std::uint32_t, const std::string&) {
            if (onOpen_) onOpen_();
        });
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Published once the action handler is in place; from here other threads may call
            // stop() on the client.
            client_ = client.get();
        }
        for (;;) {
            std::vector<DesktopNotification> batch;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (ending_) break;
                batch.swap(queue_);
            }
            // Posted outside the lock, since each call may block for seconds while the game thread
            // adds to the queue. A failed post is dropped and the rest still go out.
            for (const DesktopNotification& n : batch) {
                std::string why;
                client->post(n, why);
            }
            bool more = false;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                // Looks again for what came in during the posting, so that it is sent without
                // entering run().
                more = !queue_.empty() || ending_;
            }
            if (!more && !client->run(-1)) break; // the bus went away
        }
        std::lock_guard<std::mutex> lock(mutex_);
        // Cleared under the lock before the client is destroyed, so no other thread can call
        // stop() on a dead object.
        client_ = nullptr;
    } else {
        std::lock_guard<std::mutex> lock(mutex_);
        ending_ = true; // nothing is taken from now on
        queue_.clear();
    }
    // Destroyed here, on the thread that made it and while its context is still the default.
    client.reset();
    g_main_context_pop_thread_default(ctx);
    g_main_context_unref(ctx);
}

} // namespace tav
