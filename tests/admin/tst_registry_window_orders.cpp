// The registry's windows played in the orders a person can take while a change is pending, with a
// second workstation changing, deleting or locking rows of the same FIRMA.FDB. Read back from the
// database afterwards: no row the user did not edit changed, nothing was committed that the user did
// not save, the list shows after a save what is stored, and a refused save says so in Turkish and
// keeps what was typed. A new window is one more WindowKind.
#include "admin/firma_tanimlari.h"
#include "admin/kullanici.h"
#include "app/application.h"
#include "data/data_folder.h"
#include "data/registry_module.h"
#include "fb/connection.h"
#include "fb/statement.h"
#include "fb/transaction.h"
#include "fixture/data_folder_fixture.h"
#include "fixture/gui_driver.h"
#include "fixture/temp_db.h"
#include "session/session.h"
#include "settings/app_settings.h"
#include "settings/ini_file.h"
#include "settings/password_hash.h"
#include "widgets/data_grid.h"
#include "widgets/property_list.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

namespace {

const QString kNull = QStringLiteral("<null>");

// A registry table as committed, by key.
struct Table {
    QStringList columns;
    QMap<qint64, QStringList> rows;

    QString at(qint64 key, const QString& column) const {
        return rows.value(key).value(int(columns.indexOf(column)));
    }
};

Table readTable(const QString& registry, const QString& table, const QString& key) {
    fb::Connection c;
    c.open(registry, fixture::account());
    fb::Transaction tr(c);
    fb::Statement st(tr, QStringLiteral("SELECT * FROM %1").arg(table));
    st.execute();
    Table t;
    for (const auto& column : st.columns())
        t.columns << column.name;
    const int keyColumn = int(t.columns.indexOf(key));
    while (st.fetch()) {
        QStringList row;
        for (int i = 0; i < t.columns.size(); ++i)
            row << (st.isNull(i) ? kNull : st.value(i).toString());
        t.rows.insert(st.value(keyColumn).toLongLong(), row);
    }
    return t;
}

// What a window is, for the table: how it opens, its buttons, what a person types, its table.
struct WindowKind {
    QString name;
    std::function<RegistryWindow*()> open;   // the caller owns it
    std::function<data::Dataset&()> dataset; // the window's own, on the row being edited
    QString addButton;
    QString changeButton;
    QStringList listButtons; // every button under the list
    QString table;
    QString key;
    QString field;           // typed into the first property row; a column of the list
    QStringList typedForNew; // the next property rows a new row needs before it can be saved
    QString otherColumn;     // what the second workstation writes
    QString typedNew;        // the field's value on a new row
    QString typedChange;     // on an existing row
    // A saved new row is whole (its password hashed, its database there).
    std::function<void(const Table& after, qint64 key)> checkNewRow;
    // What the store holds besides the table is consistent with it (no database file named by no row).
    std::function<void(const Table& after)> checkStore;
};

QString dataFolderOf() {
    return session::appSettings().dataFolder();
}

// Company databases in the data folder that no company names.
void noStrayDatabase(const Table& after) {
    QStringList named;
    for (const QStringList& row : after.rows)
        named << row.value(int(after.columns.indexOf("DATA_YOL"))).toLower() + ".fdb";
    const QStringList files = QDir(dataFolderOf()).entryList({"*.fdb"}, QDir::Files);
    for (const QString& file : files)
        if (file.compare("FIRMA.FDB", Qt::CaseInsensitive) != 0)
            QVERIFY2(named.contains(file.toLower()), qPrintable("named by no company: " + file));
}

QList<WindowKind> windowKinds() {
    WindowKind companies{
        "companies",
        []() -> RegistryWindow* { return new TFrm_Firma_Tanimlari; },
        []() -> data::Dataset& { return TFrm_DataModule_Firma::instance()->Tbl_Firma_Tanim; },
        "btnFirmaEkle",
        "btnFirmaDegistir",
        {"btnFirmaEkle", "btnFirmaDegistir"},
        "FIRMA_TANIM",
        "ID",
        "FIRMA_KODU",
        {},
        "UNVANI",
        QStringLiteral("YENİ ŞUBE"),
        QStringLiteral("DEĞİŞEN KOD"),
        [](const Table& after, qint64 key) {
            const QString name = after.at(key, "DATA_YOL");
            QVERIFY2(name != kNull, "a new company names its database");
            QVERIFY2(QFile::exists(data::companyDatabasePath(dataFolderOf(), name)), qPrintable(name));
        },
        noStrayDatabase,
    };
    WindowKind users{
        "users",
        []() -> RegistryWindow* { return new TFrm_Kullanici; },
        []() -> data::Dataset& { return TFrm_DataModule_Firma::instance()->Tbl_Kullanici; },
        "btnKullaniciEkle",
        "btnKullaniciDegistir",
        {"btnKullaniciEkle", "btnKullaniciDegistir", "btnKullaniciSil"},
        "KULLANICI",
        "ID",
        "KULLANICI_ADI",
        {"parola"},
        "ADI_SOYADI",
        QStringLiteral("yeni kullanıcı"),
        QStringLiteral("değişen ad"),
        [](const Table& after, qint64 key) {
            QVERIFY(settings::verifyPassword(after.at(key, "SIFRE"), "parola"));
            QCOMPARE(after.at(key, "YONETICI"), QStringLiteral("False"));
        },
        [](const Table&) {},
    };
    return {companies, users};
}

enum class Start { Add, Change };

// One thing a person (or the other workstation) does.
struct Step {
    enum Kind {
        Type,          // the field, and on a new row what else it needs
        ClickOtherRow, // on the list page, a click on another company or user
        ListButton,    // on the list page, a button under the list
        EscapeNo,      // Escape until the window asks, answered No
        EscapeYes,
        CloseNo, // the window manager's close, answered No
        CloseYes,
        Discard,      // "Vazgeç"
        Save,         // "Kaydet", expected to go through
        SaveRefused,  // "Kaydet", expected to be refused
        OtherChanges, // the second workstation commits a change to the target row
        OtherDeletes, // ... deletes it
        OtherLocks,   // ... changes it without committing
        OtherReleases,
    } kind;
    QString button = {}; // ListButton
};

enum class Outcome { Saved, NotSaved };

} // namespace

