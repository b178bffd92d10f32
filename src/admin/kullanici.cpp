#include "admin/kullanici.h"

#include "data/registry_module.h"
#include "fb/db_error.h"
#include "settings/password_hash.h"
#include "widgets/buttons.h"
#include "widgets/data_grid.h"
#include "widgets/list_grid.h"
#include "widgets/message_box.h"
#include "widgets/modal.h"
#include "widgets/property_list.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

constexpr QSize kWindowSize(520, 420);

TFrm_DataModule_Firma& registry() {
    return *TFrm_DataModule_Firma::instance();
}

// The list's password column: mask characters whatever is stored, a hash or an older plain password.
class MaskDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QString displayText(const QVariant& value, const QLocale&) const override {
        return value.isNull() ? QString() : bound::passwordMask();
    }
};

QString password() {
    return QStringLiteral("SIFRE");
}

} // namespace

TFrm_Kullanici::TFrm_Kullanici(QWidget* parent)
    : QDialog(parent), registry_(registry()), users_(registry_.Tbl_Kullanici) {
    setObjectName(QStringLiteral("TFrm_Kullanici"));
    setWindowTitle(QStringLiteral("Kullanıcı Bilgisi"));
    users_.open();

    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("pages"));

    auto* listPage = new QWidget(pages_);
    auto* listLayout = new QVBoxLayout(listPage);
    // The first column holds the icon; the key it sits on is never shown.
    GridColumn icon{QStringLiteral("ID"), QString(), DataGrid::Left, 28};
    grid_ = makeListGrid(registry_.Ds_Kullanici,
                         {icon,
                          {QStringLiteral("KULLANICI_ADI"), QStringLiteral("Kullanıcı Adı")},
                          {password(), QStringLiteral("Şifre")}},
                         QStringLiteral("ID"), listPage);
    styleAdminList(grid_, QStringLiteral("ID"), QStyle::SP_DirHomeIcon);
    grid_->setColumnDelegate(password(), new MaskDelegate(grid_));
    listLayout->addWidget(grid_, 1);
    listLayout->addLayout(makeButtonRow(
        listPage,
        {{QStringLiteral("Kullanıcı Ekle"), QStringLiteral("btnKullaniciEkle"), [this] { addUser(); }},
         {QStringLiteral("Kullanıcı Değiştir"), QStringLiteral("btnKullaniciDegistir"),
          [this] { changeUser(); }},
         {QStringLiteral("Kullanıcı Sil"), QStringLiteral("btnKullaniciSil"), [this] { deleteUser(); }}}));
    pages_->addTab(listPage, style()->standardIcon(QStyle::SP_FileDialogListView),
                   QStringLiteral("Kullanıcı Listesi"));

    auto* editPage = new QWidget(pages_);
    auto* editLayout = new QVBoxLayout(editPage);
    properties_ = new bound::PropertyList(editPage);
    properties_->setObjectName(QStringLiteral("properties"));
    using Kind = bound::Property::Kind;
    const QColor red(Qt::red);
    const QColor blue(Qt::blue);
    bound::Property secret{QStringLiteral("Şifre"), password(), Kind::Password, true, red, blue};
    secret.encode = [](const QString& typed) { return QVariant(settings::hashPassword(typed)); };
    properties_->setProperties({
        {QStringLiteral("Kullanıcı Adı"), QStringLiteral("KULLANICI_ADI"), Kind::Text, true, red, blue},
        secret,
        {QStringLiteral("Adı Soyadı"), QStringLiteral("ADI_SOYADI"), Kind::Text, true, red, blue},
        {QStringLiteral("Ekle"), QStringLiteral("EKLE"), Kind::Check, true, {}, blue},
        {QStringLiteral("Değiştir"), QStringLiteral("DEGISTIR"), Kind::Check, true, {}, blue},
        {QStringLiteral("İncele"), QStringLiteral("INCELE"), Kind::Check, true, {}, blue},
        {QStringLiteral("Sil"), QStringLiteral("SIL"), Kind::Check, true, {}, blue},
        {QStringLiteral("Yönetici"), QStringLiteral("YONETICI"), Kind::Check, true, red, blue},
    });
    properties_->setSource(&registry_.Ds_Kullanici);
    properties_->setReadOnly(false);
    editLayout->addWidget(properties_, 1);
    QHBoxLayout* editButtons = makeButtonRow(
        editPage, {{QStringLiteral("Kaydet"), QStringLiteral("btnKaydet"), [this] { save(); }},
                   {QStringLiteral("Vazgeç"), QStringLiteral("btnVazgec"), [this] { discard(); }}});
    editLayout->addLayout(editButtons);
    save_ = editPage->findChild<QPushButton*>(QStringLiteral("btnKaydet"));
    discard_ = editPage->findChild<QPushButton*>(QStringLiteral("btnVazgec"));
    pages_->addTab(editPage, style()->standardIcon(QStyle::SP_FileDialogDetailedView),
                   QStringLiteral("Kullanıcı Tanımları"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_, 1);
    auto* bottom = new QHBoxLayout;
    close_ = makeButton(QStringLiteral("Kapat"), QStringLiteral("btnKapat"), this);
    bottom->addStretch(1);
    bottom->addWidget(close_);
    layout->addLayout(bottom);
    connect(close_, &QPushButton::clicked, this, &QDialog::accept);

    toBrowsing();
    resize(kWindowSize);
    modal::makeFixedDialog(this);
    // Escape would leave a pending change behind a window that is gone.
    modal::ignoreEscape(this);
}

