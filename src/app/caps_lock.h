#pragma once
#include <optional>

// The keyboard's Caps Lock, reached through the X server of the session ($DISPLAY). Where there is
// no X11 display the state is unknown and nothing is sent.
namespace capslock {

std::optional<bool> state();
// Sends one press and release of the key when Caps Lock is off. Returns the state afterwards.
std::optional<bool> switchOn();
// One press and release whatever the state (tests use it to start with Caps Lock off).
std::optional<bool> press();

} // namespace capslock