Q_DECLARE_METATYPE(Start)
Q_DECLARE_METATYPE(Step)
Q_DECLARE_METATYPE(Outcome)

namespace {

// The second workstation: its own connection to the same registry.
class OtherWorkstation {
  public:
    explicit OtherWorkstation(const QString& registry) { connection_.open(registry, fixture::account()); }
    ~OtherWorkstation() { release(); }

    void commit(const QString& sql, qint64 key) {
        fb::Transaction tr(connection_);
        run(tr, sql, key);
        tr.commit();
    }
    void hold(const QString& sql, qint64 key) {
        held_ = std::make_unique<fb::Transaction>(connection_);
        run(*held_, sql, key);
    }
    void release() {
        if (held_)
            held_->rollback();
        held_.reset();
    }

  private:
    static void run(fb::Transaction& tr, const QString& sql, qint64 key) {
        fb::Statement st(tr, sql);
        st.setParam("KEY", key);
        st.execute();
    }

    fb::Connection connection_;
    std::unique_ptr<fb::Transaction> held_;
};

// Says it in Turkish: a Turkish letter, and none of the engine's English words.
bool turkish(const QString& text) {
    static const QRegularExpression english(
        QStringLiteral("\\b(error|conflict|string|truncation|update|lock|deadlock|record|not)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return text.contains(QRegularExpression(QStringLiteral("[çğıöşüÇĞİÖŞÜ]"))) && !text.contains(english);
}

using fixture::button;

void clickTab(RegistryWindow& w, int index) {
    QTabBar* tabs = w.findChild<QTabWidget*>("pages")->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
}

// Key of the list row shown at `visibleRow`.
qint64 keyAt(RegistryWindow& w, const QString& key, int visibleRow) {
    return w.grid()->cellValue(visibleRow, key).toLongLong();
}

int visibleRowOf(RegistryWindow& w, const QString& keyField, qint64 key) {
    for (int row = 0; row < w.grid()->rowCount(); ++row)
        if (keyAt(w, keyField, row) == key)
            return row;
    return -1;
}

void clickListRow(RegistryWindow& w, const QString& field, int visibleRow) {
    QTableView* view = w.grid()->bandView(DataGrid::Middle);
    const QModelIndex index = view->model()->index(visibleRow, w.grid()->columnOf(field));
    QVERIFY(index.isValid());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
}

void typeOver(const QString& text) {
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY2(editor, "an open editor");
    editor->selectAll();
    fixture::GuiDriver::typeKeys(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
}

} // namespace

class TestRegistryWindowOrders : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();

    void ordersOfActions_data();
    void ordersOfActions();
    void textLongerThanTheColumn_data();
    void textLongerThanTheColumn();

  private:
    void play(RegistryWindow& w, const WindowKind& kind, const Step& step);
    void checkListShowsStored(RegistryWindow& w, const WindowKind& kind);

    std::unique_ptr<QTemporaryDir> settingsDir_;
    std::unique_ptr<fixture::DataFolder> folder_;
    std::unique_ptr<fixture::SignedIn> session_;
    std::unique_ptr<fixture::GuiDriver> gui_;
    std::unique_ptr<OtherWorkstation> other_;
    QDateTime now_;

    // The scenario being played.
    Table expected_; // the table as it must be committed at the end, but for the edited row
    Start start_ = Start::Add;
    qint64 target_ = 0; // the row the second workstation acts on
    QString typed_;
};

void TestRegistryWindowOrders::init() {
    settingsDir_ = std::make_unique<QTemporaryDir>();
    session::setSettingsFolder(settingsDir_->path());
    folder_ = std::make_unique<fixture::DataFolder>();
    settings::IniFile(settingsDir_->filePath("Db_Ayar.ini"))
        .writeString("DB_YOL", "Veri Tabani Yol", folder_->folder());
    folder_->execRegistry({"INSERT INTO FIRMA_TANIM (ID, FIRMA_KODU, UNVANI, DATA_YOL) "
                           "VALUES (GEN_ID(GEN_FIRMA_TANIM_ID, 1), 'IKINCI', 'İkinci Klinik', 'ikinci')"});
    data::addUser(folder_->registry(), fixture::account(), "ikinci", "pw2", "İkinci Kullanıcı",
                  {"True", "True", "True", "True", "False"});
    session_ = std::make_unique<fixture::SignedIn>(*folder_);
    gui_ = std::make_unique<fixture::GuiDriver>();
    other_ = std::make_unique<OtherWorkstation>(folder_->registry());
    now_ = QDateTime(QDate(2024, 3, 5), QTime(9, 41, 5));
    admin::testing::setClock({[this] { return now_; }, [this] { now_ = now_.addSecs(1); }});
}

void TestRegistryWindowOrders::cleanup() {
    admin::testing::setClock({});
    other_.reset();
    gui_.reset();
    session_.reset();
    folder_.reset();
    session::setSettingsFolder({});
}

void TestRegistryWindowOrders::ordersOfActions_data() {
    QTest::addColumn<int>("window");
    QTest::addColumn<Start>("start");
    QTest::addColumn<QList<Step>>("steps");
    QTest::addColumn<Outcome>("outcome");

    using S = Step;
    struct Order {
        const char* name;
        QList<Step> steps;
        Outcome outcome;
        enum { Both, AddOnly, ChangeOnly } starts = Both;
    };
    QList<Order> orders = {
        {"type, click another row, save", {{S::Type}, {S::ClickOtherRow}, {S::Save}}, Outcome::Saved},
        {"type, escape, no, save", {{S::Type}, {S::EscapeNo}, {S::Save}}, Outcome::Saved},
        {"type, escape, yes", {{S::Type}, {S::EscapeYes}}, Outcome::NotSaved},
        {"type, close, no, save", {{S::Type}, {S::CloseNo}, {S::Save}}, Outcome::Saved},
        {"type, close, yes", {{S::Type}, {S::CloseYes}}, Outcome::NotSaved},
        {"type, discard", {{S::Type}, {S::Discard}}, Outcome::NotSaved},
        {"type, save", {{S::Type}, {S::Save}}, Outcome::Saved},
        {"other changes, type, save", {{S::OtherChanges}, {S::Type}, {S::Save}}, Outcome::Saved},
        {"type, other changes, save", {{S::Type}, {S::OtherChanges}, {S::Save}}, Outcome::Saved},
        // Nothing typed yet: another row clicked must not be what "Kaydet" writes.
        {"click another row, refused, discard",
         {{S::ClickOtherRow}, {S::SaveRefused}, {S::Discard}},
         Outcome::NotSaved,
         Order::AddOnly},
        // A row being added is nobody else's: the second workstation acts on another one.
        {"type, other locks, save", {{S::Type}, {S::OtherLocks}, {S::Save}}, Outcome::Saved, Order::AddOnly},
        {"type, other deletes, save",
         {{S::Type}, {S::OtherDeletes}, {S::Save}},
         Outcome::Saved,
         Order::AddOnly},
        // On the row being changed.
        {"type, other locks, refused, released, save",
         {{S::Type}, {S::OtherLocks}, {S::SaveRefused}, {S::OtherReleases}, {S::Save}},
         Outcome::Saved,
         Order::ChangeOnly},
        {"type, other locks, refused, close, yes",
         {{S::Type}, {S::OtherLocks}, {S::SaveRefused}, {S::CloseYes}},
         Outcome::NotSaved,
         Order::ChangeOnly},
        {"type, other deletes, refused, discard",
         {{S::Type}, {S::OtherDeletes}, {S::SaveRefused}, {S::Discard}},
         Outcome::NotSaved,
         Order::ChangeOnly},
    };
    const QList<WindowKind> kinds = windowKinds();
    for (int k = 0; k < kinds.size(); ++k) {
        QList<Order> all = orders;
        for (const QString& b : kinds[k].listButtons)
            all.append(
                {"type, list button, save", {{S::Type}, {S::ListButton, b}, {S::Save}}, Outcome::Saved});
        for (const Start start : {Start::Add, Start::Change}) {
            const char* starting = start == Start::Add ? "add" : "change";
            for (const Order& o : all) {
                if ((o.starts == Order::AddOnly && start != Start::Add) ||
                    (o.starts == Order::ChangeOnly && start != Start::Change))
                    continue;
                QString name = QStringLiteral("%1: %2: %3").arg(kinds[k].name, starting, o.name);
                if (o.steps.size() > 1 && o.steps[1].kind == S::ListButton)
                    name += u' ' + o.steps[1].button;
                QTest::newRow(qPrintable(name)) << k << start << o.steps << o.outcome;
            }
        }
    }
}

void TestRegistryWindowOrders::ordersOfActions() {
    QFETCH(int, window);
    QFETCH(Start, start);
    QFETCH(QList<Step>, steps);
    QFETCH(Outcome, outcome);
    const WindowKind kind = windowKinds()[window];

    expected_ = readTable(folder_->registry(), kind.table, kind.key);
    QCOMPARE(expected_.rows.size(), 2);
    const qint64 second = expected_.rows.lastKey(); // listed second, in key order
    const QStringList filesBefore = QDir(folder_->folder()).entryList({"*.fdb"}, QDir::Files);
    qint64 edited = 0;
    {
        RegistryWindow* w = kind.open();
        const std::unique_ptr<QDialog> owner(w);
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w));
        if (start == Start::Change) {
            clickListRow(*w, kind.field, visibleRowOf(*w, kind.key, second));
            button(w, kind.changeButton)->click();
        } else {
            button(w, kind.addButton)->click();
        }
        QVERIFY(w->isEditing());
        edited = kind.dataset().value(kind.key).toLongLong();
        QVERIFY(edited > 0);
        start_ = start;
        target_ = start == Start::Change ? edited : second;
        typed_ = w->properties()->valueText(0); // until something is typed

        for (const Step& step : steps) {
            play(*w, kind, step);
            if (QTest::currentTestFailed())
                return;
        }
        // The user's part ends; the program ends and commits whatever is pending.
        if (w->isVisible()) {
            QVERIFY2(!w->isEditing(), "every order ends the edit");
            button(w, "btnKapat")->click();
        }
    }
    other_->release();
    session_.reset();

