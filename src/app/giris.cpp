/*
 * The login dialog builds the company, user and password fields, a remember box and a contact
 * panel. run() calls prepareShow(), which connects the registry to the data folder, lists the
 * company codes and puts back the remembered login, and only then centres and shows the window
 * modally. Keys in the three fields and on the OK button pass through eventFilter to handleKey,
 * which moves the focus or calls signIn(). signIn() re-reads companies and users, checks the user
 * name and password, opens the company database, creates the main window and writes or clears the
 * remembered login before accept(). The Caps Lock notice is re-read on activation and on every
 * Caps Lock key event.
 */
#include "app/giris.h"
#include "admin/auto_backup.h"
#include "app/ana_form.h"
#include "app/caps_lock.h"
#include "app/contact.h"
#include "data/clinic_module.h"
#include "data/data_folder.h"
#include "data/error_text.h"
#include "data/registry_module.h"
#include "fb/db_error.h"
#include "fb/server_wait.h"
#include "fb/statement.h"
#include "fb/transaction.h"
#include "session/session.h"
#include "settings/app_settings.h"
#include "settings/ini_file.h"
#include "settings/password_hash.h"
#include "settings/remembered_password.h"
#include "version.h"
#include "widgets/desktop.h"
#include "widgets/message_box.h"
#include "widgets/modal.h"
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Settings values for the remember flag, also compared with session::ShowRemindersAtStart; any
// other stored text counts as neither.
const QString kTrue = QStringLiteral("True");
const QString kFalse = QStringLiteral("False");

// Both href and text are HTML-escaped, so an "&" or "<" in an address shows as itself. No
// setOpenExternalLinks: the caller connects linkActivated. NoFocus keeps the links out of the tab
// chain.
QLabel* linkLabel(const QString& href, const QString& text, QWidget* parent) {
    auto* label = new QLabel(
        QStringLiteral("<a href=\"%1\">%2</a>").arg(href.toHtmlEscaped(), text.toHtmlEscaped()), parent);
    label->setTextFormat(Qt::RichText);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    label->setFocusPolicy(Qt::NoFocus);
    return label;
}

// Accepts both the main Return key and the keypad Enter.
bool isEnter(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// A password an older registry keeps in plain text is stored as its hash once it has been proved.
// Its own short transaction: the registry's long one belongs to the administration windows. Only the
// value that was read is replaced, so a password changed meanwhile elsewhere stands.
void hashPlainPassword(TFrm_DataModule_Firma& registry, const QString& typed) {
    // Precondition: signIn() has already located the signed-in user's row. The password has
    // already been verified, so hashing happens only for a proved password.
    const QString stored = registry.Tbl_Kullanicilar.field(QStringLiteral("SIFRE")).asString();
    if (settings::isPasswordHash(stored))
        return;
    try {
        fb::Transaction tr(registry.IBDatabase);
        fb::Statement update(
            tr, QStringLiteral("UPDATE KULLANICI SET SIFRE = :SIFRE WHERE ID = :ID AND SIFRE = :ESKI"));
        update.setParam("SIFRE", settings::hashPassword(typed));
        // The ID comes from the current row of Tbl_Kullanicilar, the row signIn() located.
        update.setParam("ID", registry.Tbl_Kullanicilar.value(QStringLiteral("ID")));
        update.setParam("ESKI", stored);
        update.execute();
        tr.commit();
    } catch (const fb::DbError&) {
        // Refused, say a row locked by another workstation: signed in all the same, the next sign-in tries
        // again.
    }
}

} // namespace

TFrm_Giris::TFrm_Giris(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFrm_Giris"));
    setWindowTitle(QStringLiteral("Zembra Yazılım - Molvena Takip Programı ") +
                   QLatin1String(molvena::version()));

    // No alias store exists in our data layer, so there are no stored connection aliases to remove.
    session::createDataModules();

    // The login box, then the button row, then the contact panel, top to bottom.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildLoginBox());

    remember_ = new QCheckBox(QStringLiteral("Kullanıcı Bilgilerini Anımsa "), this);
    remember_->setObjectName(QStringLiteral("Chk_Animsa"));
    ok_ = new QPushButton(QStringLiteral("&Tamam"), this);
    ok_->setObjectName(QStringLiteral("Btn_Tamam"));
    cancel_ = new QPushButton(QStringLiteral("İ&ptal"), this);
    cancel_->setObjectName(QStringLiteral("Btn_Iptal"));
    // With auto-default off, no button takes Enter; Enter on OK reaches handleKey through the
    // filter installed below.
    for (QPushButton* b : {ok_, cancel_}) {
        b->setAutoDefault(false); // Enter is handled by the key table alone
        b->setMinimumWidth(90);
    }
    connect(ok_, &QPushButton::clicked, this, &TFrm_Giris::signIn);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    // OK joins the three fields in eventFilter, so Enter on a focused OK signs in through
    // handleKey.
    ok_->installEventFilter(this);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(remember_);
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    layout->addLayout(buttons);
    layout->addWidget(buildContactPanel());

    // Tab runs company, user, password, remember, OK, cancel. The contact links never take focus.
    setTabOrder(company_, user_);
    setTabOrder(user_, password_);
    setTabOrder(password_, remember_);
    setTabOrder(remember_, ok_);
    setTabOrder(ok_, cancel_);
    modal::makeFixedDialog(this);
}

