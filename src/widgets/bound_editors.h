#pragma once

#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVariant>
#include <QWidget>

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

  private:
    data::Dataset& dataset_;
    QString field_;
    bool writing_ = false;
};

// Single-line text.
class TextEdit : public QLineEdit {
    Q_OBJECT
  public:
    TextEdit(data::Dataset& dataset, const QString& field, QWidget* parent = nullptr);
    FieldLink* link() const { return link_; }

  private:
    FieldLink* link_;
};

// Multi-line text; Enter starts a new line.
class MemoEdit : public QPlainTextEdit {
    Q_OBJECT
  public:
    MemoEdit(data::Dataset& dataset, const QString& field, QWidget* parent = nullptr);
    FieldLink* link() const { return link_; }

  private:
    FieldLink* link_;
};

// A number typed the Turkish way ("1.234,56"): whole (decimals 0) or with fixed decimals.
// Grouping shows thousands separated while the editor is not being typed in.
class NumberEdit : public QLineEdit {
    Q_OBJECT
  public:
    NumberEdit(data::Dataset& dataset, const QString& field, int decimals, bool grouping,
               QWidget* parent = nullptr);
    FieldLink* link() const { return link_; }

    // "" -> null; "1.234,5" -> 1234.5. Invalid text -> null.
    static QVariant parse(const QString& text, int decimals);

  protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    QString shown(const QVariant& value, bool grouped) const;

    FieldLink* link_;
    int decimals_;
    bool grouping_;
};

// A date ("dd.MM.yyyy"); an empty field shows blank.
class DateEdit : public QDateEdit {
    Q_OBJECT
  public:
    DateEdit(data::Dataset& dataset, const QString& field, QWidget* parent = nullptr);
    FieldLink* link() const { return link_; }

  private:
    FieldLink* link_;
};

// A drop-down over another data source: shows one of its fields, stores its key.
// With a "..." button beside it when `withButton`.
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

    FieldLink* link_;
    data::DataSource& list_;
    QString listKey_;
    QComboBox* combo_;
    QToolButton* button_ = nullptr;
};

} // namespace bound
