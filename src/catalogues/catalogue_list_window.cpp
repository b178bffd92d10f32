/*
 * Shows a catalogue as a list and edits it through the entry form named in its Definition.
 * addEntry and changeEntry check the right and begin or open the dataset's current row. showForm
 * then runs the form modally and deletes it, and the form commits or rolls back itself.
 * removeEntry instead deletes, applies and commits at once, without a form.
 */
#include "catalogues/catalogue_list_window.h"

#include "catalogues/catalogue_entry_form.h"
#include "catalogues/catalogue_grid.h"
#include "data/clinic_module.h"
#include "session/rights.h"
#include "widgets/buttons.h"
#include "widgets/data_grid.h"
#include "widgets/message_box.h"
#include "widgets/modal.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <memory>

struct CatalogueListWindow::Definition {
    const char* name;
    QString caption;
    data::DataSource& source;
    QList<GridColumn> columns;
    // A function pointer, so each Definition names its form type without the window knowing it;
    // filled with make<Form>.
    CatalogueEntryForm* (*makeForm)(QWidget* parent);
};

namespace {

using Definition = CatalogueListWindow::Definition;

constexpr QSize kWindowSize(640, 440);

template <class Form> CatalogueEntryForm* make(QWidget* parent) {
    return new Form(parent);
}

// Builds a column shown with the given number of decimals, for example 2 for the lab range limits.
GridColumn number(const QString& field, const QString& caption, int decimals) {
    GridColumn column{field, caption};
    column.decimals = decimals;
    return column;
}

} // namespace

CatalogueListWindow::CatalogueListWindow(const Definition& definition, QWidget* parent)
    : QDialog(parent), dataset_(definition.source.dataset()), makeForm_(definition.makeForm) {
    setObjectName(QString::fromLatin1(definition.name));
    setWindowTitle(definition.caption);
    if (!dataset_.isOpen())
        dataset_.open();
    grid_ = catalogue::makeGrid(definition.source, definition.columns, this);

    auto* page = new QVBoxLayout(this);
    page->addWidget(grid_, 1);
    auto* buttons = new QHBoxLayout;
    QPushButton* add = makeButton(QStringLiteral("Kayıt Ekle"), QStringLiteral("btnKayitEkle"), this);
    QPushButton* change = makeButton(QStringLiteral("Değiştir"), QStringLiteral("btnDegistir"), this);
    QPushButton* remove = makeButton(QStringLiteral("Kayıt Sil"), QStringLiteral("btnKayitSil"), this);
    QPushButton* close = makeButton(QStringLiteral("Kapat"), QStringLiteral("btnKapat"), this);
    buttons->addWidget(add);
    buttons->addWidget(change);
    buttons->addWidget(remove);
    buttons->addStretch(1);
    buttons->addWidget(close);
    page->addLayout(buttons);
    connect(add, &QPushButton::clicked, this, &CatalogueListWindow::addEntry);
    connect(change, &QPushButton::clicked, this, &CatalogueListWindow::changeEntry);
    connect(remove, &QPushButton::clicked, this, &CatalogueListWindow::removeEntry);
    // Kapat only accepts: each form has already committed or rolled back, so closing writes
    // nothing.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    resize(kWindowSize);
    modal::makeFixedDialog(this);
}

void CatalogueListWindow::showForm() {
    // The form is parented to the window but owned by the unique_ptr. Deleting a child QObject
    // detaches it from its parent, so the explicit reset destroys it once, before focus returns to
    // the list.
    std::unique_ptr<CatalogueEntryForm> form(makeForm_(this));
    modal::run(*form);
    form.reset();
    grid_->bandView(DataGrid::Middle)->setFocus();
}

void CatalogueListWindow::addEntry() {
    if (!session::checkRight(this, QStringLiteral("EKLE")))
        return;
    // Begun with its key but written only by the form's "Kaydet": a window opened from the form that
    // commits or rolls back the catalogue transaction can then neither store an empty entry nor lose
    // this one.
    dataset_.append();
    showForm();
}

void CatalogueListWindow::changeEntry() {
    if (!session::checkRight(this, QStringLiteral("DEGISTIR")))
        return;
    // Checked after DEGISTIR, so adding into an empty catalogue through this button needs both
    // rights.
    if (dataset_.isEmpty()) {
        // Nothing to change: the form saves a new entry, and adding needs EKLE whichever button led to it.
        if (!session::checkRight(this, QStringLiteral("EKLE")))
            return;
        dataset_.append();
    } else {
        // The dataset is put on the grid's row, which a sorted grid may not share; -1 leaves the
        // current row as it is.
        if (grid_->currentSourceRow() >= 0)
            dataset_.setCurrentRow(grid_->currentSourceRow());
        // The existing row is put into edit for the form, which expects its row already started or
        // in edit.
        dataset_.edit();
    }
    showForm();
}

