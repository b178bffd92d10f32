#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QTableView>

#include <functional>

namespace data {
class DataSource;
} // namespace data

namespace bound {

class FieldLink;
class PropertyModel;

// One row of a property list: a caption and a field of the bound row.
struct Property {
    enum class Kind {
        Text,
        Password, // shown as a fixed run of mask characters; its editor starts empty and an empty
                  // editor leaves the stored value as it is
        Check,    // "True"/"False"; null shows as undetermined
        Memo,     // first line shown; edited in a box that drops down over the rows below
    };
    QString caption;
    QString field;
    Kind kind = Kind::Text;
    bool editable = false;    // also needs the list not to be read-only
    QColor captionColor = {}; // invalid: the palette's
    QColor valueColor = {};
    std::function<QVariant(const QString&)> encode = {}; // typed text to the stored value (a hash)
};

// What a password shows in place of its value, whatever that value's length.
QString passwordMask();

// Captions on the left, the values of a data source's current row on the right, without grid lines
// or headers. It never moves the row: it follows whatever row the source is on. Read-only unless
// setReadOnly(false) and the row itself is editable; an edit puts the dataset into edit, as the
// bound editors do. The source must outlive the list or be unset first.
class PropertyList : public QTableView {
    Q_OBJECT
  public:
    explicit PropertyList(QWidget* parent = nullptr);

    void setProperties(const QList<Property>& properties);
    const QList<Property>& properties() const;
    void setSource(data::DataSource* source); // null: unbound, every value empty
    data::DataSource* source() const;
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return readOnly_; }

    QString captionText(int row) const;
    QString valueText(int row) const; // as shown (mask characters for a password)
    QVariant value(int row) const;    // the field's value; null when unbound
    // Makes the row current with its editor open (a check box row only takes the focus).
    void editRow(int row);
    int currentRowIndex() const;
    // Writes what an open editor holds and closes it, as leaving the row would.
    void finishEditing();
    // Closes an open editor without writing what it holds, as Escape in it does.
    void dropEditing();

  protected:
    // Enter, Tab and the arrows go to the next row that can be edited; rows that cannot are skipped.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

  private:
    int nextEditableRow(int from, int step) const;
    void goToRow(int row);

    PropertyModel* model_;
    QPointer<data::DataSource> source_;
    bool readOnly_ = true;
};

} // namespace bound
