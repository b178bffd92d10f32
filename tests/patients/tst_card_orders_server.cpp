// Orders of clicks on the patient card and its clinical editors while a change is pending, with a
// second workstation changing, deleting or locking the same rows meanwhile, through a real server on
// loopback. Every order is played on every kind of record below; at the end the rows are read back
// from the database as a third workstation sees them.
#include "app/application.h"
#include "data/clinic_module.h"
#include "fb/connection.h"
#include "fb/statement.h"
#include "fb/transaction.h"
#include "fixture/data_folder_fixture.h"
#include "fixture/gui_driver.h"
#include "fixture/temp_db.h"
#include "patients/clinical_tab.h"
#include "patients/hasta_karti.h"
#include "patients/patient_records.h"
#include "session/session.h"
#include "widgets/data_grid.h"
#include <QDateEdit>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QtTest>

using fixture::GuiDriver;

namespace {

// A kind of record edited on the card through its editor window: its tab, table, a text field the
// user types into, and its next-due chain (none for the kinds without one). Another editor is one
// more row.
struct Kind {
    // Part of the row name in order_data.
    const char* tag;
    const char* tab; // the tab's object name
    // A pointer to a member, applied to the session's clinic module by records(), so that each
    // test row reaches that session's dataset.
    data::Dataset TFrm_DataModule::*dataset;
    const char* table;
    // The object name of the editor's text field, and also the table column it is stored in.
    const char* text;
    // The days field in the editor and the column of the same name; only chained kinds set it,
    // together with previous and status.
    const char* days = nullptr;
    // The column that links a follow-up to the row it follows.
    const char* previous = nullptr;
    const char* status = nullptr;
};

// The first three kinds have a chain and get every order; the four without one get only the orders
// marked everyKind.
const Kind kKinds[] = {
    {"examination", "tabMuayene", &TFrm_DataModule::Tbl_Muayene, "MUAYENE", "TESHIS", "SONRAKI_MUAYENE",
     "ONCEKI_MUAYENE_ID", "GERCEKLESME"},
    {"vaccination", "tabAsi", &TFrm_DataModule::Tbl_Asi_Karti, "ASI_KARTI", "ASI_SERI_NO", "SONRAKI_ASI",
     "ONCEKI_ASI_ID", "SONUC"},
    {"parasite", "tabParazit", &TFrm_DataModule::Tbl_Parazit_Karti, "PARAZIT_KARTI", "ACIKLAMA",
     "SONRAKI_ISLEM", "ONCEKI_PARAZIT_ID", "SONUC"},
    {"lab test", "tabLaboratuvar", &TFrm_DataModule::Tbl_Tahlil_Karti, "TAHLIL_KARTI", "ACIKLAMA"},
    {"prescription", "tabRecete", &TFrm_DataModule::Tbl_Ilac_Karti, "ILAC_KARTI", "ACIKLAMA"},
    {"operation", "tabOperasyon", &TFrm_DataModule::Tbl_Operasyon_Karti, "OPERASYON_KARTI", "ACIKLAMA"},
    {"consumable", "tabSarfMalzeme", &TFrm_DataModule::Tbl_Smlz_Karti, "SMLZ_KARTI", "ACIKLAMA"},
};

// The check looks at days alone, so a kind that sets days must also set previous and status,
// because columnsOf reads all three.
bool chained(const Kind& k) {
    return k.days != nullptr;
}

// The columns read back: key, date, the chain's status, days and previous row, the text.
QStringList columnsOf(const Kind& k) {
    // The order of the columns is the order rowText reads: ID, then date, then either the text or
    // status, days, previous and text.
    if (!chained(k))
        return {"ID", "TARIH", k.text};
    return {"ID", "TARIH", k.status, k.days, k.previous, k.text};
}

// The patient's rows of every kind before each order: a done record with 30 days, its pending
// follow-up, and an unrelated record. Stored rows read "<id> <date> <status> d<days> p<previous>
// t<text>", "-" for empty; ids drawn on the card (from 1001 on) read N1, N2, ... A kind without a
// chain has the same rows without status, days and previous row, and reads "<id> <date> t<text>".
const QStringList kBefore{"100 2024-01-10 YAPILDI d30 p- tilk", "101 2024-02-09 BEKLİYOR d- p100 t-",
                          "102 2024-05-01 YAPILDI d- p- tdiğer"};

// Ids above 1000 were drawn on the card, because order() sets each generator to 1000. So 1001
// reads "N1" and 1002 reads "N2", and a null id reads "-".
QString idText(const QVariant& id) {
    if (id.isNull())
        return QStringLiteral("-");
    return id.toInt() > 1000 ? QStringLiteral("N%1").arg(id.toInt() - 1000) : id.toString();
}

// For example, the values (101, 2024-02-09, "BEKLİYOR", NULL, 100, NULL) read "101 2024-02-09
// BEKLİYOR d- p100 t-". A null and an empty string both read "-".
QString rowText(const Kind& k, const QVariantList& v) {
    const auto plain = [](const QVariant& x) {
        return x.isNull() || x.toString().isEmpty() ? QStringLiteral("-") : x.toString();
    };
    // ISO format, so the dates match the strings in kBefore and in the orders.
    const QString date = v[1].toDate().toString(Qt::ISODate);
    if (!chained(k))
        return QStringLiteral("%1 %2 t%3").arg(idText(v[0]), date, plain(v[2]));
    return QStringLiteral("%1 %2 %3 d%4 p%5 t%6")
        .arg(idText(v[0]), date, plain(v[2]), plain(v[3]), idText(v[4]), plain(v[5]));
}

// Rows written for a chained kind, as a kind without a chain reads them.
QStringList expectedRows(const Kind& k, const QStringList& rows) {
    if (chained(k))
        return rows;
    // Drops the status, days and previous fields, so "100 2024-01-10 YAPILDI d30 p- tilk" becomes
    // "100 2024-01-10 tilk". It is static, so it is compiled only once.
    static const QRegularExpression chain(QStringLiteral("^(\\S+ \\S+) \\S+ d\\S* p\\S* (t.*)$"));
    QStringList plain;
    for (const QString& row : rows)
        plain << QString(row).replace(chain, QStringLiteral("\\1 \\2"));
    return plain;
}

// The rows as a transaction sees them, by ID.
QStringList storedRows(fb::Transaction& tr, const Kind& k) {
    // The columns are joined into the SELECT in the order rowText expects. ORDER BY ID matches the
    // id order in which the expected lists are written; N ids, being above 1000, sort after the
    // seeded rows 100 to 102.
    const QStringList columns = columnsOf(k);
    fb::Statement s(tr, QStringLiteral("SELECT %1 FROM %2 WHERE HASTA_ID = 1 ORDER BY ID")
                            .arg(columns.join(u','), QLatin1String(k.table)));
    s.execute();
    QStringList rows;
    while (s.fetch()) {
        QVariantList v;
        for (int c = 0; c < columns.size(); ++c)
            v << s.value(c);
        rows << rowText(k, v);
    }
    return rows;
}

// The rows as the tab's list shows them, by ID.
QStringList shownRows(data::Dataset& ds, const Kind& k) {
    // Keyed by ID in a QMap, so values() come out sorted by id like storedRows, whatever order the
    // grid shows them in. Only rows already fetched are seen.
    QMap<int, QString> rows;
    QList<int> cols;
    for (const QString& column : columnsOf(k))
        cols << ds.fieldIndex(column);
    for (int row = 0; row < ds.fetchedCount(); ++row) {
        QVariantList v;
        for (int c : cols)
            v << ds.value(row, c);
        rows.insert(v[0].toInt(), rowText(k, v));
    }
    return rows.values();
}

// One order: the steps in the order played, the messages shown (their beginnings; the delete and
// leave questions aside) and the rows stored at the end.
//   card level:   "open <id>" (select the row, "Değiştir"), "add" ("Kayıt Ekle"), "select <id>",
//                 "delete <id>" (select, "Kayıt Sil", Yes), "card save", "card cancel" ("İptal", Yes),
//                 "card keep" ("İptal", No), "card close" (the window manager, Yes), "card escape",
//                 "card info" ("Kayıt Bilgisi")
//   in an editor: "type <text>", "days <n>", "date <yyyy-MM-dd>", "info", "save", "cancel", "close",
//                 "escape"
//                 (the steps after "open" or "add" go to its editor until it closes)
//   second workstation, committed at once: "other change <id>" (its text and stamp), "other delete <id>",
//                 "other stamp <id>" and "other stamp patient" (a stamp to 1/10,000 s, as an import
//                 writes it); held in an open
//                 transaction: "other lock <id>", "other lock patient", "other unlock"
struct Order {
    // Also part of the row name.
    const char* name;
    QStringList steps;
    // The beginnings of the messages expected, in the order shown; the delete and leave questions
    // are not listed.
    QStringList told;
    // The committed rows at the end, written in the chained form; expectedRows shortens them for
    // kinds without a chain.
    QStringList after;
    bool everyKind = false; // no days, no follow-up: played on the kinds without a chain too
};

// Each of these is compared with startsWith, so only the beginning of a message has to match.
const QString kLocked = QStringLiteral("Kayıt başka bir kullanıcı tarafından kullanılıyor");
const QString kChanged =
    QStringLiteral("Kayıt, siz açtıktan sonra başka bir kullanıcı tarafından değiştirilmiş");
const QString kPatientChanged = QStringLiteral("Bu hasta, siz kartı açtıktan sonra başka bir kullanıcı");
const QString kGone = QStringLiteral("Kayıt başka bir kullanıcı tarafından silinmiş");

// Built anew on each call; order_data and order both call it and rely on the list being the same
// both times, so that an index means the same order.
QList<Order> orders() {
    // Row 100 with only its text changed.
    const QString typed100 = QStringLiteral("100 2024-01-10 YAPILDI d30 p- tyazıldı");
    // The follow-up's date is the row's date plus its days. 2024-01-10 plus 30 days gives the
    // seeded 2024-02-09, and plus 60 (2024 is a leap year) gives 2024-03-10. In the same way, 102
    // dated 2024-05-01 with 10 days gets a new follow-up N1 on 2024-05-11.
    return {
        {"change saved, card saved",
         {"open 100", "type yazıldı", "days 60", "save", "card save"},
         {},
         {"100 2024-01-10 YAPILDI d60 p- tyazıldı", "101 2024-03-10 BEKLİYOR d- p100 t-", kBefore[2]}},
        {"change saved, card cancelled",
         {"open 100", "type yazıldı", "days 60", "save", "card cancel"},
         {},
         kBefore},
        {"change saved, card closed by the window manager",
         {"open 100", "type yazıldı", "save", "card close"},
         {},
         kBefore,
         true},
        {"İptal answered No keeps the work, Escape is ignored, then Kaydet",
         {"open 100", "type yazıldı", "save", "card keep", "card escape", "card save"},
         {},
         {typed100, kBefore[1], kBefore[2]},
         true},
        {"editor cancelled after typing",
         {"open 100", "type yazıldı", "days 60", "cancel", "card save"},
         {},
         kBefore},
        {"editor closed by the window manager",
         {"open 100", "type yazıldı", "close", "card save"},
         {},
         kBefore,
         true},
        {"Escape in the editor is ignored",
         {"open 100", "type yazıldı", "escape", "save", "card save"},
         {},
         {typed100, kBefore[1], kBefore[2]},
         true},
        {"another row selected and deleted, card cancelled",
         {"open 100", "type yazıldı", "save", "select 102", "delete 102", "card cancel"},
         {},
         kBefore,
         true},
        {"another row changed after the first: each keeps its own",
         {"open 100", "type yazıldı", "save", "open 102", "days 10", "save", "open 101", "type öteki",
          "cancel", "card save"},
         {},
         {typed100, kBefore[1], "102 2024-05-01 YAPILDI d10 p- tdiğer", "N1 2024-05-11 BEKLİYOR d- p102 t-"}},
        {"a row changed with its follow-up, then deleted with it",
         {"open 100", "days 60", "save", "delete 100", "card save"},
         {},
         {kBefore[2]}},
        {"new row saved, another selected, card cancelled",
         {"add", "date 2024-06-01", "type yeni", "days 10", "save", "select 102", "card cancel"},
         {},
         kBefore},
        {"new row saved, new row cancelled, card saved",
         {"add", "date 2024-06-01", "type yeni", "days 10", "save", "add", "type boş", "cancel", "card save"},
         {},
         kBefore + QStringList{"N1 2024-06-01 YAPILDI d10 p- tyeni", "N2 2024-06-11 BEKLİYOR d- pN1 t-"}},
        {"follow-up deleted elsewhere, then its days changed: a new follow-up, the row's date stays",
         {"other delete 101", "open 100", "days 60", "save", "card save"},
         {},
         {"100 2024-01-10 YAPILDI d60 p- tilk", kBefore[2], "N1 2024-03-10 BEKLİYOR d- p100 t-"}},
        {"follow-up deleted elsewhere while the editor is open",
         {"open 100", "type yazıldı", "days 60", "other delete 101", "save", "card save"},
         {},
         {"100 2024-01-10 YAPILDI d60 p- tyazıldı", kBefore[2], "N1 2024-03-10 BEKLİYOR d- p100 t-"}},
        {"follow-up deleted elsewhere, then the days cleared",
         {"other delete 101", "open 100", "days 0", "save", "card save"},
         {},
         {"100 2024-01-10 YAPILDI d0 p- tilk", kBefore[2]}},
        {"row locked elsewhere: Kayıt Sil refused whole, the card saves nothing of it",
         {"other lock 100", "delete 100", "other unlock", "card save"},
         {kLocked},
         kBefore,
         true},
        {"follow-up locked elsewhere: Kayıt Sil refused whole",
         {"other lock 101", "delete 100", "other unlock", "card save"},
         {kLocked},
         kBefore},
        {"follow-up deleted elsewhere: Kayıt Sil goes on",
         {"other delete 101", "delete 100", "card save"},
         {},
         {kBefore[2]}},
        {"row deleted elsewhere: Kayıt Sil says so, the list lets it go",
         {"other delete 102", "delete 102", "delete 100", "card save"},
         {kGone},
         {}},
        {"row locked elsewhere: the save is refused as typed, then saved once free",
         {"other lock 100", "open 100", "type yazıldı", "days 60", "save", "other unlock", "save",
          "card save"},
         {kLocked},
         {"100 2024-01-10 YAPILDI d60 p- tyazıldı", "101 2024-03-10 BEKLİYOR d- p100 t-", kBefore[2]}},
        {"row changed elsewhere before the edit: refused as typed, opened again and saved",
         {"other change 100", "open 100", "type yazıldı", "save", "cancel", "open 100", "type yazıldı",
          "save", "card save"},
         {kChanged},
         {typed100, kBefore[1], kBefore[2]},
         true},
        {"row deleted elsewhere while edited: refused as typed, left with İptal",
         {"open 100", "type yazıldı", "other delete 100", "save", "cancel", "card save"},
         {kGone},
         {kBefore[1], kBefore[2]},
         true},
        {"another row changed elsewhere stays as saved there",
         {"other change 102", "open 100", "type yazıldı", "save", "card save"},
         {},
         {typed100, kBefore[1], "102 2024-05-01 YAPILDI d- p- tbaşkası"},
         true},
        {"a stamp finer than a millisecond, written by another program: refused once, then saved",
         {"other stamp 100", "open 100", "type yazıldı", "save", "cancel", "open 100", "type yazıldı", "save",
          "card save"},
         {kChanged},
         {typed100, kBefore[1], kBefore[2]},
         true},
        {"a stamp finer than a millisecond on a follow-up moved by the days",
         {"other stamp 101", "open 100", "days 60", "save", "card save"},
         {},
         {"100 2024-01-10 YAPILDI d60 p- tilk", "101 2024-03-10 BEKLİYOR d- p100 t-", kBefore[2]}},
        {"patient locked elsewhere: the card's save refused, kept, saved once free",
         {"other lock patient", "open 100", "type yazıldı", "save", "card save", "other unlock", "card save"},
         {kLocked},
         {typed100, kBefore[1], kBefore[2]},
         true},
        {"patient stamped finer than a millisecond elsewhere: the card catches up once, then saves",
         {"other stamp patient", "open 100", "type yazıldı", "save", "card save", "card save"},
         {kPatientChanged},
         {typed100, kBefore[1], kBefore[2]},
         true},
        {"follow-up changed elsewhere keeps that change when the days move it",
         {"other change 101", "open 100", "days 60", "save", "card save"},
         {},
         {"100 2024-01-10 YAPILDI d60 p- tilk", "101 2024-03-10 BEKLİYOR d- p100 tbaşkası", kBefore[2]}},
        {"follow-up deleted elsewhere, then selected and deleted: said so, the list lets it go",
         {"other delete 101", "delete 101", "open 100", "type yazıldı", "save", "card save"},
         {kGone},
         {typed100, kBefore[2]},
         true},
        {"days changed twice on the same card",
         {"open 100", "days 60", "save", "open 100", "days 10", "save", "card save"},
         {},
         {"100 2024-01-10 YAPILDI d10 p- tilk", "101 2024-01-20 BEKLİYOR d- p100 t-", kBefore[2]}},
        {"a new row deleted with its follow-up before the card is saved",
         {"add", "date 2024-06-01", "type yeni", "days 10", "save", "delete 1001", "card save"},
         {},
         kBefore},
        {"record information looked at in the editor and on the card, then saved",
         {"open 100", "type yazıldı", "info", "save", "card info", "card save"},
         {},
         {typed100, kBefore[1], kBefore[2]},
         true},
        {"new row saved, another row deleted, card saved",
         {"add", "date 2024-06-01", "type yeni", "save", "delete 102", "card save"},
         {},
         {kBefore[0], kBefore[1], "N1 2024-06-01 YAPILDI d- p- tyeni"},
         true},
        {"a row locked elsewhere that the user does not touch is never written",
         {"other lock 102", "open 100", "type yazıldı", "days 60", "save", "add", "date 2024-06-01", "days 5",
          "save", "delete 1001", "card save", "other unlock"},
         {},
         {"100 2024-01-10 YAPILDI d60 p- tyazıldı", "101 2024-03-10 BEKLİYOR d- p100 t-", kBefore[2]}},
    };
}

// Left out of the messages compared in order(), because how many of them appear depends on the
// steps, not on the outcome.
const QStringList kQuestions{QStringLiteral("Seçili kaydı silmek istiyor musunuz?"),
                             QStringLiteral("İşlemleri kaydetmeden çıkmak istiyor musunuz?")};

} // namespace