    const Table after = readTable(folder_->registry(), kind.table, kind.key);
    if (outcome == Outcome::Saved) {
        QVERIFY2(after.rows.contains(edited), "the saved row is there");
        QCOMPARE(after.at(edited, kind.field), typed_);
        if (start == Start::Add) {
            kind.checkNewRow(after, edited);
            expected_.rows.insert(edited, after.rows.value(edited)); // checked above
        } else {
            QStringList row = expected_.rows.value(edited);
            row[int(expected_.columns.indexOf(kind.field))] = typed_;
            expected_.rows.insert(edited, row);
        }
    } else {
        QVERIFY2(start == Start::Change || !after.rows.contains(edited), "no row the user did not save");
    }
    // Every row as expected: untouched, or as the other workstation or the save left it.
    QCOMPARE(after.rows.keys(), expected_.rows.keys());
    for (const qint64 key : after.rows.keys())
        QCOMPARE(after.rows.value(key), expected_.rows.value(key));
    kind.checkStore(after);
    if (outcome == Outcome::NotSaved)
        QCOMPARE(QDir(folder_->folder()).entryList({"*.fdb"}, QDir::Files), filesBefore);
}

void TestRegistryWindowOrders::play(RegistryWindow& w, const WindowKind& kind, const Step& step) {
    const QString where = QStringLiteral(" WHERE %1 = :KEY").arg(kind.key);
    switch (step.kind) {
    case Step::Type:
        typed_ = start_ == Start::Change ? kind.typedChange : kind.typedNew;
        typeOver(typed_);
        if (start_ == Start::Add)
            for (const QString& text : kind.typedForNew)
                typeOver(text);
        break;
    case Step::ClickOtherRow:
        clickTab(w, 0);
        clickListRow(w, kind.field, 0);
        clickTab(w, 1);
        break;
    case Step::ListButton:
        clickTab(w, 0);
        gui_->answer(QMessageBox::Yes); // a delete's question
        button(&w, step.button)->click();
        gui_->clearMessages();
        clickTab(w, 1);
        break;
    case Step::EscapeNo:
    case Step::EscapeYes: {
        gui_->answer(step.kind == Step::EscapeYes ? QMessageBox::Yes : QMessageBox::No);
        const int before = gui_->shown().size();
        // The first Escape closes an open editor; the next one is the window's.
        for (int i = 0; i < 3 && gui_->shown().size() == before && w.isVisible(); ++i)
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &w, Qt::Key_Escape);
        QCOMPARE(gui_->shown().size(), before + 1);
        QCOMPARE(gui_->shown().last().title, QStringLiteral("Uyarı"));
        QVERIFY(turkish(gui_->shown().last().text));
        QCOMPARE(w.isVisible(), step.kind == Step::EscapeNo);
        if (step.kind == Step::EscapeNo) {
            QVERIFY(w.isEditing());
            QCOMPARE(w.properties()->valueText(0), typed_);
        }
        gui_->clearMessages();
        break;
    }
    case Step::CloseNo:
    case Step::CloseYes:
        gui_->answer(step.kind == Step::CloseYes ? QMessageBox::Yes : QMessageBox::No);
        w.close();
        QCOMPARE(gui_->shownTexts().size(), 1);
        QVERIFY(turkish(gui_->shown().last().text));
        QCOMPARE(w.isVisible(), step.kind == Step::CloseNo);
        if (step.kind == Step::CloseNo) {
            QVERIFY(w.isEditing());
            QCOMPARE(w.properties()->valueText(0), typed_);
        }
        gui_->clearMessages();
        break;
    case Step::Discard:
        button(&w, "btnVazgec")->click();
        QVERIFY(gui_->shown().isEmpty());
        QVERIFY(!w.isEditing());
        break;
    case Step::Save:
        button(&w, "btnKaydet")->click();
        for (const auto& box : gui_->shown())
            QFAIL(qPrintable(box.text + u' ' + box.detail));
        QVERIFY(!w.isEditing());
        checkListShowsStored(w, kind);
        break;
    case Step::SaveRefused: {
        button(&w, "btnKaydet")->click();
        const auto shown = gui_->shown();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(turkish(shown[0].text), qPrintable(shown[0].text));
        QVERIFY(w.isEditing());
        QCOMPARE(w.properties()->valueText(0), typed_);
        gui_->clearMessages();
        break;
    }
    case Step::OtherChanges: {
        other_->commit(QStringLiteral("UPDATE %1 SET %2 = 'Başka Makine'").arg(kind.table, kind.otherColumn) +
                           where,
                       target_);
        QStringList row = expected_.rows.value(target_);
        row[int(expected_.columns.indexOf(kind.otherColumn))] = QStringLiteral("Başka Makine");
        expected_.rows.insert(target_, row);
        break;
    }
    case Step::OtherDeletes:
        other_->commit(QStringLiteral("DELETE FROM %1").arg(kind.table) + where, target_);
        expected_.rows.remove(target_);
        break;
    case Step::OtherLocks:
        other_->hold(QStringLiteral("UPDATE %1 SET %2 = 'Kilitli'").arg(kind.table, kind.otherColumn) + where,
                     target_);
        break;
    case Step::OtherReleases:
        other_->release();
        break;
    }
}

