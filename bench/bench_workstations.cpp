// Many desks on one server: for each count of desks given (1 and 5 by default, a short run; the full
// run is 1,5,10,20), that many processes of this program sign in through the login window to one practice on
// the loopback server and each does a practice's day for a fixed time, at a person's pace: a patient
// found with the quick search, the card opened with "Değiştir", a vaccination added and the card
// saved (or left with "İptal"), the reminder window's "Bugün", a report page of this month's
// vaccinations. Some of the desks work on the same three patients, so their saves really meet. The
// parent prints each operation's count, rate and 50th/95th percentile next to one desk's, then reads
// the database back: every save told done is there once, with its follow-up and on its patient, and
// nothing told refused or left unsaved is; every refusal shown is a Turkish message about a conflict.
// Each desk clicks everything once before the timed part, as at the start of its day; those first
// clicks are printed apart.
//
// bench_workstations [--desks 1,5,10,20] [--seconds 10 | --seconds 600,300,300,300] [--patients 100000]
//                    [--think 500-1000] [--shared 0.3]
//
// --seconds: one time for every count of desks, or one for each (one desk needs longer for as many
// operations). --think: the old robot's pace, that many milliseconds between any two clicks, instead of
// a person's (kPersonSpans below).
#include "app/ana_form.h"
#include "app/application.h"
#include "app/giris.h"
#include "bench_support.h"
#include "data/clinic_module.h"
#include "data/dataset.h"
#include "data/memory_record.h"
#include "data/registry_module.h"
#include "fb/connection.h"
#include "fb/statement.h"
#include "fb/transaction.h"
#include "patients/clinical_tab.h"
#include "patients/hasta_karti.h"
#include "reminders/hatirlatma.h"
#include "reminders/reminder_tab.h"
#include "reports/raporlar.h"
#include "reports/report_page.h"
#include "session/session.h"
#include "session/today.h"
#include "settings/ini_file.h"
#include "widgets/data_grid.h"
#include "widgets/message_box.h"
#include "widgets/modal.h"
#include <QComboBox>
#include <QDateTime>
#include <QEventLoop>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <cmath>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <unistd.h>

namespace {

// ---- What the desks and the parent share ----

const QString kCompany = QStringLiteral("BENCH");
const QString kDeskPassword = QStringLiteral("masa");
const QString kPending = QStringLiteral("BEKLİYOR");
const QString kDone = QStringLiteral("YAPILDI");
constexpr int kFollowUpDays = 365;
constexpr int kSharedPatients = 3;

// The operations in the order they are printed.
const QStringList kOperations{QStringLiteral("Sorgula (hasta adı + sahibi)"),
                              QStringLiteral("Değiştir -> kart açık"),
                              QStringLiteral("aşı penceresi Kaydet"),
                              QStringLiteral("kart Kaydet"),
                              QStringLiteral("Hatırlatma Bugün"),
                              QStringLiteral("Rapor sayfa 2, bu ay")};
const char* const kShortNames[] = {"Sorgula", "kart açılışı", "aşı Kaydet", "kart Kaydet", "Bugün", "rapor"};
enum Op { Search, OpenCard, SaveVaccination, SaveCard, Today, Report };

// The texts a refusal over another workstation's work begins with.
const QStringList kConflictTexts{
    QStringLiteral("Kayıt başka bir kullanıcı tarafından kullanılıyor"),
    QStringLiteral("Kayıt, siz açtıktan sonra başka bir kullanıcı tarafından değiştirilmiş"),
    QStringLiteral("Bu hasta, siz kartı açtıktan sonra başka bir kullanıcı"),
    QStringLiteral("Kayıt başka bir kullanıcı tarafından silinmiş")};

bool isConflictText(const QString& text) {
    for (const QString& c : kConflictTexts)
        if (text.startsWith(c))
            return true;
    return false;
}

QString oneLine(QString text) {
    return text.replace(u'\n', u' ').replace(u'\t', u' ');
}

// A click as a person's: through the program's event handler, which shows what a button's work threw
// (another desk's lock, a lost connection) and leaves the window open, as it does for the user.
void press(QAbstractButton* button) {
    QTest::mouseClick(button, Qt::LeftButton);
}

double seconds(const QElapsedTimer& t) {
    return t.nsecsElapsed() / 1e9;
}

QString deskUser(int desk) {
    return QStringLiteral("masa%1").arg(desk + 1, 2, 10, QLatin1Char('0'));
}

void untilFetched(data::Dataset& ds) {
    while (!ds.isFetchComplete() || ds.isRefreshing())
        QCoreApplication::processEvents();
}

// ---- The pace ----

// What a person at a reception desk does between two clicks, decided from the work and not from the
// figures: typing at a typist's 5 characters a second, reading a list or a card for a few seconds.
enum class Moment {
    NextClient,  // the next client steps up and says the pet's and the owner's names
    TypeNames,   // the pet's and the owner's names typed, then "Sorgula"
    ReadList,    // the rows read, the patient's row chosen, "Değiştir"
    ReadCard,    // the card read, the vaccination tab opened, "Kayıt Ekle" (or "İptal")
    FillEditor,  // vaccine and staff picked from their lists, follow-up days and serial number typed
    LookOver,    // the card looked over before its "Kaydet"
    ReadMessage, // a refusal read before "Kaydet" again
    ReadWindow,  // the reminder window or the report: switched to, clicked, its rows read
};

constexpr int kTypingMsPerChar = 200;

// Milliseconds a person spends at each moment, drawn from a range; typed characters come on top.
struct Span {
    int minMs, maxMs;
    const char* what;
};

const Span kPersonSpans[] = {
    {10000, 30000, "for the next client to step up and say the names"},
    {1000, 2000, "plus the pet's and owner's names typed, to move between the fields and press Sorgula"},
    {2000, 4000, "reading the list"},
    {3000, 6000, "reading the card"},
    {2000, 4000, "plus the serial number and 365 typed, picking the vaccine and staff in the editor"},
    {1000, 2000, "looking the card over before Kaydet"},
    {2000, 4000, "reading a refusal"},
    {4000, 8000, "switching to the reminder or report window and reading its rows"},
};
static_assert(std::size(kPersonSpans) == size_t(Moment::ReadWindow) + 1);

const Span& personSpan(Moment m) {
    return kPersonSpans[size_t(m)];
}

// The model in words, for the usage text and the report.
QString personPace() {
    QStringList parts;
    for (const Span& s : kPersonSpans)
        parts << QStringLiteral("%1-%2 s %3")
                     .arg(s.minMs / 1000)
                     .arg(s.maxMs / 1000)
                     .arg(QLatin1String(s.what));
    return QStringLiteral("a person's pace, typing %1 characters a second: ").arg(1000 / kTypingMsPerChar) +
           parts.join(QStringLiteral("; "));
}

// ---- One desk (a child process) ----

struct DeskArgs {
    int desk = 0;
    QString folder; // "host:/folder"
    QString log;
    QString markPrefix;
    int seconds = 10;
    bool person = true; // else the robot's thinkMin-thinkMax between any two clicks
    int thinkMin = 500, thinkMax = 1000;
    QList<int> sharedIds; // empty: the desk works on patients of its own
};

class Desk {
  public:
    explicit Desk(const DeskArgs& a) : a_(a), rng_(std::random_device{}() + unsigned(a.desk)), log_(a.log) {}
    int run();

