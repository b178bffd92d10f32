#include "admin/kullanici.h"

#include "data/all_or_nothing.h"
#include "data/registry_module.h"
#include "fb/db_error.h"
#include "fb/statement.h"
#include "settings/password_hash.h"
#include "widgets/data_grid.h"
#include "widgets/message_box.h"

#include <QStyledItemDelegate>

namespace {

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

const QString kAdministrator = QStringLiteral("YONETICI");
const QString kLastAdministrator =
    QStringLiteral("En az bir yönetici kalmalıdır: son yöneticinin yönetici yetkisi kaldırılamaz, "
                   "kaydı silinemez !");

bool isAdministrator(fb::Transaction& transaction, const QVariant& id) {
    fb::Statement st(transaction, QStringLiteral("SELECT YONETICI FROM KULLANICI WHERE ID = :ID"));
    st.setParam(QStringLiteral("ID"), id);
    return st.scalar().toString() == QLatin1String("True");
}

// The administrators left as this transaction sees them, their rows locked until it ends: a second
// workstation taking the right from one of them meanwhile fails at once instead of passing the same
// count.
int lockAdministrators(fb::Transaction& transaction) {
    fb::Statement st(transaction,
                     QStringLiteral("SELECT ID FROM KULLANICI WHERE YONETICI = 'True' WITH LOCK"));
    st.execute();
    int count = 0;
    while (st.fetch())
        ++count;
    return count;
}

} // namespace

TFrm_Kullanici::TFrm_Kullanici(QWidget* parent) : RegistryWindow(parent), users_(registry_.Tbl_Kullanici) {
    using Kind = bound::Property::Kind;
    const QColor red(Qt::red);
    const QColor blue(Qt::blue);
    bound::Property secret{QStringLiteral("Şifre"), password(), Kind::Password, true, red, blue};
    secret.encode = [](const QString& typed) { return QVariant(settings::hashPassword(typed)); };
    build({
        QStringLiteral("TFrm_Kullanici"),
        QStringLiteral("Kullanıcı Bilgisi"),
        QSize(520, 420),
        QStringLiteral("Kullanıcı Listesi"),
        QStringLiteral("Kullanıcı Tanımları"),
        QStyle::SP_DirHomeIcon,
        &users_,
        &registry_.Ds_Kullanici,
        {{QStringLiteral("KULLANICI_ADI"), QStringLiteral("Kullanıcı Adı")},
         {password(), QStringLiteral("Şifre")}},
        {{QStringLiteral("Kullanıcı Ekle"), QStringLiteral("btnKullaniciEkle"), [this] { addUser(); }},
         {QStringLiteral("Kullanıcı Değiştir"), QStringLiteral("btnKullaniciDegistir"),
          [this] { changeUser(); }},
         {QStringLiteral("Kullanıcı Sil"), QStringLiteral("btnKullaniciSil"), [this] { deleteUser(); }}},
        {
            {QStringLiteral("Kullanıcı Adı"), QStringLiteral("KULLANICI_ADI"), Kind::Text, true, red, blue},
            secret,
            {QStringLiteral("Adı Soyadı"), QStringLiteral("ADI_SOYADI"), Kind::Text, true, red, blue},
            {QStringLiteral("Ekle"), QStringLiteral("EKLE"), Kind::Check, true, {}, blue},
            {QStringLiteral("Değiştir"), QStringLiteral("DEGISTIR"), Kind::Check, true, {}, blue},
            {QStringLiteral("İncele"), QStringLiteral("INCELE"), Kind::Check, true, {}, blue},
            {QStringLiteral("Sil"), QStringLiteral("SIL"), Kind::Check, true, {}, blue},
            {QStringLiteral("Yönetici"), QStringLiteral("YONETICI"), Kind::Check, true, red, blue},
        },
        {},
    });
    grid_->setColumnDelegate(password(), new MaskDelegate(grid_));
}

void TFrm_Kullanici::addUser() {
    try {
        users_.append(); // the key is drawn from the generator here, and not given back on "Vazgeç"
        users_.setValue(kAdministrator, QStringLiteral("False"));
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
        // Written, not committed: the next commit of the registry keeps it.
        writeKeepingAnAdministrator(false, [this] { users_.remove(); });
    } catch (const fb::DbError& e) {
        msg::dbError(this, e);
    } catch (const msg::Refusal& r) {
        msg::info(this, r.text());
    }
}

// A write that takes the row's administrator right away (or the row) is checked in the same
// transaction, and undone with the check when no administrator would be left.
void TFrm_Kullanici::writeKeepingAnAdministrator(bool staysAdministrator,
                                                 const std::function<void()>& write) {
    fb::Transaction& transaction = registry_.IBTransaction;
    if (staysAdministrator || !isAdministrator(transaction, users_.value(QStringLiteral("ID")))) {
        write();
        return;
    }
    data::allOrNothing({&users_}, [&] {
        write();
        if (lockAdministrators(transaction) == 0)
            throw msg::Refusal(kLastAdministrator);
    });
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
        if (!settings::isPasswordHash(stored)) {
            users_.edit(); // a row only looked at is not in edit yet
            users_.setValue(password(), settings::hashPassword(stored));
        }
        const bool staysAdministrator = users_.value(kAdministrator).toString() == QLatin1String("True");
        writeKeepingAnAdministrator(staysAdministrator, [this] { users_.applyUpdates(); });
        registry_.IBTransaction.commitRetaining();
        users_.fullRefresh();
        rereadSignedInUser();
    } catch (const fb::DbError& e) {
        msg::dbError(this, e); // the change stays pending, the page open
        return;
    } catch (const msg::Refusal& r) {
        msg::info(this, r.text());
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
