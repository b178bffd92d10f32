#pragma once

#include "widgets/form_builder.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

class QGridLayout;
class QPushButton;
class QTabWidget;

namespace data {
class Dataset;
} // namespace data

// The window that edits one row of a dataset through a table of fields: the catalogue entry forms
// and the clinical editors. The caller has already begun the row or put it into edit; the window
// only writes ("Kaydet") or drops ("İptal") it. Fixed size, no title-bar buttons, Escape ignored,
// Enter acts as Tab.
class RecordDialog : public QDialog {
    Q_OBJECT
  public:
    // Who ends the dataset's transaction.
    enum class TransactionPolicy {
        CommitsOwn,   // "Kaydet" commits, "İptal" rolls back (retaining), as the catalogue windows do
        LeftToCaller, // posts and cancels only; the window that opened it commits (the card's Tr_Kayit)
    };

    // A tab of fields, with lines of notes under them.
    struct Page {
        QString caption;
        QList<form::Row> fields;
        QStringList notes = {};
    };

    struct Setup {
        QString name;    // object name, the window's class name
        QString caption; // window title
        data::Dataset* dataset = nullptr;
        QList<form::Row> fields; // above the pages, if any
        TransactionPolicy policy = TransactionPolicy::CommitsOwn;
        bool recordInfo = false; // a "Kayıt Bilgisi" button at the bottom left
        int width = 460;
        QList<Page> pages = {}; // tabs, in tab order after the fields
    };

    RecordDialog(const Setup& setup, QWidget* parent = nullptr);

    data::Dataset& dataset() const { return dataset_; }
    TransactionPolicy transactionPolicy() const { return policy_; }

    // View only: every field is disabled and "Kaydet" with it; "İptal" closes without touching the
    // row or the transaction.
    void setViewOnly(bool on);
    bool isViewOnly() const { return viewOnly_; }

    // The data-aware editor of a field of the table (null when the table has none).
    QWidget* editor(const QString& field) const;
    QPushButton* saveButton() const { return save_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* recordInfoButton() const { return recordInfo_; } // null without one
    QTabWidget* pages() const { return pages_; }                  // null without pages

    // "Kaydet": writes the row, commits when the window owns the transaction and re-reads the whole
    // list (the caller's list shows what is stored). Closes. A refused write leaves the window open
    // with the row as typed.
    void save();
    // "İptal": drops the row's changes (a begun row disappears); rolls back when the window owns the
    // transaction; re-reads the list; closes.
    void reject() override;

  signals:
    // "Kayıt Bilgisi" was pressed; the opener shows the record information of the current row.
    void recordInfoRequested();

  protected:
    virtual void writeRow(); // posts the row; a window that writes more with it says so here
    virtual void afterSave() {}

  private:
    data::Dataset& dataset_;
    TransactionPolicy policy_;
    QList<QWidget*> editors_;
    QPushButton* save_;
    QPushButton* cancel_;
    QPushButton* recordInfo_ = nullptr;
    QTabWidget* pages_ = nullptr;
    bool viewOnly_ = false;
};