  private:
    struct Patient {
        int id;
        QString name, owner;
    };
    bool signIn();
    void choosePatients();
    void think(Moment m, qsizetype typed = 0);
    void record(Op op, double took);
    void line(const QStringList& fields);
    QList<msg::testing::Shown> newMessages();
    void errorsSince(const char* where);
    void visit();
    void onCard(QDialog* shown, const Patient& p, const QElapsedTimer& opened);
    bool addVaccination(TFrm_Hasta_Karti& card, const QString& mark, int patient);
    void saveCard(TFrm_Hasta_Karti& card, const QString& mark, int patient);
    void leaveCard(TFrm_Hasta_Karti& card);
    void today(int tab);
    void report();
    void guarded(const char* what, const std::function<void()>& work);
    void firstClicks();

    DeskArgs a_;
    std::mt19937 rng_;
    QFile log_;
    QTemporaryDir settings_;
    TFRMANAFORM* window_ = nullptr;
    std::unique_ptr<TFrm_Hatirlatma> reminders_;
    std::unique_ptr<TFrm_Raporlar> reports_;
    QList<Patient> patients_;
    qsizetype seen_ = 0; // messages already looked at
    int marks_ = 0, refusals_ = 0;
    bool first_ = false; // the desk's first clicks: timed apart, no pause between them
};

void Desk::line(const QStringList& fields) {
    log_.write(fields.join(u'\t').toUtf8() + '\n');
    log_.flush(); // what was said before a crash stays
}

void Desk::record(Op op, double took) {
    line({first_ ? QStringLiteral("first") : QStringLiteral("op"), QString::number(int(op)),
          QString::number(took, 'f', 6)});
}

QList<msg::testing::Shown> Desk::newMessages() {
    const QList<msg::testing::Shown> all = msg::testing::shown();
    const QList<msg::testing::Shown> fresh = all.mid(seen_);
    seen_ = all.size();
    return fresh;
}

// Messages nobody expected: each an error of the operation.
void Desk::errorsSince(const char* where) {
    for (const auto& m : newMessages())
        line({QStringLiteral("error"), QLatin1String(where),
              oneLine(m.title + ": " + m.text + " " + m.detail)});
}

void Desk::guarded(const char* what, const std::function<void()>& work) {
    try {
        work();
    } catch (const std::exception& e) {
        line({QStringLiteral("error"), QLatin1String(what), oneLine(QString::fromUtf8(e.what()))});
    }
    errorsSince(what);
}

// The person reads, types, looks: the time between two clicks. Desks clicking as fast as they could
// would measure how many client processes the machine runs, not what a desk waits for under a
// practice's load. The robot typed nothing: its names appeared at once.
void Desk::think(Moment m, qsizetype typed) {
    if (first_ || (!a_.person && m == Moment::TypeNames))
        return;
    const Span span =
        a_.person ? personSpan(m) : Span{a_.thinkMin, qMax(a_.thinkMin, a_.thinkMax), "the robot's wait"};
    const int typing = a_.person ? int(typed) * kTypingMsPerChar : 0;
    QEventLoop loop;
    QTimer::singleShot(std::uniform_int_distribution<int>(span.minMs, span.maxMs)(rng_) + typing, &loop,
                       &QEventLoop::quit);
    loop.exec();
}

// The login window as the program shows it at start, the desk's user typed in.
bool Desk::signIn() {
    session::setSettingsFolder(settings_.path());
    settings::IniFile(settings_.filePath(QStringLiteral("Db_Ayar.ini")))
        .writeString(QStringLiteral("DB_YOL"), QStringLiteral("Veri Tabani Yol"), a_.folder);
    TFrm_Giris login;
    if (!login.prepareShow())
        return false;
    login.show();
    login.findChild<QComboBox*>(QStringLiteral("Cmb_Firma"))->setEditText(kCompany);
    login.findChild<QLineEdit*>(QStringLiteral("Edt_Kullanici"))->setText(deskUser(a_.desk));
    login.findChild<QLineEdit*>(QStringLiteral("Edt_Sifre"))->setText(kDeskPassword);
    press(login.findChild<QPushButton*>(QStringLiteral("Btn_Tamam")));
    window_ = qobject_cast<TFRMANAFORM*>(session::mainWindow());
    return login.result() == QDialog::Accepted && window_;
}

// From the patient list the main window shows at start: the shared patients, or forty of its own.
void Desk::choosePatients() {
    data::Dataset& list = TFrm_DataModule::instance()->Tbl_Hasta_Liste;
    untilFetched(list);
    const int id = list.fieldIndex(QStringLiteral("ID")), name = list.fieldIndex(QStringLiteral("HASTA_ADI")),
              owner = list.fieldIndex(QStringLiteral("HS_ADI_UNVANI"));
    const auto at = [&](int row) {
        return Patient{list.value(row, id).toInt(), list.value(row, name).toString(),
                       list.value(row, owner).toString()};
    };
    if (!a_.sharedIds.isEmpty()) {
        for (int row = 0; row < list.fetchedCount(); ++row)
            if (a_.sharedIds.contains(list.value(row, id).toInt()))
                patients_ << at(row);
        return;
    }
    std::uniform_int_distribution<int> row(0, list.fetchedCount() - 1);
    while (patients_.size() < 40) {
        const Patient p = at(row(rng_));
        if (!a_.sharedIds.contains(p.id) && p.id > 1000 && !p.name.isEmpty() && !p.owner.isEmpty())
            patients_ << p;
    }
}

int Desk::run() {
    if (!log_.open(QIODevice::WriteOnly | QIODevice::Append))
        return 2;
    msg::testing::setEnabled(true);
    if (!signIn()) {
        errorsSince("sign-in");
        line({QStringLiteral("error"), QStringLiteral("sign-in"), QStringLiteral("not signed in")});
        return 1;
    }
    choosePatients();
    if (patients_.isEmpty()) {
        line({QStringLiteral("error"), QStringLiteral("patients"), QStringLiteral("none found")});
        return 1;
    }
    reminders_ = std::make_unique<TFrm_Hatirlatma>();
    reminders_->show();
    untilFetched(reminders_->tab(0)->dataset());
    session::ReportSelector.set(2);
    reports_ = std::make_unique<TFrm_Raporlar>();
    reports_->show();
    const QDate until = session::today(), from = until.addDays(-30);
    reports_->filters().setValue(QStringLiteral("ftarih"), from);
    reports_->filters().setValue(QStringLiteral("etarih"), until);
    window_->activateWindow();
    errorsSince("start");
    firstClicks();

    // Ready; all desks start together when the parent says so.
    std::printf("ready\n");
    std::fflush(stdout);
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly) || in.readLine().trimmed() != "go")
        return 1;
    const std::clock_t cpu = std::clock();
    QElapsedTimer running;
    running.start();
    // A round of the day, each desk starting at another step of it, so that even a short run of one
    // desk times every operation.
    enum Step { Visit, Reminders, Reports };
    const Step round[] = {Visit, Visit, Reminders, Visit, Visit, Reports};
    int step = std::uniform_int_distribution<int>(0, int(std::size(round)) - 1)(rng_);
    const auto over = [&] { return running.elapsed() >= qint64(a_.seconds) * 1000; };
    while (!over()) {
        const Step now = round[step++ % std::size(round)];
        think(now == Visit ? Moment::NextClient : Moment::ReadWindow);
        if (over())
            break;
        switch (now) {
        case Visit:
            guarded("visit", [this] { visit(); });
            break;
        case Reminders:
            guarded("today", [this] { today(std::uniform_int_distribution<int>(0, 2)(rng_)); });
            break;
        case Reports:
            guarded("report", [this] { report(); });
            break;
        }
    }
    line({QStringLiteral("cpu"), QString::number(double(std::clock() - cpu) / CLOCKS_PER_SEC, 'f', 3),
          QString::number(running.elapsed() / 1000.0, 'f', 3)});
    reports_.reset();
    reminders_.reset();
    line({QStringLiteral("done")});
    return 0;
}

