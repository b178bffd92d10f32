#pragma once

#include "reports/report_statements.h"
#include "widgets/grid_column.h"

#include <QList>
#include <QString>

// What differs from page to page of the report screen, one table each: the filter panel, the query
// buttons, the grid, the counts, the grouping buttons and the key for the patient card. The page
// builder (ReportPage) makes every page from these.
namespace reports {

// The eleven lookup lists, in the order they are opened.
enum class ListId {
    Species,
    Types,
    Vaccines,
    ExamKinds,
    Staff,
    Parasites,
    LabTests,
    Drugs,
    Operations,
    Consumables,
    Breeds
};
inline constexpr int kListCount = 11;

enum class Chooser { Result, LabResult, Sex };

enum class FilterKind { Text, List, Choice, Dates };

// One label and its editor (two date boxes with "/" between them for Dates) at a cell of the panel.
struct FilterCell {
    QString caption;
    QString field; // in Tbl_Sorgu; Dates: the start's, the end's is "etarih"
    FilterKind kind;
    int row, column;
    ListId list = ListId::Species;     // List
    Chooser chooser = Chooser::Result; // Choice
};

struct QueryButton {
    QString caption; // two lines on page 9
    QString name;
    Query query;
};

struct GroupButton {
    QString caption;
    QString name;
    QString field; // the grid column it groups by
};

struct PageDef {
    QString dataset;
    QList<FilterCell> filters;
    QList<QueryButton> queries;
    QList<GridColumn> columns;
    QString sortField; // the hidden ascending sort; "" keeps the statement's order
    QString footerField;
    QString groupCountField; // "" when the page does not group
    QList<GroupButton> grouping;
    QString cardKey;
    bool horizontalLinesOnly = false;
};

// Page 1 to 9.
const PageDef& pageDef(int page);

// The shown texts of a chooser, in order; "TÜMÜ" stores nothing.
QStringList chooserItems(Chooser chooser);

// The title shown for the attending veterinary physician, on staff labels and columns.
QString staffTitle();

} // namespace reports
