/*
 * Builds the patient card dialog. Its top strip and detail pages hold field editors bound to
 * Tbl_Hasta_Karti, followed by one tab per clinical kind, a documents tab and a bottom bar of
 * print, record info, save and cancel buttons. The row tables in the anonymous namespace describe
 * each field group. fieldGrid turns them into editors through form::build, and captionOf reads the
 * same tables back to name fields in messages. The constructor opens the catalogue and list
 * datasets and builds the pages before wiring anything that looks editors up by object name.
 * Saving and species changes go through patients::saveCard and postSpeciesChange, and a clash with
 * another user's save is reported by tellChangedElsewhere.
 */
#include "patients/hasta_karti.h"

#include "catalogues/catalogue_grid_window.h"
#include "data/clinic_module.h"
#include "documents/documents.h"
#include "patients/clinical_kind.h"
#include "patients/clinical_tab.h"
#include "patients/documents_tab.h"
#include "patients/kayit_bilgisi.h"
#include "patients/patient_records.h"
#include "session/rights.h"
#include "session/session.h"
#include "widgets/bound_editors.h"
#include "widgets/buttons.h"
#include "widgets/enter_as_tab.h"
#include "widgets/form_builder.h"
#include "widgets/lazy_page.h"
#include "widgets/message_box.h"
#include "widgets/modal.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

using form::Editor;
using form::Row;

constexpr QSize kCardSize(1000, 690);

// Shared by both yes/no choice rows, "Safkan" and "Çiftleşme Talebi".
const QStringList kYesNo{"EVET", "HAYIR"};

// The four catalogue datasets behind the card's lookups; the constructor opens them before the
// card lists, and closeDatasets closes them first.
QList<data::Dataset*> catalogues(TFrm_DataModule& m) {
    return {&m.Tbl_Tur, &m.Tbl_Irk, &m.Tbl_Renk, &m.Tbl_Hasta_Tipi};
}

// A lookup over list that shows the column named by field and stores its "ID".
form::Lookup catalogue(data::DataSource& list, const char* field) {
    return {&list, QString::fromLatin1(field), QStringLiteral("ID"), true};
}

// These row tables serve twice: to build the editors and, through captionOf, to name fields in the
// conflict message, so a caption edited here changes both.
QList<Row> topLeft(TFrm_DataModule& m) {
    return {{.caption = "Hasta Adı :", .field = "HASTA_ADI"},
            {.caption = "Hasta Tipi :",
             .field = "HASTA_TIPI",
             .editor = Editor::Lookup,
             .lookup = catalogue(m.Ds_Hasta_Tipi, "HASTA_TIPI")},
            {.caption = "Hasta Sahibi :", .field = "HS_ADI_UNVANI"},
            {.caption = "E-Posta :", .field = "HS_EMAIL", .editor = Editor::Link}};
}

QList<Row> topRight() {
    return {{.caption = "Kayıt Tarihi :", .field = "KAYIT_TARIHI", .editor = Editor::MaskedDate},
            {.caption = "Kimlik No :", .field = "KIMLIK_NO"},
            {.caption = "Kulak No :", .field = "KULAK_NO"},
            {.caption = "Cep Tel :", .field = "HS_GSM"}};
}

