/*
 * Talks to Xlib directly for what the SDL backend cannot learn from SDL itself. WatchX11Windows
 * has to run first: it turns on the raw window-system events that DestroyedX11Window matches
 * against the window records in the shared state, and installs the error handler that lets later
 * requests on a vanished window fail quietly. The focus and pointer queries ask the X server at
 * the moment of the call and keep nothing between calls. Where SDL runs on another video driver,
 * or was built without X11, each function does nothing or answers null or false.
 */
#include "Platform/X11WindowEvents.h"

#include "Platform/WindowSystem.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace platform::detail {

namespace {

#if defined(SDL_VIDEO_DRIVER_X11)
// The handler that WatchX11Windows displaced; errors other than the three ignored ones are passed
// on to it.
XErrorHandler PreviousHandler = nullptr;

// A request on a window another client destroyed fails with one of these; the close request that follows ends
// the window in order.
int IgnoreGoneWindows(Display *display, XErrorEvent *error) {
    if (error->error_code == BadWindow || error->error_code == BadDrawable || error->error_code == BadMatch) {
        return 0;
    }
    return PreviousHandler != nullptr ? PreviousHandler(display, error) : 0;
}

// The window manager's check window (_NET_SUPPORTING_WM_CHECK on the root), None without a manager. A manager that
// focuses no client parks the keyboard focus on it: openbox does before the first client maps and while it
// re-stacks, and the focus there is held by no client's window.
Window ManagerCheckWindow(Display *display, Window root) {
    // True means only if it exists: when no client has ever named this atom, no root property can
    // carry it.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) {
        return None;
    }
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    Window found = None;
    // A missing property also returns Success, with format 0 and count 0, so the format and count
    // checks decide whether there is an id to read.
    if (XGetWindowProperty(display, root, check, 0, 1, False, AnyPropertyType, &type, &format, &count, &after, &data) ==
            Success &&
        format == 32 && count == 1 && data != nullptr) {
        // Xlib delivers format 32 items as unsigned long, which is eight bytes on 64-bit Linux,
        // not as 32-bit integers.
        found = static_cast<Window>(*reinterpret_cast<unsigned long *>(data));
    }
    if (data != nullptr) {
        XFree(data);
    }
    return found;
}
#endif

} // namespace

void WatchX11Windows() {
#if defined(SDL_VIDEO_DRIVER_X11)
    const char *driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || SDL_strcmp(driver, "x11") != 0) {
        return;
    }
    // SDL2 leaves these events off by default; without this, no DestroyNotify would reach
    // DestroyedX11Window.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    XErrorHandler previous = XSetErrorHandler(IgnoreGoneWindows);
    // On a second call the handler found is IgnoreGoneWindows itself; storing it would make it
    // call itself without end.
    if (previous != IgnoreGoneWindows) {
        PreviousHandler = previous;
    }
#endif
}

HWND DestroyedX11Window(const SDL_Event &event) {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (event.type != SDL_SYSWMEVENT || event.syswm.msg == nullptr || event.syswm.msg->subsystem != SDL_SYSWM_X11) {
        return nullptr;
    }
    const XEvent &x = event.syswm.msg->msg.x11.event;
    if (x.type != DestroyNotify) {
        return nullptr;
    }
    for (auto &[id, record] : GetState().windows) {
        // A record already being destroyed or marked gone gives no handle, so its report asks for
        // no further close.
        if (record.sdl == nullptr || record.destroying || record.gone) {
            continue;
        }
        SDL_SysWMinfo info;
        // SDL reads the version to learn the layout of the struct, so it must be set before
        // SDL_GetWindowWMInfo.
        SDL_VERSION(&info.version);
        if (SDL_GetWindowWMInfo(record.sdl, &info) && info.subsystem == SDL_SYSWM_X11 &&
            info.info.x11.window == x.xdestroywindow.window) {
            return ToHandle(id);
        }
    }
#endif
    return nullptr;
}

bool X11FocusStaysWith(SDL_Window *window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        return false;
    }
    Display *display = info.info.x11.display;
    const Window own = info.info.x11.window;
    Window focus = None;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    const Window root = DefaultRootWindow(display);
    // None and PointerRoot are special values, not windows, so they must be settled before the
    // walk up from focus below.
    if (focus == None || focus == PointerRoot || focus == root || focus == own ||
        focus == ManagerCheckWindow(display, root)) {
        return true;
    }
    // The window's own frame (the manager's parent of it) or a window inside it.
    const auto parentOf = [display](Window child) {
        Window rootReturn = None;
        Window parent = None;
        Window *children = nullptr;
        unsigned int count = 0;
        // If a window vanishes during a walk, the query returns 0 and the None given back ends the
        // loop.
        if (!XQueryTree(display, child, &rootReturn, &parent, &children, &count)) {
            return Window{None};
        }
        if (children != nullptr) {
            XFree(children);
        }
        return parent;
    };
    // With own inside frame F and F inside the root, this visits F, then stops at the root; focus
    // on F answers true.
    for (Window up = parentOf(own); up != None && up != root; up = parentOf(up)) {
        if (up == focus) {
            return true;
        }
    }
    // The other direction: climbs from the focused window to see whether it lies inside own.
    for (Window up = parentOf(focus); up != None && up != root; up = parentOf(up)) {
        if (up == own) {
            return true;
        }
    }
    return false;
#else
    (void)window;
    return false;
#endif
}

bool X11PointerPosition(SDL_Window *window, POINT &at) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        return false;
    }
    Display *display = info.info.x11.display;
    Window root = None;
    Window child = None;
    int rootX = 0;
    int rootY = 0;
    int windowX = 0;
    int windowY = 0;
    unsigned int buttons = 0;
    if (!XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &windowX, &windowY,
                       &buttons)) {
        return false;
    }
    // Relative to the root window's origin, so these are screen coordinates, not client ones.
    at = POINT{rootX, rootY};
    return true;
#else
    (void)window;
    (void)at;
    return false;
#endif
}

} // namespace platform::detail
