// The record-dialog base over a real embedded database: who ends the transaction, view-only mode,
// Enter as Tab and the "Kayıt Bilgisi" hook.
#include "data/dataset.h"
#include "fb/connection.h"
#include "fb/statement.h"
#include "fb/transaction.h"
#include "fixture/gui_driver.h"
#include "fixture/temp_db.h"
#include "widgets/modal.h"
#include "widgets/record_dialog.h"
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QtTest>

namespace {

// Schema for the fresh database that init builds before every test function and data row: one
// table whose ID key is filled through the GEN_KAYIT_ID generator set on each Workstation's
// dataset.
const char* kDdl = R"(
CREATE TABLE KAYIT (ID INTEGER NOT NULL PRIMARY KEY, ADI VARCHAR(40), ADET INTEGER, NOTLAR VARCHAR(200));
CREATE GENERATOR GEN_KAYIT_ID;
)";

using Policy = RecordDialog::TransactionPolicy;

// One workstation's connection with the "card's" transaction and a dataset on it, as a clinical
// editor finds them.
struct Workstation {
    // Members are built in declaration order, so the transaction is made on the connection and the
    // dataset on the transaction; the connection is opened afterwards, in the constructor body.
    fb::Connection connection;
    fb::Transaction tr{connection};
    data::Dataset ds{QStringLiteral("Tbl_Kayit"), tr};
    explicit Workstation(const QString& path) {
        connection.open(path, fixture::account());
        ds.setSelectSql(QStringLiteral("select * from kayit order by id"));
        ds.setTableStatements(QStringLiteral("KAYIT"), {"ID", "ADI", "ADET", "NOTLAR"},
                              QStringLiteral("select * from kayit where id = :OLD_ID"));
        ds.setGenerator(QStringLiteral("GEN_KAYIT_ID"));
    }
    // Teardown runs in reverse order: close the dataset, roll back, then close. Only work that was
    // committed earlier survives a Workstation.
    ~Workstation() {
        ds.close();
        tr.rollback();
        connection.close();
    }
    // Rows with this name as this transaction sees them (its own uncommitted work included).
    int rowsNamed(const QString& name) {
        // The count runs inside this workstation's own transaction, so it includes that
        // transaction's uncommitted rows. The same query from a second Workstation sees only
        // committed rows, which is how the tests tell "kept in the transaction" from "committed".
        fb::Statement s(tr, QStringLiteral("select count(*) from kayit where adi = :ADI"));
        s.setParam(QStringLiteral("ADI"), name);
        return s.scalar().toInt();
    }
};

// Three fields are on the form: ADI with the default editor, ADET as an integer and NOTLAR as a
// memo. The policy is passed through unchanged.
RecordDialog::Setup setup(data::Dataset& ds, Policy policy) {
    return {QStringLiteral("TFrm_Deneme"),
            QStringLiteral("Deneme"),
            &ds,
            {{"Adı :", "ADI"},
             {"Adet :", "ADET", form::Editor::Integer},
             {"Notlar :", "NOTLAR", form::Editor::Memo}},
            policy,
            true};
}

} // namespace

class TestRecordDialog : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void transactionPolicy_data();
    void transactionPolicy();
    void viewOnlyChangesNothing();
    void enterMovesOnAndRecordInfoAsks();
    void pagesWithDisplayBoxesInLine();

  private:
    std::unique_ptr<fixture::TempDb> db_;
    std::unique_ptr<fixture::GuiDriver> gui_;
};

// Qt calls init and cleanup around each test function and each data row, so every case starts on
// an empty database with a new GUI driver.
void TestRecordDialog::init() {
    db_ = std::make_unique<fixture::TempDb>(QString::fromLatin1(kDdl));
    gui_ = std::make_unique<fixture::GuiDriver>();
}

void TestRecordDialog::cleanup() {
    // Resources are released in reverse order of creation: the GUI driver first, then the
    // database.
    gui_.reset();
    db_.reset();
}

// There are four cases. With CommitsOwn, Kaydet commits both rows and İptal rolls back both,
// including the opener's earlier one. With LeftToCaller, Kaydet only posts the entry and İptal
// drops only the begun row. In neither LeftToCaller case does another workstation see anything.
void TestRecordDialog::transactionPolicy_data() {
    QTest::addColumn<Policy>("policy");
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("entryKept");   // the typed entry, in the transaction
    QTest::addColumn<bool>("earlierKept"); // what the opener wrote before, in the transaction
    QTest::addColumn<bool>("committed");   // both seen by another workstation
    QTest::newRow("own, Kaydet") << Policy::CommitsOwn << "btnKaydet" << true << true << true;
    QTest::newRow("own, İptal") << Policy::CommitsOwn << "btnIptal" << false << false << false;
    QTest::newRow("caller, Kaydet") << Policy::LeftToCaller << "btnKaydet" << true << true << false;
    QTest::newRow("caller, İptal") << Policy::LeftToCaller << "btnIptal" << false << true << false;
}