// Each operation once before the timed part, as a desk starts its day: a new connection's first
// statements wait while the server reads the tables' descriptions for it. These times are printed
// apart, so that how many first clicks a short run holds does not decide its percentiles.
void Desk::firstClicks() {
    first_ = true;
    guarded("visit", [this] { visit(); });
    for (int tab = 0; tab < 3; ++tab)
        guarded("today", [this, tab] { today(tab); });
    guarded("report", [this] { report(); });
    first_ = false;
}

// A patient found by its name and owner's name, its card opened with "Değiştir"; most times a
// vaccination is added and the card saved, else it is left with "İptal".
void Desk::visit() {
    const Patient p = patients_[std::uniform_int_distribution<int>(0, int(patients_.size()) - 1)(rng_)];
    data::Dataset& list = TFrm_DataModule::instance()->Tbl_Hasta_Liste;
    window_->Tbl_Sorgu().setValue(QStringLiteral("HASTA_ADI"), p.name);
    window_->Tbl_Sorgu().setValue(QStringLiteral("HASTA_SAHIBI"), p.owner);
    window_->Tbl_Sorgu().setValue(QStringLiteral("OLENLER"), QString());
    think(Moment::TypeNames, p.name.size() + p.owner.size());
    QElapsedTimer t;
    t.start();
    window_->search();
    untilFetched(list);
    window_->grid()->repaint();
    record(Search, seconds(t));
    int row = -1;
    for (int r = 0; r < list.fetchedCount() && row < 0; ++r)
        if (list.value(r, list.fieldIndex(QStringLiteral("ID"))).toInt() == p.id)
            row = r;
    if (row < 0) {
        line({QStringLiteral("error"), QStringLiteral("search"),
              QStringLiteral("patient %1 not found").arg(p.id)});
        return;
    }
    think(Moment::ReadList);
    list.first();
    window_->grid()->setCurrentSourceRow(row);
    bool shown = false;
    // A step of the desk's own that throws is told in the log and the card left, so the desk goes on.
    modal::testing::onNextShown([&](QDialog* card) {
        shown = true;
        guarded("card", [&] { onCard(card, p, t); });
        if (auto* c = qobject_cast<TFrm_Hasta_Karti*>(card); c && c->isVisible())
            leaveCard(*c);
    });
    t.restart();
    window_->changePatient();
    modal::testing::clear();
    if (!shown)
        line({QStringLiteral("error"), QStringLiteral("card"), QStringLiteral("no card for %1").arg(p.id)});
}

