#pragma once
#include <QList>
#include <QString>
#include <functional>

class QMenu;
class QWidget;

// Drop-down menus of the main window's toolbar, built from tables of entries.
namespace mainmenus {

struct Entry {
    QString caption;
    QString right; // rights column checked before the entry acts; empty for none
    bool separatorBefore = false;
    std::function<void()> run;
};

// Each action makes its rights check (refusing with the usual message) and then runs.
QMenu* build(QWidget* parent, const QString& objectName, const QList<Entry>& entries);

} // namespace mainmenus
