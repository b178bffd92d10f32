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

// Editors bound to a field of an in-memory record: they show the field and write what the user
// changes back into it (which puts the record into edit).
namespace bind {

void lineEdit(QLineEdit* edit, data::MemoryRecord& record, const QString& field);

// A date typed through the mask "__.__.____" (05.03.2024): a complete, real date is stored at once;
// anything less (a half-typed or impossible date, blanks) stores nothing, and leaving the editor
// shows what is stored.
void dateEdit(QLineEdit* edit, data::MemoryRecord& record, const QString& field);

// Drop-down list of a dataset's rows showing displayField and storing keyField; refilled whenever
// the dataset opens. The Delete key empties the choice.
void lookupCombo(QComboBox* combo, data::Dataset& list, const QString& displayField, const QString& keyField,
                 data::MemoryRecord& record, const QString& field);

// Fixed items: (shown text, stored text); an empty stored text stores nothing (null).
void choiceCombo(QComboBox* combo, const QList<QPair<QString, QString>>& items, data::MemoryRecord& record,
                 const QString& field);

} // namespace bind
