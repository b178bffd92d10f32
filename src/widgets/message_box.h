#pragma once

#include <QList>
#include <QMessageBox>
#include <QString>
#include <functional>

class QWidget;
namespace fb {
class DbError;
}

// Every message box and save dialog of the program goes through here, so the
// titles and icons stay fixed and tests can answer without a person. A box is
// centred on its window (on the screen while there is none), at least as wide
// as its title, and its icon follows its title.
namespace msg {

void warning(QWidget* parent, const QString& text); // "Uyarı"
// "Hata"; the detail (the server's own text) shows below the sentence.
void error(QWidget* parent, const QString& text, const QString& detail = {});
void info(QWidget* parent, const QString& text); // "Bilgi"
bool askYesNo(QWidget* parent, const QString& title, const QString& text);
// A database failure: its Turkish explanation with the server's text as the detail, or the server's
// text alone when the failure is not one of the common ones.
void dbError(QWidget* parent, const fb::DbError& error);

// "Uyarı" and "Dikkat" warn, "Bilgi" informs, "Hata" is critical, "Onay" asks.
QMessageBox::Icon iconFor(const QString& title);

// Save dialog; the filter is given the way the rest of the system writes it
// ("Microsoft Excel Belgesi (*.xls)|*.xls"). Returns "" when cancelled.
QString saveFileName(QWidget* parent, const QString& caption, const QString& filter,
                     const QString& defaultSuffix);

// "Desc (*.a)|*.a|Other|*.b;*.c" -> "Desc (*.a);;Other (*.b *.c)"
QString qtFilter(const QString& systemFilter);

namespace testing {

struct Shown {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString detail;
};

struct FileDialog {
    QString caption;
    QString filter; // as handed to the dialog (Qt form)
    QString defaultSuffix;
};

// Priming either queue switches to test mode: from then on no real box or
// dialog opens; questions without a queued answer get No.
void setNextAnswer(QMessageBox::StandardButton answer);
void setNextFileName(const QString& fileName); // "" = cancelled
void setEnabled(bool on);
bool enabled();
// The next box opens for real, even in test mode; the action runs once it is on screen and must
// close it.
void onNextBox(std::function<void(QMessageBox*)> action);

QList<Shown> shown();
QList<FileDialog> fileDialogs();
void reset(); // clears queues and logs, leaves test mode

} // namespace testing
} // namespace msg