TFrm_Giris::~TFrm_Giris() = default;

QWidget* TFrm_Giris::buildLoginBox() {
    auto* box = new QGroupBox(QStringLiteral(" Kullanıcı Girişi "), this);
    auto* picture = new QLabel(box);
    picture->setPixmap(style()->standardIcon(QStyle::SP_DialogOkButton).pixmap(48, 48));
    picture->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    // Editable with NoInsert: any code can be typed but none is added to the list. signIn() looks
    // the typed text up as it stands.
    company_ = new QComboBox(box);
    company_->setObjectName(QStringLiteral("Cmb_Firma"));
    company_->setEditable(true);
    company_->setInsertPolicy(QComboBox::NoInsert);
    // Codes are matched case-sensitively: completing "test" to "TEST" would hide a mistyped code.
    company_->completer()->setCaseSensitivity(Qt::CaseSensitive);
    user_ = new QLineEdit(box);
    user_->setObjectName(QStringLiteral("Edt_Kullanici"));
    password_ = new QLineEdit(box);
    password_->setObjectName(QStringLiteral("Edt_Sifre"));
    password_->setEchoMode(QLineEdit::Password);
    // The filter lets handleKey see Enter and the arrow keys before the field acts on them.
    for (QWidget* w :
         {static_cast<QWidget*>(company_), static_cast<QWidget*>(user_), static_cast<QWidget*>(password_)}) {
        w->setMinimumWidth(200);
        w->installEventFilter(this);
    }

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("Firma Kodu :"), box), 0, 0);
    fields->addWidget(company_, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("Kullanıcı Adı:"), box), 1, 0);
    fields->addWidget(user_, 1, 1);
    fields->addWidget(new QLabel(QStringLiteral("Şifre           :"), box), 2, 0);
    fields->addWidget(password_, 2, 1);
    // User names and passwords are case-sensitive.
    capsNotice_ = new QLabel(QStringLiteral("Caps Lock açık"), box);
    capsNotice_->setObjectName(QStringLiteral("Lbl_CapsLock"));
    // Dark red bold text sets the notice apart from the field labels.
    QPalette red = capsNotice_->palette();
    red.setColor(QPalette::WindowText, QColor(0xB0, 0x10, 0x10));
    capsNotice_->setPalette(red);
    QFont boldNotice = capsNotice_->font();
    boldNotice.setBold(true);
    capsNotice_->setFont(boldNotice);
    // Its room is kept while hidden, so the window does not change size as the key is pressed.
    QSizePolicy keep = capsNotice_->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    capsNotice_->setSizePolicy(keep);
    // Starts hidden. updateCapsNotice() shows it only when Caps Lock is known to be on.
    capsNotice_->hide();
    fields->addWidget(capsNotice_, 3, 1);

    auto* row = new QHBoxLayout(box);
    row->addWidget(picture);
    row->addSpacing(8);
    row->addLayout(fields, 1);
    return box;
}

QWidget* TFrm_Giris::buildContactPanel() {
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Pnl_Iletisim"));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFrameShadow(QFrame::Sunken);

    auto* maker = new QLabel(contact::maker(), panel);
    QFont bold = maker->font();
    bold.setBold(true);
    maker->setFont(bold);

    auto* web = linkLabel(QStringLiteral("https://") + contact::webAddress(), contact::webAddress(), panel);
    web->setObjectName(QStringLiteral("Lbl_Web"));
    auto* email = linkLabel(contact::supportMailLink(), contact::supportAddress(), panel);
    email->setObjectName(QStringLiteral("Lbl_EMail"));
    for (QLabel* l : {web, email})
        connect(l, &QLabel::linkActivated, this, &TFrm_Giris::openLink);

    auto* grid = new QGridLayout(panel);
    grid->addWidget(maker, 0, 0, 1, 2);
    // The two phone rows follow the maker's name. Traced: Tel fills row 1 and Gsm row 2, leaving r
    // at 3, so the web link takes row 3 and the mail link row 4.
    const std::pair<const char*, QString> phones[] = {{"Tel :", contact::telephone()},
                                                      {"Gsm :", contact::mobile()}};
    int r = 1;
    for (const auto& [caption, number] : phones) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption), panel), r, 0);
        grid->addWidget(new QLabel(number, panel), r++, 1);
    }
    grid->addWidget(new QLabel(QStringLiteral("Web Sitemiz :"), panel), r, 0);
    grid->addWidget(web, r++, 1);
    grid->addWidget(new QLabel(QStringLiteral("E-Mail  :"), panel), r, 0);
    grid->addWidget(email, r, 1);
    grid->setColumnStretch(1, 1);
    return panel;
}

