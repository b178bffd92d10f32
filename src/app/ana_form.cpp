/*
 * Builds and runs the program's main window. It holds a tool bar with report and definition menus,
 * and one page with a quick search panel, the patient command buttons and a grid over the clinic
 * module's patient list. The constructor only builds widgets and sets SQL; the datasets are opened
 * on the first show. search() rebuilds the list's statement from the search record sorgu_. Each
 * patient command checks its right, moves the list to the grid's row, prepares Tbl_Hasta_Karti and
 * runs the card modally. Closing asks first unless leaving_ is set, then closes the datasets,
 * disconnects and may run the automatic backup.
 */
#include "app/ana_form.h"
#include "admin/auto_backup.h"
#include "admin/firma_tanimlari.h"
#include "admin/geri_yukle.h"
#include "admin/kullanici.h"
#include "admin/yedekle.h"
#include "app/caps_lock.h"
#include "app/hakkinda.h"
#include "app/main_menus.h"
#include "app/patient_list_columns.h"
#include "app/quick_search_panel.h"
#include "catalogues/catalogue_lists.h"
#include "data/clinic_module.h"
#include "data/memory_record.h"
#include "documents/documents.h"
#include "documents/tarih.h"
#include "fb/db_error.h"
#include "mail/eposta_ayarlari.h"
#include "patients/hasta_karti.h"
#include "patients/patient_records.h"
#include "reminders/hatirlatma.h"
#include "reports/raporlar.h"
#include "session/rights.h"
#include "session/session.h"
#include "settings/app_settings.h"
#include "settings/ini_file.h"
#include "statements/patient_search.h"
#include "version.h"
#include "widgets/data_grid.h"
#include "widgets/formats.h"
#include "widgets/grid_export.h"
#include "widgets/message_box.h"
#include "widgets/modal.h"
#include "widgets/screen_fit.h"
#include <QAction>
#include <QCloseEvent>
#include <QCursor>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The key field read from the list's row to find the patient a card opens.
const QString kId = QStringLiteral("ID");

// Every command button, including "Excel'e Aktar", gets the same 110-pixel minimum width so the
// strip stays even.
QPushButton* commandButton(QWidget* parent, const QString& caption, const QString& name,
                           QStyle::StandardPixmap icon) {
    auto* b = new QPushButton(parent->style()->standardIcon(icon), caption, parent);
    b->setObjectName(name);
    b->setMinimumWidth(110);
    return b;
}

} // namespace

