#pragma once

#include <QLineEdit>
#include <QVariant>

namespace data {
class Dataset;
} // namespace data

namespace bound {

class FieldLink;

// A date typed through the mask "__.__.____" (05.03.2024). A complete, real date is written at once.
// A half-typed or impossible one stays on screen as typed, for correction, while the row gets back
// the value it had when the editor was entered (typing over a date passes through other real dates on
// the way): leaving the editor with Tab or Enter says why, and posting the row is refused while it
// stands. Delete, or clearing every digit, empties the field (null).
class MaskedDateEdit : public QLineEdit {
    Q_OBJECT
  public:
    MaskedDateEdit(data::Dataset& dataset, const QString& field, QWidget* parent = nullptr);
    FieldLink* link() const { return link_; }

    // "05.03.2024" -> that date; only blanks -> null QVariant (valid: true); anything else -> invalid.
    static QVariant parse(const QString& text, bool* valid);
    // Why `text` is no date, naming the field by its caption; empty for a real date or blanks.
    static QString refusal(const QString& text, const QString& caption);
    // The same for what the editor holds.
    QString refusal() const;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    void showValue(const QVariant& value);
    void typed(const QString& text);
    void checkBeforePost();

    FieldLink* link_;
    QVariant before_; // the value when the editor was entered
};

} // namespace bound
