// A notification service for the window tests: owns org.freedesktop.Notifications on the session
// bus, offers buttons, and writes one line to FILE for every call it gets:
//   notify ID replaces=R app=A summary=S body=B actions=K1,K2 desktop-entry=E
//   close ID
// It is the desktop's screensaver too (org.freedesktop.ScreenSaver), where a program asks to hold
// it off:
//   inhibit APP REASON
// With --invoke, it presses the first notice's "default" button (ActionInvoked) as soon as it is
// shown. Prints "ready" once it owns the name.
#include <gio/gio.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// GDBus checks the arguments of incoming calls against these signatures before call() runs, so the
// format strings there must stay in step with the types declared here.
constexpr const char* kInterface = R"(<node><interface name="org.freedesktop.Notifications">
  <method name="GetCapabilities"><arg type="as" direction="out"/></method>
  <method name="Notify">
    <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
    <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
    <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/><arg type="u" direction="out"/>
  </method>
  <method name="CloseNotification"><arg type="u" direction="in"/></method>
  <method name="GetServerInformation">
    <arg type="s" direction="out"/><arg type="s" direction="out"/><arg type="s" direction="out"/>
    <arg type="s" direction="out"/>
  </method>
  <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
  <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
</interface></node>)";

constexpr const char* kScreenSaver = R"(<node><interface name="org.freedesktop.ScreenSaver">
  <method name="Inhibit"><arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="u" direction="out"/></method>
  <method name="UnInhibit"><arg type="u" direction="in"/></method>
</interface></node>)";

// Opened in main before anything is registered on the bus, so call() writes to it without a null
// check.
FILE* out = nullptr;
// invoked latches at the first ActionInvoked, so one run sends at most one.
bool invoke = false, invoked = false;
// Incremented before use, so fresh ids start at 1; 0 in a Notify call means that nothing is
// replaced.
guint32 nextId = 0;

// Works on its own copy and keeps a multi-line body within one record: "a\nb" is written as "a|b".
std::string oneLine(std::string s) {
    for (char& c : s)
        if (c == '\n') c = '|';
    return s;
}

