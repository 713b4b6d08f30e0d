// What a person and a window manager do to a window, for the window tests, through Xlib alone:
//   x_poke find TITLE SECONDS    waits for a mapped window of that title; prints its id
//   x_poke click ID X Y          the pointer to (X, Y) in the window, a left click there
//   x_poke wm SECONDS            waits for a window manager to run
//   x_poke close ID              the window manager's close (its button, Alt+F4): WM_DELETE_WINDOW
//   x_poke wmclose ID            asks the window manager to close it (_NET_CLOSE_WINDOW), as a
//                                taskbar or a pager does
//   x_poke minimise ID           asks the window manager to minimise it
//   x_poke hide ID | show ID     unmaps or maps it (hidden, shown again)
//   x_poke unfocus ID            gives the focus away, as clicking another window does
//   x_poke key ID KEYSYM         presses and releases a key (F11, Escape) in the window
//   x_poke size ID               prints WxH
//   x_poke gone ID SECONDS       waits until the window is no longer mapped
// Exit 0 when done, 1 when the window is not there in time.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

bool titled(Display* d, Window w, const std::string& title) {
    char* name = nullptr;
    bool same = false;
    if (XFetchName(d, w, &name) && name) {
        same = title == name;
        XFree(name);
    }
    return same;
}

bool mapped(Display* d, Window w) {
    XWindowAttributes a{};
    return XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable;
}

Window search(Display* d, Window at, const std::string& title) {
    if (titled(d, at, title) && mapped(d, at)) return at;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned n = 0;
    Window found = 0;
    if (XQueryTree(d, at, &root, &parent, &children, &n)) {
        for (unsigned i = 0; i < n && !found; ++i) found = search(d, children[i], title);
        if (children) XFree(children);
    }
    return found;
}

void button(Display* d, Window w, int type, int x, int y) {
    XEvent e{};
    e.xbutton.type = type;
    e.xbutton.display = d;
    e.xbutton.window = w;
    e.xbutton.root = DefaultRootWindow(d);
    e.xbutton.x = x;
    e.xbutton.y = y;
    e.xbutton.same_screen = True;
    e.xbutton.button = Button1;
    e.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
    e.xbutton.time = CurrentTime;
    XSendEvent(d, w, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &e);
    XFlush(d);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    // A server just started may not take connections for a moment.
    Display* d = nullptr;
    for (int tries = 0; tries < 100 && !(d = XOpenDisplay(nullptr)); ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!d) {
        std::fprintf(stderr, "x_poke: no display\n");
        return 2;
    }
    const std::string cmd = argv[1];
    using clock = std::chrono::steady_clock;
    if (cmd == "find" && argc == 4) {
        const auto until = clock::now() + std::chrono::duration<double>(std::atof(argv[3]));
        while (clock::now() < until) {
            if (Window w = search(d, DefaultRootWindow(d), argv[2])) {
                std::printf("%lu\n", w);
                return 0;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return 1;
    }
    if (cmd == "wm") {
        const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
        const auto until = clock::now() + std::chrono::duration<double>(std::atof(argv[2]));
        while (clock::now() < until) {
            Atom type = None;
            int format = 0;
            unsigned long n = 0, left = 0;
            unsigned char* data = nullptr;
            if (XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type, &format, &n, &left,
                                   &data) == Success &&
                data) {
                XFree(data);
                if (n == 1) return 0;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return 1;
    }
    const Window w = std::strtoul(argv[2], nullptr, 10);
    auto toRoot = [&](const char* message, long a0, long a1) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = XInternAtom(d, message, False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = a0;
        e.xclient.data.l[1] = a1;
        XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    };
    if (cmd == "click" && argc == 5) {
        const int x = std::atoi(argv[3]), y = std::atoi(argv[4]);
        // A real pointer move (the enter and motion events), then the button.
        XWarpPointer(d, None, w, 0, 0, 0, 0, x, y);
        XSync(d, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        button(d, w, ButtonPress, x, y);
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        button(d, w, ButtonRelease, x, y);
    } else if (cmd == "close") {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", False));
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(d, w, False, NoEventMask, &e);
    } else if (cmd == "key" && argc == 4) {
        XEvent e{};
        e.xkey.display = d;
        e.xkey.window = w;
        e.xkey.root = DefaultRootWindow(d);
        e.xkey.same_screen = True;
        e.xkey.keycode = XKeysymToKeycode(d, XStringToKeysym(argv[3]));
        for (int type : {KeyPress, KeyRelease}) {
            e.xkey.type = type;
            XSendEvent(d, w, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &e);
            XFlush(d);
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
        }
    } else if (cmd == "wmclose") {
        toRoot("_NET_CLOSE_WINDOW", CurrentTime, 2);
    } else if (cmd == "minimise") {
        XIconifyWindow(d, w, DefaultScreen(d));
    } else if (cmd == "hide") {
        XUnmapWindow(d, w);
    } else if (cmd == "show") {
        XMapWindow(d, w);
    } else if (cmd == "unfocus") {
        XSetInputFocus(d, DefaultRootWindow(d), RevertToNone, CurrentTime);
    } else if (cmd == "size") {
        XWindowAttributes a{};
        if (!XGetWindowAttributes(d, w, &a)) return 1;
        std::printf("%dx%d\n", a.width, a.height);
    } else if (cmd == "gone" && argc == 4) {
        const auto until = clock::now() + std::chrono::duration<double>(std::atof(argv[3]));
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        while (clock::now() < until) {
            if (!mapped(d, w)) return 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return 1;
    } else {
        return 2;
    }
    XSync(d, False);
    XCloseDisplay(d);
    return 0;
}
