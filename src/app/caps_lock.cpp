#include "app/caps_lock.h"

#ifdef MOLVENA_HAVE_X11
// X11 headers last: they define macros (None, Bool, Status) that collide with other headers.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <cstdlib>

namespace capslock {
namespace {

class Display_ {
  public:
    Display_() {
        const char* name = std::getenv("DISPLAY");
        if (name && *name)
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

std::optional<bool> read(::Display* display) {
    unsigned indicators = 0;
    if (XkbGetIndicatorState(display, XkbUseCoreKbd, &indicators) != Success)
        return std::nullopt;
    return (indicators & 1u) != 0; // the first indicator is Caps Lock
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
    if (before.value_or(true))
        return before;
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(d.get(), &event, &error, &major, &minor))
        return before;
    const KeyCode key = XKeysymToKeycode(d.get(), XK_Caps_Lock);
    XTestFakeKeyEvent(d.get(), key, True, CurrentTime);
    XTestFakeKeyEvent(d.get(), key, False, CurrentTime);
    XSync(d.get(), False);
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
} // namespace capslock

#endif
