#pragma once

#include <QList>
#include <QString>
#include <functional>

class QHBoxLayout;
class QPushButton;
class QWidget;

// Push buttons named for tests, which Enter does not press by default.
QPushButton* makeButton(const QString& caption, const QString& name, QWidget* parent);

struct ButtonSpec {
    QString caption;
    QString name;
    std::function<void()> action;
};

// A row of such buttons, left to right, with the room after them.
QHBoxLayout* makeButtonRow(QWidget* parent, const QList<ButtonSpec>& buttons);