// The flags leave out the maximise button. Tbl_Tur and Tbl_Hasta_Tipi run on the data module's
// Tr_Liste transaction.
TFRMANAFORM::TFRMANAFORM(QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowCloseButtonHint),
      Tbl_Tur(QStringLiteral("Tbl_Tur"), TFrm_DataModule::instance()->Tr_Liste),
      Tbl_Hasta_Tipi(QStringLiteral("Tbl_Hasta_Tipi"), TFrm_DataModule::instance()->Tr_Liste),
      Ds_Tur(Tbl_Tur), Ds_Hasta_Tipi(Tbl_Hasta_Tipi), clinic_(*TFrm_DataModule::instance()),
      sorgu_(QuickSearchPanel::makeRecord()) {
    setObjectName(QStringLiteral("TFRMANAFORM"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Zembra Yazılım - Molvena Takip Programı Sürüm : ") +
                   QLatin1String(molvena::version()));
    // Only the statements are set here; the two datasets are opened in firstShow().
    Tbl_Tur.setSelectSql(QStringLiteral("select * from tur"));
    Tbl_Hasta_Tipi.setSelectSql(QStringLiteral("select * from hasta_tipi"));
    buildToolBar();
    buildCentre();

    formats::apply();
    readStartSettings();
    // Caps Lock is switched on for the whole life of the window; the destructor restores it.
    capslock::switchOn();
    // A single fixed border over the work area, frame included; no maximise button.
    screenfit::coverWorkArea(this);
}

// The main window lives as long as the program: Caps Lock is left as it was found.
TFRMANAFORM::~TFRMANAFORM() {
    capslock::restore();
}

void TFRMANAFORM::readStartSettings() {
    // A missing key leaves the value as it was.
    const settings::AppSettings s = session::appSettings();
    // The key is looked up in the very file that holds the ShowReminders setting, before the value
    // is read through AppSettings.
    if (settings::IniFile(s.filePath(settings::Setting::ShowReminders))
            .hasKey(QStringLiteral("HATIRLATMA"), QStringLiteral("DURUM")))
        session::ShowRemindersAtStart = s.showReminders();
}

void TFRMANAFORM::buildToolBar() {
    toolBar_ = addToolBar(QStringLiteral("Araçlar"));
    toolBar_->setObjectName(QStringLiteral("ToolBar"));
    toolBar_->setMovable(false);
    toolBar_->setFloatable(false);
    toolBar_->toggleViewAction()->setEnabled(false);
    setContextMenuPolicy(Qt::NoContextMenu); // the bar cannot be hidden or customised
    toolBar_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QStyle* st = style();

    QAction* reminders =
        toolBar_->addAction(st->standardIcon(QStyle::SP_MessageBoxInformation), QStringLiteral("Hatırlatma"),
                            this, &TFRMANAFORM::openReminderWindow);
    reminders->setObjectName(QStringLiteral("Hatirlatma"));

    using mainmenus::Entry;
    // The right name attached to the report entries and the administrative definitions; the
    // catalogue entries carry an empty one.
    const QString admin = QStringLiteral("YONETICI");
    QList<Entry> reports;
    const char* const reportCaptions[] = {"Hasta Raporları",
                                          "Hasta Aşı Raporu",
                                          "Hasta Muayne Raporu",
                                          "Hasta Parazit Raporu",
                                          "Hasta Tahlil Raporu",
                                          "Hasta Reçete Raporu",
                                          "Hasta Operasyon Raporu",
                                          "Hasta Sarf Malzeme Raporu",
                                          "Satılacak/Verilecek - Çiftleşme Talebi Raporu"};
    // Entry i opens report page i + 1, so the nine captions map to pages 1 to 9; "Hasta Tahlil
    // Raporu" at i = 4 opens page 5. The count 9 must match the number of captions.
    for (int i = 0; i < 9; ++i) // a separator before the ninth entry
        reports.append(
            {QString::fromUtf8(reportCaptions[i]), admin, i == 8, [this, i] { openReports(i + 1); }});
    reports.append({QStringLiteral("Klinik Muayene, Tedavi ve Aşılama Cetveli"), admin, false,
                    [this] { openMonthlyReport(); }});
    // A report saved from a preview, shown again without the data it was made from.
    reports.append(
        {QStringLiteral("Kaydedilmiş Raporu Aç"), admin, true, [this] { report::openSavedReport(this); }});

    // The third field marks a separator before the entry, so "Personel", "Şirket Bilgisi" and
    // "Yedekle" each start a new group.
    const QList<Entry> definitions{
        {QStringLiteral("Aşı"), {}, false, [this] { openCatalogueList(this, CatalogueList::Asi); }},
        {QStringLiteral("Parazit"), {}, false, [this] { openCatalogueList(this, CatalogueList::Parazit); }},
        {QStringLiteral("İlaç"), {}, false, [this] { openCatalogueList(this, CatalogueList::Ilac); }},
        {QStringLiteral("Tahlil"),
         {},
         false,
         [this] { openCatalogueList(this, CatalogueList::Laboratuvar); }},
        {QStringLiteral("Operasyon"),
         {},
         false,
         [this] { openCatalogueList(this, CatalogueList::Operasyon); }},
        {QStringLiteral("Sarf Malzeme"),
         {},
         false,
         [this] { openCatalogueList(this, CatalogueList::SarfMalzeme); }},
        {QStringLiteral("Personel"), {}, true, [this] { openCatalogueList(this, CatalogueList::Personel); }},
        {QStringLiteral("Şirket Bilgisi"), admin, true, [this] { openCompanyWindow(); }},
        {QStringLiteral("Kullanıcı"), admin, false, [this] { openUserWindow(); }},
        {QStringLiteral("E-Posta Ayarları"), admin, false, [this] { TFrm_Eposta_Ayarlari::open(this); }},
        {QStringLiteral("Yedekle"), admin, true, [this] { admin::backupSignedInCompany(this); }},
        {QStringLiteral("Geri Yükle"), admin, false,
         [this] { admin::openRestoreWindow(this, [this] { endProgram(); }); }},
    };

    // Both drop-down buttons open their menu at the mouse when the button itself is clicked.
    auto dropDown = [this](const QString& caption, const QString& name, QMenu* menu,
                           QStyle::StandardPixmap icon) {
        auto* button = new QToolButton(toolBar_);
        button->setObjectName(name);
        button->setText(caption);
        button->setIcon(style()->standardIcon(icon));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        // In MenuButtonPopup mode the arrow part still drops the menu below the button; clicked
        // comes only from the main part.
        button->setPopupMode(QToolButton::MenuButtonPopup);
        button->setMenu(menu);
        // The menu is the connection's context, so the connection ends if the menu is deleted
        // first.
        connect(button, &QToolButton::clicked, menu, [menu] { menu->popup(QCursor::pos()); });
        toolBar_->addWidget(button); // same group as "Hatırlatma"
    };
    dropDown(QStringLiteral("Raporlar"), QStringLiteral("Raporlar"),
             mainmenus::build(this, QStringLiteral("RaporMenusu"), reports),
             QStyle::SP_FileDialogContentsView);
    dropDown(QStringLiteral("Tanımlar"), QStringLiteral("Tanimlar"),
             mainmenus::build(this, QStringLiteral("TanimMenusu"), definitions),
             QStyle::SP_FileDialogListView);

    toolBar_->addSeparator();
    QAction* about = toolBar_->addAction(st->standardIcon(QStyle::SP_DialogHelpButton),
                                         QStringLiteral("Hakkında"), this, &TFRMANAFORM::showAbout);
    about->setObjectName(QStringLiteral("Hakkinda"));

    auto* spacer = new QWidget(toolBar_); // "Programdan Çıkış" keeps to the right end
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    toolBar_->addWidget(spacer);
    toolBar_->addSeparator();
    QAction* exit = toolBar_->addAction(st->standardIcon(QStyle::SP_DialogCloseButton),
                                        QStringLiteral("Programdan Çıkış"), this, &TFRMANAFORM::exitProgram);
    exit->setObjectName(QStringLiteral("Programdan_Cikis"));
}

QWidget* TFRMANAFORM::buildHeader() {
    auto* header = new QFrame;
    header->setObjectName(QStringLiteral("Baslik"));
    header->setFrameShape(QFrame::StyledPanel);
    // Without autoFillBackground the palette's Window colour would not be painted, and the fixed
    // light blue would not show.
    header->setAutoFillBackground(true);
    QPalette p = header->palette();
    p.setColor(QPalette::Window, QColor(0xE8, 0xEF, 0xF7));
    header->setPalette(p);
    auto* layout = new QHBoxLayout(header);
    auto* picture = new QLabel(header);
    picture->setPixmap(style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(32, 32));
    layout->addWidget(picture);
    auto* title = new QLabel(QStringLiteral("HASTA LİSTESİ"), header);
    title->setObjectName(QStringLiteral("BaslikYazisi"));
    QFont f = title->font();
    // The title is six points larger than the default font, and bold.
    f.setPointSize(f.pointSize() + 6);
    f.setBold(true);
    title->setFont(f);
    layout->addWidget(title);
    layout->addStretch();
    return header;
}

QWidget* TFRMANAFORM::buildButtons() {
    auto* strip = new QWidget;
    auto* layout = new QHBoxLayout(strip);
    layout->setContentsMargins(0, 0, 0, 0);
    // Each row gives the caption, the object name, the icon and the member slot the button's click
    // calls.
    struct Button {
        const char* caption;
        const char* name;
        QStyle::StandardPixmap icon;
        void (TFRMANAFORM::*slot)();
    };
    const Button buttons[] = {
        {"Kayıt Ekle", "Kayit_Ekle", QStyle::SP_FileIcon, &TFRMANAFORM::addPatient},
        {"Değiştir", "Degistir", QStyle::SP_FileDialogDetailedView, &TFRMANAFORM::changePatient},
        {"İncele", "Incele", QStyle::SP_FileDialogContentsView, &TFRMANAFORM::viewPatient},
        {"Kayıt Sil", "Kayit_Sil", QStyle::SP_TrashIcon, &TFRMANAFORM::deletePatient},
    };
    for (const Button& b : buttons) {
        // Captions are read as UTF-8 because they hold Turkish letters; the object names are plain
        // ASCII.
        QPushButton* button =
            commandButton(strip, QString::fromUtf8(b.caption), QString::fromLatin1(b.name), b.icon);
        connect(button, &QPushButton::clicked, this, b.slot);
        layout->addWidget(button);
    }
    // The stretch pushes "Excel'e Aktar" to the right end of the strip.
    layout->addStretch();
    QPushButton* excel = commandButton(strip, QStringLiteral("Excel'e Aktar"), QStringLiteral("Excel_Aktar"),
                                       QStyle::SP_DialogSaveButton);
    connect(excel, &QPushButton::clicked, this, &TFRMANAFORM::exportList);
    layout->addWidget(excel);
    return strip;
}

void TFRMANAFORM::buildCentre() {
    // One page holding the list; its tab is hidden when the window is shown.
    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("Sayfalar"));
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(buildHeader());
    // The panel edits sorgu_ and takes Tbl_Hasta_Tipi and Tbl_Tur for its choices; none of these
    // is open until firstShow().
    search_ = new QuickSearchPanel(*sorgu_, Tbl_Hasta_Tipi, Tbl_Tur, page);
    connect(search_, &QuickSearchPanel::searchRequested, this, &TFRMANAFORM::search);
    layout->addWidget(search_);
    layout->addWidget(buildButtons());

    grid_ = new DataGrid(page);
    grid_->setObjectName(QStringLiteral("HastaListesi"));
    grid_->setEditable(false);
    grid_->setHorizontalLines(true);
    grid_->setVerticalLines(false);
    // The grid shows the clinic module's Ds_Hasta_Liste, so list refreshes reset the grid behind
    // the window's back.
    grid_->setModel(&clinic_.Ds_Hasta_Liste);
    grid_->setColumns(patientListColumns());
    // The footer shows a count taken over HASTA_ADI.
    grid_->setFooterCount(QStringLiteral("HASTA_ADI"));
    // A double-click goes through changePatient(), with its "DEGISTIR" rights check.
    connect(grid_, &DataGrid::rowDoubleClicked, this, &TFRMANAFORM::changePatient);
    // While onSavedPatient_ is set, every move of the list, such as a refresh after a save, brings
    // the grid's current row along; search() clears the flag.
    connect(&clinic_.Tbl_Hasta_Liste, &data::Dataset::afterScroll, this, [this] {
        if (onSavedPatient_)
            showListRow();
    });
    layout->addWidget(grid_, 1);
    pages_->addTab(page, QStringLiteral("Hasta Listesi"));
    setCentralWidget(pages_);
}