// Each Lookup row's field holds the catalogue's "ID", while the text shown comes from the
// catalogue column passed to catalogue(), for example "TUR" for TUR_ID.
QList<Row> generalLeft(TFrm_DataModule& m) {
    return {
        {.caption = "Türü :",
         .field = "TUR_ID",
         .editor = Editor::Lookup,
         .lookup = catalogue(m.Ds_Tur, "TUR")},
        {.caption = "Irkı :",
         .field = "IRK_ID",
         .editor = Editor::Lookup,
         .lookup = catalogue(m.Ds_Irk, "IRK")},
        {.caption = "Renk :",
         .field = "RENK_ID",
         .editor = Editor::Lookup,
         .lookup = catalogue(m.Ds_Renk, "RENK")},
        {.caption = "Cinsiyeti :",
         .field = "CINSIYET",
         .editor = Editor::Choice,
         .choices = {"ERKEK", "DİŞİ", "KISIRLAŞTIRILMIŞ ERKEK", "KISIRLAŞTIRILMIŞ DİŞİ"}},
        {.caption = "Safkan :", .field = "SAFKAN", .editor = Editor::Choice, .choices = kYesNo},
        {.caption = "Doğum Tarihi /Yeri :", .field = "DOGUM_TARIHI", .editor = Editor::Date},
        {.caption = {}, .field = "DOGUM_YERI", .sameLine = true},
        {.caption = "Doğum Şekli :",
         .field = "DOGUM_SEKLI",
         .editor = Editor::Choice,
         .choices = {"DOĞAL", "SEZERYAN"}},
        {.caption = "Tohumlama Şekli :",
         .field = "TOHUMLAMA_SEKLI",
         .editor = Editor::Choice,
         .choices = {"TABİ", "SUNİ"}},
        {.caption = "Çiftleşme Talebi :",
         .field = "CIFTLESME_TALEBI",
         .editor = Editor::Choice,
         .choices = kYesNo},
        {.caption = "Beslenme Türü :", .field = "BESLENME_TURU"},
    };
}

QList<Row> generalRight() {
    return {
        {.caption = "Chip ID :", .field = "CHIPID"},
        {.caption = "Chipleme Tarihi :", .field = "CHIP_TARIHI", .editor = Editor::Date},
        {.caption = "Chipin Yeri :", .field = "CHIP_YERI"},
        {.caption = "Dövme No :", .field = "DOVME_NO"},
        {.caption = "Dövme Tarihi :", .field = "DOVME_TARIHI", .editor = Editor::Date},
        {.caption = "Anne Kimlik No :", .field = "ANNE_KIMLIK_NO"},
        {.caption = "Baba Kimlik No :", .field = "BABA_KIMLIK_NO"},
        {.caption = "Satılmak/Verilmek İsteniyor", .field = "SATILACAK_VERILECEK", .editor = Editor::Check},
        {.caption = "Açıklama :", .field = "SV_ACIKLAMA"}};
}

QList<Row> ownerLeft() {
    return {
        {.caption = "T.C. Kimlik No :", .field = "HS_TCNO"},
        {.caption = "Medeni Durumu :",
         .field = "HS_MEDENI_DURUMU",
         .editor = Editor::Choice,
         .choices = {"EVLİ", "BEKAR", "DUL", "BOŞANMIŞ", "DİĞER"}},
        {.caption = "Evlilik Yıl Dönümü :", .field = "HS_EVLILIK_YILDONUMU", .editor = Editor::Date},
        {.caption = "Cinsiyeti :",
         .field = "HS_CINSIYETI",
         .editor = Editor::Choice,
         .choices = {"ERKEK", "KADIN"}},
        {.caption = "Eğitim Durumu :",
         .field = "HS_EGITIM_DURUMU",
         .editor = Editor::Choice,
         .choices = {"İLKÖRETİM", "LİSE", "ÜNİVERSİTE", "YÜKSEK LİSANS", "DOKTORA", "OKUMA YAZMA BİLMİYOR",
                     "DİĞER"}},
        {.caption = "Referans Bilgisi :",
         .field = "HS_REFERANS",
         .editor = Editor::Choice,
         .choices = {"HASTANE HASTASI", "ŞİRKET", "KLİNİK HASTASI", "HASTA TAVSİYESİ", "DİĞER"}},
        {.caption = "Doğum Tarihi :", .field = "HS_DOGUM_TARIHI", .editor = Editor::Date},
        {.caption = "Kan Grubu :",
         .field = "HS_KAN_GRUBU",
         .editor = Editor::Choice,
         .choices = {"A RH +", "A RH -", "B RH +", "B RH -", "AB RH +", "AB RH -", "0 RH +", "0 RH -"}},
    };
}

