#pragma once
#include "report/report_document.h"
#include <QPageLayout>
#include <QString>

namespace report {

// A prepared report kept in a file of the program's own kind, to be shown again later without the
// database: its text, its pictures and its page setup. Laid out again from these on opening, with the
// font the program is installed with, it gives the same pages.
struct SavedReport {
    QString title;
    ReportDocument document;
    QPageLayout page;
};

// What kept a file from being read.
enum class ReadFailure {
    None,
    Unreadable, // the file could not be opened
    Foreign,    // not a report file of this program
    Damaged,    // cut short or changed since it was written
    Newer,      // written by a later version in a form this one does not know
};

inline constexpr char kReportFileSuffix[] = "mrp";
// As the file dialogs take it.
QString reportFileFilter();

// Replaces the file whole or leaves it as it was; false when it cannot be written.
bool writeReportFile(const QString& path, const SavedReport& report);
ReadFailure readReportFile(const QString& path, SavedReport& into);
// The Turkish sentence a refused file is shown with.
QString failureText(ReadFailure failure, const QString& path);

} // namespace report
