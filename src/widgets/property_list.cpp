/*
 * Shows a record's fields as a two-column table of captions and values, with each row described by
 * a Property and bound to the dataset through its own FieldLink. PropertyModel holds the
 * properties, the links in the same row order, and the read-only flag. PropertyList copies its
 * state into the model and rebinds it whenever the properties or the source change.
 * PropertyDelegate builds an editor for each kind and sends edits back through setData, which
 * writes the link. Keyboard moves visit only editable value cells and stay inside the list.
 */
#include "widgets/property_list.h"

#include "data/data_source.h"
#include "data/dataset.h"
#include "widgets/bound_editors.h"
#include "widgets/formats.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyledItemDelegate>

namespace bound {

// Always eight asterisks, so the display reveals nothing of the stored value's length.
QString passwordMask() {
    return QString(8, QLatin1Char('*'));
}

class PropertyModel : public QAbstractTableModel {
  public:
    explicit PropertyModel(QObject* parent) : QAbstractTableModel(parent) {}

    QList<Property> properties;
    QList<FieldLink*> links; // one per property while bound
    // Set through PropertyList::setReadOnly; while it is true, flags() grants no editing.
    bool readOnly = true;

    // Links are rebuilt as a whole inside a model reset, since rows and their bindings change
    // together. With no source the list stays unbound and every value reads null. Each link's show
    // signal repaints both cells of its row, with the row captured by value.
    void bind(data::DataSource* source, QWidget* owner) {
        beginResetModel();
        qDeleteAll(links);
        links.clear();
        if (source) {
            for (int row = 0; row < properties.size(); ++row) {
                auto* link = new FieldLink(source->dataset(), properties[row].field, owner);
                connect(link, &FieldLink::show, this,
                        [this, row] { emit dataChanged(index(row, 0), index(row, 1)); });
                links.append(link);
            }
        }
        endResetModel();
    }

    // Rows beyond the links, as when unbound, read as null instead of indexing past the list.
    QVariant fieldValue(int row) const { return row < links.size() ? links[row]->value() : QVariant(); }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(properties.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 2; }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid())
            return {};
        const Property& p = properties[index.row()];
        if (index.column() == 0) {
            if (role == Qt::DisplayRole)
                return p.caption;
            if (role == Qt::ForegroundRole && p.captionColor.isValid())
                return p.captionColor;
            return {};
        }
        const QVariant v = fieldValue(index.row());
        switch (role) {
        case Qt::DisplayRole:
            if (p.kind == Property::Kind::Check)
                return {};
            // A null password shows blank, and any other shows the fixed mask.
            if (p.kind == Property::Kind::Password)
                return v.isNull() ? QString() : passwordMask();
            if (p.kind == Property::Kind::Memo)
                return v.toString().section(QLatin1Char('\n'), 0, 0);
            return formats::displayText(v);
        case Qt::EditRole:
            // Neither a password nor its hash ever reaches an editor.
            return p.kind == Property::Kind::Password ? QVariant() : v;
        case Qt::CheckStateRole:
            if (p.kind != Property::Kind::Check)
                return {};
            // A null check field shows as undetermined. Only the text True counts as ticked;
            // anything else counts as cleared.
            if (v.isNull())
                return int(Qt::PartiallyChecked);
            return int(v.toString() == QLatin1String("True") ? Qt::Checked : Qt::Unchecked);
        case Qt::ForegroundRole:
            return p.valueColor.isValid() ? QVariant(p.valueColor) : QVariant();
        default:
            return {};
        }
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        if (!index.isValid())
            return Qt::NoItemFlags;
        Qt::ItemFlags f = Qt::ItemIsEnabled;
        const Property& p = properties[index.row()];
        // A value cell is editable only when its property is editable, the list is not read-only
        // and the row is bound. Check properties take clicks instead of an editor.
        if (index.column() == 1 && !readOnly && p.editable && index.row() < links.size())
            f |= p.kind == Property::Kind::Check ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
        return f;
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        // Goes through flags(), so read-only lists, caption cells and unbound rows refuse every
        // write.
        if (!(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
            return false;
        const Property& p = properties[index.row()];
        QVariant stored = value;
        if (p.kind == Property::Kind::Password && role == Qt::EditRole) {
            if (value.toString().isEmpty())
                return false; // left empty: the stored password stands
            if (p.encode)
                stored = p.encode(value.toString());
        } else if (role == Qt::CheckStateRole) {
            // A click goes between ticked and cleared; undetermined only shows a null column.
            const bool ticked = fieldValue(index.row()).toString() != QLatin1String("True");
            // The value passed in is ignored: a field holding True stores False, and one that is
            // null or False stores True.
            stored = ticked ? QStringLiteral("True") : QStringLiteral("False");
        } else if (role != Qt::EditRole) {
            return false;
        }
        // An empty string is stored as null, so clearing a text cell empties the column.
        if (stored.typeId() == QMetaType::QString && stored.toString().isEmpty())
            stored = QVariant();
        links[index.row()]->write(stored);
        emit dataChanged(this->index(index.row(), 0), this->index(index.row(), 1));
        return true;
    }
};

namespace {

class PropertyDelegate : public QStyledItemDelegate {
  public:
    PropertyDelegate(PropertyModel* model, QObject* parent) : QStyledItemDelegate(parent), model_(model) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        // The editor is chosen by the property's kind, not by the value's type; other kinds get
        // the standard editor for their value.
        const Property& p = model_->properties[index.row()];
        switch (p.kind) {
        case Property::Kind::Password: {
            auto* edit = new QLineEdit(parent);
            edit->setEchoMode(QLineEdit::Password);
            if (!p.encode) // an encoded password is stored as its hash, whatever its length
                limitToColumn(edit, index.row());
            return edit;
        }
        case Property::Kind::Memo: {
            auto* memo = new QPlainTextEdit(parent);
            // Tab is not typed as text, so it moves on as it does in the other editors.
            memo->setTabChangesFocus(true);
            return memo;
        }
        default: {
            QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
            if (auto* line = qobject_cast<QLineEdit*>(editor))
                limitToColumn(line, index.row());
            return editor;
        }
        }
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        // Memo and line editors are filled straight from the edit role, so a password editor
        // starts empty because its edit value is null.
        if (auto* memo = qobject_cast<QPlainTextEdit*>(editor))
            memo->setPlainText(index.data(Qt::EditRole).toString());
        else if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->setText(index.data(Qt::EditRole).toString());
        else
            QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        // A password left empty reaches setData as an empty string, which keeps the stored one.
        if (auto* memo = qobject_cast<QPlainTextEdit*>(editor))
            model->setData(index, memo->toPlainText(), Qt::EditRole);
        else if (auto* line = qobject_cast<QLineEdit*>(editor))
            model->setData(index, line->text(), Qt::EditRole);
        else
            QStyledItemDelegate::setModelData(editor, model, index);
    }

