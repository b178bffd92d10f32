/*
 * Shows one kind's pending follow-ups in a grid and acts on them. Data flows from the dataset
 * through DataSource and an ExtraColumns model, which adds a SON_BILDIRIM column computed from
 * last_, into the DataGrid. load swaps the dataset's statement and parameters, reopens it and
 * rereads the last notices. notifyOwners and goToCard work from the rows the dataset holds and
 * refresh the view afterwards. Each action first checks the signed-in user's right.
 */
#include "reminders/reminder_tab.h"

#include "data/clinic_module.h"
#include "data/data_source.h"
#include "data/dataset.h"
#include "data/registry_module.h"
#include "fb/db_error.h"
#include "mail/smtp_settings.h"
#include "patients/hasta_karti.h"
#include "reminders/letters.h"
#include "reminders/notice_list.h"
#include "reminders/notice_run.h"
#include "report/report_preview.h"
#include "session/rights.h"
#include "session/session.h"
#include "session/today.h"
#include "settings/app_settings.h"
#include "widgets/buttons.h"
#include "widgets/data_grid.h"
#include "widgets/extra_columns.h"
#include "widgets/grid_export.h"
#include "widgets/message_box.h"
#include "widgets/modal.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace reminders {

namespace {

const QString kStaff = QStringLiteral("Veteriner Hekim");

// Columns of a list: the examination shows its kind and reason where the others show their
// catalogue entry in the left band.
QList<GridColumn> columns(Kind kind) {
    // The left band: Asi, for example, gets TARIH and ASI_ADI, and the examination gets only
    // TARIH; with the other bands the examination has 12 columns and each card kind 11.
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
           << GridColumn{"HS_GSM", "Gsm No", DataGrid::Middle, 85}
           << GridColumn{"SON_BILDIRIM", "Son bildirim", DataGrid::Middle, 130};
    // The status column matches the one the list's where clause compares with the pending status.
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

ReminderTab::ReminderTab(Kind kind, const QString& datasetName, NoticeRecord& notices, QWidget* parent)
    : QWidget(parent), kind_(kind),
      dataset_(std::make_unique<data::Dataset>(datasetName, TFrm_DataModule::instance()->Tr_Liste)),
      source_(std::make_unique<data::DataSource>(*dataset_)), notices_(notices) {
    auto* page = new QVBoxLayout(this);
    QHBoxLayout* strip =
        makeButtonRow(this, {{"Bugün", "btnBugun", [this] { load(List::Today); }},
                             {"Önceki", "btnOnceki", [this] { load(List::Overdue); }},
                             {"Tüm Bekleyenler", "btnTumBekleyenler", [this] { load(List::AllPending); }},
                             {"Hasta Kartına Git", "btnHastaKartinaGit", [this] { goToCard(); }},
                             {"Sahiplere Bildir", "btnSahiplereBildir", [this] { notifyOwners(); }}});
    // Found by the object name the button row was given, so that the card button can be made bold.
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
    withNotices_ = new ExtraColumns(this);
    withNotices_->setSourceModel(source_.get());
    // Computed for each row: the row's ID looks up its last notice in last_; with no ID field or
    // no entry the cell stays empty.
    withNotices_->addColumn(QStringLiteral("SON_BILDIRIM"), [this](int row) -> QVariant {
        const int id = dataset_->fieldIndex(QStringLiteral("ID"));
        const auto found = id < 0 ? last_.constEnd() : last_.constFind(dataset_->value(row, id).toInt());
        return found == last_.constEnd() ? QVariant() : QVariant(lastNoticeText(*found));
    });
    grid_->setModel(withNotices_);
    grid_->setColumns(columns(kind));
    grid_->setSortColumn(QStringLiteral("ID"));
    grid_->setFilterRowVisible(true);
    page->addWidget(grid_, 1);
}

// The models are detached before the members go. source_ and dataset_ are destroyed right after
// this body, while grid_ and withNotices_, children of this widget, are deleted later by QWidget's
// destructor and would otherwise still point at them.
ReminderTab::~ReminderTab() {
    grid_->setModel(nullptr);
    withNotices_->setSourceModel(nullptr);
    dataset_->close();
}

void ReminderTab::load(List list) {
    data::Dataset& ds = *dataset_;
    // Closed first so that the new statement and parameters take effect on reopening.
    ds.close();
    ds.setSelectSql(statement(kind_, list));
    // Only Today and Overdue name :p1; it is today at 00:00, so a reminder dated today matches
    // TARIH=:p1.
    if (usesToday(list))
        ds.setParam(QStringLiteral("p1"), QDateTime(session::today(), QTime(0, 0)));
    ds.setParam(QStringLiteral("p2"), pendingStatus());
    ds.prepare();
    ds.open();
    // Runs after the dataset reopens, so the SON_BILDIRIM column is computed against the new rows.
    readNotices();
}

// The record of notices is read when it is there; a list is shown without it rather than not at all.
void ReminderTab::readNotices() {
    // Emptied first so that a missing or failing record leaves the column blank rather than
    // showing old notices.
    last_.clear();
    try {
        if (NoticeLog* log = notices_.existing())
            last_ = log->last(kind_);
    } catch (const fb::DbError&) {
        // On a database error notices_ forgets its log, and the list shows empty notice cells.
        notices_.forget();
    }
    // Makes the computed column re-read last_ for every row.
    withNotices_->refresh();
}

void ReminderTab::notifyOwners() {
    if (!session::checkRight(this, QStringLiteral("DEGISTIR")))
        return;
    // Loads every row first, so the loop below takes all rows the grid shows, in its order and
    // filter, mapped to dataset rows.
    gridexport::fetchAllRows(*grid_);
    QList<int> rows;
    for (int r = 0; r < grid_->rowCount(); ++r)
        rows << grid_->sourceRowOf(r);
    const QList<DueItem> items = dueItems(kind_, *dataset_, rows);
    if (items.isEmpty()) {
        msg::info(this, QStringLiteral("Bildirilecek hatırlatma yok."));
        return;
    }
    // A set, so each patient's contacts are looked up once, however many reminders the patient
    // has.
    QSet<int> patients;
    for (const DueItem& item : items)
        patients.insert(item.patientId);
    const QList<Notice> notices =
        groupByOwner(items, contacts(TFrm_DataModule::instance()->Tr_Liste, patients));
    const mail::SmtpSettings smtp = mail::loadSmtpSettings(session::appSettings());
    const bool anyMail =
        std::any_of(notices.begin(), notices.end(), [](const Notice& n) { return n.byMail(); });
    // Only a warning: the dialog still opens, told by smtp.isSet() that mail cannot be sent, and
    // letters can still be prepared.
    if (anyMail && !smtp.isSet())
        msg::warning(this,
                     mail::whereToSet() + QStringLiteral("\nE-posta adresi olan sahiplere şimdilik bildirim "
                                                         "gönderilemez; mektuplar hazırlanabilir."));
    NoticeLog& log = notices_.forSending();
    NoticeList list(notices, log.last(kind_), smtp.isSet(), this);
    // Cancelling, or choosing nothing, ends here before anything is sent.
    if (modal::run(list) != QDialog::Accepted)
        return;
    const QList<Notice> chosen = list.chosen();
    if (chosen.isEmpty())
        return;
    const QDate today = session::today();
    const NoticeOutcome outcome =
        sendNotices(this, chosen, log, smtp, signedInPractice(), today, data::userFullName());
    // Reread so that the new notices show in the SON_BILDIRIM column.
    readNotices();
    msg::info(this, outcome.summary());
    // Notices to be printed as letters come back in toPrint and open in a preview dated today.
    if (!outcome.toPrint.isEmpty()) {
        report::ReportPreview letters(letterDocument(outcome.toPrint, today),
                                      {QStringLiteral("Hatırlatma Mektupları"), {}, {}, {}}, this);
        modal::run(letters);
    }
}

void ReminderTab::goToCard() {
    if (!session::checkRight(this, QStringLiteral("DEGISTIR")))
        return;
    const int row = grid_->currentSourceRow();
    // Nothing happens on an empty grid or when there is no current row.
    if (grid_->rowCount() == 0 || row < 0)
        return;
    // A patient deleted since is not found by its empty id: the card says so and opens nothing.
    patients::goToPatientCard(this, dataset_->value(row, dataset_->fieldIndex(QStringLiteral("HID"))));
    dataset_->fullRefresh(); // with the parameters it last used
}

void ReminderTab::exportToExcel() {
    // Export asks for the YONETICI right, where notifying and the card ask for DEGISTIR.
    if (session::checkRight(this, QStringLiteral("YONETICI")))
        gridexport::exportToExcel(this, *grid_);
}

} // namespace reminders