QList<Row> ownerRight() {
    return {{.caption = "Adres :", .field = "HS_ADRES", .editor = Editor::Memo},
            {.caption = "Telefon :", .field = "HS_TELEFON"},
            {.caption = "Faks No :", .field = "HS_FAKS"},
            {.caption = "Fatura Ünvanı :", .field = "HS_FATURA_UNVAN"},
            {.caption = "Fatura Adresi :", .field = "HS_FATURA_ADRES", .editor = Editor::Memo},
            {.caption = "V.D./ No :", .field = "HS_FATURA_VD"},
            {.caption = {}, .field = "HS_FATURA_VN", .sameLine = true}};
}

QList<Row> death() {
    return {{.caption = "Ölüm Tarihi :", .field = "OLUM_TARIHI", .editor = Editor::Date},
            {.caption = "Ölüm Nedeni :",
             .field = "OLUM_NEDENI",
             .editor = Editor::Choice,
             .choices = {"SALGIN HASTALIK", "YAŞLILIK", "AMELİYAT", "TRAFİK KAZASI", "DİĞER"}},
            {.caption = "Ölüm Şekli :",
             .field = "OLUM_SEKLI",
             .editor = Editor::Choice,
             .choices = {"DOĞAL", "ÖTENAZİ"}}};
}

QList<Row> previousVet() {
    return {{.caption = "Adı Soyadı :", .field = "OV_ADI_SOYADI"},
            {.caption = "Adresi :", .field = "OV_ADRES", .editor = Editor::Memo},
            {.caption = "Telefon :", .field = "OV_TELEFON"},
            {.caption = "Faks No :", .field = "OV_FAKS"},
            {.caption = "Gsm No :", .field = "OV_GSM"},
            {.caption = "E-Posta :", .field = "OV_EMAIL", .editor = Editor::Link}};
}

// The five histories, each one multi-line text filling its page.
const struct {
    const char* caption;
    const char* field;
} kHistories[] = {{"Öz Geçmiş", "OZGEMIS"},
                  {"Kullandığı İlaçlar", "KULLANDIGI_ILACLAR"},
                  {"Alerjileri", "ALERJI"},
                  {"Özel Diyet", "OZEL_DIYET"},
                  {"Ek Açıklamalar", "EK_ACIKLAMA"}};

// The printed documents of the card.
const struct {
    const char* caption;
    const char* name;
} kDocuments[] = {{"Hasta Tanıtım Kartı", "hasta_tanitim"},
                  {"Hasta Özgeçmiş Raporu", "ozgecmis"},
                  {"Hasta Aşı Kartı", "asi_karti"},
                  {nullptr, nullptr},
                  {"Tıbbi Ve Cerrahi Tedavi İçin İzin  Formu", "cerrahi_izin"},
                  {"Ötenazi İzin Formu", "otenazi_izin"}};

// What the card calls a field, for telling the user about it; empty for fields it does not show.
QString captionOf(TFrm_DataModule& m, const QString& field) {
    for (const QList<Row>& rows : {topLeft(m), topRight(), generalLeft(m), generalRight(), ownerLeft(),
                                   ownerRight(), death(), previousVet()})
        for (qsizetype i = 0; i < rows.size(); ++i)
            if (rows[i].field == field) {
                // For example, HS_FATURA_VN is row 6 of ownerRight with sameLine set, so the loop
                // steps back to row 5, "V.D./ No :", which gives "V.D./ No".
                qsizetype captioned = i; // a row on another's line goes by that line's caption
                while (captioned > 0 && rows[captioned].sameLine)
                    --captioned;
                // The colon is removed and spaces trimmed, so "Kulak No :" becomes "Kulak No".
                return QString(rows[captioned].caption).remove(u':').trimmed();
            }
    // The histories are not in any row list, so their page caption names them.
    for (const auto& history : kHistories)
        if (field == QLatin1String(history.field))
            return QString::fromUtf8(history.caption);
    // RESIM is built on its own in buildTopFields and is named here; any other field, for example
    // one of a catalogue, gives an empty string and is left out by tellChangedElsewhere.
    return field == QLatin1String("RESIM") ? QStringLiteral("Hasta Resmi") : QString();
}

