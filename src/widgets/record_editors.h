#pragma once
#include <QList>
#include <QPair>
#include <QString>

class QComboBox;
class QLineEdit;

namespace data {
class Dataset;
class MemoryRecord;
} // namespace data

// Qt's own editors bound to a field of an in-memory record (the search and filter panels): they show
// the field and write what the user changes back into it (which puts the record into edit). A
// character the Turkish code page cannot hold is refused where it is typed. The editors bound to a
// dataset's field are the classes of bound_editors.h; both kinds live in `bound`.
namespace bound {

void bindText(QLineEdit* edit, data::MemoryRecord& record, const QString& field);

// A date typed through the mask "__.__.____" (05.03.2024): a complete, real date is stored at once;
// anything less (a half-typed or impossible date, blanks) stores nothing. What was typed stays on
// screen: only a box left wholly blank means no date, which dateRefusal tells apart.
void bindDate(QLineEdit* edit, data::MemoryRecord& record, const QString& field);
// Why the box's text is no date, naming the box by `caption`; empty for a real date or a blank box.
QString dateRefusal(const QLineEdit* edit, const QString& caption);

// Drop-down list of a dataset's rows showing displayField and storing keyField; refilled whenever
// the dataset opens. The Delete key empties the choice.
void bindLookup(QComboBox* combo, data::Dataset& list, const QString& displayField, const QString& keyField,
                 data::MemoryRecord& record, const QString& field);

// Fixed items: (shown text, stored text); an empty stored text stores nothing (null).
void bindChoice(QComboBox* combo, const QList<QPair<QString, QString>>& items, data::MemoryRecord& record,
                 const QString& field);

} // namespace bound