// play and playEditor share next_: the steps after "open" or "add" are taken inside the editor's
// handler while the modal editor runs, and the outer loop then continues from wherever that
// handler stopped.
class TestCardOrders : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void cleanup();
    void order_data();
    void order();

  private:
    void play(const QStringList& steps);
    void playEditor(QDialog* editor, const QStringList& steps);
    bool other(const QString& step);
    void cardStep(const QString& step);
    void editorStep(QDialog* editor, const QString& step);
    data::Dataset& records();
    void select(int id);
    void showRecordInformation(QWidget* window);
    void typeText(QDialog* editor, const QString& text);
    QString typedText(QDialog* editor) const;
    void checkShownIsStored();
    QStringList committedRows();

    std::unique_ptr<fixture::DataFolder> folder_;
    std::unique_ptr<GuiDriver> gui_;
    std::unique_ptr<fixture::SignedIn> session_;
    std::unique_ptr<TFrm_Hasta_Karti> card_;
    patients::ClinicalTab* tab_ = nullptr;
    const Kind* kind_ = nullptr;
    // The index of the next step, advanced by both loops.
    qsizetype next_ = 0; // the step played next
    // The second workstation's own connection, used only for locks; its other changes are
    // committed at once through folder_.
    std::unique_ptr<fb::Connection> otherConnection_;
    // Kept open while a lock is held; "other unlock" or cleanup rolls it back.
    std::unique_ptr<fb::Transaction> otherLock_;
    // The statement whose fetched row holds the lock.
    std::unique_ptr<fb::Statement> otherLocked_;
};

