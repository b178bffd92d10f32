#pragma once

#include "mail/smtp_settings.h"
#include "reminders/notice_log.h"

class QWidget;

namespace reminders {

struct NoticeOutcome {
    int sent = 0;
    int failed = 0;
    int letters = 0;
    int skipped = 0;       // owners whose reminders were all notified today already
    QStringList failures;  // who and why
    QList<Notice> toPrint; // the letters' owners, with the reminders claimed for them
    QString summary() const;
};

// The practice of the signed-in company, as the messages sign.
Practice signedInPractice();

// Sends the chosen notices: each reminder claimed for today first (one already notified today is
// left out), the e-mails sent one by one off the user-interface thread while a progress window
// counts them (one failed address does not stop the others), every result recorded.
NoticeOutcome sendNotices(QWidget* parent, const QList<Notice>& chosen, NoticeLog& log,
                          const mail::SmtpSettings& smtp, const Practice& practice, const QDate& today,
                          const QString& user);

} // namespace reminders
