#pragma once

#include "backup/company_backup.h"

#include <QDialog>
#include <QStandardItemModel>
#include <functional>

class DataGrid;
class QLineEdit;

// "Geri Yükle": the signed-in company's backups in a folder, newest first, with their date, size and
// whether they were verified; the chosen one is restored as a new company (a new database and a
// registry row; the signed-in company is untouched) or in place of the signed-in company's database.
class TFrm_Geri_Yukle : public QDialog {
    Q_OBJECT
  public:
    TFrm_Geri_Yukle(const QString& folder, QWidget* parent = nullptr);

    void restoreAsNewCompany(); // "Yeni Firma Olarak Geri Yükle"
    // "Yerine Geri Yükle": after a question naming the company and the date; the window closes once
    // the company's database has been replaced, as the program must not go on with the old file.
    void restoreInPlace();
    bool restoredInPlace() const { return restoredInPlace_; }
    DataGrid* grid() const { return grid_; }

  private:
    void reread();
    // The chosen backup, once any doubt about an unverified one is answered; null otherwise.
    const backup::BackupFile* chosen();
    bool restoredInPlace_ = false;

    QString folder_;
    QString company_;
    QList<backup::BackupFile> backups_;
    QStandardItemModel model_;
    DataGrid* grid_ = nullptr;
    QLineEdit* newCode_ = nullptr;
    QLineEdit* newTitle_ = nullptr;
};

namespace admin {
// Asks for the backup folder, then shows the window over it. After a restore in place the program
// cannot go on with the replaced database: `endProgram` ends it.
void openRestoreWindow(QWidget* parent, const std::function<void()>& endProgram);
} // namespace admin
