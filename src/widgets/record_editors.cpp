/*
 * Ties Qt's plain editors to one field of a MemoryRecord in both directions. A user signal
 * (textEdited, activated) writes into the record. The record's valueChanged, filtered by field
 * name, puts the stored value back into the editor only when it differs, which keeps the two sides
 * from looping. Each connection takes the editor or the record as its context object, so it ends
 * when either is destroyed. Lookup combos are filled from a dataset and filled again whenever that
 * dataset opens or closes.
 */
#include "widgets/record_editors.h"

#include "data/dataset.h"
#include "data/memory_record.h"
#include "widgets/code_page.h"
#include "widgets/delete_key.h"
#include "widgets/formats.h"
#include "widgets/masked_date_edit.h"
#include "widgets/message_box.h"

#include <QComboBox>
#include <QDate>
#include <QKeyEvent>
#include <QLineEdit>

namespace bound {
namespace {

// A null value selects index -1, showing no item; findData also gives -1 for a key not in the
// list. The index is set only when it differs, so no needless change signals are sent.
void showValue(QComboBox* combo, const QVariant& value) {
    const int index = value.isNull() ? -1 : combo->findData(value);
    if (combo->currentIndex() != index)
        combo->setCurrentIndex(index);
}

// The blocker keeps the combo's signals quiet while items are cleared and added. A closed dataset
// leaves the combo empty. fetchAll runs before fetchedCount, so every row is counted. Keys are
// stored as int through toInt, so a non-numeric key becomes 0.
void fill(QComboBox* combo, data::Dataset& list, const QString& displayField, const QString& keyField) {
    const QSignalBlocker block(combo);
    combo->clear();
    if (!list.isOpen())
        return;
    list.fetchAll();
    const int display = list.fieldIndex(displayField), key = list.fieldIndex(keyField);
    for (int row = 0; row < list.fetchedCount(); ++row)
        combo->addItem(list.value(row, display).toString(), list.value(row, key).toInt());
}

} // namespace

void bindText(QLineEdit* edit, data::MemoryRecord& record, const QString& field) {
    // The field's declared size caps what can be typed; a size of zero or less leaves the editor's
    // own limit.
    const int size = record.fieldDef(record.fieldIndex(field)).size;
    if (size > 0)
        edit->setMaxLength(size);
    QObject::connect(edit, &QLineEdit::textEdited, &record, [edit, &record, field](const QString& text) {
        // On a refused character the box first goes back to the record's text, so the record is
        // never changed and the refused text vanishes; the exception then carries the reason.
        if (const QString why = codepage::refusal(text, edit); !why.isEmpty()) {
            edit->setText(record.text(field));
            throw msg::Refusal(why);
        }
        record.setValue(field, text);
    });
    QObject::connect(&record, &data::MemoryRecord::valueChanged, edit,
                     [edit, &record, field](const QString& f) {
                         // Comparing first skips setText when the change came from this box, since
                         // setText would move the cursor to the end.
                         if (f == field && edit->text() != record.text(field))
                             edit->setText(record.text(field));
                     });
}

void bindDate(QLineEdit* edit, data::MemoryRecord& record, const QString& field) {
    // Every position is an optional digit and blanks show as '_', so half-typed text is allowed
    // and reaches the textEdited handler.
    edit->setInputMask(QStringLiteral("99.99.9999;_"));
    QObject::connect(edit, &QLineEdit::textEdited, &record, [&record, field](const QString& text) {
        bool valid = false;
        const QVariant date = MaskedDateEdit::parse(text, &valid);
        // Anything that does not parse as a valid date stores null, while the typed text stays in
        // the box.
        record.setValue(field, valid ? date : QVariant());
    });
    QObject::connect(&record, &data::MemoryRecord::valueChanged, edit,
                     [edit, &record, field](const QString& f) {
                         if (f != field || edit->hasFocus())
                             return; // while typing, the text is the user's
                         const QDate stored = record.value(field).toDate();
                         // A null or invalid stored date empties the box.
                         edit->setText(stored.isValid() ? formats::date(stored) : QString());
                     });
}

QString dateRefusal(const QLineEdit* edit, const QString& caption) {
    return MaskedDateEdit::refusal(edit->displayText(), caption);
}

void bindLookup(QComboBox* combo, data::Dataset& list, const QString& displayField, const QString& keyField,
                 data::MemoryRecord& record, const QString& field) {
    combo->setEditable(false);
    // The Delete key clears the field in the record; valueChanged then clears the combo's
    // selection.
    clearOnDelete(combo, [&record, field] { record.clear(field); });
    // Refilling wipes the selection, so the record's value is shown again afterwards. On close,
    // fill leaves the combo empty.
    auto refill = [combo, &list, displayField, keyField, &record, field] {
        fill(combo, list, displayField, keyField);
        showValue(combo, record.value(field));
    };
    QObject::connect(&list, &data::Dataset::afterOpen, combo, refill);
    QObject::connect(&list, &data::Dataset::afterClose, combo, refill);
    refill();
    // activated is sent only for a user's choice, so the index changes made by showValue do not
    // write back.
    QObject::connect(combo, &QComboBox::activated, &record,
                     [combo, &record, field](int index) { record.setValue(field, combo->itemData(index)); });
    QObject::connect(&record, &data::MemoryRecord::valueChanged, combo,
                     [combo, &record, field](const QString& f) {
                         if (f == field)
                             showValue(combo, record.value(field));
                     });
}

void bindChoice(QComboBox* combo, const QList<QPair<QString, QString>>& items, data::MemoryRecord& record,
                 const QString& field) {
    combo->setEditable(false);
    for (const auto& [shown, stored] : items)
        combo->addItem(shown, stored);
    // Kept as a lambda because both the first showing and every later valueChanged run it; it is
    // captured by value in the connection.
    auto show = [combo, &record, field] {
        const int index = combo->findData(record.text(field));
        if (combo->currentIndex() != index)
            combo->setCurrentIndex(index);
    };
    show();
    // The item data is written as text, the same form findData compares against in show.
    QObject::connect(combo, &QComboBox::activated, &record, [combo, &record, field](int index) {
        record.setValue(field, combo->itemData(index).toString());
    });
    QObject::connect(&record, &data::MemoryRecord::valueChanged, combo, [show, field](const QString& f) {
        if (f == field)
            show();
    });
}

} // namespace bound
