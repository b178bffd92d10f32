#pragma once

#include "backup/company_backup.h"

#include <QDialog>
#include <QStandardItemModel>

class DataGrid;
class QLineEdit;

// "Geri Yükle": the signed-in company's backups in a folder, newest first, with their date, size and
// whether they were verified; the chosen one is restored as a new company (a new database and a
// registry row; the signed-in company is untouched).
class TFrm_Geri_Yukle : public QDialog {
    Q_OBJECT
  public:
    TFrm_Geri_Yukle(const QString& folder, QWidget* parent = nullptr);

    void restoreAsNewCompany(); // "Yeni Firma Olarak Geri Yükle"
    DataGrid* grid() const { return grid_; }

  private:
    void reread();

    QString folder_;
    QString company_;
    QList<backup::BackupFile> backups_;
    QStandardItemModel model_;
    DataGrid* grid_ = nullptr;
    QLineEdit* newCode_ = nullptr;
    QLineEdit* newTitle_ = nullptr;
};

namespace admin {
// Asks for the backup folder, then shows the window over it.
void openRestoreWindow(QWidget* parent);
} // namespace admin
