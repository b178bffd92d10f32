#pragma once
#include "data/data_source.h"
#include "data/dataset.h"
#include <QDialog>
#include <QStringList>

class DateBox;
class TFrm_DataModule;

// "Rapor İşlemi": the date range of the monthly statistics ("Klinik Muayene, Tedavi ve Aşılama
// Cetveli"). "Raporla" shows the statistics between the two dates, both included, and closes the
// window; a box left empty closes it without a report.
class TFrm_Tarih : public QDialog {
    Q_OBJECT
  public:
    explicit TFrm_Tarih(QWidget* parent = nullptr);
    ~TFrm_Tarih() override;

    // The statistics statement, line by line: per species the patients examined, per species and
    // vaccine the patients vaccinated, each done ("YAPILDI") within :T1 … :T2.
    static QStringList statementLines();

    DateBox* startBox() const { return start_; }
    DateBox* endBox() const { return end_; }
    data::Dataset& statistics() { return statistics_; }

    void raporla();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    TFrm_DataModule& m_;
    data::Dataset statistics_;
    data::DataSource statisticsSource_{statistics_};
    DateBox* start_ = nullptr;
    DateBox* end_ = nullptr;
};