    // The memo drops down over the rows below its own.
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override {
        QRect r = option.rect;
        // With a line spacing of 16, the memo is at least 104 pixels high: six lines plus 8.
        if (model_->properties[index.row()].kind == Property::Kind::Memo)
            r.setHeight(qMax(r.height(), editor->fontMetrics().lineSpacing() * 6 + 8));
        editor->setGeometry(r);
    }

  protected:
    bool eventFilter(QObject* editor, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            auto* widget = qobject_cast<QWidget*>(editor);
            // Return and Enter commit and move to the next editable row, except in a memo, where
            // they pass on and become a new line.
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && widget &&
                !qobject_cast<QPlainTextEdit*>(editor)) {
                emit commitData(widget);
                // EditNextItem lands in PropertyList::closeEditor, which picks the next editable
                // row.
                emit closeEditor(widget, QAbstractItemDelegate::EditNextItem);
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(editor, event);
    }

  private:
    // The column's own length, so the server never has to cut (and refuse) what was typed.
    void limitToColumn(QLineEdit* edit, int row) const {
        // Unbound rows have no column to measure, so the editor keeps no limit.
        if (row >= model_->links.size())
            return;
        const FieldLink* link = model_->links[row];
        const int length = textLength(link->dataset(), link->field());
        // A length of zero or less sets no limit.
        if (length > 0)
            edit->setMaxLength(length);
    }

    PropertyModel* model_;
};

} // namespace

PropertyList::PropertyList(QWidget* parent) : QTableView(parent), model_(new PropertyModel(this)) {
    setModel(model_);
    setItemDelegate(new PropertyDelegate(model_, this));
    setShowGrid(false);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    setWordWrap(false);
    // Starts read-only: no selection, no editing and no focus until setReadOnly(false).
    setReadOnly(true);
}

void PropertyList::setProperties(const QList<Property>& properties) {
    model_->properties = properties;
    // Rebinds with the current source, so new properties get links at once when a source is
    // already set.
    model_->bind(source_, this);
    // Every caption whole, with room before its value; sized from the captions, not the rows shown.
    int width = 0;
    for (const Property& p : properties)
        width = qMax(width, fontMetrics().horizontalAdvance(p.caption));
    // Example: a widest caption of 120 pixels with an average character of 7 gives a caption
    // column of 141.
    horizontalHeader()->resizeSection(0, width + 3 * fontMetrics().averageCharWidth());
}

const QList<Property>& PropertyList::properties() const {
    return model_->properties;
}