// Static, and reached only through the link labels' linkActivated signal.
void TFrm_Giris::openLink(const QString& link) {
    // The default browser or mail program decides its own window state.
    desktop::open(QUrl(link, QUrl::StrictMode));
}

// When prepareShow() fails, Rejected comes back without the window ever appearing. main() then
// finds no main window and ends.
int TFrm_Giris::run() {
    if (!prepareShow())
        return Rejected;
    // Moves by the difference of the two centres. For an available area of 1920×1040 at the origin
    // (centre 959,519) and a 400×300 window (centre 199,149), the window moves to 760,370.
    const QRect desktop = screen()->availableGeometry();
    move(desktop.center() - rect().center());
    return modal::run(*this);
}

// The settings are read once here, then passed along to the data folder, the server wait limit and
// the registry connection.
bool TFrm_Giris::prepareShow() {
    const settings::AppSettings s = session::appSettings();
    // Without the setting there is no data folder to look in: say so, not "/FIRMA.FDB is missing".
    if (const QString problem = data::dataFolderSettingProblem(s); !problem.isEmpty()) {
        msg::error(this, problem);
        return false;
    }
    try {
        // Set before the registry connects, and kept for signIn(), which builds the company
        // database path from it.
        session::DataFolder = s.dataFolder();
        fb::server_wait::setLimit(s.serverWaitSeconds());
        TFrm_DataModule_Firma::instance()->connect(session::DataFolder, session::account());
        // Inside the try because opening the company table can throw a DbError too.
        fillCompanyList();
    } catch (const fb::DbError& e) {
        msg::dbError(this, e);
        return false;
    }
    // Runs after the list is filled and only when the registry opened. A failure above leaves the
    // fields empty.
    applyRememberedLogin();
    return true;
}

// Close then open re-reads the table. The code column's index is looked up once, then each row is
// read by number.
void TFrm_Giris::fillCompanyList() {
    data::Dataset& companies = TFrm_DataModule_Firma::instance()->Tbl_Firmalar;
    companies.close();
    companies.open();
    // Walked by row number: Dataset::next() stays on the last row, so eof() never turns true.
    const int code = companies.fieldIndex(QStringLiteral("FIRMA_KODU"));
    const int rows = companies.recordCount();
    for (int row = 0; row < rows; ++row)
        company_->addItem(companies.value(row, code).toString());
}

// A stored flag other than the two known texts leaves the box unchecked, as it was built. The
// stored password passes through recallPassword before it fills the field.
void TFrm_Giris::applyRememberedLogin() {
    const settings::AppSettings s = session::appSettings();
    const QString remember = s.remember();
    if (remember == kTrue)
        remember_->setChecked(true);
    else if (remember == kFalse)
        remember_->setChecked(false);
    company_->setEditText(s.company());
    user_->setText(s.userName());
    password_->setText(settings::recallPassword(s.storedPassword()));
}

// An unknown state (no X display) hides the notice, the same as off.
void TFrm_Giris::updateCapsNotice() {
    capsNotice_->setVisible(capslock::state() == std::optional<bool>(true));
}

// The base handler runs first, so isActiveWindow() already reflects the change.
void TFrm_Giris::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        updateCapsNotice(); // switched in another window meanwhile
}

// Read again on release as well as on press, since the lock may change at either.
void TFrm_Giris::keyReleaseEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_CapsLock)
        updateCapsNotice();
    QDialog::keyReleaseEvent(event);
}

// Focus is set after the base show, once the window is visible.
void TFrm_Giris::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    updateCapsNotice();
    // Remembered: a single Enter signs in.
    if (remember_->isChecked())
        ok_->setFocus();
    else
        company_->setFocus();
}

