#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class QGridLayout;
class QWidget;

namespace data {
class Dataset;
class DataSource;
} // namespace data

// Windows that are lists of fields are built from a table of rows: caption, field, editor kind.
namespace form {

enum class Editor {
    Text,           // single line
    Memo,           // multi-line
    Integer,        // whole number
    GroupedInteger, // whole number shown with thousands grouping
    Decimal2,       // two decimals, grouped
    Date,
    Lookup, // drop-down over another data source

    // Kit editors in files of their own.
    Choice,     // fixed list of words (Row::choices), stores the word
    Check,      // check box captioned with the row's caption, stores "True"/"False"
    Link,       // e-mail or web address, opened by a click
    Picture,    // JPEG picture; the row's caption is its empty text
    MaskedDate, // date typed through a mask
    Display,    // read-only box bound to nothing, named after the row's field; the window fills it
};

struct Lookup {
    data::DataSource* list = nullptr;
    QString field;                      // shown
    QString key = QStringLiteral("ID"); // stored
    bool button = false;                // a "..." beside it
};

struct Row {
    QString caption = {};
    QString field;
    Editor editor = Editor::Text;
    Lookup lookup = {};
    std::optional<double> minimum = {}; // number editors refuse anything below it
    QStringList choices = {};           // Choice
    // On the line of the row before it, after that row's editor, with its caption (if any) in front
    // (a date and a place, a value and its unit).
    bool sameLine = false;
    QString after = {}; // a label after the editor ("Gün Sonra Olacak.")
    bool bold = false;  // the editor's text
    bool boldCaption = false;
    bool enabled = true; // false: shows the field, takes no input
    // Rows in a row with the same group are framed together under that caption.
    QString group = {};
    // Above the row's line: this text in bold followed by a horizontal line across the form.
    QString heading = {};
    bool lineAbove = false; // a horizontal line across the form above the row's line
    // The editor's object name in place of the field's, for a second editor on the same field.
    QString name = {};
    // A whole number of days added to the date in the row's field `daysFrom` (to today when that
    // is empty): the number editor refuses a count that reaches past the last date stored.
    bool days = false;
    QString daysFrom = {};
};

// One data-aware editor for a row, named after its field.
QWidget* makeEditor(data::Dataset& dataset, const Row& row, QWidget* parent);

// Caption and editor pairs down the grid from `firstRow`, in the given order, which is also the
// tab order; a line holds a row and the same-line rows after it. Returns the editors in that
// order. Each caption is named "lbl" + its field.
QList<QWidget*> build(QGridLayout* grid, data::Dataset& dataset, const QList<Row>& rows, int firstRow = 0);

} // namespace form