// One data folder on the server serves every row. Patient 1 is inserted once here, and order()
// seeds the record tables again for each row.
void TestCardOrders::initTestCase() {
    MOLVENA_REQUIRE_SERVER_FOLDER(server)
    folder_ = std::make_unique<fixture::DataFolder>(server);
    folder_->exec({"INSERT INTO HASTA (ID, HASTA_ADI) VALUES (1, 'Boncuk')"});
}

// A new driver for each row, so the messages shown start empty.
void TestCardOrders::init() {
    gui_ = std::make_unique<GuiDriver>();
}

// The locking statement is released before its transaction is rolled back, and the rollback frees
// a lock left by an order that did not unlock. The card goes before the session whose datasets it
// uses.
void TestCardOrders::cleanup() {
    otherLocked_.reset();
    if (otherLock_)
        otherLock_->rollback();
    otherLock_.reset();
    otherConnection_.reset();
    card_.reset();
    session::PatientCardMode.clear();
    session_.reset();
    gui_.reset();
}

// Each row carries the index of a kind and of an order; order_data adds an order for a kind
// without a chain only when the order is marked everyKind.
void TestCardOrders::order_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("index");
    const QList<Order> all = orders();
    for (int k = 0; k < int(std::size(kKinds)); ++k)
        for (int i = 0; i < all.size(); ++i)
            if (chained(kKinds[k]) || all[i].everyKind)
                QTest::addRow("%s: %s", kKinds[k].tag, all[i].name) << k << i;
}

