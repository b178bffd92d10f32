#pragma once

#include <QDialog>
#include <memory>

class QCheckBox;
class QTabWidget;

namespace reminders {
class NoticeRecord;
class ReminderTab;
} // namespace reminders

// "Hatırlatma": the pending check-ups, vaccinations and parasite treatments due today, overdue or
// planned, one tab each, with the way to the patient's card. Reads only.
class TFrm_Hatirlatma : public QDialog {
    Q_OBJECT
  public:
    explicit TFrm_Hatirlatma(QWidget* parent = nullptr);
    ~TFrm_Hatirlatma() override;

    reminders::ReminderTab* tab(int index) const;
    QTabWidget* pages() const { return pages_; }

    // Opens the window modally and frees it when closed (the main window's "Hatırlatma", sign-in).
    static void open(QWidget* parent);

  protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override; // writes the start-up setting

  private:
    std::unique_ptr<reminders::NoticeRecord> notices_; // before the tabs, which read it
    QTabWidget* pages_;
    QCheckBox* showAtStart_;
};
