#include "reminders/reminder_tab.h"

#include "data/clinic_module.h"
#include "data/data_source.h"
#include "data/dataset.h"
#include "patients/hasta_karti.h"
#include "session/rights.h"
#include "session/today.h"
#include "widgets/buttons.h"
#include "widgets/data_grid.h"
#include "widgets/grid_export.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace reminders {

namespace {

const QString kStaff = QStringLiteral("Veteriner Hekim");

// Columns of a list: the examination shows its kind and reason where the others show their
// catalogue entry in the left band.
QList<GridColumn> columns(Kind kind) {
    QList<GridColumn> left{{"TARIH", "Tarih", DataGrid::Left, 75}};
    if (kind == Kind::Asi)
        left << GridColumn{"ASI_ADI", "Aşı Adı", DataGrid::Left, 135};
    else if (kind == Kind::Parazit)
        left << GridColumn{"PARAZIT_ADI", "Parazit Adı", DataGrid::Left, 135};
    QList<GridColumn> middle{{"HASTA_ADI", "Hasta Adı", DataGrid::Middle, 175},
                             {"TUR", "Türü", DataGrid::Middle, 120},
                             {"IRK", "Irkı", DataGrid::Middle, 120}};
    if (kind == Kind::Muayene)
        middle << GridColumn{"MUAYENE_SEKLI1", "Muayene Şekli", DataGrid::Middle, 125}
               << GridColumn{"MUAYENE_NEDENI", "Muayene Nedeni", DataGrid::Middle, 200};
    middle << GridColumn{"ADI_SOYADI", kStaff, DataGrid::Middle, 150}
           << GridColumn{"HS_ADI_UNVANI", "Hasta Sahibi", DataGrid::Middle, 175}
           << GridColumn{"HS_TELEFON", "Telefon No", DataGrid::Middle, 85}
           << GridColumn{"HS_GSM", "Gsm No", DataGrid::Middle, 85};
    const QString status = kind == Kind::Muayene ? QStringLiteral("GERCEKLESME") : QStringLiteral("SONUC");
    return left + middle + QList<GridColumn>{{status, "Gerçekleşme", DataGrid::Right, 85}};
}

QLabel* boldLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

} // namespace

ReminderTab::ReminderTab(Kind kind, const QString& datasetName, QWidget* parent)
    : QWidget(parent), kind_(kind),
      dataset_(std::make_unique<data::Dataset>(datasetName, TFrm_DataModule::instance()->Tr_Liste)),
      source_(std::make_unique<data::DataSource>(*dataset_)) {
    auto* page = new QVBoxLayout(this);
    QHBoxLayout* strip =
        makeButtonRow(this, {{"Bugün", "btnBugun", [this] { load(List::Today); }},
                             {"Önceki", "btnOnceki", [this] { load(List::Overdue); }},
                             {"Tüm Bekleyenler", "btnTumBekleyenler", [this] { load(List::AllPending); }},
                             {"Hasta Kartına Git", "btnHastaKartinaGit", [this] { goToCard(); }}});
    auto* toCard = findChild<QPushButton*>(QStringLiteral("btnHastaKartinaGit"));
    QFont bold = toCard->font();
    bold.setBold(true);
    toCard->setFont(bold);
    QPushButton* excel = makeButton(QStringLiteral("Excel'e Aktar"), QStringLiteral("btnExcelAktar"), this);
    connect(excel, &QPushButton::clicked, this, &ReminderTab::exportToExcel);
    strip->addWidget(excel);
    page->addLayout(strip);
    page->addWidget(boldLabel(QStringLiteral("Not: Detaylı arama ve filtreleme için alt bölümdeki \"Arama ve "
                                             "Filtreleme\" bölümünü kullanabilirsiniz ."),
                              this));

    grid_ = new DataGrid(this);
    grid_->setObjectName(QStringLiteral("grid"));
    grid_->setEditable(false);
    grid_->setModel(source_.get());
    grid_->setColumns(columns(kind));
    grid_->setSortColumn(QStringLiteral("ID"));
    grid_->setFilterRowVisible(true);
    page->addWidget(grid_, 1);
}

ReminderTab::~ReminderTab() {
    grid_->setModel(nullptr);
    dataset_->close();
}

void ReminderTab::load(List list) {
    data::Dataset& ds = *dataset_;
    ds.close();
    ds.setSelectSql(statement(kind_, list));
    if (usesToday(list))
        ds.setParam(QStringLiteral("p1"), QDateTime(session::today(), QTime(0, 0)));
    ds.setParam(QStringLiteral("p2"), pendingStatus());
    ds.prepare();
    ds.open();
}

void ReminderTab::goToCard() {
    if (!session::checkRight(this, QStringLiteral("DEGISTIR")))
        return;
    const int row = grid_->currentSourceRow();
    if (grid_->rowCount() == 0 || row < 0)
        return;
    // A patient deleted since is not found by its empty id: the card says so and opens nothing.
    patients::goToPatientCard(this, dataset_->value(row, dataset_->fieldIndex(QStringLiteral("HID"))));
    dataset_->fullRefresh(); // with the parameters it last used
}

void ReminderTab::exportToExcel() {
    if (session::checkRight(this, QStringLiteral("YONETICI")))
        gridexport::exportToExcel(this, *grid_);
}

} // namespace reminders