// Every kind's table is emptied, its generator set to 1000 and its three rows inserted for patient
// 1, so every row starts from the same data and the other kinds can be checked afterwards against
// kBefore.
void TestCardOrders::order() {
    QFETCH(int, kind);
    QFETCH(int, index);
    const Order o = orders().at(index);
    kind_ = &kKinds[kind];
    QStringList seed;
    for (const Kind& k : kKinds) {
        const QString table = QLatin1String(k.table);
        seed << QStringLiteral("DELETE FROM %1").arg(table)
             << QStringLiteral("SET GENERATOR GEN_%1_ID TO 1000").arg(table);
        const QString insert = QStringLiteral("INSERT INTO %1 (HASTA_ID, %2) VALUES (1, %3)")
                                   .arg(table, columnsOf(k).join(u','));
        const QStringList values = chained(k)
                                       ? QStringList{"100, '2024-01-10', 'YAPILDI', 30, NULL, 'ilk'",
                                                     "101, '2024-02-09', 'BEKLİYOR', NULL, 100, NULL",
                                                     "102, '2024-05-01', 'YAPILDI', NULL, NULL, 'diğer'"}
                                       : QStringList{"100, '2024-01-10', 'ilk'", "101, '2024-02-09', NULL",
                                                     "102, '2024-05-01', 'diğer'"};
        for (const QString& v : values)
            seed << insert.arg(v);
    }
    folder_->exec(seed);
    // Checks that the seed was committed as expected before the card opens.
    QCOMPARE(committedRows(), expectedRows(*kind_, kBefore));

    session_ = std::make_unique<fixture::SignedIn>(*folder_);
    // The patient is put into editing on the session's data before the card window is created.
    QVERIFY(patients::editPatient(session_->clinic(), 1));
    card_ = std::make_unique<TFrm_Hasta_Karti>();
    card_->show();
    tab_ = GuiDriver::find<patients::ClinicalTab>(card_.get(), QLatin1String(kind_->tab));
    QVERIFY(tab_);
    // Makes the kind's tab current, so that its grid and buttons are the ones the steps use.
    card_->pages()->setCurrentWidget(tab_);

    play(o.steps);
    // Returns early so that one failure during play is not followed by checks made on a card left
    // halfway.
    if (QTest::currentTestFailed())
        return;
    // Every order has to end with the card closed, whether it was saved, cancelled or closed.
    QVERIFY2(!card_->isVisible(), "the order leaves the card open");
    QStringList told;
    for (const auto& box : gui_->shown())
        if (!kQuestions.contains(box.text))
            told << box.text;
    QCOMPARE(told.size(), o.told.size());
    // Only the beginning of each message is compared, in order.
    for (qsizetype i = 0; i < told.size(); ++i)
        QVERIFY2(told[i].startsWith(o.told[i]), qPrintable(told[i]));
    QCOMPARE(committedRows(), expectedRows(*kind_, o.after));
    // The other kinds were not touched.
    for (const Kind& k : kKinds) {
        if (&k == kind_)
            continue;
        fb::Connection c;
        c.open(folder_->created().companyDatabase, fixture::account());
        fb::Transaction tr(c);
        QCOMPARE(storedRows(tr, k), expectedRows(k, kBefore));
    }
}

