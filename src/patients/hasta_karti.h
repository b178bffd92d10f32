#pragma once

#include "session/opening.h"

#include <QDialog>

class QPushButton;
class QTabWidget;
class TFrm_DataModule;

// "Hasta Kartı": one patient with its owner, its clinical records and documents. The caller has
// positioned Tbl_Hasta_Karti (begun, in edit, or to view with session::CardMode::View). Everything
// done here is one unit of work in Tr_Kayit: "Kaydet" commits it, "İptal" drops it.
class TFrm_Hasta_Karti : public QDialog {
    Q_OBJECT
  public:
    explicit TFrm_Hasta_Karti(QWidget* parent = nullptr);
    ~TFrm_Hasta_Karti() override;

    QTabWidget* pages() const { return pages_; }

    // "Kaydet": saves and closes; a duplicate ear number keeps the card open on that field.
    void save();
    // "İptal": after the question, drops everything done on the card and closes.
    void reject() override;

  private:
    QWidget* buildPatientPage();
    QWidget* buildTopFields();
    QTabWidget* buildDetailPages();
    QWidget* buildBottomBar();
    void connectCatalogueButtons();
    void watchSpecies();
    void closeDatasets();
    // The patient was saved elsewhere since the card read it, and the card has been brought up to date.
    void tellChangedElsewhere(const QStringList& changedByBoth);

    session::OpeningHold<session::CardMode> mode_;
    TFrm_DataModule& m_;
    QTabWidget* pages_ = nullptr;
    QTabWidget* details_ = nullptr;
    QPushButton* save_ = nullptr;
};

namespace patients {

// Going to a patient card from a list: the row's patient is opened in edit and its card shown; false,
// after "Hasta kaydı bulunamadı !", when the patient no longer exists. The caller re-runs its list.
bool goToPatientCard(QWidget* parent, const QVariant& patientId);

} // namespace patients
