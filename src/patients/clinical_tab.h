#pragma once

#include "patients/clinical_kind.h"
#include "widgets/list_tab.h"

class TrendChart;

namespace patients {

// A tab of the patient card: "Kayıt Ekle", "Değiştir", "Kayıt Sil" over the patient's list.
class ClinicalTab : public ListTab {
    Q_OBJECT
  public:
    ClinicalTab(const ClinicalKind& kind, QWidget* parent = nullptr);
    // Made with the grid; null on a tab without one.
    TrendChart* trendChart() {
        grid();
        return trends_;
    }

    void addRecord();
    void changeRecord();
    void removeRecord();

  protected:
    DataGrid* makeGrid() override;
    QWidget* placeGrid(DataGrid* grid) override;

  private:
    void runEditor(session::EditorMode mode);
    // The dataset on the row focused in the list, when the list has been made.
    void followFocusedRow();

    ClinicalKind kind_;
    data::Dataset& dataset_;
    TrendChart* trends_ = nullptr;
};

} // namespace patients