// After a save the list holds what is stored: the same rows, each column with the stored value.
void TestRegistryWindowOrders::checkListShowsStored(RegistryWindow& w, const WindowKind& kind) {
    const Table stored = readTable(folder_->registry(), kind.table, kind.key);
    QCOMPARE(w.grid()->rowCount(), int(stored.rows.size()));
    for (int row = 0; row < w.grid()->rowCount(); ++row) {
        const qint64 key = keyAt(w, kind.key, row);
        QVERIFY2(stored.rows.contains(key), "listed and stored");
        for (const GridColumn& column : w.grid()->columns()) {
            const QVariant shown = w.grid()->cellValue(row, column.field);
            QCOMPARE(shown.isNull() ? kNull : shown.toString(), stored.at(key, column.field));
        }
    }
}

void TestRegistryWindowOrders::textLongerThanTheColumn_data() {
    QTest::addColumn<int>("window");
    QTest::addColumn<Start>("start");
    const QList<WindowKind> kinds = windowKinds();
    for (int k = 0; k < kinds.size(); ++k) {
        QTest::newRow(qPrintable(kinds[k].name + ": add")) << k << Start::Add;
        QTest::newRow(qPrintable(kinds[k].name + ": change")) << k << Start::Change;
    }
}

// The editor takes no more than the column holds, so the server never refuses (in English) what was
// typed, and a new company's database is not copied for a save that fails.
void TestRegistryWindowOrders::textLongerThanTheColumn() {
    QFETCH(int, window);
    QFETCH(Start, start);
    const WindowKind kind = windowKinds()[window];
    const Table before = readTable(folder_->registry(), kind.table, kind.key);
    qint64 edited = 0;
    int length = 0;
    {
        RegistryWindow* w = kind.open();
        const std::unique_ptr<QDialog> owner(w);
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w));
        button(w, start == Start::Add ? kind.addButton : kind.changeButton)->click();
        data::Dataset& table = kind.dataset();
        edited = table.value(kind.key).toLongLong();
        length = table.fieldTextLength(table.fieldIndex(kind.field));
        QVERIFY(length > 0);
        typeOver(QString(length + 10, QChar(u'Ş')));
        for (const QString& text : kind.typedForNew)
            if (start == Start::Add)
                typeOver(text);
        button(w, "btnKaydet")->click();
        for (const auto& box : gui_->shown())
            QFAIL(qPrintable(box.text + u' ' + box.detail));
        QVERIFY(!w->isEditing());
    }
    session_.reset();
    const Table after = readTable(folder_->registry(), kind.table, kind.key);
    QCOMPARE(after.at(edited, kind.field), QString(length, QChar(u'Ş')));
    QCOMPARE(after.rows.size(), before.rows.size() + (start == Start::Add ? 1 : 0));
    kind.checkStore(after);
}

int main(int argc, char** argv) {
    Application app(argc, argv);
    TestRegistryWindowOrders test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_registry_window_orders.moc"
