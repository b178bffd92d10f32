#pragma once

#include "reminders/notice_log.h"
#include "reminders/reminder_statements.h"

#include <QWidget>
#include <memory>

class DataGrid;
class ExtraColumns;

namespace data {
class Dataset;
class DataSource;
} // namespace data

namespace reminders {

// One tab of the reminder window: the buttons of its three lists, the way to the card and the
// export over a three-band grid of the kind's pending follow-ups. Its dataset reads through the
// clinic module's list transaction.
class ReminderTab : public QWidget {
    Q_OBJECT
  public:
    // `notices`: the window's record of notices, shared by its tabs.
    ReminderTab(Kind kind, const QString& datasetName, NoticeRecord& notices, QWidget* parent = nullptr);
    ~ReminderTab() override;

    Kind kind() const { return kind_; }
    DataGrid* grid() const { return grid_; }
    data::Dataset& dataset() const { return *dataset_; }

    void load(List list); // "Bugün", "Önceki", "Tüm Bekleyenler"
    void goToCard();      // "Hasta Kartına Git"
    void exportToExcel(); // "Excel'e Aktar"
    void notifyOwners();  // "Sahiplere Bildir": the rows shown

    // The last notice of each reminder of this kind, as the "Son bildirim" column shows it.
    const QHash<int, LastNotice>& lastNotices() const { return last_; }

  private:
    void readNotices();

    Kind kind_;
    std::unique_ptr<data::Dataset> dataset_;
    std::unique_ptr<data::DataSource> source_;
    ExtraColumns* withNotices_;
    DataGrid* grid_;
    NoticeRecord& notices_;
    QHash<int, LastNotice> last_;
};

} // namespace reminders
