#pragma once

#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVariant>
#include <QWidget>
#include <optional>

class QComboBox;
class QToolButton;

namespace data {
class Dataset;
class DataSource;
} // namespace data

// Data-aware editors: each shows one field of a dataset's current row, follows the row as it
// moves, and writes what the user types back into the row, putting the dataset into edit first
// (or starting a row when it has none).
namespace bound {

// The link between one editor and one field; the editor supplies how a value is shown and read.
class FieldLink : public QObject {
    Q_OBJECT
  public:
    FieldLink(data::Dataset& dataset, const QString& field, QWidget* editor);
    data::Dataset& dataset() const { return dataset_; }
    const QString& field() const { return field_; }

    QVariant value() const; // the field in the current row; null when there is none
    void write(const QVariant& value);
    void read(); // shows the field again

  signals:
    void show(const QVariant& value);
    void written(); // the user's value has reached the row

  private:
    data::Dataset& dataset_;
    QString field_;
    bool writing_ = false;
    QVariant shown_; // what the editor was last given or wrote
};

// Declared characters of the field's text column in the dataset's select; 0 when it has none
// (closed, not text, or a text blob).
int textLength(const data::Dataset& dataset, const QString& field);

// Whether the field's column may hold null (it is not declared NOT NULL); false when closed.
bool mayBeEmpty(const data::Dataset& dataset, const QString& field);

// Why `text` cannot be stored in the field: a character outside the Turkish code page, or more
// characters than its text column holds; empty when it can.
QString whyUnstorable(const data::Dataset& dataset, const QString& field, const QString& text);

// Single-line text; takes no more characters than the column holds.
class TextEdit : public QLineEdit {
    Q_OBJECT
  public:
    TextEdit(data::Dataset& dataset, const QString& field, QWidget* parent = nullptr);
    FieldLink* link() const { return link_; }

  private:
    FieldLink* link_;
};

// Multi-line text; Enter starts a new line. Over a text column of fixed length, typing past it is
// undone.
class MemoEdit : public QPlainTextEdit {
    Q_OBJECT
  public:
    MemoEdit(data::Dataset& dataset, const QString& field, QWidget* parent = nullptr);
    FieldLink* link() const { return link_; }

  private:
    FieldLink* link_;
    QString accepted_; // the last text within the column's length
};

// A number typed the Turkish way ("1.234,56"): whole (decimals 0) or with fixed decimals.
// Grouping shows thousands separated while the editor is not being typed in. Text that is not a
// number the field can hold is never written: leaving the field with Tab or Enter says why, and
// posting the row is refused while it stands.
class NumberEdit : public QLineEdit {
    Q_OBJECT
  public:
    NumberEdit(data::Dataset& dataset, const QString& field, int decimals, bool grouping,
               QWidget* parent = nullptr);
    FieldLink* link() const { return link_; }
    void setMinimum(std::optional<double> minimum) { minimum_ = minimum; }
    // What the field is called in the editor's messages.
    void setCaption(const QString& caption) { caption_ = caption; }
    // A number of days added to the row's date in `dateField` (to today when it is empty): a count
    // that reaches past the last date the database holds is refused.
    void countDaysFrom(const QString& dateField);

    // "" -> null; "1.234,5" and "1234,5" -> 1234.5; "1.5" -> 1.5 (a "." that cannot separate
    // thousands is the decimal point); more decimals than allowed, or no number -> nullopt.
    static std::optional<QVariant> parse(const QString& text, int decimals);

    // Why the typed text cannot be stored; empty when it can.
    QString refusal() const;

  protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    QString shown(const QVariant& value, bool grouped) const;
    QString daysRefusal(double days) const;
    void typed(const QString& text);
    void checkBeforePost();

    FieldLink* link_;
    int decimals_;
    bool grouping_;
    std::optional<double> minimum_;
    QString caption_;
    std::optional<QString> daysFrom_; // set for a count of days: the date field ("" = today)
    QVariant written_;                // the last typed value written to the row
};

// A date ("dd.MM.yyyy") typed or picked from a calendar; an empty field shows blank. Digits are typed
// over the day, month and year in place, as in a mask; a real date is written at once. A typed date
// that names no day (31.02.2026) stays as typed rather than becoming another date (the spin box would
// make it the month's last day): the row keeps the date it had when the editor was entered, leaving
// with Tab or Enter says why, and posting the row is refused while it stands.
class DateEdit : public QDateEdit {
    Q_OBJECT
  public:
    DateEdit(data::Dataset& dataset, const QString& field, QWidget* parent = nullptr);
    FieldLink* link() const { return link_; }

    // Why the typed text is no date; empty when it is one, or blank.
    QString refusal() const;

  protected:
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    void checkBeforePost();

    FieldLink* link_;
    QVariant before_; // the value when the editor was entered
};

// A drop-down over another data source: shows one of its fields, stores its key.
// With a "..." button beside it when `withButton`. Delete empties it where the column may be empty.
class LookupEdit : public QWidget {
    Q_OBJECT
  public:
    LookupEdit(data::Dataset& dataset, const QString& field, data::DataSource& list, const QString& listField,
               const QString& listKey, bool withButton, QWidget* parent = nullptr);
    FieldLink* link() const { return link_; }
    QComboBox* combo() const { return combo_; }
    QToolButton* button() const { return button_; } // null without one

  signals:
    void buttonClicked();

  private:
    void showKey(const QVariant& key);
    void picked(int index);
    void clear();

    FieldLink* link_;
    data::DataSource& list_;
    QString listKey_;
    QComboBox* combo_;
    QToolButton* button_ = nullptr;
};

} // namespace bound