TFrm_Kullanici::~TFrm_Kullanici() {
    properties_->setSource(nullptr);
    users_.close();
}

void TFrm_Kullanici::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    grid_->bandView(DataGrid::Middle)->setFocus();
}

void TFrm_Kullanici::startEditing() {
    editing_ = true;
    pages_->setCurrentIndex(1);
    properties_->setEnabled(true);
    save_->setEnabled(true);
    discard_->setEnabled(true);
    close_->setEnabled(false);
    properties_->editRow(0);
}

void TFrm_Kullanici::toBrowsing() {
    editing_ = false;
    properties_->setEnabled(false);
    save_->setEnabled(false);
    discard_->setEnabled(false);
    close_->setEnabled(true);
    pages_->setCurrentIndex(0);
}

void TFrm_Kullanici::addUser() {
    try {
        users_.append(); // the key is drawn from the generator here, and not given back on "Vazgeç"
        users_.setValue(QStringLiteral("YONETICI"), QStringLiteral("False"));
        users_.post();
    } catch (const fb::DbError& e) {
        users_.cancelUpdates();
        msg::dbError(this, e);
        return;
    }
    startEditing();
}

void TFrm_Kullanici::changeUser() {
    if (users_.isEmpty()) {
        msg::info(this, QStringLiteral("Değiştirilecek kullanici kaydı bulunamadı !"));
        return;
    }
    if (grid_->currentSourceRow() >= 0)
        users_.setCurrentRow(grid_->currentSourceRow());
    startEditing();
}

void TFrm_Kullanici::deleteUser() {
    if (users_.recordCount() < 2) {
        msg::info(this, QStringLiteral("Tek Kullanıcıda Silme İşlemi Yapılamaz !"));
        return;
    }
    if (!msg::askYesNo(this, QStringLiteral("Bilgi"),
                       QStringLiteral("Kullanıcı kaydını silmek istiyor musunuz ?"), QMessageBox::Warning))
        return;
    if (grid_->currentSourceRow() >= 0)
        users_.setCurrentRow(grid_->currentSourceRow());
    try {
        users_.remove(); // written, not committed: the next commit of the registry keeps it
    } catch (const fb::DbError& e) {
        msg::dbError(this, e);
    }
}

void TFrm_Kullanici::save() {
    properties_->finishEditing();
    if (users_.field(QStringLiteral("KULLANICI_ADI")).isNull() || users_.field(password()).isNull()) {
        msg::info(this, QStringLiteral("Kullanıcı Adı ve Şifre  Boş Bırakılamaz !"));
        properties_->editRow(0);
        return;
    }
    try {
        // An older plain-text password is stored as its hash from this save on.
        const QString stored = users_.field(password()).asString();
        if (!settings::isPasswordHash(stored))
            users_.setValue(password(), settings::hashPassword(stored));
        users_.applyUpdates();
        registry_.IBTransaction.commitRetaining();
        users_.fullRefresh();
        rereadSignedInUser();
    } catch (const fb::DbError& e) {
        msg::dbError(this, e); // the change stays pending, the page open
        return;
    }
    toBrowsing();
}

void TFrm_Kullanici::discard() {
    try {
        users_.cancelUpdates();
        registry_.IBTransaction.rollbackRetaining();
        users_.close();
        users_.open();
    } catch (const fb::DbError& e) {
        msg::dbError(this, e);
        return;
    }
    toBrowsing();
}

// The rights check reads the signed-in user's row: read again, a changed right applies from the next
// action. A user who deleted their own row keeps no right at all rather than someone else's.
void TFrm_Kullanici::rereadSignedInUser() {
    data::Dataset& signedIn = registry_.Tbl_Kullanicilar;
    const QVariant id = signedIn.currentRow() >= 0 ? signedIn.value(QStringLiteral("ID")) : QVariant();
    signedIn.close();
    signedIn.open();
    if (id.isNull() || !signedIn.locate(QStringLiteral("ID"), id))
        signedIn.close();
}