void Desk::onCard(QDialog* shown, const Patient& p, const QElapsedTimer& opened) {
    shown->repaint();
    record(OpenCard, seconds(opened));
    auto* card = qobject_cast<TFrm_Hasta_Karti*>(shown);
    if (!card) {
        shown->reject();
        return;
    }
    errorsSince("card");
    think(Moment::ReadCard);
    if (std::uniform_int_distribution<int>(0, 99)(rng_) >= 70 && !first_) {
        leaveCard(*card);
        return;
    }
    const QString mark = QStringLiteral("%1-%2-%3").arg(a_.markPrefix).arg(a_.desk).arg(++marks_);
    if (addVaccination(*card, mark, p.id)) {
        think(Moment::LookOver);
        saveCard(*card, mark, p.id);
    }
    if (card->isVisible())
        leaveCard(*card);
}

// "Kayıt Ekle" on the vaccination tab, the vaccine, staff, 365 days and the mark as its serial
// number, "Kaydet" in the editor.
bool Desk::addVaccination(TFrm_Hasta_Karti& card, const QString& mark, int patient) {
    TFrm_DataModule& m = *TFrm_DataModule::instance();
    auto* tab = card.findChild<patients::ClinicalTab*>(QStringLiteral("tabAsi"));
    card.pages()->setCurrentWidget(tab);
    untilFetched(m.Tbl_Asi_Karti);
    bool saved = false;
    const auto fillAndSave = [&](QDialog* editor) {
        data::Dataset& list = m.Tbl_Asi_Karti;
        list.setValue(QStringLiteral("ASI_TANIM_ID"),
                      m.Tbl_Asi_Tanim.value(0, m.Tbl_Asi_Tanim.fieldIndex("ID")));
        list.setValue(QStringLiteral("PERSONEL_ID"),
                      m.Tbl_Lkp_Personel.value(0, m.Tbl_Lkp_Personel.fieldIndex("ID")));
        list.setValue(QStringLiteral("SONRAKI_ASI"), kFollowUpDays);
        list.setValue(QStringLiteral("ASI_SERI_NO"), mark);
        think(Moment::FillEditor, QString::number(kFollowUpDays).size() + mark.size());
        errorsSince("vaccination editor");
        line({QStringLiteral("attempt"), mark, QString::number(patient)});
        QElapsedTimer t;
        t.start();
        press(editor->findChild<QPushButton*>(QStringLiteral("btnKaydet")));
        const double took = seconds(t);
        saved = !editor->isVisible();
        if (saved) {
            record(SaveVaccination, took);
            return;
        }
        for (const auto& m : newMessages()) // refused in the editor: told, then left
            line({isConflictText(m.text) ? QStringLiteral("refusal") : QStringLiteral("error"),
                  QStringLiteral("vaccination editor"), oneLine(m.text)});
        press(editor->findChild<QPushButton*>(QStringLiteral("btnIptal")));
        line({QStringLiteral("refused"), mark});
    };
    modal::testing::onNextShown([&](QDialog* editor) {
        guarded("vaccination editor", [&] { fillAndSave(editor); });
        if (editor->isVisible())
            editor->reject();
    });
    press(tab->findChild<QPushButton*>(QStringLiteral("btnKayitEkle")));
    modal::testing::clear();
    return saved;
}

// The card's "Kaydet". Refused because another desk saved or holds the patient: the message is read;
// at the desk's first refusal, its third, ... it presses "Kaydet" once more, as the message invites,
// at the others it leaves the card with "İptal".
void Desk::saveCard(TFrm_Hasta_Karti& card, const QString& mark, int patient) {
    auto* save = card.findChild<QPushButton*>(QStringLiteral("btnKaydet"));
    for (int attempt = 0;; ++attempt) {
        QElapsedTimer t;
        t.start();
        press(save);
        const double took = seconds(t);
        if (!card.isVisible()) {
            record(SaveCard, took);
            line({QStringLiteral("saved"), mark, QString::number(patient), QString::number(attempt)});
            return;
        }
        const QList<msg::testing::Shown> told = newMessages();
        if (told.isEmpty())
            line(
                {QStringLiteral("error"), QStringLiteral("card save"), QStringLiteral("refused in silence")});
        for (const auto& m : told)
            line({isConflictText(m.text) ? QStringLiteral("refusal") : QStringLiteral("error"),
                  QStringLiteral("card save"), oneLine(m.text)});
        ++refusals_;
        if (attempt > 0 || refusals_ % 2 == 0) {
            leaveCard(card);
            line({QStringLiteral("refused"), mark});
            return;
        }
        think(Moment::ReadMessage);
    }
}

void Desk::leaveCard(TFrm_Hasta_Karti& card) {
    errorsSince("card");
    const QString question = QStringLiteral("İşlemleri kaydetmeden çıkmak istiyor musunuz?");
    msg::testing::setNextAnswer(QMessageBox::Yes);
    press(card.findChild<QPushButton*>(QStringLiteral("btnIptal")));
    for (const auto& m : newMessages())
        if (m.text != question)
            line({QStringLiteral("error"), QStringLiteral("card İptal"), oneLine(m.title + ": " + m.text)});
    if (card.isVisible()) {
        line({QStringLiteral("error"), QStringLiteral("card"), QStringLiteral("İptal left the card open")});
        card.reject();
    }
}

