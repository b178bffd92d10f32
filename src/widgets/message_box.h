#pragma once

#include <QList>
#include <QMessageBox>
#include <QString>
#include <functional>
#include <stdexcept>

class QWidget;
namespace fb {
class DbError;
}

// Every message box of the program goes through here, so the titles and icons
// stay fixed and tests can answer without a person (file and folder choices:
// widgets/file_dialog.h). A box is centred on its window (on the screen while
// there is none), at least as wide as its title, and its icon follows its title.
namespace msg {

void warning(QWidget* parent, const QString& text); // "Uyarı"
// "Hata"; the detail (the server's own text) shows below the sentence.
void error(QWidget* parent, const QString& text, const QString& detail = {});
void info(QWidget* parent, const QString& text); // "Bilgi"
bool askYesNo(QWidget* parent, const QString& title, const QString& text);
// The same with an icon other than the title's own.
bool askYesNo(QWidget* parent, const QString& title, const QString& text, QMessageBox::Icon icon);
// A database failure: its Turkish explanation with the server's text as the detail, or the server's
// text alone when the failure is not one of the common ones.
void dbError(QWidget* parent, const fb::DbError& error);

// "Uyarı" and "Dikkat" warn, "Bilgi" informs, "Hata" is critical, "Onay" asks.
QMessageBox::Icon iconFor(const QString& title);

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
    QString detail;
};

// Priming an answer switches to test mode: from then on no real box opens;
// questions without a queued answer get No.
void setNextAnswer(QMessageBox::StandardButton answer);
void setEnabled(bool on);
bool enabled();
// The next box opens for real, even in test mode; the action runs once it is on screen and must
// close it.
void onNextBox(std::function<void(QMessageBox*)> action);

QList<Shown> shown();
void reset(); // clears queues and logs, leaves test mode

} // namespace testing
} // namespace msg
