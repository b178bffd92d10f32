#pragma once

#include "reports/report_pages.h"

#include <QWidget>
#include <array>
#include <memory>

class DataGrid;
class QLineEdit;

namespace data {
class Dataset;
class DataSource;
class MemoryRecord;
} // namespace data

namespace reports {

// The eleven lookup lists, by ListId.
using Lists = std::array<data::Dataset*, kListCount>;

// One page of the report screen, built from its table: the filter panel over the shared filter
// record, the query buttons, the export, the way to the card and the grouping buttons over a banded
// grid of the page's own result dataset (read through the clinic module's list transaction).
class ReportPage : public QWidget {
    Q_OBJECT
  public:
    ReportPage(int number, data::MemoryRecord& filters, const Lists& lists, QWidget* parent = nullptr);
    ~ReportPage() override;

    int number() const { return number_; }
    DataGrid* grid() const { return grid_; }
    data::Dataset& dataset() const { return *dataset_; }

    void query(Query query = Query::Page); // "Sorgula"; page 9's two buttons
    void goToCard();                       // "Hasta Kartına Git"
    void exportToExcel();                  // "Excel'e Aktar"
    void toggleGrouping(const QString& field);

  private:
    QWidget* buildFilterPanel(const Lists& lists);
    bool datesRefused();

    int number_;
    const PageDef& def_;
    data::MemoryRecord& filters_;
    std::unique_ptr<data::Dataset> dataset_;
    std::unique_ptr<data::DataSource> source_;
    DataGrid* grid_;
    QList<QPair<QLineEdit*, QString>> dateBoxes_; // with the caption that names each
};

} // namespace reports
