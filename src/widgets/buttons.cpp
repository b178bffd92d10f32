#include "widgets/buttons.h"

#include <QHBoxLayout>
#include <QPushButton>

QPushButton* makeButton(const QString& caption, const QString& name, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

QHBoxLayout* makeButtonRow(QWidget* parent, const QList<ButtonSpec>& buttons) {
    auto* row = new QHBoxLayout;
    for (const ButtonSpec& spec : buttons) {
        QPushButton* button = makeButton(spec.caption, spec.name, parent);
        QObject::connect(button, &QPushButton::clicked, parent, spec.action);
        row->addWidget(button);
    }
    row->addStretch(1);
    return row;
}