void TestRecordDialog::transactionPolicy() {
    QFETCH(Policy, policy);
    QFETCH(QString, button);
    QFETCH(bool, entryKept);
    QFETCH(bool, earlierKept);
    QFETCH(bool, committed);
    Workstation w(db_->path());
    // The second workstation has its own connection and transaction, so it sees only what the
    // first one has committed.
    Workstation other(db_->path());
    w.ds.open();
    // The opener's earlier work in the same transaction (a card's posted row).
    w.ds.append();
    w.ds.setValue(QStringLiteral("ADI"), QStringLiteral("Önceki"));
    w.ds.post();
    w.ds.append(); // the row the window is opened on: begun, not written
    // The key is read while the row is only begun. Later, locate looks for it to tell whether the
    // dialog posted the row or discarded it.
    const int key = w.ds.value(QStringLiteral("ID")).toInt();

    RecordDialog dialog(setup(w.ds, policy));
    QCOMPARE(dialog.transactionPolicy(), policy);
    // modal::run blocks, so the typing and the click have to happen in this callback, which runs
    // once the dialog window appears.
    gui_->onNextWindow([&](QDialog* window) {
        gui_->type(window, "ADI", "Çağlar Işık");
        gui_->type(window, "ADET", "12");
        gui_->click(window, button);
    });
    const int result = modal::run(dialog);
    // Kaydet must end in Accepted and İptal in Rejected, whichever policy is used.
    QCOMPARE(result, int(button == "btnKaydet" ? QDialog::Accepted : QDialog::Rejected));
    QVERIFY(!w.ds.isEditing());

    QCOMPARE(w.rowsNamed("Çağlar Işık"), entryKept ? 1 : 0);
    QCOMPARE(w.rowsNamed("Önceki"), earlierKept ? 1 : 0);
    // The key is found only when the dialog posted the entry. After a rollback or a cancel it is
    // gone from the dataset as well as from the table.
    QCOMPARE(w.ds.locate(QStringLiteral("ID"), key), entryKept);
    if (entryKept)
        QCOMPARE(w.ds.value(QStringLiteral("ADET")).toInt(), 12);
    QCOMPARE(other.rowsNamed("Çağlar Işık"), committed ? 1 : 0);
    QCOMPARE(other.rowsNamed("Önceki"), committed ? 1 : 0);
    if (policy == Policy::LeftToCaller) {
        // Still the caller's to end: its rollback takes the saved entry with it.
        w.tr.rollbackRetaining();
        QCOMPARE(w.rowsNamed("Çağlar Işık"), 0);
        QCOMPARE(w.rowsNamed("Önceki"), 0);
    }
}

void TestRecordDialog::viewOnlyChangesNothing() {
    {
        // Zeytin is committed so that every later Workstation can see it; the destructor's
        // rollback then has nothing to undo.
        Workstation seed(db_->path());
        seed.ds.open();
        seed.ds.append();
        seed.ds.setValue(QStringLiteral("ADI"), QStringLiteral("Zeytin"));
        seed.ds.setValue(QStringLiteral("ADET"), 3);
        seed.ds.post();
        seed.tr.commitRetaining();
    }
    // Both policies are checked, because view-only mode has to hold whichever transaction rule is
    // set.
    for (Policy policy : {Policy::CommitsOwn, Policy::LeftToCaller}) {
        Workstation w(db_->path());
        w.ds.open();
        w.ds.append(); // the opener's uncommitted work, which closing a view must not undo
        w.ds.setValue(QStringLiteral("ADI"), QStringLiteral("Önceki"));
        w.ds.post();
        // This moves the dataset cursor to the committed record, so the dialog shows Zeytin rather
        // than the opener's new row.
        QVERIFY(w.ds.locate(QStringLiteral("ADI"), QStringLiteral("Zeytin")));
        RecordDialog dialog(setup(w.ds, policy));
        dialog.setViewOnly(true);
        QVERIFY(dialog.isViewOnly());
        bool disabled = false, typedIgnored = false, infoEnabled = false;
        gui_->onNextWindow([&](QDialog* window) {
            auto* name = gui_->find<QLineEdit>(window, "ADI");
            disabled = !name->isEnabled() && !gui_->find<QWidget>(window, "ADET")->isEnabled() &&
                       !gui_->find<QWidget>(window, "NOTLAR")->isEnabled() &&
                       !gui_->find<QPushButton>(window, "btnKaydet")->isEnabled();
            infoEnabled = gui_->find<QPushButton>(window, "btnKayitBilgisi")->isEnabled();
            // Keys are typed into a disabled editor, and save is then called directly. The text
            // must stay Zeytin and the dataset must stay in Browse.
            fixture::GuiDriver::typeKeys(name, "x");
            static_cast<RecordDialog*>(window)->save(); // even when called, a view writes nothing
            typedIgnored = name->text() == "Zeytin" && w.ds.state() == data::Dataset::State::Browse;
            gui_->click(window, "btnIptal");
        });
        QCOMPARE(modal::run(dialog), int(QDialog::Rejected));
        QVERIFY(disabled);
        QVERIFY(infoEnabled);
        QVERIFY(typedIgnored);
        QCOMPARE(w.ds.value(QStringLiteral("ADI")).toString(), QStringLiteral("Zeytin"));
        QCOMPARE(w.rowsNamed("Önceki"), 1); // no rollback behind the caller's back
        // This workstation is created only after the dialog has closed, so a commit made on
        // closing would show up here.
        Workstation other(db_->path());
        QCOMPARE(other.rowsNamed("Önceki"), 0); // nor a commit
    }
}

