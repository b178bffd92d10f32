#pragma once

#include "mail/smtp_settings.h"

#include <QDialog>

class QLineEdit;
class QSpinBox;

// "E-Posta Ayarları": the SMTP server this workstation sends e-mail through.
class TFrm_Eposta_Ayarlari : public QDialog {
    Q_OBJECT
  public:
    explicit TFrm_Eposta_Ayarlari(QWidget* parent = nullptr);

    bool save(); // "Kaydet": false after telling the user why nothing was written

    static void open(QWidget* parent);

    void reject() override; // asks before dropping what was typed

  private:
    mail::SmtpSettings typed() const;

    mail::SmtpSettings shown_;
    QLineEdit* server_;
    QSpinBox* port_;
    QLineEdit* sender_;
    QLineEdit* account_;
    QLineEdit* password_;
    QSpinBox* timeout_;
};