void Desk::today(int index) {
    reminders::ReminderTab* tab = reminders_->tab(index);
    QElapsedTimer t;
    t.start();
    press(tab->findChild<QPushButton*>(QStringLiteral("btnBugun")));
    tab->grid()->repaint();
    record(Today, seconds(t));
    untilFetched(tab->dataset());
}

// First rows on screen: what the user waits for; the rest arrives while the desk reads.
void Desk::report() {
    reports::ReportPage& page = *reports_->currentPage();
    QElapsedTimer t;
    t.start();
    press(page.findChild<QPushButton*>(QStringLiteral("btnSorgula")));
    page.grid()->repaint();
    record(Report, seconds(t));
    untilFetched(page.dataset());
}

// ---- The parent ----

struct Options {
    QList<int> desks{1, 5};
    QList<int> seconds{10}; // for each count of desks; the last stands for the counts after it
    int patients = 100000;
    bool person = true;
    int thinkMin = 500, thinkMax = 1000;
    double shared = 0.3;

    int secondsFor(int run) const { return seconds.value(run, seconds.last()); }
    QString pace() const {
        return person ? personPace()
                      : QStringLiteral("a robot's pace: %1-%2 ms between any two clicks")
                            .arg(thinkMin)
                            .arg(thinkMax);
    }
};

QString serverData() {
    return qEnvironmentVariable("MOLVENA_SERVER_DATA", QStringLiteral("/tmp/molvena-server-data"));
}

bool copyFile(const QString& from, const QString& to) {
    QFile::remove(to);
    if (!QFile::copy(from, to))
        return false;
    return QFile::setPermissions(to, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                         QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                         QFileDevice::ReadOther | QFileDevice::WriteOther);
}

// The generated practice copied once into the server's data folder (copying the closed files is far
// quicker than loading through the server) and kept for later runs; returns its "host:/folder".
QString serverPractice(int patients) {
    const data::CreatedDataFolder local = bench::practice(patients, bench::kClinicalPerPatient);
    const QString source = QFileInfo(local.companyDatabase).absolutePath();
    const QString folder = serverData() + QStringLiteral("/molvena-bench-workstations-%1").arg(patients);
    if (!QFileInfo::exists(folder + QStringLiteral("/company.txt"))) {
        std::printf("copying the practice of %d patients onto the server: %s\n", patients,
                    qPrintable(folder));
        std::fflush(stdout);
        const QString part = folder + QStringLiteral(".part");
        QDir(part).removeRecursively();
        const auto all = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                         QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        for (const QString& dir : {part, part + QStringLiteral("/Bos_Data")}) {
            QDir().mkpath(dir);
            QFile::setPermissions(dir, all);
        }
        const QStringList files{QStringLiteral("FIRMA.FDB"), QStringLiteral("Bos_Data/DATA.FDB"),
                                QFileInfo(local.companyDatabase).fileName(), QStringLiteral("generated.txt"),
                                QStringLiteral("company.txt")};
        for (const QString& f : files)
            if (!copyFile(source + u'/' + f, part + u'/' + f)) {
                std::printf("could not copy %s\n", qPrintable(f));
                std::exit(1);
            }
        QDir().rename(part, folder);
    }
    return QStringLiteral("127.0.0.1:") + folder;
}

// Users masa01, masa02, ... with every right but the administrator's, password "masa".
void addDeskUsers(const QString& folder, int desks) {
    const QString registry = data::databasePath(folder, QStringLiteral("FIRMA.FDB"));
    for (int d = 0; d < desks; ++d) {
        bool exists = false;
        {
            fb::Connection c;
            c.open(registry, bench::account());
            fb::Transaction tr(c);
            fb::Statement s(tr, QStringLiteral("SELECT COUNT(*) FROM KULLANICI WHERE KULLANICI_ADI = :U"));
            s.setParam(QStringLiteral("U"), deskUser(d));
            exists = s.scalar().toInt() > 0;
        }
        if (!exists)
            data::addUser(registry, bench::account(), deskUser(d), kDeskPassword,
                          QStringLiteral("Masa %1").arg(d + 1), {"True", "True", "True", "True", "False"});
    }
}

QString companyDatabase(const QString& folder) {
    QFile f(folder.section(u':', 1) + QStringLiteral("/company.txt"));
    f.open(QIODevice::ReadOnly);
    return data::companyDatabasePath(folder, QString::fromUtf8(f.readAll()).trimmed());
}

// Three patients spread over the list that the shared desks all work on.
QList<int> sharedPatients(int patients) {
    QList<int> ids;
    for (int i = 1; i <= kSharedPatients; ++i)
        ids << patients * i / (kSharedPatients + 1);
    return ids;
}

// What every desk of one run logged, and the database read back.
struct Outcome {
    std::map<int, std::vector<double>> times, firstTimes;
    QMap<QString, int> savedOn; // mark -> patient
    QSet<QString> attempted, refused, savedAfterRefusal;
    QStringList refusalTexts, errors;
    double clientCpu = 0, wall = 0;
    int desksDone = 0;
    double serverCores = 0, idleShare = 0, switchesPerSecond = 0; // while the desks worked
};

