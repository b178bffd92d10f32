/*
 * Edits the workstation's SMTP settings. The constructor fills the boxes from the stored settings
 * and keeps a snapshot, shown_, read back from the boxes. save checks the sender, writes the
 * settings and moves the snapshot forward. reject compares what is typed now with the snapshot, so
 * it asks only when something really changed.
 */
#include "mail/eposta_ayarlari.h"

#include "mail/mail_message.h"
#include "mail/smtp_settings.h"
#include "session/session.h"
#include "settings/app_settings.h"
#include "settings/ini_file.h"
#include "widgets/buttons.h"
#include "widgets/message_box.h"
#include "widgets/modal.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

QLineEdit* lineEdit(const QString& text, const QString& name, QWidget* parent) {
    // Parented to the dialog, so Qt deletes it with the dialog.
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(name);
    return edit;
}

QSpinBox* spinBox(int low, int high, int value, const QString& name, QWidget* parent) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(name);
    box->setRange(low, high);
    box->setValue(value);
    return box;
}

} // namespace

TFrm_Eposta_Ayarlari::TFrm_Eposta_Ayarlari(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFrm_Eposta_Ayarlari"));
    setWindowTitle(QStringLiteral("E-Posta Ayarları"));
    const mail::SmtpSettings s = mail::loadSmtpSettings(session::appSettings());
    auto* page = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    server_ = lineEdit(s.server, QStringLiteral("edtSunucu"), this);
    // The range clamps the stored value, so a stored port of 0 appears as 1.
    port_ = spinBox(1, 65535, s.port, QStringLiteral("edtPort"), this);
    sender_ = lineEdit(s.sender, QStringLiteral("edtGonderen"), this);
    account_ = lineEdit(s.account, QStringLiteral("edtHesap"), this);
    password_ = lineEdit(s.password, QStringLiteral("edtSifre"), this);
    password_->setEchoMode(QLineEdit::Password);
    // The timeout is limited to 1-600 seconds. The sender uses it for the connect, response and
    // stall limits alike.
    timeout_ = spinBox(1, 600, s.timeoutSeconds, QStringLiteral("edtZamanAsimi"), this);
    timeout_->setSuffix(QStringLiteral(" sn"));
    form->addRow(QStringLiteral("SMTP Sunucusu :"), server_);
    form->addRow(QStringLiteral("Port :"), port_);
    form->addRow(QStringLiteral("Gönderen Adresi :"), sender_);
    // An empty account means no login; the sender then passes no user name or password.
    form->addRow(QStringLiteral("Hesap (boş: girişsiz) :"), account_);
    form->addRow(QStringLiteral("Şifre :"), password_);
    form->addRow(QStringLiteral("Zaman Aşımı :"), timeout_);
    page->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton* saveButton = makeButton(QStringLiteral("Kaydet"), QStringLiteral("btnKaydet"), this);
    QPushButton* cancel = makeButton(QStringLiteral("Vazgeç"), QStringLiteral("btnVazgec"), this);
    buttons->addWidget(saveButton);
    buttons->addWidget(cancel);
    page->addLayout(buttons);
    // The dialog closes only when save succeeds. On failure, save has already told the user why.
    connect(saveButton, &QPushButton::clicked, this, [this] {
        if (save())
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(420, sizeHint().height());
    modal::makeFixedDialog(this);
    shown_ = typed(); // as the boxes hold it: a port out of range is already clamped
}

mail::SmtpSettings TFrm_Eposta_Ayarlari::typed() const {
    mail::SmtpSettings s;
    // Server, sender and account are trimmed, but the password is kept exactly as typed, spaces
    // included.
    s.server = server_->text().trimmed();
    s.port = port_->value();
    s.sender = sender_->text().trimmed();
    s.account = account_->text().trimmed();
    s.password = password_->text();
    s.timeoutSeconds = timeout_->value();
    return s;
}

bool TFrm_Eposta_Ayarlari::save() {
    const mail::SmtpSettings s = typed();
    // An empty sender is allowed. A non-empty one needs an '@' in its bare address, so "Muhasebe
    // <muhasebe>" is refused.
    if (!s.sender.isEmpty() && !mail::bareAddress(s.sender).contains(QLatin1Char('@'))) {
        msg::info(this, QStringLiteral("Gönderen adresi bir e-posta adresi olmalıdır."));
        return false;
    }
    try {
        settings::AppSettings store = session::appSettings();
        mail::saveSmtpSettings(store, s);
    } catch (const settings::WriteError& e) {
        msg::error(this, e.message());
        return false;
    }
    // Moving the snapshot forward means a close after a successful save asks nothing.
    shown_ = s;
    return true;
}

// "Vazgeç", Esc and the title bar's close all come here.
void TFrm_Eposta_Ayarlari::reject() {
    // When the user answers no, the dialog stays open.
    if (typed() != shown_ && !msg::askYesNo(this, QStringLiteral("Uyarı"),
                                            QStringLiteral("İşlemleri kaydetmeden çıkmak istiyor musunuz?")))
        return;
    QDialog::reject();
}

void TFrm_Eposta_Ayarlari::open(QWidget* parent) {
    // The window lives on the stack for the length of the modal run.
    TFrm_Eposta_Ayarlari window(parent);
    modal::run(window);
}
