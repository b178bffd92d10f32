#pragma once

#include "patients/clinical_kind.h"

#include <QWidget>

class DataGrid;
class TrendChart;

namespace patients {

// A tab of the patient card: "Kayıt Ekle", "Değiştir", "Kayıt Sil" over the patient's list.
class ClinicalTab : public QWidget {
    Q_OBJECT
  public:
    ClinicalTab(const ClinicalKind& kind, QWidget* parent = nullptr);
    DataGrid* grid() const { return grid_; }
    TrendChart* trendChart() const { return trends_; } // null on a tab without one

    void addRecord();
    void changeRecord();
    void removeRecord();

  private:
    void runEditor(session::EditorMode mode);

    ClinicalKind kind_;
    data::Dataset& dataset_;
    DataGrid* grid_;
    TrendChart* trends_ = nullptr;
};

} // namespace patients
