#include "hosts/desktop/notifier.h"

#include <libnotify/notify.h>

#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/files.h"
#include "engine/base/log.h"

namespace notifier {
namespace {

constexpr const char* kDesktopEntry = "mandapora";

struct State {
    std::mutex mutex;
    std::condition_variable idle;
    int pending = 0;
    bool started = false, unavailable = false;
    GMainContext* context = nullptr;
    bool actions = false;  // the service offers buttons
    // Shown and not yet closed by the service (the notifier's thread only).
    std::vector<NotifyNotification*> live;
};

State& state() {
    static State* s = new State;  // the thread may still run while statics go
    return *s;
}

bool sessionBus() {
    if (const char* a = std::getenv("DBUS_SESSION_BUS_ADDRESS"); a && *a) return true;
    // Without the variable, GDBus finds the user's bus at $XDG_RUNTIME_DIR/bus; it is never
    // started on demand from here (that could hang a machine without a desktop).
    const char* run = std::getenv("XDG_RUNTIME_DIR");
    // With an error code, a path that cannot be examined counts as no bus instead of throwing.
    std::error_code ec;
    return run && *run && std::filesystem::exists(std::string(run) + "/bus", ec);
}

// Logs the first reason only. It takes the mutex itself, so callers must not hold it.
void giveUp(const char* why) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (s.unavailable) return;
    s.unavailable = true;
    eng::log("Desktop: no desktop notifications (%s); saved pictures are only named in this log", why);
}

void openFolder(NotifyNotification*, char*, gpointer folder) { eng::jni::openWithDesktop(static_cast<char*>(folder)); }

// As a person reads it: the home as "~", names that are not UTF-8 with replacement characters.
std::string shownFolder(const std::string& folder) {
    std::string f = folder;
    if (f.size() > 1 && f.back() == '/') f.pop_back();
    gchar* shown = g_filename_display_name(f.c_str());
    std::string s = shown;
    g_free(shown);
    const char* home = g_get_home_dir();
    gchar* shownHome = g_filename_display_name(home);
    const std::string h = shownHome;
    g_free(shownHome);
    if (!h.empty() && h != "/" && s.rfind(h + "/", 0) == 0) s = "~" + s.substr(h.size());
    return s;
}

std::string shownFile(const std::string& path) {
    gchar* shown = g_filename_display_basename(path.c_str());
    std::string s = shown;
    g_free(shown);
    return s;
}

void forget(NotifyNotification* n, gpointer) {
    auto& live = state().live;
    for (auto it = live.begin(); it != live.end(); ++it) {
        if (*it == n) {
            live.erase(it);
            break;
        }
    }
    g_object_unref(n);
}

void done(State& s) {
    {
        std::lock_guard lock(s.mutex);
        --s.pending;
    }
    s.idle.notify_all();
}

gboolean show(gpointer data) {
    auto* picture = static_cast<eng::jni::SavedPicture*>(data);
    auto& s = state();
    bool skip;
    {
        std::lock_guard lock(s.mutex);
        skip = s.unavailable;
    }
    if (!skip) {
        const auto& p = *picture;
        const bool saved = p.failure.empty();
        const char* title = saved ? (p.toShare ? "Picture ready to share" : "Photo saved")
                                  : (p.toShare ? "Picture to share not saved" : "Photo not saved");
        const std::string body = saved ? shownFile(p.path) + "\nin " + shownFolder(p.folder)
                                       : "It could not be saved in " + shownFolder(p.folder) + ": " + p.failure + ".";
        std::error_code ec;
        const std::string icon = std::filesystem::absolute(eng::Files::assetPath("mandapora-icon-128.png"), ec).string();
        NotifyNotification* n = notify_notification_new(title, body.c_str(), icon.c_str());
        notify_notification_set_hint(n, "desktop-entry", g_variant_new_string(kDesktopEntry));
        if (s.actions && saved) {
            notify_notification_add_action(n, "default", "Open folder", openFolder, g_strdup(p.folder.c_str()), g_free);
            notify_notification_add_action(n, "open", "Open folder", openFolder, g_strdup(p.folder.c_str()), g_free);
        }
        // Kept until the service says it closed, so its action can still arrive.
        g_signal_connect(n, "closed", G_CALLBACK(forget), nullptr);
        GError* error = nullptr;
        if (notify_notification_show(n, &error)) {
            s.live.push_back(n);
        } else {
            giveUp(error ? error->message : "the service refused");
            if (error) g_error_free(error);
            g_object_unref(n);
        }
    }
    delete picture;
    done(s);
    return G_SOURCE_REMOVE;
}

// The game is going: a button on screen would do nothing, so every notice still up is shown
// again, in place, with its words and without its buttons.
gboolean strip(gpointer) {
    auto& s = state();
    for (NotifyNotification* n : s.live) {
        notify_notification_clear_actions(n);
        notify_notification_show(n, nullptr);
    }
    done(s);
    return G_SOURCE_REMOVE;
}

void run(GMainContext* context) {
    // Makes this context the thread's default before libnotify starts, so its D-Bus signals arrive
    // in the loop below.
    g_main_context_push_thread_default(context);
    auto& s = state();
    if (!notify_init("Mandapora")) {
        giveUp("libnotify did not start");
    } else {
        GList* caps = notify_get_server_caps();
        if (!caps) giveUp("no notification service answers on the session bus");
        for (GList* c = caps; c; c = c->next) s.actions = s.actions || g_strcmp0(static_cast<char*>(c->data), "actions") == 0;
        g_list_free_full(caps, g_free);
    }
    // Runs even after giveUp(): notices already queued must still reach show() to be freed and
    // counted off.
    GMainLoop* loop = g_main_loop_new(context, FALSE);
    g_main_loop_run(loop);
}

// Runs fn on the notifier's own loop, never here (invoking could run it on this thread).
void dispatch(GSourceFunc fn, gpointer data) {
    auto& s = state();
    {
        std::lock_guard lock(s.mutex);
        ++s.pending;
    }
    GSource* source = g_idle_source_new();
    g_source_set_callback(source, fn, data, nullptr);
    g_source_attach(source, s.context);
    g_source_unref(source);
}

}  // namespace

void announce(const eng::jni::SavedPicture& picture) {
    auto& s = state();
    {
        std::lock_guard lock(s.mutex);
        if (s.unavailable) return;
    }
    if (!s.started) {
        s.started = true;
        if (!sessionBus()) {
            giveUp("no D-Bus session");
            return;
        }
        s.context = g_main_context_new();
        std::thread(run, s.context).detach();
    }
    dispatch(show, new eng::jni::SavedPicture(picture));
}

void waitIdle() {
    auto& s = state();
    std::unique_lock lock(s.mutex);
    s.idle.wait(lock, [&] { return s.pending == 0; });
}

bool finish(std::chrono::steady_clock::time_point by) {
    auto& s = state();
    {
        std::lock_guard lock(s.mutex);
        if (!s.started || s.unavailable) return true;
    }
    dispatch(strip, nullptr);
    std::unique_lock lock(s.mutex);
    return s.idle.wait_until(lock, by, [&] { return s.pending == 0; });
}

}  // namespace notifier
