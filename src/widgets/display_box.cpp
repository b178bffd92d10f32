#include "widgets/display_box.h"

DisplayBox::DisplayBox(QWidget* parent) : QLineEdit(parent) {
    setReadOnly(true);
    setFocusPolicy(Qt::ClickFocus);
    // Shown on the window's colour, so that nobody takes it for a field to type in.
    QPalette shade = palette();
    shade.setColor(QPalette::Base, shade.color(QPalette::Window));
    setPalette(shade);
}