// "other" steps run straight away. For "open" or "add", a handler is registered and then the
// button is clicked; the click opens the modal editor, the handler plays the steps inside it, and
// the click returns once the editor has closed. Every other step is a card step.
void TestCardOrders::play(const QStringList& steps) {
    for (next_ = 0; next_ < steps.size() && !QTest::currentTestFailed();) {
        const QString step = steps[next_++];
        if (other(step))
            continue;
        if (step.startsWith("open ") || step == "add") {
            bool opened = false;
            // steps is captured by value so that the handler holds its own copy; opened is
            // captured by reference and shows whether an editor appeared at all.
            gui_->onNextWindow([&, steps](QDialog* editor) {
                opened = true;
                playEditor(editor, steps);
            });
            if (step == "add") {
                GuiDriver::click(tab_, "btnKayitEkle");
            } else {
                select(step.section(u' ', 1).toInt());
                GuiDriver::click(tab_, "btnDegistir");
            }
            QVERIFY2(opened, qPrintable(step));
            // Once the editor has closed, the tab's list must agree with the rows in the card's
            // transaction.
            if (!QTest::currentTestFailed())
                checkShownIsStored();
            continue;
        }
        cardStep(step);
    }
}

// Stops when the editor hides (saved, cancelled or closed), when the steps run out or when the
// test has failed; any steps left over go back to play.
void TestCardOrders::playEditor(QDialog* editor, const QStringList& steps) {
    while (next_ < steps.size() && editor->isVisible() && !QTest::currentTestFailed()) {
        const QString step = steps[next_++];
        if (!other(step))
            editorStep(editor, step);
    }
}

