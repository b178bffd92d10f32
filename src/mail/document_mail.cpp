/*
 * Writes a document to PDF and mails it after the user confirms the message. The SMTP settings are
 * checked first, then MailDialog collects the address, subject and body. The PDF is written into
 * documentFolder() and read back whole as the attachment, and sendWithProgress does the sending.
 * The file is deleted in no branch.
 */
#include "mail/document_mail.h"
#include "widgets/file_dialog.h"

#include "mail/mail_dialog.h"
#include "mail/send_progress.h"
#include "session/session.h"
#include "settings/app_settings.h"
#include "widgets/message_box.h"
#include "widgets/modal.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace mail {

namespace {

// While this is empty, the temporary location is used.
QString g_folder;

} // namespace

QString documentFolder() {
    if (!g_folder.isEmpty())
        return g_folder;
    return QStandardPaths::writableLocation(QStandardPaths::TempLocation) +
           QStringLiteral("/Molvena-E-Posta");
}

void setDocumentFolder(const QString& folder) {
    g_folder = folder;
}

bool sendDocument(QWidget* parent, const QString& title, const QString& mailTo,
                  const std::function<bool(const QString& path)>& writePdf) {
    const SmtpSettings smtp = loadSmtpSettings(session::appSettings());
    if (!smtp.isSet()) {
        msg::warning(parent, whereToSet());
        return false;
    }
    // An empty title falls back to "Rapor" for the file name, subject and body.
    const QString name = title.isEmpty() ? QStringLiteral("Rapor") : title;
    const QString fileName = filedlg::fileStem(name) + QStringLiteral(".pdf");
    MailDialog dialog(mailTo, name, QStringLiteral("Merhaba,\n\n%1 ekte gönderilmiştir.\n").arg(name),
                      fileName, parent);
    if (modal::run(dialog) != QDialog::Accepted)
        return false;

    // The folder is created only after the user accepts, so a cancelled message writes nothing.
    QDir().mkpath(documentFolder());
    const QString path = documentFolder() + QLatin1Char('/') + fileName;
    QFile file(path);
    // Short-circuit: the file is opened only after writePdf reports success. The QFile was bound
    // to the path earlier, but it is opened here.
    if (!writePdf(path) || !file.open(QIODevice::ReadOnly)) {
        msg::error(parent, QStringLiteral("Dosya yazılamadı:\n%1").arg(QDir::toNativeSeparators(path)));
        return false;
    }
    MailMessage message{splitAddresses(dialog.to()),
                        dialog.subject(),
                        dialog.body(),
                        {{fileName, "application/pdf", file.readAll()}}};
    const SendResult result = sendWithProgress(parent, smtp, message);
    if (result.sent) {
        msg::info(parent,
                  QStringLiteral("E-posta gönderildi: %1").arg(message.to.join(QStringLiteral(", "))));
        return true;
    }
    QString text = QStringLiteral("E-posta gönderilemedi. %1").arg(result.error);
    // The server's own reply is added only when the sender captured one.
    if (!result.detail.isEmpty())
        text += QStringLiteral("\nSunucunun yanıtı: %1").arg(result.detail);
    text += QStringLiteral("\nBelge şuraya kaydedildi:\n%1").arg(QDir::toNativeSeparators(path));
    msg::warning(parent, text);
    return false;
}

} // namespace mail
