/*
 * The About dialog is built entirely in its constructor: a large bold program name, the version, a
 * one-line description, the maker and a support mail link, with a close button.
 */
#include "app/hakkinda.h"
#include "app/contact.h"
#include "version.h"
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
    // Six points larger than the default font, and bold.
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    title->setFont(big);
    layout->addWidget(title);
    layout->addWidget(new QLabel(QStringLiteral("Sürüm : ") + QLatin1String(molvena::version()), this));
    layout->addWidget(new QLabel(QStringLiteral("Veteriner klinikleri için hasta takip programı"), this));
    layout->addSpacing(12);
    layout->addWidget(new QLabel(contact::maker(), this));
    // The same support address and mail as the login panel's link.
    auto* support = new QLabel(
        QStringLiteral("Destek: <a href=\"%1\">%2</a>")
            .arg(contact::supportMailLink().toHtmlEscaped(), contact::supportAddress().toHtmlEscaped()),
        this);
    // Same mail link and address as the login panel, both HTML-escaped before entering the anchor.
    support->setObjectName(QStringLiteral("Lbl_Destek"));
    support->setTextFormat(Qt::RichText);
    support->setTextInteractionFlags(Qt::TextBrowserInteraction);
    // Qt opens the link itself here. The login panel routes its links through its own slot
    // instead.
    support->setOpenExternalLinks(true);
    layout->addWidget(support);
    layout->addStretch();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* close = new QPushButton(QStringLiteral("&Kapat"), this);
    close->setObjectName(QStringLiteral("Kapat"));
    // Default button, so Enter closes the window with accept().
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    // QDialog already closes on Escape (reject).
    resize(380, 200);
    modal::makeFixedDialog(this);
}
