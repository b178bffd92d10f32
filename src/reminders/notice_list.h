#pragma once

#include "reminders/notice_log.h"

#include <QDialog>

class QStandardItemModel;
class QTableView;

namespace reminders {

// What will go to whom before anything is sent: one row per owner, e-mail or letter, the reminders
// and their last notice. Each row can be unticked; reminders notified already for the same date start
// unticked, and e-mails start unticked (and stay so) while no e-mail server is set.
class NoticeList : public QDialog {
    Q_OBJECT
  public:
    NoticeList(const QList<Notice>& notices, const QHash<int, LastNotice>& last, bool mailPossible,
               QWidget* parent = nullptr);

    QList<Notice> chosen() const;
    QTableView* table() const { return table_; }
    QStandardItemModel* rows() const { return model_; }

  private:
    QList<Notice> notices_;
    QStandardItemModel* model_;
    QTableView* table_;
};

// "13.12.2026 E-posta" for the last notice of a reminder; "(gönderilemedi)" after a failed one.
QString lastNoticeText(const LastNotice& last);

} // namespace reminders
