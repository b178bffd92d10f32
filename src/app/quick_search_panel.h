#pragma once
#include "statements/patient_search.h"
#include <QFrame>
#include <memory>

class QPushButton;

namespace data {
class Dataset;
class MemoryRecord;
} // namespace data

// The quick search above the patient list: editors bound to the search record and "Sorgula".
class QuickSearchPanel : public QFrame {
    Q_OBJECT
  public:
    QuickSearchPanel(data::MemoryRecord& record, data::Dataset& types, data::Dataset& species,
                     QWidget* parent = nullptr);

    // The search record with its fields in order: HASTA_ADI, HASTA_SAHIBI, TIPI, TURU, KULAK_NO,
    // KIMLIK_NO, OLENLER.
    static std::unique_ptr<data::MemoryRecord> makeRecord(QObject* parent = nullptr);
    // The record's values as the statement builder takes them.
    static patientsearch::Values values(const data::MemoryRecord& record);

  signals:
    void searchRequested();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QPushButton* search_;
};