void PropertyList::setSource(data::DataSource* source) {
    source_ = source;
    // The model is rebound even when the same source is set again, which rebuilds every link.
    model_->bind(source, this);
}

data::DataSource* PropertyList::source() const {
    return source_;
}

void PropertyList::setReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    model_->readOnly = readOnly;
    // Edit triggers, selection and focus switch together, so a read-only list cannot be entered by
    // keyboard or mouse.
    setSelectionMode(readOnly ? QAbstractItemView::NoSelection : QAbstractItemView::SingleSelection);
    setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                             : QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                                   QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    setFocusPolicy(readOnly ? Qt::NoFocus : Qt::StrongFocus);
    viewport()->update();
}

QString PropertyList::captionText(int row) const {
    // Display text, so a password row reads as the mask and a check row as empty.
    return model_->index(row, 0).data(Qt::DisplayRole).toString();
}

QString PropertyList::valueText(int row) const {
    return model_->index(row, 1).data(Qt::DisplayRole).toString();
}

QVariant PropertyList::value(int row) const {
    return model_->fieldValue(row);
}

int PropertyList::currentRowIndex() const {
    return currentIndex().isValid() ? currentIndex().row() : -1;
}

void PropertyList::editRow(int row) {
    const QModelIndex index = model_->index(row, 1);
    setFocus();
    setCurrentIndex(index);
    // The row becomes current even when it cannot be edited. Only editable cells open an editor;
    // check cells are toggled rather than edited.
    if (index.flags() & Qt::ItemIsEditable)
        edit(index);
}

void PropertyList::finishEditing() {
    if (state() != EditingState)
        return;
    // The open editor belongs to the current index; its text is committed through setModelData
    // before it closes.
    if (QWidget* editor = indexWidget(currentIndex())) {
        commitData(editor);
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void PropertyList::dropEditing() {
    if (state() != EditingState)
        return;
    // Closes without committing, so the typed text is lost and the field keeps its value.
    if (QWidget* editor = indexWidget(currentIndex()))
        QTableView::closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

int PropertyList::nextEditableRow(int from, int step) const {
    // The search starts one step past `from`, so `from` itself is never returned. It stops at rows
    // whose value cell is editable or checkable, and -1 means there is none in that direction.
    for (int row = from + step; row >= 0 && row < model_->rowCount(); row += step) {
        if (model_->index(row, 1).flags() & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable))
            return row;
    }
    return -1;
}

QModelIndex PropertyList::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    const int row = currentRowIndex();
    int target = -1;
    // Example: rows 0 to 4 with only 1 and 3 editable. From row 3, MoveDown finds none and the
    // cursor stays on row 3, MoveUp goes to 1, and Home goes to 1.
    switch (action) {
    case MoveNext:
    case MoveDown:
        target = nextEditableRow(row, 1);
        break;
    case MovePrevious:
    case MoveUp:
        // With no current row, the backward search starts from rowCount so that the last row is
        // included.
        target = nextEditableRow(row < 0 ? model_->rowCount() : row, -1);
        break;
    case MoveHome:
    case MovePageUp:
        target = nextEditableRow(-1, 1);
        break;
    case MoveEnd:
    case MovePageDown:
        target = nextEditableRow(model_->rowCount(), -1);
        break;
    default:
        return QTableView::moveCursor(action, modifiers);
    }
    // Past the last row the focus stays where it is; the grid never moves to another record.
    return model_->index(target < 0 ? qMax(row, 0) : target, 1);
}

void PropertyList::goToRow(int row) {
    const QModelIndex index = model_->index(row, 1);
    setCurrentIndex(index);
    // The memo drops down only when asked for (a click, F2, a key typed into it).
    if ((index.flags() & Qt::ItemIsEditable) && model_->properties[row].kind != Property::Kind::Memo)
        edit(index);
}

void PropertyList::keyPressEvent(QKeyEvent* event) {
    // Enter outside an editor jumps to the next editable row. It is accepted even at the last row,
    // so it goes no further up the widget chain.
    if (!readOnly_ && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        state() != EditingState) {
        const int next = nextEditableRow(currentRowIndex(), 1);
        if (next >= 0)
            goToRow(next);
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void PropertyList::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    // Other hints, such as a plain close or a revert, go to the base class unchanged.
    if (hint != QAbstractItemDelegate::EditNextItem && hint != QAbstractItemDelegate::EditPreviousItem) {
        QTableView::closeEditor(editor, hint);
        return;
    }
    // The base class is told NoHint so it does not move on by itself. The list then picks the next
    // editable row in the hint's direction and opens it through goToRow.
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    const int step = hint == QAbstractItemDelegate::EditNextItem ? 1 : -1;
    const int next = nextEditableRow(currentRowIndex(), step);
    if (next >= 0)
        goToRow(next);
}

} // namespace bound