void TFRMANAFORM::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // shown_ makes firstShow() run once, after the first show; later shows, such as after a
    // minimise, leave the datasets alone.
    if (!shown_) {
        shown_ = true;
        firstShow();
    }
}

void TFRMANAFORM::closeEvent(QCloseEvent* event) {
    // leaving_ skips the question once it has been answered Yes or set by endProgram(); answering
    // No keeps the window open.
    if (!leaving_ &&
        !msg::askYesNo(this, QStringLiteral("Uyarı"), QStringLiteral("Programdan çıkmak istiyor musunuz?"))) {
        event->ignore();
        return;
    }
    leaving_ = true;
    // The window's own datasets are closed before the clinic connection is dropped.
    Tbl_Tur.close();
    Tbl_Hasta_Tipi.close();
    try {
        clinic_.disconnect();
    } catch (const fb::DbError& e) {
        msg::dbError(this, e); // the server has gone away: said, and the window closes all the same
    }
    // The automatic backup runs only after the connection has been dropped.
    if (!endedAfterRestore_)
        admin::autoBackupAtProgramEnd(this);
    // The base handler accepts the event, and WA_DeleteOnClose then deletes the window.
    QMainWindow::closeEvent(event);
}

void TFRMANAFORM::firstShow() {
    // With a single page the tab bar is hidden.
    pages_->tabBar()->hide();
    data::Dataset& list = clinic_.Tbl_Hasta_Liste;
    list.setSelectSql(TFrm_DataModule::patientSelect()); // every patient, in server order
    list.open();
    Tbl_Tur.open();
    Tbl_Hasta_Tipi.open();
    // The search record is opened and posted with OLENLER set to "True", so the panel starts from
    // that value.
    sorgu_->open();
    sorgu_->edit();
    sorgu_->setValue(QStringLiteral("OLENLER"), QStringLiteral("True"));
    sorgu_->post();
}

