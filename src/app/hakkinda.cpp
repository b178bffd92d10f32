#include "app/hakkinda.h"
#include "widgets/modal.h"
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFRMHAKKINDA::TFRMHAKKINDA(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFRMHAKKINDA"));
    setWindowTitle(QStringLiteral("Hakkında"));
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("Molvena Takip Programı"), this);
    QFont big = title->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    title->setFont(big);
    layout->addWidget(title);
    layout->addWidget(new QLabel(QStringLiteral("Sürüm : 2.0.2"), this));
    layout->addWidget(new QLabel(QStringLiteral("Veteriner klinikleri için hasta takip programı"), this));
    layout->addSpacing(12);
    auto* maker = new QLabel(QStringLiteral("Zembra Yazılım\nDestek: destek@zembra.invalid"), this);
    maker->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(maker);
    layout->addStretch();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* close = new QPushButton(QStringLiteral("&Kapat"), this);
    close->setObjectName(QStringLiteral("Kapat"));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    // QDialog already closes on Escape (reject).
    resize(380, 200);
    modal::makeFixedDialog(this);
}
