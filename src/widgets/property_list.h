#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QTableView>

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
        Password, // shown as mask characters
        Check,    // "True"/"False"; null shows as undetermined
        Memo,     // first line shown; edited in a box that drops down over the rows below
    };
    QString caption;
    QString field;
    Kind kind = Kind::Text;
    bool editable = false;    // also needs the list not to be read-only
    QColor captionColor = {}; // invalid: the palette's
    QColor valueColor = {};
};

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

  private:
    PropertyModel* model_;
    QPointer<data::DataSource> source_;
    bool readOnly_ = true;
};

} // namespace bound
