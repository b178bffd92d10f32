#pragma once

#include <QList>
#include <QString>

class QWidget;

// Every file and folder choice of the program goes through here, so tests can answer without a
// person. Filters are given the way the rest of the system writes them
// ("Microsoft Excel Belgesi (*.xls)|*.xls"). Each returns "" when the user cancels.
namespace filedlg {

// A file name from a document's title: the letters kept, what a file system refuses made "_";
// "Rapor" for an empty title.
QString fileStem(const QString& title);

// Starts in the folder of the last file saved in this run, at first in the user's documents.
QString saveFileName(QWidget* parent, const QString& caption, const QString& filter,
                     const QString& defaultSuffix);
QString saveStartFolder();
QString openFileName(QWidget* parent, const QString& caption, const QString& filter);
QString folderName(QWidget* parent, const QString& caption, const QString& startFolder = {});
// A file or a folder: the dialog lists both, and a folder is taken with "Klasörü Seç".
QString pathName(QWidget* parent, const QString& caption);

// "Desc (*.a)|*.a|Other|*.b;*.c" -> "Desc (*.a);;Other (*.b *.c)"
QString qtFilter(const QString& systemFilter);

namespace testing {

enum class Kind { Save, Open, Folder, Path };

struct Asked {
    Kind kind;
    QString caption;
    QString filter; // as handed to the dialog (Qt form); empty for folders
    QString defaultSuffix;
};

// Priming any queue switches to test mode: from then on no real dialog opens, and a choice
// without a queued answer is cancelled. Each kind of dialog has its own queue.
void setNextSaveFile(const QString& path); // "" = cancelled
void setNextOpenFile(const QString& path);
void setNextFolder(const QString& path);
void setNextPath(const QString& path);
void setEnabled(bool on);
bool enabled();

QList<Asked> asked();
int pending(); // answers not yet taken
void reset();  // clears queues and log, leaves test mode

} // namespace testing
} // namespace filedlg
