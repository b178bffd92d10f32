// "Sahiplere Bildir" in the reminder window, against a local SMTP server: one e-mail per owner with
// each of their patients and dates, the owners without an address as letters in one PDF, a refused
// address reported while the others go, the record beside the company's database shown as "Son
// bildirim", and a second sending the same day (from this workstation or another) sending nothing new.
#include "data/clinic_module.h"
#include "data/data_folder.h"
#include "documents/documents.h"
#include "fb/connection.h"
#include "fb/statement.h"
#include "fb/transaction.h"
#include "fixture/data_folder_fixture.h"
#include "fixture/gui_driver.h"
#include "fixture/smtp_sink.h"
#include "mail/smtp_settings.h"
#include "reminders/hatirlatma.h"
#include "reminders/notice_log.h"
#include "reminders/reminder_tab.h"
#include "report/report_preview.h"
#include "session/session.h"
#include "session/today.h"
#include "settings/app_settings.h"
#include "widgets/data_grid.h"
#include <QJsonArray>
#include <QProcess>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

using fixture::GuiDriver;

namespace {

// The day every test pins through setToday in init, so the due dates, the summary counts and the
// record's GUN column all compare against a known day; cleanup clears it again.
const QDate kToday(2025, 6, 15);
// Index of the vaccination page, used both to bring it to the front in the page widget and to
// fetch its ReminderTab.
constexpr int kVaccineTab = 1;

// Ali Kaya has two patients and an address, Ayşe Şahin none (a letter), Veli Öztürk an address the
// server refuses, Zeynep Işık one patient and an address.
const QStringList kRows{
    "UPDATE FIRMA_TANIM SET UNVANI = 'Şahin Veteriner Kliniği', TELEFON_1 = '0216 555 00 00'",
};
// Patients 1 and 2 share an owner whose two addresses differ only in letter case, so the list
// groups them into one row. Record 4 falls due on the pinned day itself. Record 6 is done and
// earlier than the pinned day, so it must reach neither a mail nor the record.
const QStringList kClinic{
    "INSERT INTO TUR (ID, TUR) VALUES (1, 'Kedi')",
    "INSERT INTO ASI_TANIM (ID, ASI_ADI, TEKRAR_GUN) VALUES (1, 'Kuduz', 365)",
    "INSERT INTO ASI_TANIM (ID, ASI_ADI, TEKRAR_GUN) VALUES (2, 'Karma', 365)",
    "INSERT INTO HASTA (ID, HASTA_ADI, TUR_ID, HS_ADI_UNVANI, HS_EMAIL) VALUES (1, 'Boncuk', 1, 'Ali Kaya', "
    "'ali@ornek.com')",
    "INSERT INTO HASTA (ID, HASTA_ADI, TUR_ID, HS_ADI_UNVANI, HS_EMAIL) VALUES (2, 'Pamuk', 1, 'Ali Kaya', "
    "'Ali@Ornek.com')",
    "INSERT INTO HASTA (ID, HASTA_ADI, TUR_ID, HS_ADI_UNVANI, HS_ADRES) VALUES (3, 'Tekir', 1, 'Ayşe Şahin', "
    "'Gül Sokak 5, Kadıköy')",
    "INSERT INTO HASTA (ID, HASTA_ADI, TUR_ID, HS_ADI_UNVANI, HS_EMAIL) VALUES (4, 'Karabaş', 1, 'Veli "
    "Öztürk', "
    "'red@ornek.com')",
    "INSERT INTO HASTA (ID, HASTA_ADI, TUR_ID, HS_ADI_UNVANI, HS_EMAIL) VALUES (5, 'Minnoş', 1, 'Zeynep "
    "Işık', "
    "'zeynep@ornek.com')",
    "INSERT INTO ASI_KARTI (ID, HASTA_ID, TARIH, SONUC, ASI_TANIM_ID) VALUES (1, 1, '2025-06-20', "
    "'BEKLİYOR', 1)",
    "INSERT INTO ASI_KARTI (ID, HASTA_ID, TARIH, SONUC, ASI_TANIM_ID) VALUES (2, 2, '2025-06-18', "
    "'BEKLİYOR', 2)",
    "INSERT INTO ASI_KARTI (ID, HASTA_ID, TARIH, SONUC, ASI_TANIM_ID) VALUES (3, 3, '2025-06-16', "
    "'BEKLİYOR', 1)",
    "INSERT INTO ASI_KARTI (ID, HASTA_ID, TARIH, SONUC, ASI_TANIM_ID) VALUES (4, 4, '2025-06-15', "
    "'BEKLİYOR', 1)",
    "INSERT INTO ASI_KARTI (ID, HASTA_ID, TARIH, SONUC, ASI_TANIM_ID) VALUES (5, 5, '2025-06-25', "
    "'BEKLİYOR', 2)",
    "INSERT INTO ASI_KARTI (ID, HASTA_ID, TARIH, SONUC, ASI_TANIM_ID) VALUES (6, 5, '2025-06-10', 'YAPILDI', "
    "2)",
};

// Prints the PDF's text to standard output ("-") and waits up to a minute. If the tool fails or
// times out, the result is empty or partial, so the contains-checks fail and print what was read.
QString pdfText(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The owners of the list, each with its way and whether it is ticked and can be ticked.
struct ListRow {
    QString owner, way;
    // tickable comes from the item's ItemIsUserCheckable flag, not from its check state, so a row
    // can be unticked yet tickable (already sent) or unticked and untickable (mail with no
    // server).
    bool ticked, tickable;
};

// Reads column 0 for owner, check state and flags, and column 1 for the way. It assumes the list's
// model is a QStandardItemModel; otherwise the cast gives null.
QList<ListRow> listRows(QDialog* list) {
    auto* model =
        qobject_cast<QStandardItemModel*>(GuiDriver::find<QTableView>(list, "lstBildirimler")->model());
    QList<ListRow> rows;
    for (int r = 0; r < model->rowCount(); ++r)
        rows.append({model->item(r, 0)->text(), model->item(r, 1)->text(),
                     model->item(r, 0)->checkState() == Qt::Checked,
                     bool(model->item(r, 0)->flags() & Qt::ItemIsUserCheckable)});
    return rows;
}

// QStandardItem::setCheckState ignores the item's flags, so this ticks even rows the list offers
// unticked. The second sending therefore reaches the record's own same-day check rather than
// stopping at the list.
void tickAll(QDialog* list) {
    auto* model =
        qobject_cast<QStandardItemModel*>(GuiDriver::find<QTableView>(list, "lstBildirimler")->model());
    for (int r = 0; r < model->rowCount(); ++r)
        model->item(r, 0)->setCheckState(Qt::Checked);
}

} // namespace

class TestOwnerNotices : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void cleanup();
    void mailsLettersAndRecord();
    void withoutServerOnlyLetters();
    void tabsShareOneAttachmentToTheRecord();

