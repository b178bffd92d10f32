#pragma once

#include <functional>

class QDialog;
class QWidget;

// Modal windows are shown through here: centred on the main window, inside the screen's work area,
// and drivable by tests once they are on screen.
namespace modal {

int run(QDialog& dialog);

// Fixed size (the current size, or the size hint when never sized) and a
// title bar without buttons; such dialogs close through their own buttons.
void makeFixedDialog(QDialog* dialog);

// Escape does nothing: windows whose cancel undoes work close only through their own buttons.
void ignoreEscape(QDialog* dialog);

// Centres `window` over `anchor` (or over the active window when null).
void centre(QWidget* window, QWidget* anchor = nullptr);

namespace testing {

// Queues an action run on the next dialog once its event loop is running;
// nested dialogs take the following entries in turn.
void onNextShown(std::function<void(QDialog*)> action);
void clear();
int pending();

} // namespace testing
} // namespace modal
