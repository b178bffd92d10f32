/*
 * Implements one patient-card tab per clinical kind: a list of that kind's dataset with add,
 * change and remove buttons. Adding appends a row filled with the open patient, today's date and,
 * on chained kinds, the status YAPILDI. Changing moves the dataset to the focused list row and
 * puts it into edit. Both then set the kind's opening mode and run its editor modally. Removing
 * goes through deleteWithFollowUp with the kind's previous-record field.
 */
#include "patients/clinical_tab.h"

#include "data/clinic_module.h"
#include "data/data_source.h"
#include "patients/patient_records.h"
#include "patients/vital_trends.h"
#include "session/rights.h"
#include "session/today.h"
#include "widgets/data_grid.h"
#include "widgets/list_grid.h"
#include "widgets/message_box.h"
#include "widgets/modal.h"

#include <QDate>
#include <QSplitter>

namespace patients {

ClinicalTab::ClinicalTab(const ClinicalKind& kind, QWidget* parent)
    : ListTab({{"Kayıt Ekle", "btnKayitEkle", [this] { addRecord(); }},
               {"Değiştir", "btnDegistir", [this] { changeRecord(); }},
               {"Kayıt Sil", "btnKayitSil", [this] { removeRecord(); }}},
              parent),
      kind_(kind), dataset_(kind.dataset()) {
    // For example, kind "Asi" gives the object name "tabAsi".
    setObjectName(QStringLiteral("tab") + QLatin1String(kind.name));
}

DataGrid* ClinicalTab::makeGrid() {
    DataGrid* grid = makeListGrid(kind_.source, kind_.columns, kind_.order, this);
    if (kind_.overdueInRed) {
        // A row is red when its TARIH is valid, earlier than today, and its status text is not
        // exactly "YAPILDI". A vaccination dated yesterday with BEKLİYOR or an empty status is
        // red; a row with an invalid date never is.
        grid->setRowColor([this](int row) {
            const QDate when = dataset_.value(row, dataset_.fieldIndex(QStringLiteral("TARIH"))).toDate();
            const bool overdue = when.isValid() && when < session::today() &&
                                 dataset_.value(row, dataset_.fieldIndex(kind_.statusField)).toString() !=
                                     QStringLiteral("YAPILDI");
            return overdue ? QColor(Qt::red) : QColor();
        });
    }
    return grid;
}

QWidget* ClinicalTab::placeGrid(DataGrid* grid) {
    if (!kind_.vitalTrends)
        return grid;
    auto* split = new QSplitter(Qt::Vertical, this);
    split->setChildrenCollapsible(false);
    split->addWidget(grid);
    // The chart takes the points for each measure field from this tab's dataset through
    // doneExaminationPoints.
    trends_ = new TrendChart(
        vitalMeasures(), [this](const QString& field) { return doneExaminationPoints(dataset_, field); },
        split);
    trends_->follow(&kind_.source);
    split->addWidget(trends_);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    split->setSizes({330, 220}); // the chart needs room for its axes from the start
    return split;
}

void ClinicalTab::followFocusedRow() {
    if (const DataGrid* list = madeGrid(); list && list->currentSourceRow() >= 0)
        dataset_.setCurrentRow(list->currentSourceRow());
}

void ClinicalTab::addRecord() {
    if (!session::checkRight(this, QStringLiteral("EKLE")))
        return;
    dataset_.append(); // its ID is drawn now
    dataset_.setValue(QStringLiteral("HASTA_ID"), dm().Tbl_Hasta_Karti.value(QStringLiteral("ID")));
    dataset_.setValue(QStringLiteral("TARIH"), session::today());
    // Only chained kinds have a status field, and their new rows start as done.
    if (!kind_.statusField.isEmpty())
        dataset_.setValue(kind_.statusField, QStringLiteral("YAPILDI"));
    runEditor(session::EditorMode::New);
}

void ClinicalTab::changeRecord() {
    if (!session::checkRight(this, QStringLiteral("DEGISTIR")))
        return;
    // An empty list has nothing to edit; no message is shown.
    if (dataset_.isEmpty())
        return;
    followFocusedRow();
    dataset_.edit();
    runEditor(session::EditorMode::Existing);
}

void ClinicalTab::removeRecord() {
    if (!session::checkRight(this, QStringLiteral("SIL")))
        return;
    if (dataset_.isEmpty() || !msg::askYesNo(this, QStringLiteral("Dikkat"),
                                             QStringLiteral("Seçili kaydı silmek istiyor musunuz?")))
        return;
    followFocusedRow();
    deleteWithFollowUp(dataset_, kind_.previousField);
}

void ClinicalTab::runEditor(session::EditorMode mode) {
    if (kind_.mode)
        kind_.mode->set(mode); // the editor puts it back when it closes
    const std::unique_ptr<QDialog> editor = kind_.makeEditor(this);
    // The editor lives only for the modal run and is destroyed when runEditor returns.
    modal::run(*editor);
}

} // namespace patients
