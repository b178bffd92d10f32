#pragma once
#include <optional>

// The keyboard's Caps Lock, reached through the X server of the session ($DISPLAY) when the windows
// are on it. Elsewhere (offscreen, no display) the state is unknown and nothing is sent.
namespace capslock {

std::optional<bool> state();
// Sends one press and release of the key when Caps Lock is off, and remembers having done so.
// Returns the state afterwards.
std::optional<bool> switchOn();
// Switches Caps Lock back off when switchOn() turned it on and it is still on (the user may have
// switched it off meanwhile); the program ends leaving the keyboard as it found it.
void restore();
// One press and release whatever the state (tests use it to start with Caps Lock off).
std::optional<bool> press();

} // namespace capslock