void TFRMANAFORM::search() {
    // A new search stops the grid from chasing the list's row after a saved card.
    onSavedPatient_ = false;
    grid_->clearFilters();
    // Posting first makes any pending panel edit part of the values read below.
    sorgu_->post();
    data::Dataset& list = clinic_.Tbl_Hasta_Liste;
    list.close();
    list.setSelectSql(QString());
    const patientsearch::Statement s = patientsearch::build(QuickSearchPanel::values(*sorgu_));
    list.setSelectSql(s.sql);
    // The parameters are bound by name to the new statement before it is prepared and opened.
    for (const auto& [name, value] : s.params)
        list.setParam(name, value);
    list.prepare();
    list.open();
}

int TFRMANAFORM::currentListRow() {
    data::Dataset& list = clinic_.Tbl_Hasta_Liste;
    if (!list.isOpen() || list.isEmpty())
        return -1;
    // The grid's current row in the list's own row numbering, which may differ from the row on
    // screen.
    return grid_->currentSourceRow();
}

void TFRMANAFORM::addPatient() {
    if (session::checkRight(this, QStringLiteral("EKLE")))
        openPatientCard(session::CardMode::New);
}

void TFRMANAFORM::changePatient() {
    if (session::checkRight(this, QStringLiteral("DEGISTIR")))
        openPatientCard(session::CardMode::Change);
}