// Wraps one column of rows in its own widget, so two columns can be laid side by side.
QWidget* fieldGrid(data::Dataset& ds, const QList<Row>& rows, QWidget* parent) {
    auto* holder = new QWidget(parent);
    auto* grid = new QGridLayout(holder);
    grid->setContentsMargins(4, 4, 4, 4);
    form::build(grid, ds, rows);
    // The stretch goes to grid row rows.size(), a row below those built from rows, so spare height
    // gathers below the fields instead of spreading them apart.
    grid->setRowStretch(int(rows.size()), 1);
    return holder;
}

// Each part gets stretch 1, so they share the width equally, and zero margins keep the holder from
// adding a second border inside its page.
QWidget* sideBySide(QWidget* parent, std::initializer_list<QWidget*> parts) {
    auto* holder = new QWidget(parent);
    auto* line = new QHBoxLayout(holder);
    line->setContentsMargins(0, 0, 0, 0);
    for (QWidget* part : parts)
        line->addWidget(part, 1);
    return holder;
}

} // namespace

TFrm_Hasta_Karti::TFrm_Hasta_Karti(QWidget* parent)
    : QDialog(parent), mode_(session::PatientCardMode), m_(*TFrm_DataModule::instance()) {
    setObjectName(QStringLiteral("TFrm_Hasta_Karti"));
    setWindowTitle(QStringLiteral("Hasta Kartı"));
    // The catalogues the patient's lookups show first, then the lists.
    for (data::Dataset* ds : catalogues(m_) + patients::cardLists(m_))
        ds->open();

    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("Sayfalar"));
    pages_->addTab(buildPatientPage(), QStringLiteral("Hasta Bilgileri"));
    for (const patients::ClinicalKind& kind : patients::clinicalKinds(m_))
        pages_->addTab(new patients::ClinicalTab(kind, pages_), kind.caption);
    pages_->addTab(new patients::DocumentsTab(pages_), QStringLiteral("Dosyalar"));
    // The lab tab is recognised by its object name, and the species filter is reapplied each time
    // it becomes current, so a species changed on the first page is taken into account.
    connect(pages_, &QTabWidget::currentChanged, this, [this](int index) {
        if (pages_->widget(index)->objectName() == QStringLiteral("tabLaboratuvar"))
            patients::restrictLabTestsToSpecies(m_);
    });

    auto* page = new QVBoxLayout(this);
    page->addWidget(pages_, 1);
    page->addWidget(buildBottomBar());

    // Both calls find lookup editors with findChild, so they must come after the pages are built.
    // The editors they need are on the top strip and on "Genel Bilgiler", which are built at once
    // and not lazily.
    connectCatalogueButtons();
    watchSpecies();
    // View mode only disables the button; save() checks the mode again.
    save_->setEnabled(mode_.value() != session::CardMode::View);
    pages_->setCurrentIndex(0);
    details_->setCurrentIndex(0);
    EnterAsTab::install(this, EnterAsTab::Scope::Everywhere);
    resize(kCardSize);
    modal::makeFixedDialog(this);
    // Escape is ignored, so leaving goes through reject() and its question.
    modal::ignoreEscape(this);
    // Editors carry their field name as object name, which is how the patient name box is found.
    if (QWidget* name = findChild<QWidget*>(QStringLiteral("HASTA_ADI")))
        name->setFocus();
}

