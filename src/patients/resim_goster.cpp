/*
 * Builds the large picture dialog. A single disabled PictureEdit bound to the RESIM column of
 * Tbl_Tahlil_Karti fills it, so it shows the picture of whatever row that dataset is on.
 */
#include "patients/resim_goster.h"

#include "data/clinic_module.h"
#include "widgets/picture_edit.h"

#include <QVBoxLayout>

TFrm_Resim_Goster::TFrm_Resim_Goster(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFrm_Resim_Goster"));
    setWindowTitle(QStringLiteral("Resim Göster"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    picture_ = new bound::PictureEdit(TFrm_DataModule::instance()->Tbl_Tahlil_Karti, QStringLiteral("RESIM"),
                                      QString(), this);
    picture_->setObjectName(QStringLiteral("RESIM"));
    picture_->setEnabled(false); // for looking only: no menu, no typing
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(7, 7, 7, 7);
    page->addWidget(picture_);
    // Opens at 600 by 600 but is not fixed, so the user can resize it.
    resize(600, 600);
}