void TestRecordDialog::enterMovesOnAndRecordInfoAsks() {
    Workstation w(db_->path());
    w.ds.open();
    w.ds.append();
    RecordDialog dialog(setup(w.ds, Policy::LeftToCaller));
    QSignalSpy asked(&dialog, &RecordDialog::recordInfoRequested);
    QString focusAfterEnter;
    int askedWhileOpen = -1;
    gui_->onNextWindow([&](QDialog* window) {
        auto* name = gui_->find<QLineEdit>(window, "ADI");
        // The window is activated first because focus set in a window that is not active does not
        // register, and QTRY_VERIFY would wait for it in vain.
        QApplication::setActiveWindow(window);
        name->setFocus();
        QTRY_VERIFY(name->hasFocus());
        QTest::keyClick(name, Qt::Key_Return);
        // The wait result is ignored. The focused widget's name is compared after the dialog
        // returns, so a failure reports where focus actually went.
        const bool movedOn = QTest::qWaitFor([] {
            return QApplication::focusWidget() && QApplication::focusWidget()->objectName() == "ADET";
        });
        Q_UNUSED(movedOn) // compared below
        focusAfterEnter = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
        gui_->click(window, "btnKayitBilgisi");
        // The click emits recordInfoRequested straight away, so exactly one emission must be
        // counted before the window closes.
        askedWhileOpen = int(asked.count());
        gui_->click(window, "btnIptal");
    });
    modal::run(dialog);
    QCOMPARE(focusAfterEnter, QStringLiteral("ADET"));
    QCOMPARE(askedWhileOpen, 1);
    QVERIFY(!w.ds.isEditing()); // the begun row was dropped
    // The table is empty and the begun row was never posted, so nothing is left to fetch after
    // İptal.
    QCOMPARE(w.ds.fetchedCount(), 0);
}

// Fields on tabs; read-only boxes the window fills are passed by Enter; captions at the same place on
// two lines line up, whatever their length.
void TestRecordDialog::pagesWithDisplayBoxesInLine() {
    Workstation w(db_->path());
    w.ds.open();
    w.ds.append();
    using form::Editor;
    RecordDialog::Setup s = setup(w.ds, Policy::LeftToCaller);
    // The flat field list is cleared, so the editors come only from the pages.
    s.fields = {};
    // UZUN and KISA are display boxes set on the same line as the field before them. Their
    // captions differ in length, and their boxes must still start at the same x. The second page's
    // third entry is expected to appear as a label reading "Bir not.".
    s.pages = {
        {"Bir",
         {{"Adı :", "ADI"},
          {.caption = "Çok Uzun Başlık :", .field = "UZUN", .editor = Editor::Display, .sameLine = true},
          {"Adet :", "ADET", Editor::Integer},
          {.caption = "Kısa :", .field = "KISA", .editor = Editor::Display, .sameLine = true}}},
        {"İki", {{"Notlar :", "NOTLAR", Editor::Memo}}, {"Bir not."}}};
    RecordDialog dialog(s);
    QCOMPARE(dialog.pages()->count(), 2);
    QCOMPARE(dialog.pages()->tabText(1), QStringLiteral("İki"));
    QVERIFY(dialog.editor("NOTLAR"));
    // The two coordinates start out different, so the check fails if the callback never runs.
    int longX = -1, shortX = -2;
    QString focusAfterEnter, note;
    gui_->onNextWindow([&](QDialog* window) {
        longX = dialog.editor("UZUN")->mapTo(window, QPoint()).x();
        shortX = dialog.editor("KISA")->mapTo(window, QPoint()).x();
        for (QLabel* label : window->findChildren<QLabel*>())
            if (label->text() == "Bir not.")
                note = label->text();
        QApplication::setActiveWindow(window);
        dialog.editor("ADI")->setFocus();
        QTRY_VERIFY(dialog.editor("ADI")->hasFocus());
        // Enter from ADI has to skip the read-only UZUN box and land on ADET.
        QTest::keyClick(dialog.editor("ADI"), Qt::Key_Return);
        (void)QTest::qWaitFor([] { // compared below
            return QApplication::focusWidget() && QApplication::focusWidget()->objectName() == "ADET";
        });
        focusAfterEnter = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
        gui_->click(window, "btnIptal");
    });
    modal::run(dialog);
    QCOMPARE(longX, shortX);
    QCOMPARE(focusAfterEnter, QStringLiteral("ADET"));
    QCOMPARE(note, QStringLiteral("Bir not."));
}

// QTEST_MAIN supplies the application object and runs the slots. The moc include is needed because
// Q_OBJECT is declared in this .cpp file.
QTEST_MAIN(TestRecordDialog)
#include "tst_record_dialog.moc"
