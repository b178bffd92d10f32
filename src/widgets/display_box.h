#pragma once

#include <QLineEdit>

// A read-only box bound to no column: the window puts text into it (reference values beside a
// result). It can be clicked into and copied from, but Tab passes it by.
class DisplayBox : public QLineEdit {
    Q_OBJECT
  public:
    explicit DisplayBox(QWidget* parent = nullptr);
};