  private:
    // Runs `steps` on the vaccination tab's "Tüm Bekleyenler" in an open reminder window.
    void inVaccinations(const std::function<void(reminders::ReminderTab*)>& steps);
    // "Sahiplere Bildir" with `onList` on the list before it is sent (or not) and the letters'
    // preview written to `letters` when one comes.
    void notify(reminders::ReminderTab* tab, const std::function<void(QDialog*)>& onList,
                const QString& letters);
    // The notice record lives beside this database; noticeDatabasePath derives its path from this
    // value, and NoticeLog is built from it too.
    QString companyDatabase() const { return session_->clinic().Database.database(); }
    // Rows of the record: record id -> result.
    QMap<int, QString> recorded() const;
    // Points the mail settings at the local sink with a 5-second timeout. withoutServerOnlyLetters
    // never calls this, so mail is not set up in that test.
    void storeServer(int port) const;

    std::unique_ptr<fixture::DataFolder> folder_;
    std::unique_ptr<fixture::SignedIn> session_;
    // Rebuilt in each init, so window handlers and shown messages left over from one test cannot
    // reach the next.
    std::unique_ptr<GuiDriver> gui_;
    // Holds the settings folder and the letters PDF. Replacing it in init deletes the previous
    // test's files.
    std::unique_ptr<QTemporaryDir> dir_;
};

// Fails the run at once, because without the extractor pdfText would return empty text and the
// letter checks would fail for an unrelated reason.
void TestOwnerNotices::initTestCase() {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        QFAIL("pdftotext is missing: run scripts/install-deps");
}

void TestOwnerNotices::init() {
    // A fresh company each time: the record beside it starts empty.
    session_.reset();
    folder_ = std::make_unique<fixture::DataFolder>();
    folder_->exec(kClinic);
    folder_->execRegistry(kRows);
    dir_ = std::make_unique<QTemporaryDir>();
    // A settings folder per test keeps the SMTP settings stored by one test away from
    // withoutServerOnlyLetters.
    session::setSettingsFolder(dir_->path());
    report::setTemplateFolder(QStringLiteral(MOLVENA_SOURCE_DIR "/Rapor"));
    // The old driver is destroyed before the new one is built, so only one is alive at a time.
    gui_.reset();
    gui_ = std::make_unique<GuiDriver>();
    session_ = std::make_unique<fixture::SignedIn>(*folder_);
    session::testing::setToday(kToday);
}