// The datasets are closed only when the card is destroyed, not when it is accepted or rejected.
TFrm_Hasta_Karti::~TFrm_Hasta_Karti() {
    closeDatasets();
}

QWidget* TFrm_Hasta_Karti::buildPatientPage() {
    auto* page = new QWidget(pages_);
    auto* column = new QVBoxLayout(page);
    column->addWidget(buildTopFields());
    column->addWidget(buildDetailPages(), 1);
    return page;
}

QWidget* TFrm_Hasta_Karti::buildTopFields() {
    data::Dataset& card = m_.Tbl_Hasta_Karti;
    auto* top = new QWidget(this);
    auto* line = new QHBoxLayout(top);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(fieldGrid(card, topLeft(m_), top), 3);
    line->addWidget(fieldGrid(card, topRight(), top), 2);
    // The picture sits outside the row tables, which is why captionOf names RESIM separately.
    QWidget* picture = form::makeEditor(
        card, {.caption = "Hasta Resmi Sağ Tıklayınız", .field = "RESIM", .editor = Editor::Picture}, top);
    picture->setFixedSize(170, 130);
    line->addWidget(picture);
    // The owner's captions stand out in blue.
    for (const char* field : {"HS_ADI_UNVANI", "HS_GSM", "HS_EMAIL"}) {
        // Labels are found as "lbl" plus the field name; a label not found is simply left in its
        // default colour.
        if (auto* label = top->findChild<QLabel*>(QStringLiteral("lbl") + QLatin1String(field))) {
            QPalette p = label->palette();
            p.setColor(QPalette::WindowText, Qt::blue);
            label->setPalette(p);
        }
    }
    return top;
}

// Only the first page is made with the card; the others when they are first shown.
QTabWidget* TFrm_Hasta_Karti::buildDetailPages() {
    data::Dataset& card = m_.Tbl_Hasta_Karti;
    details_ = new QTabWidget(this);
    details_->setObjectName(QStringLiteral("AltSayfalar"));
    details_->addTab(sideBySide(details_, {fieldGrid(card, generalLeft(m_), details_),
                                           fieldGrid(card, generalRight(), details_)}),
                     QStringLiteral("Genel Bilgiler"));
    // Each LazyPage keeps its make function and calls it with the page as parent when the tab is
    // first shown, so these fields cost nothing until then.
    const auto later = [this](std::function<QWidget*(QWidget*)> make, const QString& caption) {
        details_->addTab(new LazyPage(std::move(make), details_), caption);
    };
    later(
        [&card](QWidget* page) {
            return sideBySide(page,
                              {fieldGrid(card, ownerLeft(), page), fieldGrid(card, ownerRight(), page)});
        },
        QStringLiteral("Hasta Sahibi Bilgileri"));
    later(
        [&card](QWidget* page) {
            auto* deathGroup = new QGroupBox(QStringLiteral(" Ölüm Bilgileri "), page);
            (new QVBoxLayout(deathGroup))->addWidget(fieldGrid(card, death(), deathGroup));
            auto* vetGroup = new QGroupBox(QStringLiteral(" Önceki Veteriner Hekim Bilgileri "), page);
            (new QVBoxLayout(vetGroup))->addWidget(fieldGrid(card, previousVet(), vetGroup));
            return sideBySide(page, {deathGroup, vetGroup});
        },
        QStringLiteral("Diğer Bilgiler"));
    // history is copied into the lambda because the loop variable is gone by the time the page is
    // made.
    for (const auto& history : kHistories) {
        later(
            [&card, history](QWidget* page) {
                QWidget* memo = form::makeEditor(
                    card, {.caption = history.caption, .field = history.field, .editor = Editor::Memo}, page);
                // The memo's height limits are lifted so it fills the whole page instead of
                // keeping a memo's usual size.
                memo->setMinimumHeight(0);
                memo->setMaximumHeight(QWIDGETSIZE_MAX);
                return memo;
            },
            QString::fromUtf8(history.caption));
    }
    return details_;
}