void readLog(const QString& path, Outcome& o) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return;
    while (!f.atEnd()) {
        const QStringList v = QString::fromUtf8(f.readLine()).chopped(1).split(u'\t');
        const QString& kind = v[0];
        if (kind == "op")
            o.times[v[1].toInt()].push_back(v[2].toDouble());
        else if (kind == "first")
            o.firstTimes[v[1].toInt()].push_back(v[2].toDouble());
        else if (kind == "attempt")
            o.attempted.insert(v[1]);
        else if (kind == "saved") {
            o.savedOn.insert(v[1], v[2].toInt());
            if (v.value(3).toInt() > 0)
                o.savedAfterRefusal.insert(v[1]);
        } else if (kind == "refused")
            o.refused.insert(v[1]);
        else if (kind == "refusal")
            o.refusalTexts << v.value(2);
        else if (kind == "error")
            o.errors << v.mid(1).join(QStringLiteral(": "));
        else if (kind == "cpu") {
            o.clientCpu += v[1].toDouble();
            o.wall = qMax(o.wall, v[2].toDouble());
        } else if (kind == "done")
            ++o.desksDone;
    }
}

// CPU seconds the server's processes have used so far.
double serverCpu() {
    double total = 0;
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
        if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != "firebird")
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> f = stat.readAll().split(')').value(1).trimmed().split(' ');
        total += (f.value(11).toDouble() + f.value(12).toDouble()) / double(sysconf(_SC_CLK_TCK));
    }
    return total;
}

// The machine's idle and total CPU time (in clock ticks) and its context switches so far: a server
// short of work while the machine idles is waiting on something, not on the cores.
struct MachineTimes {
    double idle = 0, total = 0, switches = 0;
};

MachineTimes machineTimes() {
    QFile f(QStringLiteral("/proc/stat"));
    MachineTimes t;
    if (!f.open(QIODevice::ReadOnly))
        return t;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const QList<QByteArray> v = line.simplified().split(' ');
        if (v.value(0) == "cpu") {
            for (int i = 1; i < v.size(); ++i)
                t.total += v[i].toDouble();
            t.idle = v.value(4).toDouble() + v.value(5).toDouble(); // idle and waiting for I/O
        } else if (v.value(0) == "ctxt") {
            t.switches = v.value(1).toDouble();
        }
    }
    return t;
}

double percentile(std::vector<double> v, double p) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[size_t(std::min<double>(double(v.size()) - 1, std::ceil(p * double(v.size())) - 1))];
}

// A desk that outlives its time is stuck somewhere: where, its threads' stacks tell, kept beside its log.
void keepStacks(qint64 pid, const QString& file) {
    QProcess gdb;
    gdb.setStandardOutputFile(file);
    gdb.setStandardErrorFile(file, QIODevice::Append);
    gdb.start(QStringLiteral("gdb"), {QStringLiteral("-batch"), QStringLiteral("-p"), QString::number(pid),
                                      QStringLiteral("-ex"), QStringLiteral("thread apply all bt")});
    if (!gdb.waitForFinished(120 * 1000))
        gdb.kill();
    std::fprintf(stderr, "a desk outlived its time; its stacks: %s\n", qPrintable(file));
}

// The desks started together, left for the given time, and their logs gathered.
Outcome runDesks(const QString& folder, int desks, int seconds, const Options& o, const QString& markPrefix,
                 const QString& logDir) {
    const QList<int> shared = sharedPatients(o.patients);
    const int sharing = desks == 1 ? 1 : qMax(2, int(std::lround(desks * o.shared)));
    std::vector<std::unique_ptr<QProcess>> children;
    QStringList logs;
    for (int d = 0; d < desks; ++d) {
        const QString log = logDir + QStringLiteral("/desk-%1-%2.log").arg(desks).arg(d);
        logs << log;
        QStringList args{QStringLiteral("--desk"),    QString::number(d),
                         QStringLiteral("--folder"),  folder,
                         QStringLiteral("--log"),     log,
                         QStringLiteral("--mark"),    markPrefix,
                         QStringLiteral("--seconds"), QString::number(seconds)};
        if (!o.person)
            args << QStringLiteral("--think") << QStringLiteral("%1-%2").arg(o.thinkMin).arg(o.thinkMax);
        if (d < sharing) {
            QStringList ids;
            for (int id : shared)
                ids << QString::number(id);
            args << QStringLiteral("--shared-ids") << ids.join(u',');
        }
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::SeparateChannels);
        p->setStandardErrorFile(log + QStringLiteral(".stderr"));
        p->start(QCoreApplication::applicationFilePath(), args);
        children.push_back(std::move(p));
    }
    int ready = 0;
    for (auto& p : children) {
        while (p->state() != QProcess::NotRunning && !p->canReadLine())
            p->waitForReadyRead(1000);
        ready += p->readLine().trimmed() == "ready" ? 1 : 0;
    }
    const double cpuBefore = serverCpu();
    const MachineTimes before = machineTimes();
    QElapsedTimer wall;
    wall.start();
    for (auto& p : children) { // written now: this process runs no event loop that would write it later
        p->write("go\n");
        p->waitForBytesWritten(5000);
    }
    for (size_t d = 0; d < children.size(); ++d) {
        QProcess& p = *children[d];
        p.closeWriteChannel();
        if (!p.waitForFinished((seconds + 300) * 1000)) { // the last visit, begun in time, may be slow
            keepStacks(p.processId(), logs[int(d)] + QStringLiteral(".stacks"));
            p.kill();
            p.waitForFinished();
        }
    }
    const double wallSeconds = wall.elapsed() / 1000.0, serverSeconds = serverCpu() - cpuBefore;
    const MachineTimes after = machineTimes();
    Outcome out;
    out.serverCores = serverSeconds / wallSeconds;
    out.idleShare = (after.idle - before.idle) / qMax(1.0, after.total - before.total);
    out.switchesPerSecond = (after.switches - before.switches) / wallSeconds;
    for (const QString& log : logs)
        readLog(log, out);
    for (size_t d = 0; d < children.size(); ++d)
        if (children[d]->exitStatus() != QProcess::NormalExit || children[d]->exitCode() != 0)
            out.errors << QStringLiteral("desk %1 ended with %2 (%3)")
                              .arg(d)
                              .arg(children[d]->exitCode())
                              .arg(children[d]->exitStatus() == QProcess::NormalExit ? "exit" : "crash");
    if (ready != desks)
        out.errors << QStringLiteral("%1 of %2 desks became ready").arg(ready).arg(desks);
    return out;
}

