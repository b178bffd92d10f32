/*
 * Carries out a send in a fixed order. Each reminder is claimed in the log, the claimed notices
 * are split into e-mails and letters, and the e-mails are sent on a worker thread under a progress
 * dialog. Each item's result is then written back with finish. Nothing goes out before it is
 * claimed. The result list from sendAll lines up by index with the mail notices. Letters are only
 * marked as prepared here and handed back in toPrint.
 */
#include "reminders/notice_run.h"

#include "data/registry_module.h"
#include "mail/smtp_sender.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <memory>

namespace reminders {

namespace {

// Gives an empty string when the field is missing, the dataset is closed or there is no current
// row; otherwise it gives the trimmed text of the current row.
QString field(data::Dataset& ds, const char* name) {
    const int col = ds.fieldIndex(QLatin1String(name));
    return col < 0 || !ds.isOpen() || ds.currentRow() < 0
               ? QString()
               : ds.value(ds.currentRow(), col).toString().trimmed();
}

// The claimed part of each notice; the rest was notified today already.
QList<Notice> claim(const QList<Notice>& chosen, NoticeLog& log, const QDate& today, const QString& user,
                    int* skipped) {
    QList<Notice> out;
    // n is a copy, so its items can be narrowed to the claimed ones without touching chosen.
    for (Notice n : chosen) {
        QList<DueItem> mine;
        for (const DueItem& item : n.items)
            if (log.claim(item, n.byMail() ? NoticeLog::kMail : NoticeLog::kPost,
                          n.byMail() ? n.email : n.address, user, today))
                mine << item;
        // An owner counts as skipped only when none of their items was claimed; a partly claimed
        // notice keeps just its claimed items. With three items and one already sent, the notice
        // goes on with two and skipped does not change.
        if (mine.isEmpty()) {
            ++*skipped;
            continue;
        }
        n.items = mine;
        out << n;
    }
    return out;
}

// The messages sent in a thread of their own, the progress window counting them here.
QList<mail::SendResult> sendAll(QWidget* parent, const QList<mail::MailMessage>& messages,
                                const mail::SmtpSettings& smtp) {
    // Sized in advance so that the worker fills each slot by index. With no messages, mail setup
    // and the thread are skipped.
    QList<mail::SendResult> results(messages.size());
    if (messages.isEmpty())
        return results;
    mail::initialiseMail();
    mail::SmtpSender sender(smtp);
    std::atomic<int> done{0};
    std::atomic<bool> stopped{false};
    std::unique_ptr<QThread> worker(QThread::create([&] {
        for (qsizetype i = 0; i < messages.size(); ++i) {
            // After Stop, each remaining message gets the stop error instead of being sent, so
            // every slot still holds a result.
            if (stopped) {
                results[i].error = QStringLiteral("Gönderim durduruldu.");
            } else {
                results[i] = sender.send(messages[i]);
            }
            done = int(i + 1);
        }
    }));
    QProgressDialog progress(QString(), QStringLiteral("Durdur"), 0, int(messages.size()), parent);
    progress.setObjectName(QStringLiteral("BildirimIlerleme"));
    progress.setWindowTitle(QStringLiteral("Sahiplere Bildir"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    const auto show = [&] {
        progress.setLabelText(
            QStringLiteral("E-postalar gönderiliyor: %1 / %2").arg(done.load()).arg(messages.size()));
        progress.setValue(done);
    };
    // Cancel sets the flag the worker checks and also asks the sender to cancel.
    QObject::connect(&progress, &QProgressDialog::canceled, &progress, [&] {
        stopped = true;
        sender.cancel();
    });
    QTimer tick;
    // A 100 ms timer refreshes the dialog from the atomic counter, so the worker thread never
    // touches widgets.
    QObject::connect(&tick, &QTimer::timeout, &progress, show);
    tick.start(100);
    QEventLoop loop;
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    // The local event loop keeps the dialog responsive until the thread finishes. wait() then
    // makes sure it has returned before results and the captured locals go out of scope.
    loop.exec();
    worker->wait();
    tick.stop();
    progress.reset();
    return results;
}

} // namespace

QString NoticeOutcome::summary() const {
    QString text = QStringLiteral("%1 e-posta gönderildi, %2 e-posta gönderilemedi, %3 mektup hazırlandı.")
                       .arg(sent)
                       .arg(failed)
                       .arg(letters);
    if (skipped > 0)
        text += QStringLiteral("\n%1 sahibin hatırlatmaları bugün zaten bildirilmişti; yeniden gönderilmedi.")
                    .arg(skipped);
    if (!failures.isEmpty())
        text += QStringLiteral("\n\nGönderilemeyenler:\n") + failures.join(QLatin1Char('\n'));
    return text;
}

Practice signedInPractice() {
    TFrm_DataModule_Firma* registry = TFrm_DataModule_Firma::instance();
    // Without the registry an empty Practice is returned.
    if (!registry)
        return {};
    data::Dataset& company = registry->Ds_Firmalar.dataset();
    return {field(company, "UNVANI"), field(company, "TELEFON_1"), field(company, "EMAIL_ADRESI")};
}

NoticeOutcome sendNotices(QWidget* parent, const QList<Notice>& chosen, NoticeLog& log,
                          const mail::SmtpSettings& smtp, const Practice& practice, const QDate& today,
                          const QString& user) {
    NoticeOutcome outcome;
    const QList<Notice> claimed = claim(chosen, log, today, user, &outcome.skipped);
    QList<Notice> mails;
    QList<mail::MailMessage> messages;
    for (const Notice& n : claimed) {
        if (n.byMail()) {
            mails << n;
            // Messages are appended in the same order as mails, so results[i] belongs to mails[i].
            messages.append({{n.email}, mailSubject(practice), mailText(n, practice), {}});
        } else {
            outcome.toPrint << n;
        }
    }
    const QList<mail::SendResult> results = sendAll(parent, messages, smtp);
    for (qsizetype i = 0; i < mails.size(); ++i) {
        const mail::SendResult& r = results[i];
        QString reason = r.error;
        // A detail is added in parentheses: error "E" with detail "D" becomes "E (D)".
        if (!r.detail.isEmpty())
            reason += QStringLiteral(" (%1)").arg(r.detail);
        // One e-mail covered all of the owner's items, so each gets the same result.
        for (const DueItem& item : mails[i].items)
            log.finish(item, today, r.sent ? NoticeLog::kSent : NoticeLog::kFailed, reason);
        if (r.sent) {
            ++outcome.sent;
        } else {
            ++outcome.failed;
            outcome.failures << QStringLiteral("%1 <%2>: %3").arg(mails[i].owner, mails[i].email, reason);
        }
    }
    // Letters are marked as prepared at once; printing them is left to the caller.
    for (const Notice& n : outcome.toPrint)
        for (const DueItem& item : n.items)
            log.finish(item, today, NoticeLog::kLetter, {});
    outcome.letters = int(outcome.toPrint.size());
    return outcome;
}

} // namespace reminders
