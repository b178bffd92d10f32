#pragma once

#include "mail/smtp_sender.h"

class QWidget;

namespace mail {

// Sends one message off the user-interface thread while a progress window with "İptal" stays up.
SendResult sendWithProgress(QWidget* parent, const SmtpSettings& settings, const MailMessage& message);

} // namespace mail
