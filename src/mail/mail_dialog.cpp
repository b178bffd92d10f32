/*
 * The message window used before a document is mailed. It shows the address, subject and body as
 * editable boxes and the attachment's name as a plain label. accept validates the addresses before
 * the dialog closes, and the getters return the trimmed address and subject and the body exactly
 * as typed.
 */
#include "mail/mail_dialog.h"

#include "mail/mail_message.h"
#include "widgets/buttons.h"
#include "widgets/message_box.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace mail {

MailDialog::MailDialog(const QString& to, const QString& subject, const QString& body,
                       const QString& attachment, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("EpostaGonder"));
    setWindowTitle(QStringLiteral("E-Posta Gönder"));
    auto* page = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    to_ = new QLineEdit(to, this);
    to_->setObjectName(QStringLiteral("edtKime"));
    subject_ = new QLineEdit(subject, this);
    subject_->setObjectName(QStringLiteral("edtKonu"));
    body_ = new QPlainTextEdit(body, this);
    body_->setObjectName(QStringLiteral("memIleti"));
    form->addRow(QStringLiteral("Kime :"), to_);
    form->addRow(QStringLiteral("Konu :"), subject_);
    form->addRow(QStringLiteral("İleti :"), body_);
    // The label only shows the name; the file itself is attached by the caller.
    auto* attached = new QLabel(attachment, this);
    attached->setObjectName(QStringLiteral("lblEk"));
    form->addRow(QStringLiteral("Ek :"), attached);
    page->addLayout(form, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton* send = makeButton(QStringLiteral("Gönder"), QStringLiteral("btnGonder"), this);
    QPushButton* cancel = makeButton(QStringLiteral("İptal"), QStringLiteral("btnIptal"), this);
    buttons->addWidget(send);
    buttons->addWidget(cancel);
    page->addLayout(buttons);
    // Routed to the override below, so Gönder closes the dialog only when the addresses are valid.
    connect(send, &QPushButton::clicked, this, &MailDialog::accept);
    // Cancel closes at once, without any check.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(520, 360);
}

QString MailDialog::to() const {
    return to_->text().trimmed();
}

QString MailDialog::subject() const {
    return subject_->text().trimmed();
}

QString MailDialog::body() const {
    return body_->toPlainText();
}

void MailDialog::accept() {
    const QStringList addresses = splitAddresses(to());
    // A box holding only separators or spaces also counts as empty.
    if (addresses.isEmpty()) {
        msg::info(this, QStringLiteral("Alıcının e-posta adresini giriniz."));
        return;
    }
    // The first address without an '@' is named, and the dialog stays open.
    for (const QString& a : addresses)
        if (!bareAddress(a).contains(QLatin1Char('@'))) {
            msg::info(this, QStringLiteral("\"%1\" bir e-posta adresi değil.").arg(a));
            return;
        }
    QDialog::accept();
}

} // namespace mail
