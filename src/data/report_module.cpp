/*
 * Implements the report module's registration as the one reachable instance, the report datasets'
 * link to their sources, and the two date variables. A ReportDataset holds its source through
 * QPointer, so dataset() yields null once the source object is destroyed instead of pointing at
 * freed memory.
 */
#include "data/report_module.h"
#include "data/data_source.h"

namespace {
TFrm_DataModule_Rapor* g_instance = nullptr;
}

void data::ReportDataset::setDataSource(DataSource* source) {
    source_ = source;
}

data::DataSource* data::ReportDataset::dataSource() const {
    return source_.data();
}

data::Dataset* data::ReportDataset::dataset() const {
    return source_ ? &source_->dataset() : nullptr;
}

TFrm_DataModule_Rapor::TFrm_DataModule_Rapor() {
    g_instance = this;
}

TFrm_DataModule_Rapor::~TFrm_DataModule_Rapor() {
    if (g_instance == this)
        g_instance = nullptr;
}

TFrm_DataModule_Rapor* TFrm_DataModule_Rapor::instance() {
    return g_instance;
}

std::array<const data::ReportDataset*, 7> TFrm_DataModule_Rapor::datasets() const {
    return {&Fr_R1, &Fr_R2, &Fr_R3, &Fr_R4, &Fr_R5, &Fr_R6, &Fr_R7};
}

void TFrm_DataModule_Rapor::setDateBoxes(std::function<QString()> start, std::function<QString()> end) {
    start_ = std::move(start);
    end_ = std::move(end);
}

std::optional<QString> TFrm_DataModule_Rapor::variable(const QString& name) const {
    // An unset box answers with empty text rather than no answer, so the template still finds the
    // date variable.
    const auto box = [](const std::function<QString()>& f) { return f ? f() : QString(""); };
    if (name.compare(QLatin1String("Baslangic_Tarihi"), Qt::CaseInsensitive) == 0)
        return box(start_);
    if (name.compare(QLatin1String("Bitis_Tarihi"), Qt::CaseInsensitive) == 0)
        return box(end_);
    return std::nullopt;
}
