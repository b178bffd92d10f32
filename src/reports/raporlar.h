#pragma once

#include "reports/report_page.h"
#include "session/opening.h"

#include <QDialog>
#include <memory>
#include <vector>

class QTabWidget;

namespace data {
class Dataset;
class MemoryRecord;
} // namespace data

// "Rapor": the report screen, opened on the one page ReportSelector names (the tabs are hidden).
// Each page queries one kind of record across all patients by its filters, exports the rows and goes
// to a row's patient card. Reads only.
class TFrm_Raporlar : public QDialog {
    Q_OBJECT
  public:
    explicit TFrm_Raporlar(QWidget* parent = nullptr);
    ~TFrm_Raporlar() override;

    reports::ReportPage* page(int number) const; // 1 to 9
    reports::ReportPage* currentPage() const;
    QTabWidget* pages() const { return pages_; }
    data::MemoryRecord& filters() const { return *filters_; }
    data::Dataset& list(reports::ListId id) const { return *lists_[size_t(id)]; }

    // Creates the screen on page ReportSelector, shows it modally and frees it when closed.
    static void open(QWidget* parent);

  protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

  private:
    session::OpeningHold<int> selector_;
    std::unique_ptr<data::MemoryRecord> filters_;
    std::vector<std::unique_ptr<data::Dataset>> lists_;
    QTabWidget* pages_;
};