void TFRMANAFORM::viewPatient() {
    if (session::checkRight(this, QStringLiteral("INCELE")))
        openPatientCard(session::CardMode::View);
}

// For New, the list row is only remembered. For Change and View, the patient's ID is taken from
// the row and the card dataset is opened with it. A missing row makes Change and View return
// without a word.
void TFRMANAFORM::openPatientCard(session::CardMode mode) {
    data::Dataset& card = clinic_.Tbl_Hasta_Karti;
    data::Dataset& list = clinic_.Tbl_Hasta_Liste;
    const int row = currentListRow();
    if (row >= 0)
        list.setCurrentRow(row); // the save's refresh of the list returns to this row's patient
    if (mode == session::CardMode::New) {
        // A new patient needs no list row: the module prepares an empty card.
        patients::beginNewPatient(clinic_);
        session::PatientCardMode.set(session::CardMode::New);
    } else {
        if (row < 0)
            return;
        const QVariant id = list.value(row, list.fieldIndex(kId));
        // A false result means the ID no longer finds a patient.
        if (!patients::openPatient(clinic_, id)) {
            msg::info(this, QStringLiteral("Hasta kaydı bulunamadı !")); // deleted elsewhere meanwhile
            return;
        }
        // Change leaves the card dataset in edit, ready for the card's save.
        if (mode == session::CardMode::Change)
            card.edit();
        else
            session::PatientCardMode.set(session::CardMode::View);
    }
    showPatientCard();
}

void TFRMANAFORM::showPatientCard() {
    // Emitted before the card is built, while the card dataset and PatientCardMode are already
    // set.
    emit patientCardRequested();
    TFrm_Hasta_Karti card(this);
    // Only an accepted card makes the grid follow the list; a cancelled one leaves the grid where
    // it was.
    if (modal::run(card) != QDialog::Accepted)
        return;
    // The save's refresh of the list has returned to the saved patient; the grid was reset with it,
    // and may be again when the list's rows, fetched anew behind it, take over.
    onSavedPatient_ = true;
    showListRow();
}

void TFRMANAFORM::showListRow() {
    data::Dataset& list = clinic_.Tbl_Hasta_Liste;
    // The grid is moved only when the list is open, has a current row and the grid differs from
    // it, so the repeated calls from afterScroll do nothing once they match.
    if (list.isOpen() && list.currentRow() >= 0 && grid_->currentSourceRow() != list.currentRow())
        grid_->setCurrentSourceRow(list.currentRow());
}

void TFRMANAFORM::deletePatient() {
    if (!session::checkRight(this, QStringLiteral("SIL")))
        return;
    const int row = currentListRow();
    if (row < 0)
        return;
    if (!msg::askYesNo(this, QStringLiteral("Dikkat"),
                       QStringLiteral("Seçili kaydı silmek istiyor musunuz?")))
        return;
    data::Dataset& list = clinic_.Tbl_Hasta_Liste;
    // The list is put on the grid's row first, because deletePatient() works on the list's current
    // row.
    list.setCurrentRow(row);
    clinic_.deletePatient(list);
}

void TFRMANAFORM::exportList() {
    // Export needs the administrator right "YONETICI", unlike the patient commands.
    if (session::checkRight(this, QStringLiteral("YONETICI")))
        gridexport::exportToExcel(this, *grid_);
}

void TFRMANAFORM::showAbout() {
    TFRMHAKKINDA about(this);
    modal::run(about);
}

void TFRMANAFORM::openReminderWindow() {
    TFrm_Hatirlatma::open(this);
}

void TFRMANAFORM::openCompanyWindow() {
    TFrm_Firma_Tanimlari window(this);
    modal::run(window);
}

void TFRMANAFORM::openUserWindow() {
    TFrm_Kullanici window(this);
    modal::run(window);
}

void TFRMANAFORM::openReports(int page) {
    // The page is left in the session before the window opens, and that is where the reports
    // window reads it.
    session::ReportSelector.set(page);
    TFrm_Raporlar::open(this); // on that page; it puts the value back to 0
}

void TFRMANAFORM::openMonthlyReport() {
    TFrm_Tarih window(this);
    modal::run(window);
}

// The title bar's close and "Programdan Çıkış" take the same way out, through closeEvent().
void TFRMANAFORM::exitProgram() {
    close();
}

void TFRMANAFORM::endProgram() {
    // leaving_ skips the exit question, and endedAfterRestore_ skips the automatic backup in
    // closeEvent().
    leaving_ = true;
    endedAfterRestore_ = true;
    close();
}
