#pragma once
#include <QPointer>
#include <QString>
#include <array>
#include <functional>
#include <optional>

namespace data {
class DataSource;
class Dataset;

// A name a template reaches its data through, viewing one data source of the program. It reads
// the rows where they are, never closes its source, and keeps its last assignment until the next.
class ReportDataset {
  public:
    explicit ReportDataset(const QString& userName) : userName_(userName) {}
    const QString& userName() const { return userName_; }
    void setDataSource(DataSource* source);
    DataSource* dataSource() const;
    Dataset* dataset() const; // null while unassigned or once its source is gone

  private:
    QString userName_;
    QPointer<DataSource> source_;
};

} // namespace data

// The report data module: created with the other two at start and alive for the run. It holds the
// seven report datasets every document assigns, and answers the templates' variable requests.
class TFrm_DataModule_Rapor {
  public:
    TFrm_DataModule_Rapor();
    ~TFrm_DataModule_Rapor();
    static TFrm_DataModule_Rapor* instance();

    data::ReportDataset Fr_R1{QStringLiteral("Fr_R1")};
    data::ReportDataset Fr_R2{QStringLiteral("Fr_R2")};
    data::ReportDataset Fr_R3{QStringLiteral("Fr_R3")};
    data::ReportDataset Fr_R4{QStringLiteral("Fr_R4")};
    data::ReportDataset Fr_R5{QStringLiteral("Fr_R5")};
    data::ReportDataset Fr_R6{QStringLiteral("Fr_R6")};
    data::ReportDataset Fr_R7{QStringLiteral("Fr_R7")};
    std::array<const data::ReportDataset*, 7> datasets() const;

    // The date-range window hands its two boxes in while it is open; null functions take them away.
    void setDateBoxes(std::function<QString()> start, std::function<QString()> end);
    // The variable request handler: the two date names, compared without regard to case, give the
    // boxes' texts (empty text while no window is open); any other name is not ours to answer.
    std::optional<QString> variable(const QString& name) const;

  private:
    std::function<QString()> start_;
    std::function<QString()> end_;
};
