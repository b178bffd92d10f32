#pragma once

#include <QList>
#include <QMessageBox>
#include <QString>

class QWidget;

// Every message box and save dialog of the program goes through here, so the
// titles and icons stay fixed and tests can answer without a person.
namespace msg {

void warning(QWidget* parent, const QString& text); // "Uyarı", warning icon
void error(QWidget* parent, const QString& text);   // "Uyarı", critical icon
void info(QWidget* parent, const QString& text);    // "Bilgi", information icon
bool askYesNo(QWidget* parent, const QString& title, const QString& text,
              QMessageBox::Icon icon = QMessageBox::Warning);

// Save dialog; the filter is given the way the rest of the system writes it
// ("Microsoft Excel Belgesi (*.xls)|*.xls"). Returns "" when cancelled.
QString saveFileName(QWidget* parent, const QString& caption, const QString& filter,
                     const QString& defaultSuffix);

// Open dialog for an existing file; the filter as for saveFileName. Returns "" when cancelled.
// Tests answer it through setNextFileName.
QString openFileName(QWidget* parent, const QString& caption, const QString& filter);

// "Desc (*.a)|*.a|Other|*.b;*.c" -> "Desc (*.a);;Other (*.b *.c)"
QString qtFilter(const QString& systemFilter);

namespace testing {

struct Shown {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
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

QList<Shown> shown();
QList<FileDialog> fileDialogs();
void reset(); // clears queues and logs, leaves test mode

} // namespace testing
} // namespace msg
