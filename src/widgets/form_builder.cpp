#include "widgets/form_builder.h"

#include "widgets/bound_editors.h"
#include "widgets/check_edit.h"
#include "widgets/choice_edit.h"
#include "widgets/link_edit.h"
#include "widgets/masked_date_edit.h"
#include "widgets/picture_edit.h"

#include <QGridLayout>
#include <QLabel>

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
        memo->setFixedHeight(memo->fontMetrics().lineSpacing() * kMemoLines + 12);
        editor = memo;
        break;
    }
    case Editor::Integer:
    case Editor::GroupedInteger:
    case Editor::Decimal2: {
        auto* number = new bound::NumberEdit(dataset, row.field, row.editor == Editor::Decimal2 ? 2 : 0,
                                             row.editor != Editor::Integer, parent);
        number->setMinimum(row.minimum);
        editor = number;
        break;
    }
    case Editor::Date:
        editor = new bound::DateEdit(dataset, row.field, parent);
        break;
    case Editor::Lookup:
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
    }
    if (row.editor != Editor::Lookup) // a lookup names its combo after the field
        editor->setObjectName(row.field);
    else
        editor->setObjectName(row.field + QStringLiteral("_lookup"));
    return editor;
}

QList<QWidget*> build(QGridLayout* grid, data::Dataset& dataset, const QList<Row>& rows, int firstRow) {
    QList<QWidget*> editors;
    QWidget* parent = grid->parentWidget();
    int at = firstRow;
    for (const Row& row : rows) {
        // A check box and a picture carry their caption themselves.
        const bool ownCaption = row.editor == Editor::Check || row.editor == Editor::Picture;
        auto* label = new QLabel(ownCaption ? QString() : row.caption, parent);
        QWidget* editor = makeEditor(dataset, row, parent);
        label->setBuddy(editor);
        const bool tall = row.editor == Editor::Memo || row.editor == Editor::Picture;
        grid->addWidget(label, at, 0, tall ? Qt::AlignTop | Qt::AlignLeft : Qt::AlignVCenter | Qt::AlignLeft);
        grid->addWidget(editor, at, 1);
        if (!editors.isEmpty())
            QWidget::setTabOrder(editors.last(), editor);
        editors.append(editor);
        ++at;
    }
    grid->setColumnStretch(1, 1);
    return editors;
}

} // namespace form
