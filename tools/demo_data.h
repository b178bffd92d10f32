#pragma once

// Deterministic demonstration data for a company database: catalogues, patients and their
// clinical records, delivered row by row so that the caller decides how to store them.

#include <QDate>
#include <QMap>
#include <QString>
#include <QVariantMap>

#include <functional>

namespace demo {

// Keys are the column names in upper case; every column of the table is present, empty ones
// as a null QVariant. Values are QString, int, double (decimals), QDate or QDateTime.
using RowSink = std::function<void(const QString& table, const QVariantMap& row)>;

// Last ID given per table, for setting each generator past it.
using LastIds = QMap<QString, int>;

// Where the pending follow-ups fall due.
enum class PendingDates {
    // Today, before and after today in turn: every reminder list has rows even with a few patients.
    Turns,
    // One interval after the chain's last done row, itself on any day of the patient's record: as
    // years of a practice leave them, most long overdue, some ahead, few on any one day.
    Calendar,
};

struct Scale {
    int patients = 120;
    int clinicalPerPatient = 6; // average, follow-up rows included
    // One patient more, after the others, with this many clinical rows over the seven kinds
    // (a practice's oldest regular); 0: none.
    int longHistoryRows = 0;
    PendingDates pending = PendingDates::Turns;
};

// The catalogue tables with IDs 1..n. The same every time.
LastIds generateCatalogues(const RowSink& sink);

// HASTA and the clinical tables with DOSYALAR, IDs 1..n per table. Expects the catalogues of
// generateCatalogues(). Pending follow-ups fall due today, before today and after today.
LastIds generatePatients(const RowSink& sink, const Scale& scale, QDate today, unsigned seed = 1);

// The full names written into the audit columns, for creating matching user accounts.
QStringList auditNames();

} // namespace demo
