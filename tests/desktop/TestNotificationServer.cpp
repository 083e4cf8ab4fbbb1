// A small notification service for tests, on a private session bus: it takes the
// name org.freedesktop.Notifications, writes every Notify it receives as one JSON
// line to --record, and, with --invoke KEY, answers each notification at once with
// the action KEY (as a user who clicks it), then closes it.
//
//   dbus-run-session -- sh -c 'tavrenne-test-notification-server --record n.jsonl --invoke open & ...'
#include <CLI/CLI.hpp>
#include <gio/gio.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

// GDBus checks each incoming call against these signatures before it reaches onCall, so they must
// agree with the format strings there: Notify's eight inputs join up to susssasa{sv}i, the very
// types its g_variant_get unpacks.
const char* kIntrospection = R"(
<node>
  <interface name="org.freedesktop.Notifications">
    <method name="GetCapabilities"><arg direction="out" type="as"/></method>
    <method name="Notify">
      <arg direction="in" type="s"/><arg direction="in" type="u"/><arg direction="in" type="s"/>
      <arg direction="in" type="s"/><arg direction="in" type="s"/><arg direction="in" type="as"/>
      <arg direction="in" type="a{sv}"/><arg direction="in" type="i"/>
      <arg direction="out" type="u"/>
    </method>
    <method name="CloseNotification"><arg direction="in" type="u"/></method>
    <method name="GetServerInformation">
      <arg direction="out" type="s"/><arg direction="out" type="s"/>
      <arg direction="out" type="s"/><arg direction="out" type="s"/>
    </method>
    <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
    <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
  </interface>
</node>)";

// One instance lives in main's frame and reaches onCall as the user data pointer. It stays valid
// because main sits in the loop while calls arrive. Ids start at 1 because the notification
// specification rules out 0.
struct Server {
    std::string recordPath;
    std::string invoke;
    guint32 nextId = 1;
    GDBusConnection* conn = nullptr;
};

// The null destination broadcasts the signal to every subscriber on the bus. A freshly built
// params is a floating reference, which the call consumes, so callers don't free it.
void emit(Server& s, const char* signal, GVariant* params) {
    g_dbus_connection_emit_signal(s.conn, nullptr, "/org/freedesktop/Notifications",
                                  "org.freedesktop.Notifications", signal, params, nullptr);
}

// Runs on the main loop's thread, one call at a time, so nextId needs no lock. Each branch must
// answer its invocation exactly once, or the caller waits until its timeout.
void onCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method, GVariant* params,
            GDBusMethodInvocation* invocation, gpointer data) {
    Server& s = *static_cast<Server*>(data);
    const std::string m = method;
    if (m == "GetCapabilities") {
        const gchar* caps[] = {"actions", "body", nullptr};
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(^as)", caps));
    } else if (m == "GetServerInformation") {
        g_dbus_method_invocation_return_value(
            invocation, g_variant_new("(ssss)", "tavrenne-test-server", "tavrenne", "1", "1.2"));
    } else if (m == "CloseNotification") {
        guint32 id = 0;
        g_variant_get(params, "(u)", &id);
        g_dbus_method_invocation_return_value(invocation, nullptr);
        // Reason 3 is the specification's code for a close asked for by a call. No list of open
        // notifications is kept, so the signal goes out for whatever id was passed.
        emit(s, "NotificationClosed", g_variant_new("(uu)", id, 3u));
    } else if (m == "Notify") {
        const gchar *app = nullptr, *icon = nullptr, *summary = nullptr, *body = nullptr;
        guint32 replaces = 0;
        GVariantIter* actions = nullptr;
        GVariant* hints = nullptr;
        gint32 timeout = 0;
        // The &s strings are borrowed from params and must not be freed, while the iterator and
        // the hints are handed over to this function and are released below.
        g_variant_get(params, "(&su&s&s&sas@a{sv}i)", &app, &replaces, &icon, &summary, &body, &actions,
                      &hints, &timeout);
        nlohmann::json line{{"app", app}, {"icon", icon}, {"summary", summary}, {"body", body}};
        nlohmann::json list = nlohmann::json::array();
        const gchar* a = nullptr;
        while (g_variant_iter_next(actions, "&s", &a)) list.push_back(a);
        g_variant_iter_free(actions);
        line["actions"] = list;
        const gchar* entry = nullptr;
        // The entry text lies inside hints, so it is copied into the JSON before hints is
        // released.
        if (g_variant_lookup(hints, "desktop-entry", "&s", &entry)) line["desktopEntry"] = entry;
        g_variant_unref(hints);
        const guint32 id = s.nextId++;
        line["id"] = id;
        // The temporary stream closes at the end of this statement, so the line is in the file
        // before the reply leaves: a client that has its id can already read the record.
        std::ofstream(s.recordPath, std::ios::app) << line.dump() << "\n";
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", id));
        // The reply goes first, so the client knows the id before signals mention it. With
        // --invoke open, the first notification yields the reply 1, then ActionInvoked (1,
        // "open"), then NotificationClosed (1, 2), where 2 means dismissed by the user.
        if (!s.invoke.empty()) {
            emit(s, "ActionInvoked", g_variant_new("(us)", id, s.invoke.c_str()));
            emit(s, "NotificationClosed", g_variant_new("(uu)", id, 2u));
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"A notification service for tests", "tavrenne-test-notification-server"};
    Server s;
    app.add_option("--record", s.recordPath, "where each notification is written as a JSON line")->required();
    app.add_option("--invoke", s.invoke, "answer every notification with this action at once");
    CLI11_PARSE(app, argc, argv);

    GError* err = nullptr;
    s.conn = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &err);
    if (!s.conn) {
        std::fprintf(stderr, "no session bus: %s\n", err->message);
        return 1;
    }
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
    const GDBusInterfaceVTable vtable{onCall, nullptr, nullptr, {}};
    // The object is registered before the name is requested, so a client that sees the name owned
    // finds the methods already there.
    g_dbus_connection_register_object(s.conn, "/org/freedesktop/Notifications", node->interfaces[0], &vtable,
                                      &s, nullptr, &err);
    // Flag 4 asks not to be queued: if another service holds the name, the bus answers at once
    // with a code other than 1.
    GVariant* r = g_dbus_connection_call_sync(
        s.conn, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
        g_variant_new("(su)", "org.freedesktop.Notifications", 4u), G_VARIANT_TYPE("(u)"),
        G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &err);
    // Stays 0 when the call itself fails, so the single test for 1 (now the owner) covers both a
    // failed call and a refused name.
    guint32 reply = 0;
    if (r) g_variant_get(r, "(u)", &reply);
    if (reply != 1) {
        std::fprintf(stderr, "cannot own org.freedesktop.Notifications\n");
        return 1;
    }
    g_variant_unref(r);
    std::printf("ready\n");
    // Piped output is buffered in blocks; without the flush a script waiting for "ready" would not
    // see it while the loop runs.
    std::fflush(stdout);
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    g_main_loop_run(loop);
    return 0;
}