// Returns false for any step that is not an "other" step, so the caller plays it itself.
bool TestCardOrders::other(const QString& step) {
    if (!step.startsWith("other "))
        return false;
    const QString what = step.section(u' ', 1, 1), id = step.section(u' ', 2);
    const QString table = QLatin1String(kind_->table);
    // A change from elsewhere: the text becomes 'başkası', and the editor name and stamp are set
    // to another user and the current time.
    if (what == "change") {
        folder_->exec(
            {QStringLiteral("UPDATE %1 SET %2 = 'başkası', DUZENLEYEN = 'Başkası', DUZENLEME_TARIH = "
                            "CURRENT_TIMESTAMP WHERE ID = %3")
                 .arg(table, QLatin1String(kind_->text), id)});
    } else if (what == "delete") {
        folder_->exec({QStringLiteral("DELETE FROM %1 WHERE ID = %2").arg(table, id)});
    } else if (what == "stamp") {
        // A stamp with four decimals, finer than a millisecond. For "patient" it goes on HASTA row
        // 1; otherwise it goes on the kind's row with that id.
        folder_->exec(
            {QStringLiteral("UPDATE %1 SET DUZENLEME_TARIH = '2024-01-11 09:30:15.1234' WHERE ID = %2")
                 .arg(id == "patient" ? QStringLiteral("HASTA") : table,
                      id == "patient" ? QStringLiteral("1") : id)});
    } else if (what == "lock") {
        // A lock is held through its own connection and a transaction left open: the SELECT ...
        // WITH LOCK locks the fetched row until "other unlock" or cleanup rolls it back.
        otherConnection_ = std::make_unique<fb::Connection>();
        otherConnection_->open(folder_->created().companyDatabase, fixture::account());
        otherLock_ = std::make_unique<fb::Transaction>(*otherConnection_);
        otherLocked_ = std::make_unique<fb::Statement>(
            *otherLock_, id == "patient"
                             ? QStringLiteral("SELECT ID FROM HASTA WHERE ID = 1 WITH LOCK")
                             : QStringLiteral("SELECT ID FROM %1 WHERE ID = %2 WITH LOCK").arg(table, id));
        otherLocked_->execute();
        // QVERIFY and QFAIL return with no value when they fail, which does not compile in a
        // function returning bool, so they run inside a lambda that is called at once.
        [&] { QVERIFY(otherLocked_->fetch()); }();
    } else if (what == "unlock") {
        otherLocked_.reset();
        otherLock_->rollback();
        otherLock_.reset();
    } else {
        [&] { QFAIL(qPrintable("unknown step " + step)); }();
    }
    return true;
}

