#pragma once

#include <QList>
#include <QMessageBox>
#include <QString>
#include <stdexcept>

class QWidget;

// Every message box of the program goes through here, so the titles and icons
// stay fixed and tests can answer without a person (file and folder choices:
// widgets/file_dialog.h).
namespace msg {

void warning(QWidget* parent, const QString& text); // "Uyarı", warning icon
void error(QWidget* parent, const QString& text);   // "Uyarı", critical icon
void info(QWidget* parent, const QString& text);    // "Bilgi", information icon
bool askYesNo(QWidget* parent, const QString& title, const QString& text,
              QMessageBox::Icon icon = QMessageBox::Warning);

// Thrown to end an action over something the user typed and must correct; the application's
// error display shows its text under "Bilgi" and the window stays as it was.
class Refusal : public std::runtime_error {
  public:
    explicit Refusal(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}
    const QString& text() const { return text_; }

  private:
    QString text_;
};

namespace testing {

struct Shown {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Priming an answer switches to test mode: from then on no real box opens;
// questions without a queued answer get No.
void setNextAnswer(QMessageBox::StandardButton answer);
void setEnabled(bool on);
bool enabled();

QList<Shown> shown();
void reset(); // clears queues and logs, leaves test mode

} // namespace testing
} // namespace msg