void TestOwnerNotices::cleanup() {
    session::testing::setToday({});
    gui_.reset();
    session_.reset();
}

void TestOwnerNotices::storeServer(int port) const {
    mail::SmtpSettings smtp;
    smtp.server = QStringLiteral("127.0.0.1");
    smtp.port = port;
    smtp.sender = QStringLiteral("klinik@ornek.com.tr");
    smtp.timeoutSeconds = 5;
    settings::AppSettings store = session::appSettings();
    mail::saveSmtpSettings(store, smtp);
}

// The handler is registered before open. ran is checked after open returns, so a window that never
// appeared fails the test instead of silently skipping the steps.
void TestOwnerNotices::inVaccinations(const std::function<void(reminders::ReminderTab*)>& steps) {
    bool ran = false;
    gui_->onNextWindow([&](QDialog* window) {
        // The cast is unchecked: the first window to appear is taken to be the reminder window.
        auto* reminders = static_cast<TFrm_Hatirlatma*>(window);
        reminders->pages()->setCurrentIndex(kVaccineTab);
        // Loads every pending reminder, including those due after the pinned day, before the steps
        // run.
        GuiDriver::click(reminders->tab(kVaccineTab), "btnTumBekleyenler");
        steps(reminders->tab(kVaccineTab));
        ran = true;
    });
    TFrm_Hatirlatma::open(nullptr);
    QVERIFY(ran);
}

void TestOwnerNotices::notify(reminders::ReminderTab* tab, const std::function<void(QDialog*)>& onList,
                              const QString& letters) {
    // Handlers are registered in the order the windows are expected: the owner list first, then
    // the letters' preview.
    gui_->onNextWindow(onList);
    // An empty path means no preview is expected, as when only a failed mail is retried or the
    // list is cancelled.
    if (!letters.isEmpty())
        gui_->onNextWindow([letters](QDialog* window) {
            auto* preview = qobject_cast<report::ReportPreview*>(window);
            QVERIFY(preview);
            QVERIFY(preview->document().exportPdf(letters));
        });
    GuiDriver::click(tab, "btnSahiplereBildir");
}

// Opens its own connection to the notice database, separate from the session's. Rows for the same
// record are appended in ID order, each as "YOL SONUC GUN;". A record notified twice would
// therefore show two entries, which the single-entry comparisons would catch.
QMap<int, QString> TestOwnerNotices::recorded() const {
    fb::Connection c;
    c.open(data::noticeDatabasePath(companyDatabase()), session::account());
    QMap<int, QString> out;
    {
        fb::Transaction tr(c);
        fb::Statement s(
            tr, "SELECT KAYIT_ID, YOL, SONUC, GUN FROM BILDIRIM WHERE KAYIT_TURU = 'ASI' ORDER BY ID");
        s.execute();
        while (s.fetch())
            out[s.value(0).toInt()] += s.value(1).toString() + " " + s.value(2).toString() + " " +
                                       s.value(3).toDate().toString(Qt::ISODate) + ";";
    }
    c.close();
    return out;
}