// Applies the kind's member pointer to the session's clinic module.
data::Dataset& TestCardOrders::records() {
    return session_->clinic().*(kind_->dataset);
}

// A click on the row of that ID in the tab's list.
void TestCardOrders::select(int id) {
    // Looks through the fetched rows for the id, moves the grid to that row and checks that the
    // dataset followed. The test fails if the list does not show the row.
    data::Dataset& ds = records();
    const int col = ds.fieldIndex("ID");
    for (int row = 0; row < ds.fetchedCount(); ++row) {
        if (ds.value(row, col).toInt() == id) {
            tab_->grid()->setCurrentSourceRow(row);
            QCOMPARE(ds.currentRow(), row);
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("the list shows no row %1").arg(id)));
}

// The answer is set before each click that asks a question. A refused "card save" leaves the card
// open and must have shown a message. "card cancel" answers Yes and the card closes; "card keep"
// answers No and it stays open. Escape must never close the card.
void TestCardOrders::cardStep(const QString& step) {
    const QString what = step.section(u' ', 0, 0), arg = step.section(u' ', 1);
    if (what == "select") {
        select(arg.toInt());
    } else if (what == "delete") {
        select(arg.toInt());
        gui_->answer(QMessageBox::Yes);
        GuiDriver::click(tab_, "btnKayitSil");
    } else if (step == "card save") {
        const qsizetype before = gui_->shown().size();
        GuiDriver::click(card_.get(), "btnKaydet");
        if (card_->isVisible()) // refused: said so, and the card keeps its work
            QVERIFY2(gui_->shown().size() > before, "a refused save said nothing");
    } else if (step == "card cancel" || step == "card keep") {
        gui_->answer(step == "card cancel" ? QMessageBox::Yes : QMessageBox::No);
        GuiDriver::click(card_.get(), "btnIptal");
        QCOMPARE(card_->isVisible(), step == "card keep");
    } else if (step == "card close") {
        gui_->answer(QMessageBox::Yes);
        card_->close();
        QVERIFY(!card_->isVisible());
    } else if (step == "card info") {
        showRecordInformation(card_.get());
    } else if (step == "card escape") {
        QTest::keyClick(card_.get(), Qt::Key_Escape);
        QVERIFY(card_->isVisible());
    } else {
        QFAIL(qPrintable("unknown step " + step));
    }
}

