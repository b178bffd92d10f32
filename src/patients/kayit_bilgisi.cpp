#include "patients/kayit_bilgisi.h"

#include "data/clinic_module.h"
#include "session/session.h"
#include "widgets/modal.h"
#include "widgets/property_list.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

data::DataSource* selectedSource() {
    TFrm_DataModule& m = *TFrm_DataModule::instance();
    data::DataSource* const sources[] = {&m.Ds_Hasta_Karti,   &m.Ds_Muayene,      &m.Ds_Asi_Karti,
                                         &m.Ds_Ilac_Karti,    &m.Ds_Tahlil_Karti, &m.Ds_Operasyon_Karti,
                                         &m.Ds_Parazit_Karti, &m.Ds_Smlz_Karti};
    const int at = session::Kayit_Bilgisi_Kaynagi;
    return at >= 1 && at <= 8 ? sources[at - 1] : nullptr;
}

} // namespace

TFrm_Kayit_Bilgisi::TFrm_Kayit_Bilgisi(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFrm_Kayit_Bilgisi"));
    setWindowTitle(QStringLiteral("Kullanıcı Kayıt Bilgisi"));
    list_ = new bound::PropertyList(this);
    list_->setObjectName(QStringLiteral("Bilgiler"));
    list_->setProperties({{"Ekleme Tarihi :", "EKLEME_TARIH"},
                          {"Ekleyen :", "EKLEYEN"},
                          {"Güncelleme Tarihi :", "DUZENLEME_TARIH"},
                          {"Güncelleme :", "DUZENLEYEN"}});
    list_->setSource(selectedSource());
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
    setFixedSize(size());
    close->setDefault(true);
    close->setFocus();
}

TFrm_Kayit_Bilgisi::~TFrm_Kayit_Bilgisi() {
    list_->setSource(nullptr);
    session::Kayit_Bilgisi_Kaynagi = 0;
}
