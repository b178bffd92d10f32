/*
 * Makes push buttons with object names and lays them out in a row, each click running its spec's
 * action with the parent as the connection's context.
 */
#include "widgets/buttons.h"

#include <QHBoxLayout>
#include <QPushButton>

QPushButton* makeButton(const QString& caption, const QString& name, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    // With auto-default off, focusing the button does not make it the dialog's default, so Enter
    // does not press it.
    button->setAutoDefault(false);
    return button;
}

QHBoxLayout* makeButtonRow(QWidget* parent, const QList<ButtonSpec>& buttons) {
    auto* row = new QHBoxLayout;
    for (const ButtonSpec& entry : buttons) {
        QPushButton* button = makeButton(entry.caption, entry.name, parent);
        QObject::connect(button, &QPushButton::clicked, parent, entry.action);
        row->addWidget(button);
    }
    row->addStretch(1);
    return row;
}
