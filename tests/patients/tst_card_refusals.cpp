// What the patient card refuses where it is typed, and says so in Turkish naming the field: a date
// that is no date (the masked "Kayıt Tarihi" and the calendar dates alike) and a character the
// Turkish code page cannot hold. What was typed stays for correction; nothing reaches the database.
#include "app/application.h"
#include "data/clinic_module.h"
#include "fb/statement.h"
#include "fixture/card_run.h"
#include "fixture/data_folder_fixture.h"
#include "fixture/gui_driver.h"
#include "patients/hasta_karti.h"
#include "patients/patient_records.h"
#include "session/session.h"
#include "widgets/modal.h"
#include <QDateEdit>
#include <QLineEdit>
#include <QtTest>

using fixture::GuiDriver;

class TestCardRefusals : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void cleanup();
    void impossibleDateRefusedOnSave_data();
    void impossibleDateRefusedOnSave();
    void characterOutsideTheCodePage();

  private:
    QString committed(const QString& column);
    std::unique_ptr<fixture::DataFolder> folder_;
    std::unique_ptr<fixture::SignedIn> session_;
    std::unique_ptr<GuiDriver> gui_;
};

void TestCardRefusals::initTestCase() {
    folder_ = std::make_unique<fixture::DataFolder>();
    folder_->exec({"INSERT INTO HASTA (ID, HASTA_ADI, KAYIT_TARIHI, DOGUM_TARIHI) "
                   "VALUES (1, 'Boncuk', '2020-01-15', '2019-05-10')"});
}

void TestCardRefusals::init() {
    gui_ = std::make_unique<GuiDriver>();
    session_ = std::make_unique<fixture::SignedIn>(*folder_);
    QVERIFY(patients::editPatient(session_->clinic(), 1));
}

void TestCardRefusals::cleanup() {
    session_.reset();
    gui_.reset();
    session::PatientCardMode.clear();
}

QString TestCardRefusals::committed(const QString& column) {
    fb::Statement s(session_->clinic().Tr_Liste,
                    QStringLiteral("select cast(%1 as varchar(20)) from HASTA where ID = 1").arg(column));
    return s.scalar().toString();
}

void TestCardRefusals::impossibleDateRefusedOnSave_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("stored");
    QTest::newRow("masked Kayıt Tarihi") << "KAYIT_TARIHI"
                                         << "Kayıt Tarihi"
                                         << "2020-01-15";
    QTest::newRow("calendar Doğum Tarihi") << "DOGUM_TARIHI"
                                           << "Doğum Tarihi /Yeri"
                                           << "2019-05-10";
}

// 31.02.2026 typed over the stored date: leaving it with Enter, and "Kaydet", are refused with a
// word naming the field, the card stays open with the text as typed, and the stored date is
// untouched; corrected, it saves.
void TestCardRefusals::impossibleDateRefusedOnSave() {
    QFETCH(QString, field);
    QFETCH(QString, caption);
    QFETCH(QString, stored);
    bool stayed = false;
    QString shownText;
    fixture::runCard(*gui_, [&](QDialog* card) {
        card->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(card));
        QWidget* editor = GuiDriver::find<QWidget>(card, field);
        auto* edit = qobject_cast<QDateEdit*>(editor)
                         ? editor->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly)
                         : static_cast<QLineEdit*>(editor);
        editor->setFocus();
        edit->setCursorPosition(0);
        QTest::keyClicks(editor, "31022026");
        QTest::keyClick(editor, Qt::Key_Return); // Enter moves on as Tab does, and is told
        QTRY_COMPARE(gui_->shown().size(), 1);
        QTRY_VERIFY(editor->hasFocus());
        QCOMPARE(edit->text(), QStringLiteral("31.02.2026"));
        GuiDriver::click(card, "btnKaydet");
        stayed = card->isVisible();
        QCOMPARE(edit->text(), QStringLiteral("31.02.2026"));
        QCOMPARE(gui_->shown().size(), 2);
        for (const auto& shown : gui_->shown())
            QCOMPARE(shown.title, QStringLiteral("Bilgi"));
        QCOMPARE(gui_->shown()[1].text, gui_->shown()[0].text);
        shownText = gui_->shown()[1].text;
        QCOMPARE(committed(field), stored);

        editor->setFocus();
        edit->setCursorPosition(0);
        QTest::keyClicks(editor, "28");
        GuiDriver::click(card, "btnKaydet");
    });
    QVERIFY(stayed);
    QVERIFY2(
        shownText.startsWith(QStringLiteral("\"%1\" alanındaki 31.02.2026 diye bir tarih yok.").arg(caption)),
        qPrintable(shownText));
    QCOMPARE(gui_->shown().size(), 2);
    QCOMPARE(committed(field), QStringLiteral("2026-02-28"));
    folder_->exec({QStringLiteral("UPDATE HASTA SET %1 = '%2' WHERE ID = 1").arg(field, stored)});
}

// A character outside the code page, typed or pasted: refused at once with the character and the
// field named; the field goes back to what it held, so "Kaydet" stores the name as it was.
void TestCardRefusals::characterOutsideTheCodePage() {
    fixture::runCard(*gui_, [&](QDialog* card) {
        auto* name = GuiDriver::find<QLineEdit>(card, "HASTA_ADI");
        name->setFocus();
        name->end(false);
        GuiDriver::typeKeys(name, QStringLiteral(" Ω"));
        QCOMPARE(gui_->shown().size(), 1);
        QCOMPARE(gui_->shown()[0].title, QStringLiteral("Bilgi"));
        QCOMPARE(gui_->shown()[0].text.section('\n', 0, 0),
                 QStringLiteral("\"Hasta Adı\" alanına yazılan \"Ω\" karakteri Türkçe kod sayfasında yok, bu "
                                "yüzden saklanamaz."));
        QCOMPARE(name->text(), QStringLiteral("Boncuk "));
        GuiDriver::typeKeys(name, QStringLiteral("Şirin"));
        GuiDriver::click(card, "btnKaydet");
    });
    QCOMPARE(gui_->shown().size(), 1);
    QCOMPARE(committed("HASTA_ADI"), QStringLiteral("Boncuk Şirin"));
}

int main(int argc, char** argv) {
    Application app(argc, argv);
    TestCardRefusals test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_card_refusals.moc"
