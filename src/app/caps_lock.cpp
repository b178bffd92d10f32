#include "app/caps_lock.h"
#include <QGuiApplication>

#ifdef MOLVENA_HAVE_X11
// X11 headers last: they define macros (None, Bool, Status) that collide with other headers.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <cstdlib>
#include <utility>

namespace capslock {
namespace {

bool g_switchedOn = false;

// Caps Lock belongs to the session's keyboard: windows drawn elsewhere (offscreen) leave it alone.
class Display_ {
  public:
    Display_() {
        const char* name = std::getenv("DISPLAY");
        if (name && *name && QGuiApplication::platformName() == QLatin1String("xcb"))
            display_ = XOpenDisplay(nullptr);
    }
    ~Display_() {
        if (display_)
            XCloseDisplay(display_);
    }
    Display_(const Display_&) = delete;
    Display_& operator=(const Display_&) = delete;
    ::Display* get() const { return display_; }

  private:
    ::Display* display_ = nullptr;
};

// The locked Lock modifier is Caps Lock itself, whatever the keyboard lights are mapped to.
std::optional<bool> read(::Display* display) {
    XkbStateRec st;
    if (XkbGetState(display, XkbUseCoreKbd, &st) != Success)
        return std::nullopt;
    return (st.locked_mods & LockMask) != 0;
}

bool sendPress(::Display* display) {
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display, &event, &error, &major, &minor))
        return false;
    const KeyCode key = XKeysymToKeycode(display, XK_Caps_Lock);
    XTestFakeKeyEvent(display, key, True, CurrentTime);
    XTestFakeKeyEvent(display, key, False, CurrentTime);
    XSync(display, False);
    return true;
}

} // namespace

std::optional<bool> state() {
    Display_ d;
    return d.get() ? read(d.get()) : std::nullopt;
}

std::optional<bool> switchOn() {
    Display_ d;
    if (!d.get())
        return std::nullopt;
    const std::optional<bool> before = read(d.get());
    if (before.value_or(true) || !sendPress(d.get()))
        return before;
    g_switchedOn = true;
    return read(d.get());
}

void restore() {
    if (!std::exchange(g_switchedOn, false))
        return;
    Display_ d;
    if (d.get() && read(d.get()) == std::optional<bool>(true))
        sendPress(d.get());
}

std::optional<bool> press() {
    Display_ d;
    if (!d.get() || !sendPress(d.get()))
        return std::nullopt;
    return read(d.get());
}

} // namespace capslock

#else

namespace capslock {
std::optional<bool> state() {
    return std::nullopt;
}
std::optional<bool> switchOn() {
    return std::nullopt;
}
std::optional<bool> press() {
    return std::nullopt;
}
void restore() {}
} // namespace capslock

#endif
