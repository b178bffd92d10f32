#pragma once

#include <functional>

class QWidget;

// Delete, pressed alone on `editor`, runs `clear` in place of what the editor would do with it.
void clearOnDelete(QWidget* editor, std::function<void()> clear);