// A refused save leaves the editor open. Then a message must have been shown, the typed text must
// still be in the field, and the dataset must still be editing with that same text.
void TestCardOrders::editorStep(QDialog* editor, const QString& step) {
    const QString what = step.section(u' ', 0, 0), arg = step.section(u' ', 1);
    if (what == "type") {
        typeText(editor, arg);
    } else if (what == "days") {
        // Retypes the kind's days field; only chained kinds have one.
        GuiDriver::retype(editor, QLatin1String(kind_->days), arg);
    } else if (what == "date") {
        GuiDriver::find<QDateEdit>(editor, "TARIH")->setDate(QDate::fromString(arg, Qt::ISODate));
    } else if (what == "save") {
        const QString typed = typedText(editor);
        const qsizetype before = gui_->shown().size();
        GuiDriver::click(editor, "btnKaydet");
        if (editor->isVisible()) { // refused: said so, and what was typed stays
            QVERIFY2(gui_->shown().size() > before, "a refused save said nothing");
            QCOMPARE(typedText(editor), typed);
            QVERIFY(records().isEditing());
            QCOMPARE(records().value(QLatin1String(kind_->text)).toString(), typed);
        }
    } else if (what == "info") {
        showRecordInformation(editor);
        QVERIFY(editor->isVisible());
    } else if (what == "cancel") {
        GuiDriver::click(editor, "btnIptal");
        QVERIFY(!editor->isVisible());
    } else if (what == "close") {
        editor->close();
        QVERIFY(!editor->isVisible());
    } else if (what == "escape") {
        QTest::keyClick(editor, Qt::Key_Escape);
        QVERIFY(editor->isVisible());
    } else {
        QFAIL(qPrintable("unknown step " + step));
    }
}

// "Kayıt Bilgisi": its window opens and is closed again.
void TestCardOrders::showRecordInformation(QWidget* window) {
    // shown is true only when the next window opened is the record information window.
    bool shown = false;
    gui_->onNextWindow([&shown](QDialog* info) { shown = info->objectName() == "TFrm_Kayit_Bilgisi"; });
    GuiDriver::click(window, "btnKayitBilgisi");
    QVERIFY(shown);
}

// The text field is a line edit for some kinds and a plain text edit for others. In the plain text
// edit, selecting everything first lets the typed keys replace what was there. A field of any
// other type is left as it is.
void TestCardOrders::typeText(QDialog* editor, const QString& text) {
    QWidget* field = GuiDriver::find<QWidget>(editor, QLatin1String(kind_->text));
    if (qobject_cast<QLineEdit*>(field)) {
        GuiDriver::retype(editor, QLatin1String(kind_->text), text);
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(field)) {
        memo->setFocus();
        memo->selectAll();
        GuiDriver::typeKeys(memo, text);
    }
}

// Reads the same field the way typeText writes it; for a field of any other type the result is
// empty.
QString TestCardOrders::typedText(QDialog* editor) const {
    QWidget* field = GuiDriver::find<QWidget>(editor, QLatin1String(kind_->text));
    if (auto* line = qobject_cast<QLineEdit*>(field))
        return line->text();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(field))
        return memo->toPlainText();
    return {};
}

// After an editor closes, its list shows the rows as the card's transaction holds them.
void TestCardOrders::checkShownIsStored() {
    // Read through Tr_Kayit, the card's transaction, so the card's changes that are not yet
    // committed count. committedRows reads through a new connection and sees only committed rows.
    QCOMPARE(shownRows(records(), *kind_), storedRows(session_->clinic().Tr_Kayit, *kind_));
}

// A new connection and transaction on each call, so the result shows only what has been committed.
QStringList TestCardOrders::committedRows() {
    fb::Connection c;
    c.open(folder_->created().companyDatabase, fixture::account());
    fb::Transaction tr(c);
    return storedRows(tr, *kind_);
}

// Builds the program's Application and passes the arguments to qExec.
int main(int argc, char** argv) {
    Application app(argc, argv);
    TestCardOrders test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_card_orders_server.moc"
