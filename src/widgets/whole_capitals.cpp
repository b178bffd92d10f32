/*
 * Gives labels and group box titles enough vertical room for the marks on certain capitals.
 * overshoot measures how far those marks reach past the font's ascent and descent. polish turns
 * that into top and bottom contents margins on labels that have no margins or picture of their
 * own, and sets a property so that unpolish clears only margins this style added. subControlRect
 * moves a titled group box's title down by the top overshoot, and its frame and contents start
 * lower by the same amount.
 */
#include "widgets/whole_capitals.h"

#include <QFontMetrics>
#include <QLabel>
#include <QStyleOptionGroupBox>

namespace whole_capitals {

// Measures the tight ink box of the capitals in the regular face and then in the bold face, and
// keeps the larger overshoot on each side.
QMargins overshoot(const QFont& font) {
    QMargins room;
    QFont bold = font;
    bold.setBold(true);
    for (const QFont& face : {font, bold}) {
        const QFontMetrics fm(face);
        const QRect ink = fm.tightBoundingRect(QString::fromUtf16(kCapitals));
        // One pixel more where a mark overshoots: its smoothed edge.
        const int above = -ink.top() - fm.ascent();
        // bottom() is inclusive, hence the +1. With a descent of 3 and an ink bottom of 4, below
        // is 2 and the bottom room becomes 3.
        const int below = ink.bottom() + 1 - fm.descent();
        // qMax keeps the larger of the two faces, so whichever face reaches further sets each
        // side.
        room.setTop(qMax(room.top(), above > 0 ? above + 1 : 0));
        room.setBottom(qMax(room.bottom(), below > 0 ? below + 1 : 0));
    }
    return room;
}

} // namespace whole_capitals

namespace {

// A label's own margins are kept; a picture needs no room for marks.
bool takesRoom(const QLabel* label) {
    return label->contentsMargins().isNull() && label->pixmap().isNull();
}

// Dynamic property marking labels whose margins this style set, so unpolish leaves every other
// label alone.
const char* const kRoomProperty = "wholeCapitalsRoom";

} // namespace

WholeCapitalsStyle::WholeCapitalsStyle() = default;

void WholeCapitalsStyle::polish(QWidget* widget) {
    // The base style polishes first, and the margins are added on top of that.
    QProxyStyle::polish(widget);
    auto* label = qobject_cast<QLabel*>(widget);
    if (!label || !takesRoom(label))
        return;
    const QMargins room = whole_capitals::overshoot(label->font());
    // Left and right stay zero: takesRoom only lets through labels whose margins were all zero.
    label->setContentsMargins(0, room.top(), 0, room.bottom());
    label->setProperty(kRoomProperty, true);
}

void WholeCapitalsStyle::unpolish(QWidget* widget) {
    // Only marked labels are reset. Zero is what they had before polish, since takesRoom required
    // null margins.
    if (auto* label = qobject_cast<QLabel*>(widget); label && label->property(kRoomProperty).toBool()) {
        label->setContentsMargins(0, 0, 0, 0);
        // Setting an invalid QVariant removes the dynamic property, so a later polish starts
        // fresh.
        label->setProperty(kRoomProperty, QVariant());
    }
    QProxyStyle::unpolish(widget);
}

// A group box's title moves down by the room its marks take, and its frame and contents with it.
QRect WholeCapitalsStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                         SubControl part, const QWidget* widget) const {
    QRect rect = QProxyStyle::subControlRect(control, option, part, widget);
    const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
    // Other controls, other option types, untitled group boxes and calls without a widget keep the
    // base rectangle, because the overshoot is measured in the widget's font.
    if (control != CC_GroupBox || !box || box->text.isEmpty() || !widget)
        return rect;
    const int top = whole_capitals::overshoot(widget->font()).top();
    switch (part) {
    case SC_GroupBoxLabel:
    case SC_GroupBoxCheckBox:
        // The title and its check box move down whole. The frame and contents keep their bottom
        // edge, so they become shorter by top.
        return rect.translated(0, top);
    case SC_GroupBoxFrame:
    case SC_GroupBoxContents:
        return rect.adjusted(0, top, 0, 0);
    default:
        return rect;
    }
}