// Serves both interfaces and picks the branch by method name alone, which works because the two
// share no method names. Each branch must answer exactly once, as returning a value consumes the
// invocation.
void call(GDBusConnection* connection, const gchar*, const gchar*, const gchar*, const gchar* method,
          GVariant* parameters, GDBusMethodInvocation* invocation, gpointer) {
    if (std::strcmp(method, "Inhibit") == 0) {
        const gchar *app = nullptr, *reason = nullptr;
        // "&s" borrows the strings from parameters, so they are not freed and must be used before
        // the reply gives up the invocation.
        g_variant_get(parameters, "(&s&s)", &app, &reason);
        std::fprintf(out, "inhibit %s %s\n", app, reason);
        // Flushed before the reply, so a caller that has its answer can already find the line in
        // the file.
        std::fflush(out);
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", 1u));
    } else if (std::strcmp(method, "UnInhibit") == 0) {
        g_dbus_method_invocation_return_value(invocation, nullptr);
    } else if (std::strcmp(method, "GetCapabilities") == 0) {
        const gchar* caps[] = {"actions", "body", nullptr};
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(^as)", caps));
    } else if (std::strcmp(method, "GetServerInformation") == 0) {
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(ssss)", "fake", "tests", "1", "1.2"));
    } else if (std::strcmp(method, "CloseNotification") == 0) {
        guint32 id = 0;
        g_variant_get(parameters, "(u)", &id);
        std::fprintf(out, "close %u\n", id);
        std::fflush(out);
        g_dbus_method_invocation_return_value(invocation, nullptr);
        // Sent after the reply, to every listener as no destination is given; reason 3 means
        // closed by a CloseNotification call.
        g_dbus_connection_emit_signal(connection, nullptr, "/org/freedesktop/Notifications", "org.freedesktop.Notifications",
                                      "NotificationClosed", g_variant_new("(uu)", id, 3u), nullptr);
    } else if (std::strcmp(method, "Notify") == 0) {
        const gchar *app = nullptr, *icon = nullptr, *summary = nullptr, *body = nullptr;
        guint32 replaces = 0;
        gint32 timeout = 0;
        GVariant *actions = nullptr, *hints = nullptr;
        // "&s" borrows, but "@" hands over new references to actions and hints, which the unrefs
        // at the end release.
        g_variant_get(parameters, "(&su&s&s&s@as@a{sv}i)", &app, &replaces, &icon, &summary, &body, &actions, &hints, &timeout);
        // A replacement keeps its id and leaves the counter alone: a first notice gets 1,
        // replaces=1 gives 1 again, and the next new one gets 2.
        const guint32 id = replaces ? replaces : ++nextId;
        std::string keys;
        gsize n = 0;
        const gchar** list = g_variant_get_strv(actions, &n);
        // Actions come as key, label pairs, so "default", "Open", "later", "Later" gives
        // "default,later". Testing i + 1 < n skips an unpaired last key and cannot wrap when n is
        // 0.
        for (gsize i = 0; i + 1 < n; i += 2) keys += (keys.empty() ? "" : ",") + std::string(list[i]);
        // Only the array is freed; its strings belong to actions.
        g_free(list);
        // Stays empty when the hint is absent or not a string, since the lookup then leaves it
        // untouched.
        const gchar* entry = "";
        g_variant_lookup(hints, "desktop-entry", "&s", &entry);
        std::fprintf(out, "notify %u replaces=%u app=%s summary=%s body=%s actions=%s desktop-entry=%s\n", id, replaces, app,
                     summary, oneLine(body).c_str(), keys.c_str(), entry);
        std::fflush(out);
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", id));
        // Comes after the reply, so the caller has the id before the signal names it. A notice
        // without actions does not use up the single press.
        if (invoke && !invoked && !keys.empty()) {
            invoked = true;
            g_dbus_connection_emit_signal(connection, nullptr, "/org/freedesktop/Notifications",
                                          "org.freedesktop.Notifications", "ActionInvoked",
                                          g_variant_new("(us)", id, "default"), nullptr);
        }
        g_variant_unref(actions);
        g_variant_unref(hints);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    out = std::fopen(argv[1], "w");
    if (!out) return 2;
    invoke = argc > 2 && std::strcmp(argv[2], "--invoke") == 0;
    GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(kInterface, nullptr);
    static const GDBusInterfaceVTable vtable = {call, nullptr, nullptr, {}};
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus) {
        std::fprintf(stderr, "fake_notifications: no session bus: %s\n", error->message);
        return 1;
    }
    // Objects are registered before the names are requested, so a client that sees a name finds
    // its object there.
    g_dbus_connection_register_object(bus, "/org/freedesktop/Notifications", info->interfaces[0], &vtable, nullptr,
                                      nullptr, nullptr);
    GDBusNodeInfo* saver = g_dbus_node_info_new_for_xml(kScreenSaver, nullptr);
    for (const char* path : {"/org/freedesktop/ScreenSaver", "/ScreenSaver"})
        g_dbus_connection_register_object(bus, path, saver->interfaces[0], &vtable, nullptr, nullptr, nullptr);
    g_bus_own_name_on_connection(bus, "org.freedesktop.ScreenSaver", G_BUS_NAME_OWNER_FLAGS_NONE, nullptr, nullptr,
                                 nullptr, nullptr);
    // Failing to get this name, or losing it later, ends the process with 1, while the screensaver
    // name has no such callback. "ready" is flushed because piped output is buffered.
    g_bus_own_name_on_connection(
        bus, "org.freedesktop.Notifications", G_BUS_NAME_OWNER_FLAGS_NONE,
        [](GDBusConnection*, const gchar*, gpointer) {
            std::printf("ready\n");
            std::fflush(stdout);
        },
        [](GDBusConnection*, const gchar*, gpointer) { std::exit(1); }, nullptr, nullptr);
    g_main_loop_run(g_main_loop_new(nullptr, FALSE));
}
