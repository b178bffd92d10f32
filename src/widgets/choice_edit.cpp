/*
 * Binds a combo box of fixed words to a column through a FieldLink. Showing a row selects the
 * matching word, or puts the stored text in the placeholder. The user's choice writes the item's
 * text, and Delete writes null.
 */
#include "widgets/choice_edit.h"

#include "widgets/bound_editors.h"

#include <QKeyEvent>
#include <QSignalBlocker>

namespace bound {

ChoiceEdit::ChoiceEdit(data::Dataset& dataset, const QString& field, const QStringList& words,
                       QWidget* parent)
    : QComboBox(parent), link_(new FieldLink(dataset, field, this)) {
    addItems(words);
    // Keeps the list fixed, so typed text never adds an item.
    setInsertPolicy(QComboBox::NoInsert);
    connect(link_, &FieldLink::show, this, &ChoiceEdit::showValue);
    // Only the user's choice writes; showing a row must not put it into edit.
    connect(this, &QComboBox::activated, link_, [this](int index) {
        if (index >= 0)
            link_->write(itemText(index));
    });
    link_->read();
}

void ChoiceEdit::showValue(const QVariant& value) {
    const QString word = value.toString();
    // A stored "X" that is not in the list gives index -1, and its placeholder shows "X". A null
    // value gives -1 with an empty placeholder, so the box is blank.
    const int index = value.isNull() ? -1 : findText(word, Qt::MatchExactly | Qt::MatchCaseSensitive);
    const QSignalBlocker quiet(this);
    setPlaceholderText(index < 0 ? word : QString());
    setCurrentIndex(index);
}

void ChoiceEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
        // Only Delete pressed without modifiers writes null and shows the blank box at once; any
        // other key goes to the combo box's own handling.
        link_->write(QVariant());
        showValue(QVariant());
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

} // namespace bound
