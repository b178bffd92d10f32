/*
 * A read-only dialog listing who added and who last changed the current row of one data source.
 * Which source is shown is read from session::Kayit_Bilgisi_Kaynagi when the dialog is built, so
 * callers set it first. sourceOf maps Patient to the patient card's source and any other value to
 * the clinical kind with the same recordInfo. The destructor unbinds the list before it goes.
 */
#include "patients/kayit_bilgisi.h"

#include "data/clinic_module.h"
#include "patients/clinical_kind.h"
#include "session/session.h"
#include "widgets/modal.h"
#include "widgets/property_list.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

data::DataSource* sourceOf(session::RecordInfo info) {
    if (info == session::RecordInfo::Patient)
        return &TFrm_DataModule::instance()->Ds_Hasta_Karti;
    for (const patients::ClinicalKind& kind : patients::clinicalKinds())
        if (kind.recordInfo == info)
            return &kind.source;
    // When nothing matches, nullptr is passed to setSource.
    return nullptr;
}

} // namespace

TFrm_Kayit_Bilgisi::TFrm_Kayit_Bilgisi(QWidget* parent)
    : QDialog(parent), source_(session::Kayit_Bilgisi_Kaynagi) {
    setObjectName(QStringLiteral("TFrm_Kayit_Bilgisi"));
    setWindowTitle(QStringLiteral("Kullanıcı Kayıt Bilgisi"));
    list_ = new bound::PropertyList(this);
    list_->setObjectName(QStringLiteral("Bilgiler"));
    list_->setProperties({{"Ekleme Tarihi :", "EKLEME_TARIH"},
                          {"Ekleyen :", "EKLEYEN"},
                          {"Güncelleme Tarihi :", "DUZENLEME_TARIH"},
                          {"Güncelleme :", "DUZENLEYEN"}});
    list_->setSource(sourceOf(source_.value()));
    auto* close = new QPushButton(QStringLiteral("Kapat"), this);
    close->setObjectName(QStringLiteral("btnKapat"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* page = new QVBoxLayout(this);
    page->addWidget(list_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(close);
    page->addLayout(buttons);
    resize(380, 190);
    // The size is fixed to what resize just set.
    setFixedSize(size());
    close->setDefault(true);
    close->setFocus();
}

TFrm_Kayit_Bilgisi::~TFrm_Kayit_Bilgisi() {
    // Unbinds from the source before the list is destroyed with the dialog.
    list_->setSource(nullptr);
}