void CatalogueListWindow::removeEntry() {
    if (!catalogue::confirmDelete(this, dataset_))
        return;
    if (grid_->currentSourceRow() >= 0)
        dataset_.setCurrentRow(grid_->currentSourceRow());
    catalogue::removeCurrent(dataset_);
    // Unlike the grid window, the delete is applied and committed here, because this window has no
    // Kaydet.
    dataset_.applyUpdates();
    dm().Tr_Diger.commitRetaining(); // final at once
    // Re-read after the commit so the grid shows the catalogue without the deleted row.
    dataset_.fullRefresh();
    grid_->bandView(DataGrid::Middle)->setFocus();
}

namespace {

Definition asi() {
    return {"TFrm_Asi_Liste",
            "Aşı Tanımları",
            dm().Ds_Asi_Tanim,
            {{"ASI_ADI", "Aşı Adı"}, {"TEKRAR_GUN", "Tekrar (Gün)"}},
            make<TFrm_Asi_Tanim>};
}

Definition parazit() {
    return {"TFrm_Parazit_Liste",
            "Parazit Tanımları",
            dm().Ds_Parazit_Tanim,
            {{"PARAZIT_ADI", "Parazit Adı"}, {"TEKRAR_GUN", "Tekrar (Gün)"}},
            make<TFrm_Parazit_Tanim>};
}

Definition ilac() {
    return {"TFrm_Ilac_Liste",
            "İlaç Tanımları",
            dm().Ds_Ilac_Tanim,
            {{"ILAC_ADI", "İlaç Adı"}, {"URETICI_ADI", "Üretici Adı"}, {"ETKEN_MADDE", "Etken Madde"}},
            make<TFrm_Ilac_Tanim>};
}

// The two range limits are numeric columns with two decimals; the other columns use GridColumn
// defaults.
Definition laboratuvar() {
    return {"TFrm_Laboratuvar_Liste",
            "Tahlil Tanımları",
            dm().Ds_Tahlil_Tanim,
            {{"TANIM", "Tanım"},
             {"TUR", "Hasta Türü"},
             number("EN_DUSUK", "En Düşük", 2),
             number("EN_YUKSEK", "En Yüksek", 2),
             {"KAREKTER_DEGER", "Karekter Değer"},
             {"BIRIM", "Birim"}},
            make<TFrm_Laboratuvar_Tanim>};
}

Definition operasyon() {
    return {"TFrm_Operasyon_Liste",
            "Operasyon Tanımları",
            dm().Ds_Operasyon_Tanim,
            {{"OPERASYON", "Operasyon Adı"}},
            make<TFrm_Operasyon_Tanim>};
}

Definition sarfMalzeme() {
    return {"TFrm_SarfMalzeme_Liste",
            "Sarf Malzeme Tanımları",
            dm().Ds_Smlz_Tanim,
            {{"SARF_MALZEME", "Sarf Malzeme"}, {"BIRIM", "Birim"}},
            make<TFrm_SarfMalzeme_Tanim>};
}

Definition personel() {
    return {"TFrm_Personel_Liste",
            "Personel Tanımları",
            dm().Ds_Personel,
            {{"ADI_SOYADI", "Adı Soyadı"}, {"EV_TEL", "Ev Tel"}, {"GSM", "Gsm No"}},
            make<TFrm_Personel_Tanim>};
}

} // namespace

// Each list window only passes its Definition.
TFrm_Asi_Liste::TFrm_Asi_Liste(QWidget* parent) : CatalogueListWindow(asi(), parent) {}
TFrm_Parazit_Liste::TFrm_Parazit_Liste(QWidget* parent) : CatalogueListWindow(parazit(), parent) {}
TFrm_Ilac_Liste::TFrm_Ilac_Liste(QWidget* parent) : CatalogueListWindow(ilac(), parent) {}
TFrm_Laboratuvar_Liste::TFrm_Laboratuvar_Liste(QWidget* parent)
    : CatalogueListWindow(laboratuvar(), parent) {}
TFrm_Operasyon_Liste::TFrm_Operasyon_Liste(QWidget* parent) : CatalogueListWindow(operasyon(), parent) {}
TFrm_SarfMalzeme_Liste::TFrm_SarfMalzeme_Liste(QWidget* parent)
    : CatalogueListWindow(sarfMalzeme(), parent) {}
TFrm_Personel_Liste::TFrm_Personel_Liste(QWidget* parent) : CatalogueListWindow(personel(), parent) {}
