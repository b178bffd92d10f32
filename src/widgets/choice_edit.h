#pragma once

#include <QComboBox>
#include <QStringList>

namespace data {
class Dataset;
} // namespace data

namespace bound {

class FieldLink;

// A fixed list of words; the column stores the word shown. Delete empties the field (null).
// A stored word that is not in the list is still shown (greyed, as the placeholder), not hidden.
class ChoiceEdit : public QComboBox {
    Q_OBJECT
  public:
    ChoiceEdit(data::Dataset& dataset, const QString& field, const QStringList& words,
               QWidget* parent = nullptr);
    FieldLink* link() const { return link_; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void showValue(const QVariant& value);

    FieldLink* link_;
};

} // namespace bound
