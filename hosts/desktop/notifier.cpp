/*
 * Hands saved pictures from the game's thread to a worker that shows them. The first announce()
 * starts the worker; each call then queues show() as an idle source on the worker's GLib context,
 * where run() sets up libnotify and keeps looping. The mutex guards pending and unavailable, while
 * actions is touched on the worker alone. Once giveUp() has set unavailable, new pictures are
 * turned away and queued ones are counted off without being shown.
 */
#include "hosts/desktop/notifier.h"

#include <libnotify/notify.h>

#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "engine/base/files.h"
#include "engine/base/log.h"

namespace notifier {
namespace {

struct State {
    std::mutex mutex;
    std::condition_variable idle;
    // Notices queued whose show() has not finished yet; waitIdle() waits for 0.
    int pending = 0;
    bool started = false, unavailable = false;
    GMainContext* context = nullptr;
    bool actions = false;  // the service offers buttons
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

// With HOME=/home/ann, "/home/ann/Pictures/" becomes "~/Pictures". The slash in the compared
// prefix keeps "/home/anna" from matching.
std::string shortFolder(const std::string& folder) {
    const char* home = std::getenv("HOME");
    std::string f = folder;
    if (!f.empty() && f.back() == '/') f.pop_back();
    if (home && *home && f.rfind(std::string(home) + "/", 0) == 0) return "~" + f.substr(std::strlen(home));
    return f;
}

struct Notice {
    eng::jni::SavedPicture picture;
};

gboolean show(gpointer data) {
    Notice* notice = static_cast<Notice*>(data);
    auto& s = state();
    bool skip;
    {
        // Copies the flag and lets go of the lock, since giveUp() below locks the same mutex.
        std::lock_guard lock(s.mutex);
        skip = s.unavailable;
    }
    if (!skip) {
        const auto& p = notice->picture;
        const std::string file = std::filesystem::path(p.path).filename().string();
        const std::string body = file + "\nin " + shortFolder(p.folder);
        std::error_code ec;
        const std::string icon = std::filesystem::absolute(eng::Files::assetPath("mandapora-icon-128.png"), ec).string();
        NotifyNotification* n =
            notify_notification_new(p.toShare ? "Picture ready to share" : "Photo saved", body.c_str(), icon.c_str());
        if (s.actions) {
            // "default" is the click on the notice itself, "open" the button. Each action gets its
            // own copy of the path because each frees its own with g_free.
            notify_notification_add_action(n, "default", "Open folder", openFolder, g_strdup(p.folder.c_str()), g_free);
            notify_notification_add_action(n, "open", "Open folder", openFolder, g_strdup(p.folder.c_str()), g_free);
        }
        // Kept until the service says it closed, so its action can still arrive.
        g_signal_connect(n, "closed", G_CALLBACK(g_object_unref), nullptr);
        GError* error = nullptr;
        if (!notify_notification_show(n, &error)) {
            giveUp(error ? error->message : "the service refused");
            if (error) g_error_free(error);
            // A notice that was not shown gets no "closed" signal to release it.
            g_object_unref(n);
        }
    }
    delete notice;
    {
        // Skipped and refused notices count down too, or waitIdle() would hang.
        std::lock_guard lock(s.mutex);
        --s.pending;
    }
    s.idle.notify_all();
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

}  // namespace

void announce(const eng::jni::SavedPicture& picture) {
    auto& s = state();
    {
        std::lock_guard lock(s.mutex);
        if (s.unavailable) return;
    }
    // Read and set without the lock, so announce() must be called from one thread at a time.
    if (!s.started) {
        s.started = true;
        if (!sessionBus()) {
            giveUp("no D-Bus session");
            return;
        }
        s.context = g_main_context_new();
        std::thread(run, s.context).detach();
    }
    {
        // Counted before the source is attached; otherwise show() could count down first.
        std::lock_guard lock(s.mutex);
        ++s.pending;
    }
    // Dispatched by the notifier's own loop, never here (invoking could run it on this thread).
    GSource* source = g_idle_source_new();
    g_source_set_callback(source, show, new Notice{picture}, nullptr);
    g_source_attach(source, s.context);
    g_source_unref(source);
}

void waitIdle() {
    auto& s = state();
    std::unique_lock lock(s.mutex);
    s.idle.wait(lock, [&] { return s.pending == 0; });
}

}  // namespace notifier