// The server's page cache for the practice: the database's own setting, else the server's default.
int pageBuffers(const QString& database) {
    fb::Connection c;
    c.open(database, bench::account());
    fb::Transaction tr(c);
    fb::Statement s(tr, QStringLiteral("SELECT MON$PAGE_BUFFERS FROM MON$DATABASE"));
    return s.scalar().toInt();
}

struct Check {
    int saved = 0, present = 0, lost = 0, doubled = 0, wrongPatient = 0, noFollowUp = 0, phantom = 0,
        unknown = 0;
};

// The rows with this run's marks as the server holds them after every desk ended.
Check checkDatabase(const QString& database, const QString& markPrefix, const Outcome& o) {
    fb::Connection c;
    c.open(database, bench::account());
    fb::Transaction tr(c);
    fb::Statement s(tr, QStringLiteral("SELECT ID, ASI_SERI_NO, HASTA_ID, SONUC FROM ASI_KARTI WHERE "
                                       "ASI_SERI_NO STARTING WITH :P"));
    s.setParam(QStringLiteral("P"), markPrefix + u'-');
    s.execute();
    QMap<QString, QList<QPair<int, int>>> rows; // mark -> (id, patient) of done rows
    while (s.fetch())
        if (s.value(3).toString() == kDone)
            rows[s.value(1).toString()] << qMakePair(s.value(0).toInt(), s.value(2).toInt());
    Check k;
    fb::Statement followUps(tr, QStringLiteral("SELECT COUNT(*) FROM ASI_KARTI WHERE ONCEKI_ASI_ID = :ID AND "
                                               "SONUC = :S AND HASTA_ID = :H"));
    for (auto it = o.savedOn.begin(); it != o.savedOn.end(); ++it) {
        ++k.saved;
        const auto found = rows.value(it.key());
        if (found.isEmpty()) {
            ++k.lost;
            continue;
        }
        ++k.present;
        k.doubled += found.size() > 1 ? 1 : 0;
        k.wrongPatient += found.first().second != it.value() ? 1 : 0;
        followUps.setParam(QStringLiteral("ID"), found.first().first);
        followUps.setParam(QStringLiteral("S"), kPending);
        followUps.setParam(QStringLiteral("H"), it.value());
        k.noFollowUp += followUps.scalar().toInt() != 1 ? 1 : 0;
    }
    for (auto it = rows.begin(); it != rows.end(); ++it)
        if (!o.savedOn.contains(it.key()))
            ++k.phantom; // refused, left, or never said
    for (const QString& mark : o.attempted)
        if (!o.savedOn.contains(mark) && !o.refused.contains(mark))
            ++k.unknown;
    return k;
}

struct Row {
    int count;
    double perSecond, p50, p95;
};

bool printRun(int desks, int seconds, const Options& o, const Outcome& out, const Check& k,
              const std::map<int, Row>& floor, std::map<int, Row>* rows) {
    std::printf("\n== %d desk%s, %d s each, %s pace; desks on the %d shared patients: %d; %s ==\n", desks,
                desks == 1 ? "" : "s", seconds, o.person ? "a person's" : "the robot's", kSharedPatients,
                desks == 1 ? 1 : qMax(2, int(std::lround(desks * o.shared))),
                qPrintable(bench::machineLoad()));
    std::printf("%-30s %6s %7s %8s %8s %9s  %s\n", "operation", "count", "ops/s", "p50 s", "p95 s",
                "p95/1desk", "goal 2 x");
    bool met = true;
    for (int op = 0; op < int(kOperations.size()); ++op) {
        const std::vector<double>& t = out.times.count(op) ? out.times.at(op) : std::vector<double>{};
        const Row r{int(t.size()), double(t.size()) / qMax(1.0, out.wall), percentile(t, 0.5),
                    percentile(t, 0.95)};
        (*rows)[op] = r;
        QString ratio = QStringLiteral("-"), verdict;
        if (floor.count(op) && floor.at(op).p95 > 0 && r.count > 0) {
            const double x = r.p95 / floor.at(op).p95;
            ratio = QString::number(x, 'f', 2);
            verdict = x <= 2.0 ? QStringLiteral("met") : QStringLiteral("MISSED");
            met = met && x <= 2.0;
        }
        std::printf("%-30s %6d %7.2f %8.4f %8.4f %9s  %s\n",
                    qPrintable(kOperations[op].leftJustified(30, u' ', true)), r.count, r.perSecond, r.p50,
                    r.p95, qPrintable(ratio), qPrintable(verdict));
    }
    std::printf("each desk's first click of each, before the timed part (p50 / slowest s):");
    for (const auto& [op, t] : out.firstTimes)
        std::printf("%s %s %.3f / %.3f", op == out.firstTimes.begin()->first ? "" : ";", kShortNames[op],
                    percentile(t, 0.5), percentile(t, 1.0));
    std::printf("\n");
    int conflict = 0;
    for (const QString& t : out.refusalTexts)
        conflict += isConflictText(t) ? 1 : 0;
    QMap<QString, int> byText;
    for (const QString& t : out.refusalTexts)
        ++byText[t.left(70)];
    std::printf("saves: %d tried, %d saved (%d after a refusal and a second Kaydet), %d refused and left\n",
                int(out.attempted.size()), int(out.savedOn.size()), int(out.savedAfterRefusal.size()),
                int(out.refused.size()));
    std::printf("refusals shown: %d, %d of them a Turkish conflict message\n", int(out.refusalTexts.size()),
                conflict);
    for (auto it = byText.begin(); it != byText.end(); ++it)
        std::printf("  %4d x \"%s...\"\n", it.value(), qPrintable(it.key()));
    std::printf("errors: %d\n", int(out.errors.size()));
    for (const QString& e : out.errors.mid(0, 10))
        std::printf("  %s\n", qPrintable(e));
    std::printf(
        "database: %d saves told done, %d found once or more (%d lost, %d twice, %d on another patient, "
        "%d without their one follow-up); %d rows of saves not told done (phantom); %d saves whose "
        "end no desk told\n",
        k.saved, k.present, k.lost, k.doubled, k.wrongPatient, k.noFollowUp, k.phantom, k.unknown);
    std::printf(
        "load: desks used %.2f cores of CPU, the server %.2f cores (machine: %d cores, %.0f%% idle, %.0f "
        "context switches a second); %d of %d desks ended cleanly\n",
        out.clientCpu / qMax(1.0, out.wall), out.serverCores, QThread::idealThreadCount(),
        100 * out.idleShare, out.switchesPerSecond, out.desksDone, desks);
    const bool sound = k.lost == 0 && k.doubled == 0 && k.wrongPatient == 0 && k.noFollowUp == 0 &&
                       k.phantom == 0 && k.unknown == 0 && conflict == int(out.refusalTexts.size()) &&
                       out.errors.isEmpty() && out.desksDone == desks;
    std::printf("%s\n", sound ? "no lost or phantom write, every refusal a Turkish conflict message, no error"
                              : "FAULTS FOUND");
    std::fflush(stdout);
    return met && sound;
}