void TestOwnerNotices::mailsLettersAndRecord() {
    // The listed address is the one the sink refuses; the summary is expected to quote a 550 reply
    // for it.
    fixture::SmtpSink sink({{}, {QStringLiteral("red@ornek.com")}});
    QVERIFY2(sink.started(), qPrintable(sink.error()));
    storeServer(sink.port());
    const QString letters = dir_->filePath("mektuplar.pdf");
    QList<ListRow> offered;
    QMap<int, QString> lastShown;
    inVaccinations([&](reminders::ReminderTab* tab) {
        notify(
            tab,
            [&](QDialog* list) {
                offered = listRows(list);
                GuiDriver::click(list, "btnGonder");
            },
            letters);
        // Read inside the window after the sending, so SON_BILDIRIM shows what the grid took from
        // the record once the sending was done.
        for (int row = 0; row < tab->grid()->rowCount(); ++row)
            lastShown[tab->grid()->cellValue(row, "ID").toInt()] = tab->grid()->cellText(row, "SON_BILDIRIM");
    });
    // One row per owner, in the order of their first reminder by id; everything ticked.
    QCOMPARE(offered.size(), 4);
    const QStringList owners{offered[0].owner, offered[1].owner, offered[2].owner, offered[3].owner};
    QCOMPARE(owners, (QStringList{"Ali Kaya", "Ayşe Şahin", "Veli Öztürk", "Zeynep Işık"}));
    QCOMPARE(offered[1].way, QStringLiteral("Mektup"));
    QCOMPARE(offered[0].way, QStringLiteral("E-posta"));
    for (const ListRow& r : offered)
        QVERIFY(r.ticked && r.tickable);

    const QList<QJsonObject> got = sink.messages();
    // Only two mails arrive. The two patients of one owner share a message, the refused address
    // produces none, and the owner without an e-mail gets a letter instead.
    QCOMPARE(got.size(), 2);
    QCOMPARE(got[0]["to"].toArray().first().toString().toLower(), QStringLiteral("ali@ornek.com"));
    QCOMPARE(got[0]["subject"].toString(), QStringLiteral("Hatırlatma - Şahin Veteriner Kliniği"));
    const QString ali = got[0]["body"].toString();
    QVERIFY2(ali.contains(QStringLiteral("Sayın Ali Kaya,")), qPrintable(ali));
    const qsizetype pamuk = ali.indexOf(QStringLiteral("Pamuk: Karma aşısı, 18.06.2025"));
    const qsizetype boncuk = ali.indexOf(QStringLiteral("Boncuk: Kuduz aşısı, 20.06.2025"));
    // pamuk must be above 0 because the greeting comes first. Pamuk's earlier due date placing it
    // before Boncuk shows the lines are sorted by date, not by patient id.
    QVERIFY2(pamuk > 0 && boncuk > pamuk, qPrintable(ali)); // by date
    QVERIFY(ali.contains(QStringLiteral("0216 555 00 00")));
    QCOMPARE(got[1]["to"].toArray().first().toString(), QStringLiteral("zeynep@ornek.com"));
    const QString zeynep = got[1]["body"].toString();
    QVERIFY(zeynep.contains(QStringLiteral("Minnoş: Karma aşısı, 25.06.2025")));
    QVERIFY(!zeynep.contains(QStringLiteral("10.06.2025"))); // the done one is no reminder

    const QStringList said = gui_->shownTexts();
    // The whole sending is reported in one message, including the failure, rather than one message
    // per owner.
    QCOMPARE(said.size(), 1);
    QVERIFY2(said[0].startsWith(
                 QStringLiteral("2 e-posta gönderildi, 1 e-posta gönderilemedi, 1 mektup hazırlandı.")),
             qPrintable(said[0]));
    QVERIFY2(
        said[0].contains(QStringLiteral("Veli Öztürk <red@ornek.com>: E-posta sunucusu alıcı adresini kabul "
                                        "etmedi. (550")),
        qPrintable(said[0]));

    const QString text = pdfText(letters);
    QVERIFY2(text.contains(QStringLiteral("Sayın Ayşe Şahin,")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Gül Sokak 5, Kadıköy")));
    QVERIFY(text.contains(QStringLiteral("Tekir: Kuduz aşısı, 16.06.2025")));
    QVERIFY(text.contains(QStringLiteral("Şahin Veteriner Kliniği")));
    QVERIFY(!text.contains(QStringLiteral("Boncuk")));

    const QMap<int, QString> record = recorded();
    QCOMPARE(record.value(1), QStringLiteral("E-POSTA GÖNDERİLDİ 2025-06-15;"));
    QCOMPARE(record.value(2), QStringLiteral("E-POSTA GÖNDERİLDİ 2025-06-15;"));
    QCOMPARE(record.value(3), QStringLiteral("MEKTUP HAZIRLANDI 2025-06-15;"));
    QCOMPARE(record.value(4), QStringLiteral("E-POSTA HATA 2025-06-15;"));
    QCOMPARE(record.value(5), QStringLiteral("E-POSTA GÖNDERİLDİ 2025-06-15;"));
    // Five rows, one per pending reminder, including the failed one. Done record 6 is absent.
    QCOMPARE(record.size(), 5);
    QCOMPARE(lastShown.value(1), QStringLiteral("15.06.2025 E-posta"));
    QCOMPARE(lastShown.value(3), QStringLiteral("15.06.2025 Mektup"));
    QCOMPARE(lastShown.value(4), QStringLiteral("15.06.2025 E-posta (gönderilemedi)"));

    // The same day again: what went starts unticked; ticked again anyway, only the failed one is
    // tried again, and another workstation cannot claim what is claimed.
    gui_->clearMessages();
    QList<ListRow> second;
    inVaccinations([&](reminders::ReminderTab* tab) {
        notify(tab,
               [&](QDialog* list) {
                   second = listRows(list);
                   tickAll(list);
                   GuiDriver::click(list, "btnGonder");
               },
               {});
    });
    QCOMPARE(second.size(), 4);
    // Only the failed owner starts ticked. The letter owner is unticked as well, since the letter
    // was already prepared.
    QVERIFY(!second[0].ticked && !second[1].ticked && second[2].ticked && !second[3].ticked);
    // Still two messages: the retried address is refused again, and the rows ticked by force were
    // not sent again.
    QCOMPARE(sink.messages().size(), 2);
    QCOMPARE(gui_->shownTexts().size(), 1);
    QVERIFY2(
        gui_->shownTexts()[0].startsWith(QStringLiteral(
            "0 e-posta gönderildi, 1 e-posta gönderilemedi, 0 mektup hazırlandı.\n3 sahibin hatırlatmaları "
            "bugün zaten bildirilmişti")),
        qPrintable(gui_->shownTexts()[0]));
    // A second log with its own connection stands in for another workstation. Its claim on record
    // 1 by mail fails on the pinned day, because that day is already recorded, and succeeds one
    // day later.
    reminders::NoticeLog other(companyDatabase(), session::account());
    reminders::DueItem first;
    first.kind = reminders::Kind::Asi;
    first.recordId = 1;
    first.due = QDate(2025, 6, 20);
    QVERIFY(!other.claim(first, reminders::NoticeLog::kMail, "ali@ornek.com", "hekim", kToday));
    QVERIFY(other.claim(first, reminders::NoticeLog::kMail, "ali@ornek.com", "hekim", kToday.addDays(1)));
}

// No SMTP settings were stored in this fresh settings folder. Only letter rows come ticked and
// tickable, and the list is cancelled, so nothing is sent or prepared.
void TestOwnerNotices::withoutServerOnlyLetters() {
    QList<ListRow> offered;
    inVaccinations([&](reminders::ReminderTab* tab) {
        notify(tab,
               [&](QDialog* list) {
                   offered = listRows(list);
                   GuiDriver::click(list, "btnVazgec");
               },
               {});
    });
    QCOMPARE(gui_->shownTexts().size(), 1);
    // The single message shown begins with the text naming where the mail server is set.
    QVERIFY(gui_->shownTexts()[0].startsWith(mail::whereToSet()));
    QCOMPARE(offered.size(), 4);
    for (const ListRow& r : offered) {
        const bool letter = r.way == QStringLiteral("Mektup");
        QCOMPARE(r.ticked, letter);
        QCOMPARE(r.tickable, letter);
    }
}

// Each look at the record is a sign-in to the server: the window's tabs read it through one attachment
// between them, whatever is clicked, and let it go with the window.
void TestOwnerNotices::tabsShareOneAttachmentToTheRecord() {
    { reminders::NoticeLog made(companyDatabase(), session::account()); } // as after a first sending
    // Counts user attachments to the notice database other than this probe's own. Monitoring rows
    // with MON$SYSTEM_FLAG 1 are excluded, and CURRENT_CONNECTION drops the probe itself.
    const auto attachedToRecord = [this] {
        fb::Connection c;
        c.open(data::noticeDatabasePath(companyDatabase()), session::account());
        int n = -1;
        {
            fb::Transaction tr(c);
            fb::Statement s(tr, "SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$SYSTEM_FLAG = 0 AND "
                                "MON$ATTACHMENT_ID <> CURRENT_CONNECTION");
            n = s.scalar().toInt();
        }
        c.close();
        return n;
    };
    // Stays -1 if the handler never runs, so the comparison with 1 fails instead of passing by
    // accident.
    int whileOpen = -1;
    gui_->onNextWindow([&](QDialog* window) {
        auto* reminders = static_cast<TFrm_Hatirlatma*>(window);
        // Every list button on every page is clicked so that each tab reads the record before the
        // count is taken.
        for (int i = 0; i < reminders->pages()->count(); ++i) {
            reminders->pages()->setCurrentIndex(i);
            for (const char* list : {"btnBugun", "btnOnceki", "btnTumBekleyenler"})
                GuiDriver::click(reminders->tab(i), list);
        }
        whileOpen = attachedToRecord();
    });
    TFrm_Hatirlatma::open(nullptr);
    QCOMPARE(whileOpen, 1);
    // Zero once open has returned, so the shared attachment goes with the window.
    QCOMPARE(attachedToRecord(), 0);
}

QTEST_MAIN(TestOwnerNotices)
#include "tst_owner_notices.moc"