QWidget* TFrm_Hasta_Karti::buildBottomBar() {
    auto* bar = new QWidget(this);
    auto* line = new QHBoxLayout(bar);
    line->setContentsMargins(0, 0, 0, 0);
    QPushButton* print = makeButton(QStringLiteral("Yazdır"), QStringLiteral("btnYazdir"), bar);
    auto* menu = new QMenu(print);
    menu->setObjectName(QStringLiteral("YazdirMenu"));
    // An entry with a null caption adds a separator; the others become menu items named after the
    // document.
    for (const auto& document : kDocuments) {
        if (!document.caption) {
            menu->addSeparator();
            continue;
        }
        QAction* item = menu->addAction(QString::fromUtf8(document.caption));
        item->setObjectName(QLatin1String(document.name));
        // The report file is the document name plus ".fr3", so "asi_karti" prints "asi_karti.fr3"
        // with the menu text as title.
        const QString file = QLatin1String(document.name) + QStringLiteral(".fr3");
        const QString title = item->text();
        connect(item, &QAction::triggered, this,
                [this, file, title] { report::printPatientDocument(this, file, title); });
    }
    print->setMenu(menu);
    QPushButton* info = makeButton(QStringLiteral("Kayıt Bilgisi"), QStringLiteral("btnKayitBilgisi"), bar);
    connect(info, &QPushButton::clicked, this, [this] {
        // This must be set before the window is built, because TFrm_Kayit_Bilgisi reads
        // Kayit_Bilgisi_Kaynagi in its constructor to pick the data source.
        session::Kayit_Bilgisi_Kaynagi.set(session::RecordInfo::Patient);
        TFrm_Kayit_Bilgisi window(this);
        modal::run(window);
    });
    save_ = makeButton(QStringLiteral("Kaydet"), QStringLiteral("btnKaydet"), bar);
    QPushButton* cancel = makeButton(QStringLiteral("İptal"), QStringLiteral("btnIptal"), bar);
    connect(save_, &QPushButton::clicked, this, &TFrm_Hasta_Karti::save);
    // Cancel goes through the overridden reject(), so it asks before dropping anything.
    connect(cancel, &QPushButton::clicked, this, &TFrm_Hasta_Karti::reject);
    line->addWidget(print);
    line->addWidget(info);
    line->addStretch(1);
    line->addWidget(save_);
    line->addWidget(cancel);
    return bar;
}

void TFrm_Hasta_Karti::connectCatalogueButtons() {
    // Each catalogue lookup's button opens a fresh catalogue window, run modally and destroyed
    // when the click handler returns.
    const auto open = [this](const char* lookup, auto makeWindow) {
        auto* edit = findChild<bound::LookupEdit*>(QLatin1String(lookup));
        // The check only runs in debug builds; the lookup names must match what form::build gives
        // the TUR_ID, IRK_ID, RENK_ID and HASTA_TIPI editors.
        Q_ASSERT(edit);
        connect(edit, &bound::LookupEdit::buttonClicked, this, [this, makeWindow] {
            auto window = makeWindow(this);
            modal::run(*window);
        });
    };
    open("HASTA_TIPI_lookup", [](QWidget* p) { return std::make_unique<TFrm_Hasta_Tipi>(p); });
    open("TUR_ID_lookup", [](QWidget* p) { return std::make_unique<TFrm_Hasta_Tur>(p); });
    open("IRK_ID_lookup", [](QWidget* p) { return std::make_unique<TFrm_Hasta_Irk>(p); });
    open("RENK_ID_lookup", [](QWidget* p) { return std::make_unique<TFrm_Hasta_Renk>(p); });
}

