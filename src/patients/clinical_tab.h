#pragma once

#include "patients/clinical_editors.h"
#include "widgets/grid_column.h"

#include <QList>
#include <QWidget>

class DataGrid;

namespace data {
class Dataset;
class DataSource;
} // namespace data

namespace patients {

// One kind of clinical record on the patient card: its list and editor, the opening-mode flag the
// editor reads (null: none), the status preset on a new row and the follow-up link (empty: none).
struct ClinicalKind {
    const char* name;
    QString caption;
    data::DataSource& source;
    QList<GridColumn> columns;
    QString order;
    RecordKind editor;
    int* modeFlag = nullptr;
    QString statusField = {};
    QString previousField = {};
    bool overdueInRed = false; // a row dated before today and not done is drawn red
};

// The card's clinical kinds in tab order.
QList<ClinicalKind> clinicalKinds();

// A tab of the patient card: "Kayıt Ekle", "Değiştir", "Kayıt Sil" over the patient's list.
class ClinicalTab : public QWidget {
    Q_OBJECT
  public:
    ClinicalTab(const ClinicalKind& kind, QWidget* parent = nullptr);
    DataGrid* grid() const { return grid_; }

    void addRecord();
    void changeRecord();
    void removeRecord();

  private:
    void runEditor(int mode);

    ClinicalKind kind_;
    data::Dataset& dataset_;
    DataGrid* grid_;
};

} // namespace patients
