/*
 * Grid delegate whose editor is a read-only path box with a "..." button. The button calls the
 * window's choose callback, the box shows the row's edit value, and the editor itself never writes
 * back to the model.
 */
#include "widgets/path_cell.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

PathCellDelegate::PathCellDelegate(std::function<void()> choose, QObject* parent)
    : GridDelegate(parent), choose_(std::move(choose)) {}

QWidget* PathCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                        const QModelIndex&) const {
    auto* cell = new QWidget(parent);
    auto* line = new QHBoxLayout(cell);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(0);
    auto* path = new QLineEdit(cell);
    path->setObjectName(QStringLiteral("path"));
    path->setReadOnly(true);
    auto* button = new QToolButton(cell);
    button->setObjectName(QStringLiteral("btnPath"));
    button->setText(QStringLiteral("..."));
    line->addWidget(path, 1);
    line->addWidget(button);
    // Focus given to the cell goes to the text box, so the cell takes focus like a plain line
    // edit.
    cell->setFocusProxy(path);
    // Queued: choosing re-reads the row, which closes this very editor.
    connect(button, &QToolButton::clicked, this, choose_, Qt::QueuedConnection);
    return cell;
}

void PathCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    if (auto* path = editor->findChild<QLineEdit*>(QStringLiteral("path")))
        path->setText(index.data(Qt::EditRole).toString());
}
