#pragma once

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;

namespace mail {

// "E-Posta Gönder": the address, subject and text of a message whose attachment is named below them.
class MailDialog : public QDialog {
    Q_OBJECT
  public:
    MailDialog(const QString& to, const QString& subject, const QString& body, const QString& attachment,
               QWidget* parent = nullptr);

    QString to() const;
    QString subject() const;
    QString body() const;

  protected:
    void accept() override; // refuses a message without an address

  private:
    QLineEdit* to_;
    QLineEdit* subject_;
    QPlainTextEdit* body_;
};

} // namespace mail
