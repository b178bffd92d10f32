/*
 * Binds a check box to a text column through a FieldLink. The link's show sets the box's state
 * quietly, and the user's clicks write the checked or unchecked word.
 */
#include "widgets/check_edit.h"

#include "widgets/bound_editors.h"

#include <QSignalBlocker>

namespace bound {

CheckEdit::CheckEdit(data::Dataset& dataset, const QString& field, const QString& caption, QWidget* parent,
                     bool nullShowsPartial, const QString& checkedWord, const QString& uncheckedWord)
    : QCheckBox(caption, parent), link_(new FieldLink(dataset, field, this)),
      nullShowsPartial_(nullShowsPartial), checkedWord_(checkedWord), uncheckedWord_(uncheckedWord) {
    connect(link_, &FieldLink::show, this, &CheckEdit::showValue);
    // clicked is not emitted by setCheckState, so showing a row never writes.
    connect(this, &QCheckBox::clicked, link_,
            [this] { link_->write(checkState() == Qt::Checked ? checkedWord_ : uncheckedWord_); });
    link_->read();
}

void CheckEdit::showValue(const QVariant& value) {
    // Blocking signals keeps other listeners from seeing a state change while a row is only being
    // shown.
    const QSignalBlocker quiet(this);
    if (value.isNull() && nullShowsPartial_)
        setCheckState(Qt::PartiallyChecked);
    else
        setCheckState(value.toString() == checkedWord_ ? Qt::Checked : Qt::Unchecked);
}

// A click goes between ticked and cleared only; undetermined is what a null column shows.
void CheckEdit::nextCheckState() {
    setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    // Setting PartiallyChecked switches the box to tristate; here it leaves tristate mode until a
    // null row is shown again.
    setTristate(false);
}

} // namespace bound
