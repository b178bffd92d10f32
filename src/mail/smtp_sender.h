#pragma once

#include "mail/mail_message.h"
#include "mail/smtp_settings.h"

#include <QString>
#include <atomic>

namespace mail {

struct SendResult {
    bool sent = false;
    QString error;  // Turkish, for the user
    QString detail; // the server's last answer or the library's own words
};

// Sends messages through one SMTP server: STARTTLS when the server offers it, sign-in when the
// settings name an account; a server that is silent for the settings' time-out is given up. One
// sender keeps its connection between messages. Blocks: call it off the user-interface thread
// when the user must not wait.
class SmtpSender {
  public:
    explicit SmtpSender(SmtpSettings settings);
    ~SmtpSender();
    SmtpSender(const SmtpSender&) = delete;
    SmtpSender& operator=(const SmtpSender&) = delete;

    SendResult send(const MailMessage& message);
    // Ends the message under way as soon as the library next looks (from any thread).
    void cancel() { cancelled_ = true; }

  private:
    SmtpSettings settings_;
    void* curl_ = nullptr;
    std::atomic<bool> cancelled_{false};
};

// The library set up for the process; call once on the main thread before any sender works.
void initialiseMail();

} // namespace mail