// A new species is written at once, once the pick has reached the row.
void TFrm_Hasta_Karti::watchSpecies() {
    auto* species = findChild<bound::LookupEdit*>(QStringLiteral("TUR_ID_lookup"));
    // The post is queued so it runs only after the editor has finished writing the pick into the
    // row.
    const auto changed = [this] {
        QMetaObject::invokeMethod(
            this,
            [this] {
                QStringList both;
                // When postSpeciesChange returns false, both holds the fields changed by both
                // users, and the user is told about it.
                if (!patients::postSpeciesChange(m_, &both))
                    tellChangedElsewhere(both);
            },
            Qt::QueuedConnection);
    };
    connect(species->link(), &bound::FieldLink::written, this, changed);
}

// A save that runs into the ear-number check, or another user's save, keeps the card open; any
// other result of saveCard accepts and closes the dialog.
void TFrm_Hasta_Karti::save() {
    if (mode_.value() == session::CardMode::View)
        return;
    QStringList both;
    const patients::CardSave saved = patients::saveCard(m_, &both);
    if (saved == patients::CardSave::ChangedElsewhere) {
        tellChangedElsewhere(both);
        return;
    }
    if (saved == patients::CardSave::EarNumberInUse) {
        msg::info(this, QStringLiteral("Kulak No Kullanımda ! "));
        // KULAK_NO is on the top strip of the first page, so that page is made current before the
        // focus moves there.
        if (QWidget* ear = findChild<QWidget*>(QStringLiteral("KULAK_NO"))) {
            pages_->setCurrentIndex(0);
            ear->setFocus();
        }
        return;
    }
    QDialog::accept();
}

// Shows a fixed notice and, when changedByBoth has fields the card can name, lists their captions.
// For example {"HS_GSM", "TUR"} gives "Cep Tel, Türü". Fields without a caption are dropped, and
// if none remain the second paragraph is left out.
void TFrm_Hasta_Karti::tellChangedElsewhere(const QStringList& changedByBoth) {
    QString text = QStringLiteral(
        "Bu hasta, siz kartı açtıktan sonra başka bir kullanıcı tarafından değiştirilip kaydedildi. Kart "
        "kayıtlı hâliyle yenilendi; sizin değiştirdiğiniz alanlar ve kartta yaptığınız diğer işlemler "
        "duruyor. Kontrol edip yeniden Kaydet'e basın.");
    QStringList captions;
    for (const QString& field : changedByBoth)
        if (const QString caption = captionOf(m_, field); !caption.isEmpty())
            captions << caption;
    if (!captions.isEmpty())
        text += QStringLiteral("\n\nİkinizin de değiştirdiği bu alanlarda diğer kullanıcının kaydettiği "
                               "değer gösteriliyor: ") +
                captions.join(QStringLiteral(", "));
    msg::info(this, text);
}

// QDialog also reaches this on the window's close button. Answering no leaves the card open, with
// nothing dropped.
void TFrm_Hasta_Karti::reject() {
    if (!msg::askYesNo(this, QStringLiteral("Uyarı"),
                       QStringLiteral("İşlemleri kaydetmeden çıkmak istiyor musunuz?")))
        return;
    patients::cancelCard(m_);
    QDialog::reject();
}

// The patient dataset is closed last because it is the master of the card lists.
void TFrm_Hasta_Karti::closeDatasets() {
    // The patient, master of the lists, last.
    for (data::Dataset* ds :
         catalogues(m_) + patients::cardLists(m_) + QList<data::Dataset*>{&m_.Tbl_Hasta_Karti})
        ds->close();
}

namespace patients {

// The card is a local, so by the time true is returned it has been closed and destroyed and its
// datasets closed.
bool goToPatientCard(QWidget* parent, const QVariant& patientId) {
    if (!editPatient(*TFrm_DataModule::instance(), patientId)) {
        msg::info(parent, QStringLiteral("Hasta kaydı bulunamadı !"));
        return false;
    }
    TFrm_Hasta_Karti card(parent);
    modal::run(card);
    return true;
}

} // namespace patients