// Each failed check returns with the dialog still open. Nothing is hashed, opened or written until
// every check has passed.
void TFrm_Giris::signIn() {
    auto* registry = TFrm_DataModule_Firma::instance();
    // Rows added since the window opened count.
    registry->Tbl_Kullanicilar.close();
    registry->Tbl_Kullanicilar.open();
    registry->Tbl_Firmalar.close();
    registry->Tbl_Firmalar.open();

    // An unknown company code, or an empty user name or password, returns with no message.
    if (!registry->Tbl_Firmalar.locate(QStringLiteral("FIRMA_KODU"), company_->currentText()))
        return;
    if (user_->text().isEmpty() || password_->text().isEmpty())
        return;
    if (!registry->Tbl_Kullanicilar.locate(QStringLiteral("KULLANICI_ADI"), user_->text())) {
        msg::warning(this, QStringLiteral("Yanlış Kullanıcı Adı"));
        user_->setFocus();
        return;
    }
    // The stored value may still be plain text from an older registry. hashPlainPassword() below
    // replaces it only after this check passes and the company database opens.
    const QString stored = registry->Tbl_Kullanicilar.field(QStringLiteral("SIFRE")).asString();
    if (!settings::verifyPassword(stored, password_->text())) {
        msg::warning(this, QStringLiteral("Yanlış Şifre"));
        password_->setFocus();
        return;
    }

    // Read from the company row located above and joined to the data folder set in prepareShow().
    const QString dataYol = registry->Tbl_Firmalar.field(QStringLiteral("DATA_YOL")).asString();
    try {
        TFrm_DataModule::instance()->connect(data::companyDatabasePath(session::DataFolder, dataYol),
                                             session::account());
    } catch (const fb::DbError& e) {
        msg::dbError(this, e);
        return;
    }

    // Runs only after the company database has opened.
    hashPlainPassword(*registry, password_->text());

    // Registered with the session before it is shown. main() later runs the event loop only when
    // session::mainWindow() is set.
    auto* mainWindow = new TFRMANAFORM;
    session::setMainWindow(mainWindow);
    mainWindow->show();
    // The reminder window opens only when the setting holds exactly "True".
    if (session::ShowRemindersAtStart == kTrue)
        mainWindow->openReminderWindow();
    admin::autoBackupAtSignIn(mainWindow);

    // Written after the main window is up, so a write failure cannot undo the sign-in.
    try {
        writeRememberedLogin();
    } catch (const settings::WriteError& e) {
        // Signed in all the same; only the remembered login is lost.
        msg::error(this, e.message());
    }
    // Ends modal::run(), and with it run().
    accept();
}

// Unchecked clears the company, user name and stored password. Checked keeps the password in its
// rememberPassword form, not the registry's hash.
void TFrm_Giris::writeRememberedLogin() {
    settings::AppSettings s = session::appSettings();
    if (remember_->isChecked()) {
        s.setRemember(kTrue);
        s.setCompany(company_->currentText());
        s.setUserName(user_->text());
        s.setStoredPassword(settings::rememberPassword(password_->text()));
    } else {
        s.setRemember(kFalse);
        s.setCompany(QString());
        s.setUserName(QString());
        s.setStoredPassword(QString());
    }
}

// Caps Lock keys that reach the dialog itself are handled here. Keys in the filtered fields and on
// OK come through eventFilter instead.
void TFrm_Giris::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_CapsLock)
        updateCapsNotice();
    // Only the key table acts: no Escape to close, no Enter for a default button.
    QWidget::keyPressEvent(event);
}

// Sees the three fields and OK. Caps Lock press and release refresh the notice. A key press that
// handleKey acts on is consumed, and every other event goes on to the widget.
bool TFrm_Giris::eventFilter(QObject* watched, QEvent* event) {
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_CapsLock)
        updateCapsNotice(); // whichever field has the focus
    if (event->type() == QEvent::KeyPress && handleKey(watched, static_cast<QKeyEvent*>(event)->key()))
        return true;
    return QDialog::eventFilter(watched, event);
}

// Up and Down in the company box are not taken, so the combo keeps stepping through its codes.
// Returns true only when an action ran, so the key does not also reach the field.
bool TFrm_Giris::handleKey(QObject* watched, int key) {
    if (watched == company_ && isEnter(key)) {
        user_->setFocus();
    } else if (watched == user_ && (isEnter(key) || key == Qt::Key_Down)) {
        password_->setFocus();
    } else if (watched == user_ && key == Qt::Key_Up) {
        company_->setFocus();
    } else if (watched == password_ && key == Qt::Key_Up) {
        user_->setFocus();
    } else if ((watched == password_ || watched == ok_) && isEnter(key)) {
        signIn();
    } else {
        return false;
    }
    return true;
}