Options parse(const QStringList& args) {
    Options o;
    for (int i = 1; i + 1 < args.size(); i += 2) {
        const QString& key = args[i];
        const QString& value = args[i + 1];
        if (key == "--desks") {
            o.desks.clear();
            for (const QString& n : value.split(u','))
                o.desks << n.toInt();
        } else if (key == "--seconds") {
            o.seconds.clear();
            for (const QString& n : value.split(u','))
                o.seconds << qMax(1, n.toInt());
        } else if (key == "--patients") {
            o.patients = value.toInt();
        } else if (key == "--think") {
            o.person = false;
            o.thinkMin = value.section(u'-', 0, 0).toInt();
            o.thinkMax = value.section(u'-', 1, 1).toInt();
        } else if (key == "--shared") {
            o.shared = value.toDouble();
        }
    }
    return o;
}

int runParent(const QStringList& args) {
    const Options o = parse(args);
    QElapsedTimer t;
    t.start();
    const QString folder = serverPractice(o.patients);
    addDeskUsers(folder, *std::max_element(o.desks.begin(), o.desks.end()));
    std::printf("practice of %d patients on the server (%s), ready in %.1f s\n", o.patients,
                qPrintable(folder), t.elapsed() / 1000.0);
    std::printf(
        "each desk, round after round: four patients, each found by name and owner and its card opened "
        "(then 70%% of them a vaccination added and the card saved, else İptal), a reminder tab's Bugün, "
        "report page 2 for this month. Times: click to rows painted / card painted / window closed. "
        "Pace: %s\n",
        qPrintable(o.pace()));
    std::fflush(stdout);
    const QString run = QString::number(QDateTime::currentSecsSinceEpoch(), 36).toUpper();
    // Kept: each desk's log tells what it did and saw when a figure needs explaining.
    const QString logs = QDir::tempPath() + QStringLiteral("/molvena-bench-workstations-logs-") + run;
    QDir().mkpath(logs);
    std::printf("desks' logs: %s\nthe server's page cache for the practice: %d pages\n", qPrintable(logs),
                pageBuffers(companyDatabase(folder)));
    std::map<int, Row> floor;
    bool all = true;
    for (int i = 0; i < o.desks.size(); ++i) {
        const int desks = o.desks[i], seconds = o.secondsFor(i);
        const QString prefix = QStringLiteral("W%1-%2").arg(run).arg(desks);
        const Outcome out = runDesks(folder, desks, seconds, o, prefix, logs);
        const Check k = checkDatabase(companyDatabase(folder), prefix, out);
        std::map<int, Row> rows;
        all = printRun(desks, seconds, o, out, k, floor, &rows) && all;
        if (floor.empty())
            floor = rows; // the first count of desks is the floor of the others
    }
    std::printf("\n%s\n", all ? "every goal met" : "GOALS MISSED OR FAULTS FOUND");
    return all ? 0 : 1;
}

int runDesk(int argc, char** argv) {
    Application app(argc, argv);
    DeskArgs a;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        const QString& key = args[i];
        const QString& value = args[i + 1];
        if (key == "--desk")
            a.desk = value.toInt();
        else if (key == "--folder")
            a.folder = value;
        else if (key == "--log")
            a.log = value;
        else if (key == "--mark")
            a.markPrefix = value;
        else if (key == "--seconds")
            a.seconds = value.toInt();
        else if (key == "--think") {
            a.person = false;
            a.thinkMin = value.section(u'-', 0, 0).toInt();
            a.thinkMax = value.section(u'-', 1, 1).toInt();
        } else if (key == "--shared-ids") {
            for (const QString& id : value.split(u','))
                a.sharedIds << id.toInt();
        }
    }
    Desk desk(a);
    const int rc = desk.run();
    session::shutdown();
    return rc;
}

} // namespace

int main(int argc, char** argv) {
    bench::startLikeTheProgram();
    if (argc > 1 && qstrcmp(argv[1], "--desk") == 0)
        return runDesk(argc, argv);
    QCoreApplication app(argc, argv);
    return runParent(app.arguments());
}
