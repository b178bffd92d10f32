/*
 * Builds a QMenu from a table of entries, wiring each action to an optional rights check before
 * the entry's function runs.
 */
#include "app/main_menus.h"
#include "session/rights.h"
#include <QAction>
#include <QMenu>

namespace mainmenus {

QMenu* build(QWidget* parent, const QString& objectName, const QList<Entry>& entries) {
    auto* menu = new QMenu(parent);
    menu->setObjectName(objectName);
    for (const Entry& e : entries) {
        if (e.separatorBefore)
            menu->addSeparator();
        QAction* action = menu->addAction(e.caption);
        // The entry is captured by copy, so the table may go away after build(). With parent as
        // the context, the connection ends when parent is destroyed.
        QObject::connect(action, &QAction::triggered, parent, [parent, e] {
            if (!e.right.isEmpty() && !session::checkRight(parent, e.right))
                return;
            e.run();
        });
    }
    return menu;
}

} // namespace mainmenus
