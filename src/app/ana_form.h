#pragma once
#include "data/data_source.h"
#include "data/dataset.h"
#include "session/opening.h"
#include <QMainWindow>
#include <memory>

class DataGrid;
class QTabWidget;
class QToolBar;
class QuickSearchPanel;
class TFrm_DataModule;

namespace data {
class MemoryRecord;
}

// The home screen after sign-in and the application's main window: closing it ends the program.
// Needs the clinic data module signed in.
class TFRMANAFORM : public QMainWindow {
    Q_OBJECT
  public:
    explicit TFRMANAFORM(QWidget* parent = nullptr);
    ~TFRMANAFORM() override;

    DataGrid* grid() const { return grid_; }
    data::MemoryRecord& Tbl_Sorgu() const { return *sorgu_; }

    // The window's own query datasets, on the clinic connection and its list transaction.
    data::Dataset Tbl_Tur;
    data::Dataset Tbl_Hasta_Tipi;
    data::DataSource Ds_Tur;
    data::DataSource Ds_Hasta_Tipi;

    // Commands.
    void search();
    void addPatient();
    void changePatient();
    void viewPatient();
    void deletePatient();
    void exportList();
    void showAbout();
    void exitProgram();
    // Ends the program as "Programdan Çıkış" does, without asking: the user has been told why.
    void endProgram();

    // The other windows of the menus and tool bar, each after its rights check.
    void openReminderWindow(); // "Hatırlatma"; sign-in calls it too
    void openCompanyWindow();
    void openUserWindow();
    void openReports(int page); // "Raporlar" on the page (ReportSelector) given
    void openMonthlyReport();
    void showPatientCard(); // the patient card, with Tbl_Hasta_Karti prepared for it

  signals:
    // Emitted by showPatientCard(), while Tbl_Hasta_Karti and PatientCardMode are as the card gets them.
    void patientCardRequested();

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void readStartSettings();
    void buildToolBar();
    void buildCentre();
    QWidget* buildHeader();
    QWidget* buildButtons();
    void firstShow();
    void openPatientCard(session::CardMode mode);
    int currentListRow(); // -1 when the list has no rows
    void showListRow();   // the grid's current row made the list's

    TFrm_DataModule& clinic_;
    std::unique_ptr<data::MemoryRecord> sorgu_;
    QToolBar* toolBar_ = nullptr;
    QTabWidget* pages_ = nullptr;
    QuickSearchPanel* search_ = nullptr;
    DataGrid* grid_ = nullptr;
    bool shown_ = false;
    bool endedAfterRestore_ = false; // a backup now would only copy the restored file
    bool leaving_ = false;        // "Programdan Çıkış" answered Yes: the close goes through
    bool onSavedPatient_ = false; // the grid follows the list back to the patient a card saved
};
