/*
 * Builds the report dialog: the lookup datasets on the shared list transaction, then one
 * ReportPage per page number sharing the filter record and those lists, with the tab bar hidden
 * and only the page selector_ names shown. Data is opened on the first show, the filter record is
 * closed when the dialog finishes, and the pages are deleted before the lists are closed.
 */
#include "reports/raporlar.h"

#include "data/clinic_module.h"
#include "data/dataset.h"
#include "data/memory_record.h"
#include "session/session.h"
#include "widgets/buttons.h"
#include "widgets/enter_as_tab.h"
#include "widgets/modal.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The lookup lists by ListId, which is also the order they are opened in. Unordered, as kept.
const struct {
    // Passed to the dataset as its name; sql becomes its select statement.
    const char* name;
    const char* sql;
} kLists[reports::kListCount] = {
    {"Tbl_Tur", "select * from tur"},
    {"Tbl_Hasta_Tipi", "select * from hasta_tipi"},
    {"Tbl_Asi_Tanim", "select * from asi_tanim"},
    {"Tbl_Muayene_Sekli", "select * from muayene_sekli"},
    {"Tbl_Personel", "select * from personel"},
    {"Tbl_Parazit_Tanim", "select * from parazit_tanim"},
    {"Tbl_Tahlil_Tanim", "select tahlil_tanim.*, tur.tur from tahlil_tanim left join tur on "
                         "(tahlil_tanim.hasta_turu_id = tur.id)"},
    {"Tbl_Ilac_Tanim", "select * from ilac_tanim"},
    {"Tbl_Operasyon_Tanim", "select * from operasyon_tanim"},
    {"Tbl_Smlz_Tanim", "select * from smlz_tanim"},
    {"Tbl_Irk", "select * from irk"},
};

} // namespace

TFrm_Raporlar::TFrm_Raporlar(QWidget* parent)
    : QDialog(parent), selector_(session::ReportSelector), filters_(reports::makeFilterRecord()) {
    setObjectName(QStringLiteral("TFrm_Raporlar"));
    setWindowTitle(QStringLiteral("Rapor"));
    fb::Transaction& tr = TFrm_DataModule::instance()->Tr_Liste;
    // Plain pointers handed to every page; lists_ keeps ownership, so it must be filled before any
    // page is built.
    reports::Lists lists{};
    for (int i = 0; i < reports::kListCount; ++i) {
        lists_.push_back(std::make_unique<data::Dataset>(QLatin1String(kLists[i].name), tr));
        lists_.back()->setSelectSql(QLatin1String(kLists[i].sql));
        lists[size_t(i)] = lists_.back().get();
    }

    auto* layout = new QVBoxLayout(this);
    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("Sayfalar"));
    for (int n = 1; n <= reports::kPageCount; ++n) {
        auto* page = new reports::ReportPage(n, *filters_, lists, pages_);
        page->setObjectName(QStringLiteral("Sayfa%1").arg(n));
        pages_->addTab(page, QString::number(n));
    }
    pages_->tabBar()->hide(); // one page per opening; the user cannot switch
    const int selector = selector_.value();
    // A selector outside 1 to kPageCount, such as 0, falls back to the first page.
    pages_->setCurrentIndex(selector >= 1 && selector <= reports::kPageCount ? selector - 1 : 0);
    layout->addWidget(pages_, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    QPushButton* close = makeButton(QStringLiteral("&Kapat"), QStringLiteral("btnKapat"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    bottom->addWidget(close);
    layout->addLayout(bottom);

    EnterAsTab::install(this, EnterAsTab::Scope::Everywhere);
    resize(784, 564);
    modal::makeFixedDialog(this);
}

TFrm_Raporlar::~TFrm_Raporlar() {
    // Done here because the unique_ptr members are destroyed before the QDialog base deletes its
    // child widgets.
    delete pages_; // the pages' grids before the lists and the filter record they show
    for (auto& l : lists_)
        l->close();
}

reports::ReportPage* TFrm_Raporlar::page(int number) const {
    // A number outside the tabs gives null; otherwise every tab is a ReportPage, as the
    // constructor adds them.
    return static_cast<reports::ReportPage*>(pages_->widget(number - 1));
}

reports::ReportPage* TFrm_Raporlar::currentPage() const {
    return static_cast<reports::ReportPage*>(pages_->currentWidget());
}

void TFrm_Raporlar::open(QWidget* parent) {
    TFrm_Raporlar window(parent);
    modal::run(window);
}

void TFrm_Raporlar::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Opens the data only once while it stays open, lists before the filter record.
    if (filters_->isOpen())
        return;
    for (auto& l : lists_)
        l->open();
    filters_->open();
}

void TFrm_Raporlar::done(int result) {
    // Closing the filter record before the base class ends the dialog lets a later show open
    // everything again through showEvent().
    filters_->close();
    QDialog::done(result);
}
