/*
 * Builds data-bound forms from tables of Row. makeEditor makes one bound editor per row's Editor
 * kind and names it. build walks the rows, putting captions in grid column 0 and a horizontal line
 * layout in column 1. Same-line rows join the current line, and consecutive rows of one group go
 * into a QGroupBox filled by a recursive build. Tab order is chained in row order, and captions at
 * the same place on different lines get a common width at the end.
 */
#include "widgets/form_builder.h"

#include "widgets/bound_editors.h"
#include "widgets/check_edit.h"
#include "widgets/choice_edit.h"
#include "widgets/display_box.h"
#include "widgets/link_edit.h"
#include "widgets/masked_date_edit.h"
#include "widgets/picture_edit.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMap>

namespace form {

namespace {

constexpr int kMemoLines = 4;

} // namespace

QWidget* makeEditor(data::Dataset& dataset, const Row& row, QWidget* parent) {
    QWidget* editor = nullptr;
    switch (row.editor) {
    case Editor::Text:
        editor = new bound::TextEdit(dataset, row.field, parent);
        break;
    case Editor::Memo: {
        auto* memo = new bound::MemoEdit(dataset, row.field, parent);
        // Four text lines plus 12 pixels: a line spacing of 16 gives 76 pixels.
        memo->setFixedHeight(memo->fontMetrics().lineSpacing() * kMemoLines + 12);
        editor = memo;
        break;
    }
    case Editor::Integer:
    case Editor::GroupedInteger:
    case Editor::Decimal2: {
        // Two decimals only for Decimal2, otherwise 0. The next argument is true for
        // GroupedInteger and Decimal2, the kinds the enum calls grouped.
        auto* number = new bound::NumberEdit(dataset, row.field, row.editor == Editor::Decimal2 ? 2 : 0,
                                             row.editor != Editor::Integer, parent);
        number->setMinimum(row.minimum);
        // Colons are removed and the text trimmed, so "Amount:" becomes "Amount".
        number->setCaption(QString(row.caption).remove(u':').trimmed());
        if (row.days)
            number->countDaysFrom(row.daysFrom);
        editor = number;
        break;
    }
    case Editor::Date:
        editor = new bound::DateEdit(dataset, row.field, parent);
        break;
    case Editor::Lookup:
        // A lookup row must carry its list.
        Q_ASSERT(row.lookup.list);
        editor = new bound::LookupEdit(dataset, row.field, *row.lookup.list, row.lookup.field, row.lookup.key,
                                       row.lookup.button, parent);
        break;
    case Editor::Choice:
        editor = new bound::ChoiceEdit(dataset, row.field, row.choices, parent);
        break;
    case Editor::Check:
        editor = new bound::CheckEdit(dataset, row.field, row.caption, parent);
        break;
    case Editor::Link:
        editor = new bound::LinkEdit(dataset, row.field, parent);
        break;
    case Editor::Picture:
        editor = new bound::PictureEdit(dataset, row.field, row.caption, parent);
        break;
    case Editor::MaskedDate:
        editor = new bound::MaskedDateEdit(dataset, row.field, parent);
        break;
    case Editor::Display:
        // Not bound to the dataset; only given its name below.
        editor = new DisplayBox(parent);
        break;
    }
    // The row's name, when set, replaces the field as the object name.
    const QString name = row.name.isEmpty() ? row.field : row.name;
    if (row.editor != Editor::Lookup) {
        editor->setObjectName(name);
    } else { // a lookup names its combo after the field
        editor->setObjectName(name + QStringLiteral("_lookup"));
        // The inner combo gets the plain name and the wrapper gets the "_lookup" suffix, so a
        // search by the field's name finds the combo.
        static_cast<bound::LookupEdit*>(editor)->combo()->setObjectName(name);
    }
    return editor;
}

namespace {

// Boldness is applied through a modified copy of the label's font.
QLabel* makeLabel(const QString& text, const QString& name, bool bold, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}

QFrame* makeRule(QWidget* parent) {
    auto* rule = new QFrame(parent);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    return rule;
}

// A row's heading or line above it, across both columns.
void addSeparators(QGridLayout* grid, const Row& row, int* at) {
    QWidget* parent = grid->parentWidget();
    if (!row.heading.isEmpty()) {
        auto* line = new QHBoxLayout;
        line->setContentsMargins(0, 0, 0, 0);
        line->addWidget(makeLabel(row.heading, QStringLiteral("hdr") + row.field, true, parent));
        line->addWidget(makeRule(parent), 1);
        // The shared row counter is incremented before use, so the heading takes its own grid row
        // spanning both columns.
        grid->addLayout(line, ++*at, 0, 1, 2);
    }
    if (row.lineAbove)
        grid->addWidget(makeRule(parent), ++*at, 0, 1, 2);
}

// The editor of a row with its "after" label; the caption is placed by the caller.
QList<QWidget*> lineParts(data::Dataset& dataset, const Row& row, QWidget* parent, QWidget** editor) {
    *editor = makeEditor(dataset, row, parent);
    (*editor)->setEnabled(row.enabled);
    // bold affects the editor's text, not its caption.
    if (row.bold) {
        QFont font = (*editor)->font();
        font.setBold(true);
        (*editor)->setFont(font);
    }
    // The editor comes first, then its "after" label named "lblAfter" + field when there is one.
    QList<QWidget*> parts{*editor};
    if (!row.after.isEmpty())
        parts << makeLabel(row.after, QStringLiteral("lblAfter") + row.field, false, parent);
    return parts;
}

} // namespace

QList<QWidget*> build(QGridLayout* grid, data::Dataset& dataset, const QList<Row>& rows, int firstRow) {
    QList<QWidget*> editors;
    QWidget* parent = grid->parentWidget();
    // Every placement pre-increments `at`, so the first line lands on firstRow.
    int at = firstRow - 1;
    int place = 0;                    // of the row on its line
    QMap<int, QList<QLabel*>> inLine; // same-line captions by their place
    // Each editor is tabbed to from the one before it, which chains nested group editors into the
    // outer order too.
    const auto follow = [&editors](QWidget* editor) {
        if (!editors.isEmpty())
            QWidget::setTabOrder(editors.last(), editor);
        editors.append(editor);
    };
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        // A first row cannot be same-line because there is no line to join.
        Q_ASSERT(i > 0 || !row.sameLine);
        // Separators are drawn only where a new line starts.
        if (!row.sameLine)
            addSeparators(grid, row, &at);
        if (!row.group.isEmpty()) {
            // The group runs over consecutive rows with the same group and ends at the first row
            // that differs. With group rows at 3 to 5 and another row at 6, end is 6, three
            // members are built and i resumes at 6.
            qsizetype end = i;
            while (end < rows.size() && rows[end].group == row.group)
                ++end;
            QList<Row> members = rows.mid(i, end - i);
            // Clearing group keeps the recursive build from boxing the members again. The first
            // member's heading and rule were already placed above the box, so none are drawn
            // inside it.
            for (Row& member : members) {
                member.group.clear();
                member.heading.clear();
                member.lineAbove = false;
            }
            auto* box = new QGroupBox(row.group, parent);
            box->setObjectName(QStringLiteral("grp") + row.field);
            grid->addWidget(box, ++at, 0, 1, 2);
            // The box gets its own grid, built from row 0. Its editors join the outer tab chain.
            for (QWidget* editor : build(new QGridLayout(box), dataset, members))
                follow(editor);
            i = end - 1;
            continue;
        }
        // A check box and a picture carry their caption themselves.
        const bool ownCaption = row.editor == Editor::Check || row.editor == Editor::Picture;
        const bool tall = row.editor == Editor::Memo || row.editor == Editor::Picture;
        // A picture without a caption takes the whole width.
        const bool wide = row.editor == Editor::Picture && row.caption.isEmpty() && !row.sameLine;
        QLabel* label = nullptr;
        // A new line takes the next grid row and restarts the place count.
        if (!row.sameLine) {
            ++at;
            place = 0;
            if (!wide) {
                // Check and picture rows still get an empty caption label, so column 0 has a cell.
                label = makeLabel(ownCaption ? QString() : row.caption, QStringLiteral("lbl") + row.field,
                                  row.boldCaption, parent);
                // A memo or picture caption is aligned top so it stays beside the editor's first
                // line.
                grid->addWidget(label, at, 0,
                                tall ? Qt::AlignTop | Qt::AlignLeft : Qt::AlignVCenter | Qt::AlignLeft);
            }
        } else {
            // The first same-line row on a line is place 1, the next place 2, and so on.
            ++place;
            if (!row.caption.isEmpty()) {
                label = makeLabel(row.caption, QStringLiteral("lbl") + row.field, row.boldCaption, parent);
                inLine[place] << label;
            }
        }
        QWidget* editor = nullptr;
        QList<QWidget*> parts = lineParts(dataset, row, parent, &editor);
        if (label)
            label->setBuddy(editor);
        // A same-line caption goes inside the line, just before its editor.
        if (row.sameLine && label)
            parts.prepend(label);
        // The line's layout: made by its first row, filled by the rest.
        auto* line =
            qobject_cast<QHBoxLayout*>(row.sameLine ? grid->itemAtPosition(at, 1)->layout() : nullptr);
        if (!line) {
            line = new QHBoxLayout;
            line->setContentsMargins(0, 0, 0, 0);
            // A wide picture's line spans both columns, since it has no caption cell.
            if (wide)
                grid->addLayout(line, at, 0, 1, 2);
            else
                grid->addLayout(line, at, 1);
        }
        // Editors share the width, unless a label follows one: then each keeps its own size.
        const bool fixedWidths = !row.after.isEmpty();
        for (QWidget* w : parts)
            line->addWidget(w, w == editor && !fixedWidths ? 1 : 0);
        if (fixedWidths)
            line->addStretch(1);
        if (row.editor == Editor::Picture && !row.sameLine)
            grid->setRowStretch(at, 1); // a picture takes the height left over
        follow(editor);
    }
    // Captions at the same place on different lines line up, and so do the editors after them.
    for (const QList<QLabel*>& labels : std::as_const(inLine)) {
        // For example, captions at place 1 that are 40 and 55 wide both get a minimum width of 55.
        int width = 0;
        for (QLabel* label : labels)
            width = qMax(width, label->sizeHint().width());
        for (QLabel* label : labels)
            label->setMinimumWidth(width);
    }
    // Column 1 takes the extra width, so captions keep their own size.
    grid->setColumnStretch(1, 1);
    return editors;
}

} // namespace form
