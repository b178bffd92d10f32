/*
 * Binds a line edit to one dataset field through a FieldLink and makes it act as a link. The
 * field's value is shown when it differs from the text, and edits are written back with an empty
 * text written as null. Delete writes null, and a left click that leaves no selection opens the
 * text through the desktop.
 */
#include "widgets/link_edit.h"

#include "widgets/bound_editors.h"
#include "widgets/desktop.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace bound {

LinkEdit::LinkEdit(data::Dataset& dataset, const QString& field, QWidget* parent)
    : QLineEdit(parent), link_(new FieldLink(dataset, field, this)) {
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
    QPalette blue = palette();
    blue.setColor(QPalette::Text, Qt::blue);
    setPalette(blue);
    setCursor(Qt::PointingHandCursor);
    connect(link_, &FieldLink::show, this, [this](const QVariant& v) {
        // When the shown value already matches the text, setText is skipped, so the cursor and
        // undo history stay as they are.
        if (text() != v.toString())
            setText(v.toString());
    });
    connect(this, &QLineEdit::textEdited, link_,
            [this](const QString& t) { link_->write(t.isEmpty() ? QVariant() : QVariant(t)); });
    link_->read();
}

void LinkEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
        link_->write(QVariant());
        clear();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

// On release, so that dragging over the text to select part of it does not open it.
void LinkEdit::mouseReleaseEvent(QMouseEvent* event) {
    QLineEdit::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && !hasSelectedText() && !text().trimmed().isEmpty())
        desktop::open(desktop::linkUrl(text()));
}

} // namespace bound
