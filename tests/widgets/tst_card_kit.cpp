/*
 * Exercises the data-bound card editors and the form builder against the patient dataset of a
 * throwaway data folder. initTestCase writes fixed rows once. Before each test, init signs in
 * afresh and turns on the testing hooks for message boxes, file dialogs and the desktop, so a test
 * can queue answers and read back what was shown, asked for or opened. cleanup cancels and rolls
 * back whatever a test left unposted or uncommitted, so tests that commit put their rows back by
 * hand. The helpers at the top reopen the dataset on one patient, read committed values through a
 * second transaction, and build or compare test pictures.
 */
#include "data/clinic_module.h"
#include "fb/statement.h"
#include "fixture/data_folder_fixture.h"
#include "widgets/bound_editors.h"
#include "widgets/check_edit.h"
#include "widgets/choice_edit.h"
#include "widgets/desktop.h"
#include "widgets/file_dialog.h"
#include "widgets/form_builder.h"
#include "widgets/link_edit.h"
#include "widgets/masked_date_edit.h"
#include "widgets/message_box.h"
#include "widgets/picture_edit.h"
#include "widgets/property_list.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QComboBox>
#include <QGridLayout>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The card's dataset holds one patient at a time.
bool showPatient(data::Dataset& ds, int id) {
    // Closed first so the query runs again with the new KART_ID on open; returns false when no row
    // has that id.
    ds.close();
    ds.setParam("KART_ID", id);
    ds.open();
    return !ds.isEmpty();
}

using State = data::Dataset::State;

// The stored bytes of a patient's column as another transaction sees them once committed.
QVariant committed(TFrm_DataModule& m, int id, const QString& column) {
    // The column name and the id are pasted into the SQL text, so column must be a plain column
    // name.
    fb::Statement read(m.Tr_Liste, QStringLiteral("select %1 from HASTA where ID = %2").arg(column).arg(id));
    read.execute();
    // No matching row also gives a null QVariant, which callers cannot tell apart from a NULL
    // column.
    const QVariant v = read.fetch() ? read.value(0) : QVariant();
    read.closeCursor();
    return v;
}

bool isJpeg(const QByteArray& bytes) {
    // Looks only at the leading bytes of the blob; the picture itself is checked separately
    // through decode().
    return bytes.startsWith("\xFF\xD8\xFF");
}

QImage decode(const QByteArray& bytes) {
    return QImage::fromData(bytes);
}

// Left half red, right half blue, with a transparent square in the blue half's middle.
QImage marked(QSize size) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    QPainter p(&image);
    p.fillRect(0, 0, size.width() / 2, size.height(), Qt::red);
    // Source mode replaces pixels instead of blending them, so the transparent fill really clears
    // the square; blending transparency onto blue would leave it blue.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    // For a 300x200 image the square spans x 215 to 234 and y 90 to 109, centred at three quarters
    // of the width and half the height.
    p.fillRect(size.width() * 3 / 4 - 10, size.height() / 2 - 10, 20, 20, Qt::transparent);
    return image;
}

// Colours survive JPEG only roughly.
bool near(QColor seen, QColor wanted) {
    // Red, green and blue must each differ by less than 40; alpha is not compared.
    return qAbs(seen.red() - wanted.red()) < 40 && qAbs(seen.green() - wanted.green()) < 40 &&
           qAbs(seen.blue() - wanted.blue()) < 40;
}

QAction* action(bound::PictureEdit& edit, const char* name) {
    // Actions are found by objectName, not by caption; the result is nullptr when no action has
    // that name.
    return edit.menu()->findChild<QAction*>(QString::fromLatin1(name));
}

} // namespace

// Each private slot is a QtTest case; QtTest calls init and cleanup around every case and, for
// cases with a _data function, around every data row.
class TestCardKit : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void cleanup();

    void pictureRoundTrip();
    void pictureRefusesWhatIsNotAPicture_data();
    void pictureRefusesWhatIsNotAPicture();
    void pictureScaledDownWhenLarge_data();
    void pictureScaledDownWhenLarge();
    void pictureMenuCutPasteDelete();

    void checkLeavesNullUntilTouched();
    void choiceStoresWordAndDeleteEmpties();

    void linkUrl_data();
    void linkUrl();
    void linkClickOpensAndDeleteEmpties();

    void maskedDateParse_data();
    void maskedDateParse();
    void maskedDateTypedAndEmptied();
    void calendarDateTypedInPlace();

    void propertyListFollowsTheRow();
    void propertyListEditableRows();

    void formBuilderMakesTheNewKinds();

    void lookupDeleteEmptiesWhatMayBeEmpty();
    void dayCountBoundedByItsDate_data();
    void dayCountBoundedByItsDate();

  private:
    // Created once in initTestCase and kept for the whole run; its rows are the starting point of
    // every test.
    std::unique_ptr<fixture::DataFolder> folder_;
    // Replaced in every init and dropped in every cleanup, so each test works through a new
    // signed-in session.
    std::unique_ptr<fixture::SignedIn> session_;
    // Holds the picture files the tests write; it lives as long as the test object, so file names
    // such as iyi.png are written again by later cases.
    QTemporaryDir files_;
    // Usable only between init and cleanup, while session_ is set.
    TFrm_DataModule& clinic() { return session_->clinic(); }
};

void TestCardKit::initTestCase() {
    // Stored pictures are JPEG, so without a JPEG image reader every picture test would fail for a
    // reason unrelated to the editors.
    QVERIFY(QImageReader::supportedImageFormats().contains("jpeg"));
    folder_ = std::make_unique<fixture::DataFolder>();
    // Row 1 has a gender from the choice list and an e-mail, row 2 a gender outside the list, row
    // 3 almost nothing, so each test picks the row whose state it needs. The generator is moved to
    // 100 so ids drawn for inserted rows stay clear of these. TUR rows 1 and 3 feed the lookup
    // test.
    folder_->exec({
        "INSERT INTO HASTA (ID, HASTA_ADI, CINSIYET, HS_EMAIL) VALUES (1, 'Pamuk', 'DİŞİ', 'ali@ornek.com')",
        "INSERT INTO HASTA (ID, HASTA_ADI, CINSIYET) VALUES (2, 'Karabaş', 'KISIR')",
        "INSERT INTO HASTA (ID, HASTA_ADI) VALUES (3, 'Boncuk')",
        // Rows 4 and 5 are only read: their stamps stay as written here.
        "INSERT INTO HASTA (ID, HASTA_ADI, EKLEYEN, EKLEME_TARIH) VALUES "
        "(4, 'Tarçın', 'Ali Veli', '2024-03-05 14:07:09')",
        "INSERT INTO HASTA (ID, HASTA_ADI, EKLEYEN, EKLEME_TARIH, DUZENLEYEN, DUZENLEME_TARIH) "
        "VALUES (5, 'Zeytin', 'Veli Can', '2023-01-02 09:00:00', 'Ayşe Yılmaz', '2024-01-10 10:30:00')",
        "SET GENERATOR GEN_HASTA_ID TO 100",
        "INSERT INTO TUR (ID, TUR) VALUES (1, 'Kedi')",
        "INSERT INTO TUR (ID, TUR) VALUES (3, 'Kuş')",
    });
}

void TestCardKit::init() {
    // Built from the shared folder; Tbl_Hasta_Karti is opened below only after this, since
    // clinic() goes through the session.
    session_ = std::make_unique<fixture::SignedIn>(*folder_);
    // With the hooks on, tests set the next file a dialog answers with and read back messages,
    // dialog requests and opened links.
    msg::testing::setEnabled(true);
    filedlg::testing::setEnabled(true);
    desktop::testing::setEnabled(true);
    clinic().Tbl_Hasta_Karti.open();
}

void TestCardKit::cleanup() {
    // Nothing a test wrote is kept: each starts from the rows above.
    clinic().Tbl_Hasta_Karti.cancelUpdates();
    // Undoes only what was not committed; tests that call commitRetaining restore their rows with
    // folder_->exec.
    clinic().Tr_Kayit.rollbackRetaining();
    session_.reset();
    // Clears the recorded messages, dialog requests and links, so every count in the next test
    // starts from zero.
    msg::testing::reset();
    filedlg::testing::reset();
    desktop::testing::reset();
}

void TestCardKit::pictureRoundTrip() {
    auto& ds = clinic().Tbl_Hasta_Karti;
    QVERIFY(showPatient(ds, 1));
    const QString png = files_.filePath("pamuk.png");
    // 300x200 is under the 1600 limit seen in pictureScaledDownWhenLarge, so the stored picture
    // must keep exactly this size.
    QVERIFY(marked({300, 200}).save(png, "PNG"));

    bound::PictureEdit edit(ds, "RESIM", "Hasta Resmi Sağ Tıklayınız");
    QVERIFY(edit.image().isNull());
    QCOMPARE(edit.emptyText(), QStringLiteral("Hasta Resmi Sağ Tıklayınız"));
    // The file-dialog hook answers the next open request with this path.
    filedlg::testing::setNextOpenFile(png);
    action(edit, "load")->trigger();
    QVERIFY(msg::testing::shown().isEmpty());
    // asked() records each dialog request; the first one's filter must offer PNG files.
    QVERIFY(filedlg::testing::asked().constFirst().filter.contains("*.png"));
    // Loading puts the row into edit but does not post it.
    QCOMPARE(ds.state(), State::Edit);
    ds.post();
    clinic().Tr_Kayit.commitRetaining();

    // Read through the second transaction after the commit, so these are the bytes in the
    // database, not the dataset's copy.
    const QByteArray stored = committed(clinic(), 1, "RESIM").toByteArray();
    // The PNG was re-encoded on load: whatever the source format, the column holds JPEG.
    QVERIFY(isJpeg(stored));
    const QImage back = decode(stored);
    QCOMPARE(back.size(), QSize(300, 200));
    // (40, 100) lies in the red left half, (260, 20) in the blue right half above the square, and
    // (225, 100) at the square's centre.
    QVERIFY(near(back.pixelColor(40, 100), Qt::red));
    QVERIFY(near(back.pixelColor(260, 20), Qt::blue));
    QVERIFY(near(back.pixelColor(225, 100), Qt::white)); // transparency is not black

    // Shown again by an editor reading the row afresh.
    ds.close();
    ds.open();
    QVERIFY(showPatient(ds, 1));
    bound::PictureEdit again(ds, "RESIM");
    QCOMPARE(again.image().size(), QSize(300, 200));
    QVERIFY(near(again.image().pixelColor(40, 100), Qt::red));
    // Only displaying a stored picture leaves the row in Browse.
    QCOMPARE(ds.state(), State::Browse);

    // Saved to a file as the very bytes stored.
    const QString out = files_.filePath("out.jpg");
    filedlg::testing::setNextSaveFile(out);
    // The save action writes the column's bytes as they are, so the file equals stored byte for
    // byte rather than being a fresh encoding.
    action(again, "save")->trigger();
    QFile file(out);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), stored);

    // Leave the committed picture out of the other tests.
    folder_->exec({"UPDATE HASTA SET RESIM = NULL WHERE ID = 1"});
}

void TestCardKit::pictureRefusesWhatIsNotAPicture_data() {
    // Each row gives a file name, its content and a phrase the warning must contain; the file name
    // must appear in the warning too.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    QTest::newRow("text file") << "notlar.txt" << QByteArray("Aşı takvimi\n") << "bir resim değil";
    QTest::newRow("text named .jpg") << "sahte.jpg" << QByteArray("bu bir resim değil") << "bir resim değil";
    QByteArray cut;
    QBuffer buffer(&cut);
    buffer.open(QIODevice::WriteOnly);
    marked({400, 400}).save(&buffer, "PNG");
    cut.truncate(60); // a real header, no picture behind it
    QTest::newRow("broken png") << "kirik.png" << cut << "Resim okunamadı";
    QByteArray photo;
    QBuffer out(&photo);
    out.open(QIODevice::WriteOnly);
    // A real JPEG of the marked picture, cut short or scrambled in the rows below.
    marked({400, 400}).save(&out, "JPEG");
    // Cut short, the decoder greys out the missing half without failing.
    QTest::newRow("truncated jpeg") << "yarim.jpg" << photo.left(photo.size() / 2) << "Resim dosyası bozuk";
    QByteArray scrambled = photo;
    // Overwrites 64 bytes starting one third into the file with a pattern computed from the index,
    // leaving the beginning of the file as it was.
    for (qsizetype i = photo.size() / 3; i < photo.size() / 3 + 64; ++i)
        scrambled[i] = char(i * 37 % 251);
    QTest::newRow("corrupt jpeg") << "bozuk.jpg" << scrambled << "Resim dosyası bozuk";
}

void TestCardKit::pictureRefusesWhatIsNotAPicture() {
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    auto& ds = clinic().Tbl_Hasta_Karti;
    QVERIFY(showPatient(ds, 2));
    bound::PictureEdit edit(ds, "RESIM");
    const QString good = files_.filePath("iyi.png");
    // A good 50x40 picture is loaded and posted first, so the test can see that a refused file
    // changes neither the stored bytes nor the shown image.
    QVERIFY(marked({50, 40}).save(good));
    filedlg::testing::setNextOpenFile(good);
    edit.loadFromFile();
    // Posted so the row is back in Browse before the bad file is offered.
    ds.post();
    const QByteArray before = ds.value("RESIM").toByteArray();
    QVERIFY(isJpeg(before));

    const QString path = files_.filePath(name);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    filedlg::testing::setNextOpenFile(path);
    action(edit, "load")->trigger();

    const auto shown = msg::testing::shown();
    // Exactly one warning: the refusal is reported once and nothing else is shown.
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].title, QStringLiteral("Uyarı"));
    QVERIFY2(shown[0].text.contains(message) && shown[0].text.contains(name), qPrintable(shown[0].text));
    QCOMPARE(ds.state(), State::Browse); // not even put into edit
    QCOMPARE(ds.value("RESIM").toByteArray(), before);
    // The editor keeps showing the earlier picture instead of clearing.
    QCOMPARE(edit.image().size(), QSize(50, 40));
}

void TestCardKit::pictureScaledDownWhenLarge_data() {
    // stored is the size expected in the column: the longer side is capped at 1600 and the other
    // side scaled by the same factor. 4000x3000 is divided by 2.5 to 1600x1200, 1000x5000 by 3.125
    // to 320x1600, and 1600x900 is already at the limit and kept.
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QSize>("stored");
    QTest::newRow("wide png") << QSize(4000, 3000) << QByteArray("PNG") << QSize(1600, 1200);
    QTest::newRow("tall jpeg") << QSize(1000, 5000) << QByteArray("JPEG") << QSize(320, 1600);
    QTest::newRow("bmp at the limit") << QSize(1600, 900) << QByteArray("BMP") << QSize(1600, 900);
}

void TestCardKit::pictureScaledDownWhenLarge() {
    QFETCH(QSize, size);
    QFETCH(QByteArray, format);
    QFETCH(QSize, stored);
    auto& ds = clinic().Tbl_Hasta_Karti;
    QVERIFY(showPatient(ds, 3));
    // The extension follows the format, giving buyuk.png, buyuk.jpeg and buyuk.bmp.
    const QString path = files_.filePath(QStringLiteral("buyuk.") + QString::fromLatin1(format).toLower());
    QVERIFY(marked(size).save(path, format.constData()));
    bound::PictureEdit edit(ds, "RESIM");
    filedlg::testing::setNextOpenFile(path);
    edit.loadFromFile();
    QVERIFY(msg::testing::shown().isEmpty());
    const QByteArray bytes = ds.value("RESIM").toByteArray();
    QVERIFY(isJpeg(bytes));
    const QImage image = decode(bytes);
    QCOMPARE(image.size(), stored);
    // Sampled at fractions of the stored size so the same points fall in the red and blue halves
    // at any scale; the point at seven eighths of the width and one eighth of the height stays
    // clear of the transparent square.
    QVERIFY(near(image.pixelColor(stored.width() / 4, stored.height() / 3), Qt::red));
    QVERIFY(near(image.pixelColor(stored.width() * 7 / 8, stored.height() / 8), Qt::blue));
}

void TestCardKit::pictureMenuCutPasteDelete() {
    auto& ds = clinic().Tbl_Hasta_Karti;
    QVERIFY(showPatient(ds, 3));
    bound::PictureEdit edit(ds, "RESIM");
    edit.resize(200, 150);
    // A pasted picture, of whatever kind, is stored as JPEG.
    QApplication::clipboard()->setImage(marked({120, 80}));
    // Paste takes the clipboard image and writes it into the column.
    action(edit, "paste")->trigger();
    QVERIFY(isJpeg(ds.value("RESIM").toByteArray()));
    QCOMPARE(edit.image().size(), QSize(120, 80));

    // Cut empties the column and the editor and puts the picture on the clipboard at its full
    // size.
    action(edit, "cut")->trigger();
    QVERIFY(ds.value("RESIM").isNull());
    QVERIFY(edit.image().isNull());
    QCOMPARE(QApplication::clipboard()->image().size(), QSize(120, 80));

    // Pasted back so the Delete key has something to remove.
    action(edit, "paste")->trigger();
    QCOMPARE(edit.image().size(), QSize(120, 80));
    // The Delete key alone empties the column, and posting keeps it null.
    QTest::keyClick(&edit, Qt::Key_Delete);
    QVERIFY(ds.value("RESIM").isNull());
    ds.post();
    QVERIFY(ds.value("RESIM").isNull());

    QStringList captions;
    // Separators are skipped so only the captions and their order are compared.
    for (QAction* a : edit.menu()->actions())
        if (!a->isSeparator())
            captions << a->text();
    QCOMPARE(captions,
             QStringList({"Kes", "Kopyala", "Yapıştır", "Sil", "Dosyadan Yükle...", "Dosyaya Kaydet..."}));
}

void TestCardKit::checkLeavesNullUntilTouched() {
    auto& ds = clinic().Tbl_Hasta_Karti;
    // box is two-state; partial passes true last, which makes it show a null column as
    // undetermined. Both are bound to the same column, so a click on one shows in the other.
    bound::CheckEdit box(ds, "SATILACAK_VERILECEK", "Satılmak/Verilmek İsteniyor");
    bound::CheckEdit partial(ds, "SATILACAK_VERILECEK", QString(), nullptr, true);
    // A new row starts with the column null; its id is read back to find and delete the row at the
    // end.
    ds.insert();
    const int id = ds.value("ID").toInt();
    ds.setValue("HASTA_ADI", "Yeni");
    QCOMPARE(box.checkState(), Qt::Unchecked);
    QCOMPARE(partial.checkState(), Qt::PartiallyChecked);
    ds.post();
    QVERIFY(ds.value("SATILACAK_VERILECEK").isNull()); // never touched: null, not "False"

    // The first click after the post puts the row into edit and writes the word True, not a
    // boolean.
    box.click();
    QCOMPARE(ds.state(), State::Edit);
    QCOMPARE(ds.value("SATILACAK_VERILECEK").toString(), QStringLiteral("True"));
    QCOMPARE(partial.checkState(), Qt::Checked);
    box.click();
    QCOMPARE(ds.value("SATILACAK_VERILECEK").toString(), QStringLiteral("False"));
    QCOMPARE(partial.checkState(), Qt::Unchecked);
    ds.post();
    // Committed and read back to show that the word False reaches the database as text.
    clinic().Tr_Kayit.commitRetaining();
    QCOMPARE(committed(clinic(), id, "SATILACAK_VERILECEK").toString(), QStringLiteral("False"));

    // From undetermined a click ticks, and the box never goes back to undetermined.
    QVERIFY(showPatient(ds, 3));
    QCOMPARE(partial.checkState(), Qt::PartiallyChecked);
    // Row 3 has the column null, so one click stores True.
    partial.click();
    QCOMPARE(ds.value("SATILACAK_VERILECEK").toString(), QStringLiteral("True"));
    // Two more clicks pass through False and land on True again.
    partial.click();
    partial.click();
    QCOMPARE(partial.checkState(), Qt::Checked);
    // Cancel restores the null, and the tri-state box shows undetermined again.
    ds.cancel();
    QCOMPARE(partial.checkState(), Qt::PartiallyChecked);
    // The inserted row was committed, so the rollback in cleanup cannot remove it.
    folder_->exec({QStringLiteral("DELETE FROM HASTA WHERE ID = %1").arg(id)});
}

void TestCardKit::choiceStoresWordAndDeleteEmpties() {
    auto& ds = clinic().Tbl_Hasta_Karti;
    const QStringList words{"ERKEK", "DİŞİ", "KISIRLAŞTIRILMIŞ ERKEK", "KISIRLAŞTIRILMIŞ DİŞİ"};
    // The column holds the text of the chosen entry, not its index.
    bound::ChoiceEdit choice(ds, "CINSIYET", words);
    QVERIFY(showPatient(ds, 1));
    QCOMPARE(choice.currentText(), QStringLiteral("DİŞİ"));
    QCOMPARE(ds.state(), State::Browse); // showing writes nothing

    // A word outside the list stays visible rather than looking empty.
    QVERIFY(showPatient(ds, 2));
    // KISIR matches no entry, so nothing is selected and the placeholder carries the stored word.
    QCOMPARE(choice.currentIndex(), -1);
    QCOMPARE(choice.placeholderText(), QStringLiteral("KISIR"));

    // Down from no selection picks the first entry, which writes ERKEK and puts the row into edit.
    QTest::keyClick(&choice, Qt::Key_Down);
    QCOMPARE(ds.state(), State::Edit);
    QCOMPARE(ds.value("CINSIYET").toString(), QStringLiteral("ERKEK"));
    // Emitting activated directly stands for a user picking the fourth word.
    choice.activated(3);
    QCOMPARE(ds.value("CINSIYET").toString(), QStringLiteral("KISIRLAŞTIRILMIŞ DİŞİ"));
    ds.post();
    clinic().Tr_Kayit.commitRetaining();
    QCOMPARE(committed(clinic(), 2, "CINSIYET").toString(), QStringLiteral("KISIRLAŞTIRILMIŞ DİŞİ"));

    // Delete sets the column to null and clears the placeholder as well.
    QTest::keyClick(&choice, Qt::Key_Delete);
    QVERIFY(ds.value("CINSIYET").isNull());
    QCOMPARE(choice.currentIndex(), -1);
    QVERIFY(choice.placeholderText().isEmpty());
    ds.post();
    clinic().Tr_Kayit.commitRetaining();
    QVERIFY(committed(clinic(), 2, "CINSIYET").isNull());
    // Row 2's original word is put back, since the change was committed.
    folder_->exec({"UPDATE HASTA SET CINSIYET = 'KISIR' WHERE ID = 2"});
}

void TestCardKit::linkUrl_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("url"); // "" = nothing opened
    QTest::newRow("address") << "ali@ornek.com"
                             << "mailto:ali@ornek.com";
    QTest::newRow("address with blanks") << "  veli@klinik.com.tr "
                                         << "mailto:veli@klinik.com.tr";
    QTest::newRow("mailto kept") << "mailto:ali@ornek.com"
                                 << "mailto:ali@ornek.com";
    QTest::newRow("bare host") << "www.ornek.com.tr"
                               << "http://www.ornek.com.tr";
    QTest::newRow("https kept") << "https://ornek.com/yol?a=1"
                                << "https://ornek.com/yol?a=1";
    QTest::newRow("HTTP in capitals") << "HTTP://ORNEK.COM"
                                      << "http://ornek.com";
    QTest::newRow("local file refused") << "file:///etc/passwd"
                                        << "";
    QTest::newRow("share refused") << "smb://sunucu/paylasim"
                                   << "";
    QTest::newRow("empty") << "   "
                           << "";
}

void TestCardKit::linkUrl() {
    QFETCH(QString, text);
    QFETCH(QString, url);
    const QUrl link = desktop::linkUrl(text);
    // An invalid QUrl is compared as an empty string, matching the rows that open nothing.
    QCOMPARE(link.isValid() ? link.toString() : QString(), url);
    // desktop::open reports whether it opened anything, and it must refuse an invalid link.
    QCOMPARE(desktop::open(link), !url.isEmpty());
    // cleanup resets the desktop hook after each data row, so at most one link is recorded here.
    QCOMPARE(desktop::testing::opened().size(), url.isEmpty() ? 0 : 1);
}

void TestCardKit::linkClickOpensAndDeleteEmpties() {
    auto& ds = clinic().Tbl_Hasta_Karti;
    QWidget window;
    // Parented to a window that is shown and exposed so mouse clicks reach a visible widget.
    auto* edit = new bound::LinkEdit(ds, "HS_EMAIL", &window);
    edit->resize(200, 24);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(showPatient(ds, 1));
    QCOMPARE(edit->text(), QStringLiteral("ali@ornek.com"));
    QVERIFY(edit->font().underline());

    // A click opens the link without putting the row into edit.
    QTest::mouseClick(edit, Qt::LeftButton);
    QCOMPARE(desktop::testing::opened(), QList<QUrl>{QUrl("mailto:ali@ornek.com")});
    QCOMPARE(ds.state(), State::Browse);

    // Typing changes it; a web address opens in the browser.
    edit->selectAll();
    QTest::keyClicks(edit, "www.ornek.com");
    QCOMPARE(ds.value("HS_EMAIL").toString(), QStringLiteral("www.ornek.com"));
    QTest::mouseClick(edit, Qt::LeftButton);
    QCOMPARE(desktop::testing::opened().last(), QUrl("http://www.ornek.com"));

    // Delete empties the column to null, not to an empty string.
    QTest::keyClick(edit, Qt::Key_Delete);
    QVERIFY(ds.value("HS_EMAIL").isNull());
    QVERIFY(edit->text().isEmpty());
    QTest::mouseClick(edit, Qt::LeftButton);
    QCOMPARE(desktop::testing::opened().size(), 2); // an empty link opens nothing
}

void TestCardKit::maskedDateParse_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    // valid is what parse must report through ok; an invalid date means the result must be a null
    // QVariant.
    QTest::addColumn<QDate>("date");
    QTest::newRow("whole") << "05.03.2024" << true << QDate(2024, 3, 5);
    QTest::newRow("leap day") << "29.02.2024" << true << QDate(2024, 2, 29);
    // An untouched mask, and the bare separators text() returns for it, both count as valid and
    // empty.
    QTest::newRow("blank mask") << "__.__.____" << true << QDate();
    QTest::newRow("as text() gives it") << ".." << true << QDate();
    QTest::newRow("half typed") << "05.03.2_" << false << QDate();
    QTest::newRow("no such day") << "31.02.2024" << false << QDate();
    QTest::newRow("month 13") << "01.13.2024" << false << QDate();
}

void TestCardKit::maskedDateParse() {
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(QDate, date);
    // ok starts opposite to the expected answer, so the check fails unless parse writes it.
    bool ok = !valid;
    const QVariant v = bound::MaskedDateEdit::parse(text, &ok);
    QCOMPARE(ok, valid);
    QCOMPARE(v.toDate(), date);
    // An empty field must give a null QVariant, not a QVariant holding an invalid QDate.
    QCOMPARE(v.isNull(), !date.isValid());
}

void TestCardKit::maskedDateTypedAndEmptied() {
    auto& ds = clinic().Tbl_Hasta_Karti;
    QWidget window;
    auto* label = new QLabel("Kayıt Tarihi :", &window);
    auto* edit = new bound::MaskedDateEdit(ds, "KAYIT_TARIHI", &window);
    edit->move(100, 0);
    // The buddy label names the field in messages with its trailing " :" dropped, giving the
    // quoted "Kayıt Tarihi" checked below.
    label->setBuddy(edit);
    auto* other = new QLineEdit(&window);
    other->move(0, 40);
    window.show();
    // Waits for an active window so setFocus, Tab and hasFocus() act as they would for a user.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QVERIFY(showPatient(ds, 3));
    // Row 3 has no date, so the blank mask shows, and showing it writes nothing.
    QCOMPARE(edit->displayText(), QStringLiteral("__.__.____"));
    QCOMPARE(ds.state(), State::Browse);

    edit->setFocus();
    // home(false) moves the cursor to the start without selecting.
    edit->home(false);
    // Eight digits fill the mask with the separators skipped, and the complete date is written at
    // once.
    QTest::keyClicks(edit, "05032024");
    QCOMPARE(edit->text(), QStringLiteral("05.03.2024"));
    QCOMPARE(ds.value("KAYIT_TARIHI").toDate(), QDate(2024, 3, 5));
    ds.post();
    clinic().Tr_Kayit.commitRetaining();
    QCOMPARE(committed(clinic(), 3, "KAYIT_TARIHI").toDate(), QDate(2024, 3, 5));

    // Typing over it passes through 31.03.2024 and ends on an impossible date: leaving the editor
    // with Tab says so, naming the field, and keeps what was typed while the row gets back the date
    // it had when entered; the post is refused while the text stands.
    edit->setFocus();
    edit->home(false);
    QTest::keyClicks(edit, "3102");
    // Four digits over day and month leave the year untouched and end on a date that does not
    // exist.
    QCOMPARE(edit->text(), QStringLiteral("31.02.2024"));
    QTest::keyClick(edit, Qt::Key_Tab);
    // QTRY_ keeps retrying, as the message may come only after the Tab key event returns.
    QTRY_COMPARE(msg::testing::shown().size(), 1);
    QCOMPARE(msg::testing::shown()[0].title, QStringLiteral("Bilgi"));
    QVERIFY2(msg::testing::shown()[0].text.startsWith(
                 "\"Kayıt Tarihi\" alanındaki 31.02.2024 diye bir tarih yok."),
             qPrintable(msg::testing::shown()[0].text));
    QCOMPARE(edit->text(), QStringLiteral("31.02.2024"));
    // The row keeps the date committed above.
    QCOMPARE(ds.value("KAYIT_TARIHI").toDate(), QDate(2024, 3, 5));
    QTRY_VERIFY(edit->hasFocus()); // back for correction
    // Posting is refused by exception while the editor holds text that is not a date.
    QVERIFY_THROWS_EXCEPTION(msg::Refusal, ds.post());
    QCOMPARE(edit->text(), QStringLiteral("31.02.2024"));

    // A click elsewhere does not nag, half typed or not; the post still refuses.
    QTest::keyClick(edit, Qt::Key_Delete); // empties the field
    edit->home(false);
    QTest::keyClicks(edit, "1503");
    // Half typed: day and month only.
    QCOMPARE(edit->displayText(), QStringLiteral("15.03.____"));
    other->setFocus();
    QCOMPARE(msg::testing::shown().size(), 1);
    QCOMPARE(edit->displayText(), QStringLiteral("15.03.____"));
    QVERIFY_THROWS_EXCEPTION(msg::Refusal, ds.post());
    edit->setFocus();
    // Position 6 is the first year digit, right after "15.03.".
    edit->setCursorPosition(6);
    QTest::keyClicks(edit, "2024");
    // Complete again, so the date is written at once.
    QCOMPARE(ds.value("KAYIT_TARIHI").toDate(), QDate(2024, 3, 15));
    ds.post();
    QCOMPARE(ds.value("KAYIT_TARIHI").toDate(), QDate(2024, 3, 15));

    edit->setFocus();
    // Delete on the focused field sets the column to null and shows the blank mask again.
    QTest::keyClick(edit, Qt::Key_Delete);
    QVERIFY(ds.value("KAYIT_TARIHI").isNull());
    QCOMPARE(edit->displayText(), QStringLiteral("__.__.____"));
    ds.post();
    clinic().Tr_Kayit.commitRetaining();
    QVERIFY(committed(clinic(), 3, "KAYIT_TARIHI").isNull());
}

// Digits go over the day, month and year in place: "3" in February is not taken for the 3rd, and
// 31.02 does not become 28.02. Leaving a date that names no day with Tab says so and keeps it as
// typed, with the row back on its date; mended, it is written.
void TestCardKit::calendarDateTypedInPlace() {
    auto& ds = clinic().Tbl_Hasta_Karti;
    QWidget window;
    auto* label = new QLabel("Doğum Tarihi :", &window);
    // bound::DateEdit edits the date through a child QLineEdit, looked up below among its direct
    // children.
    auto* date = new bound::DateEdit(ds, "DOGUM_TARIHI", &window);
    date->move(100, 0);
    label->setBuddy(date);
    auto* other = new QLineEdit(&window);
    other->move(0, 40);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QVERIFY(showPatient(ds, 3));
    // Gives row 3 a known date, posted so the row starts in Browse.
    ds.edit();
    ds.setValue("DOGUM_TARIHI", QDate(2019, 5, 10));
    ds.post();
    auto* text = date->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);

    date->setFocus();
    // Cursor on the first digit of the day.
    text->setCursorPosition(0);
    // The digit replaces the day's first digit in place: 10 becomes 30, not the 3rd.
    QTest::keyClicks(date, "3");
    QCOMPARE(text->text(), QStringLiteral("30.05.2019"));
    QTest::keyClicks(date, "1"); // 31.05.2019, a real date written on the way
    QCOMPARE(ds.value("DOGUM_TARIHI").toDate(), QDate(2019, 5, 31));
    // "02" goes into the month while the day stays 31 instead of being clamped to the end of
    // February.
    QTest::keyClicks(date, "02");
    QCOMPARE(text->text(), QStringLiteral("31.02.2019"));
    QTest::keyClick(date, Qt::Key_Tab); // out, not on to the year
    QTRY_COMPARE(msg::testing::shown().size(), 1);
    QVERIFY2(msg::testing::shown()[0].text.startsWith(
                 "\"Doğum Tarihi\" alanındaki 31.02.2019 diye bir tarih yok."),
             qPrintable(msg::testing::shown()[0].text));
    QCOMPARE(text->text(), QStringLiteral("31.02.2019"));
    // Back on the date posted at the start, not on the one written on the way.
    QCOMPARE(ds.value("DOGUM_TARIHI").toDate(), QDate(2019, 5, 10));
    QTRY_VERIFY(date->hasFocus());
    QVERIFY_THROWS_EXCEPTION(msg::Refusal, ds.post());

    // Mended to the date passed on the way: written, although the editor held it before.
    text->setCursorPosition(3);
    QTest::keyClicks(date, "05");
    QCOMPARE(text->text(), QStringLiteral("31.05.2019"));
    // Written again even though the editor held this same date before the detour, since the row
    // had meanwhile gone back to its earlier date.
    QCOMPARE(ds.value("DOGUM_TARIHI").toDate(), QDate(2019, 5, 31));
    other->setFocus();
    QCOMPARE(text->text(), QStringLiteral("31.05.2019"));
    ds.post();
    clinic().Tr_Kayit.commitRetaining();
    QCOMPARE(committed(clinic(), 3, "DOGUM_TARIHI").toDate(), QDate(2019, 5, 31));
    // Leaving by a focus change with a valid date adds no message.
    QCOMPARE(msg::testing::shown().size(), 1);
}

void TestCardKit::propertyListFollowsTheRow() {
    auto& ds = clinic().Tbl_Hasta_Karti;
    bound::PropertyList list;
    // The tester checks the model's structure and signals on every change for the rest of the
    // test.
    QAbstractItemModelTester tester(list.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Each entry pairs a caption with a column; valueText(i) gives row i's value as displayed.
    list.setProperties({{"Ekleme Tarihi :", "EKLEME_TARIH"},
                        {"Ekleyen :", "EKLEYEN"},
                        {"Güncelleme Tarihi :", "DUZENLEME_TARIH"},
                        {"Güncelleme :", "DUZENLEYEN"}});
    QVERIFY(!list.showGrid());
    QCOMPARE(list.captionText(1), QStringLiteral("Ekleyen :"));
    QCOMPARE(list.valueText(1), QString()); // unbound: empty

    // The list follows Tbl_Hasta_Karti through this source, as the values below show after each
    // showPatient.
    list.setSource(&clinic().Ds_Hasta_Karti);
    QVERIFY(showPatient(ds, 5));
    // Timestamps display as day.month.year followed by the time with seconds.
    QCOMPARE(list.valueText(0), QStringLiteral("02.01.2023 09:00:00"));
    QCOMPARE(list.valueText(1), QStringLiteral("Veli Can"));
    QCOMPARE(list.valueText(2), QStringLiteral("10.01.2024 10:30:00"));
    QCOMPARE(list.valueText(3), QStringLiteral("Ayşe Yılmaz"));

    QVERIFY(showPatient(ds, 4));
    QCOMPARE(list.valueText(0), QStringLiteral("05.03.2024 14:07:09"));
    QCOMPARE(list.valueText(1), QStringLiteral("Ali Veli"));
    // Row 4 has no editor stamp, so the value is empty.
    QCOMPARE(list.valueText(3), QString());
    // Putting the row into edit sets the change stamp, and the list shows it at once.
    ds.edit();
    QCOMPARE(list.valueText(3), QStringLiteral("Ayşe Yılmaz"));
    ds.cancel();
    QCOMPARE(list.valueText(3), QString());

    // Read-only: nothing can be typed into it.
    const QModelIndex value = list.model()->index(1, 1);
    // The list starts read-only: the value cell is not editable and setData is refused.
    QVERIFY(!(list.model()->flags(value) & Qt::ItemIsEditable));
    QVERIFY(!list.model()->setData(value, "başkası"));
    QCOMPARE(ds.state(), State::Browse);

    // Without a source every value reads empty again.
    list.setSource(nullptr);
    QCOMPARE(list.valueText(1), QString());
}

void TestCardKit::propertyListEditableRows() {
    auto& ds = clinic().Tbl_Hasta_Karti;
    bound::PropertyList list;
    QAbstractItemModelTester tester(list.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    using Kind = bound::Property::Kind;
    // Each entry gives caption, column, kind and whether it is editable; the first also gives
    // caption and value colours, and the last is left read-only.
    list.setProperties({{"Hasta Adı", "HASTA_ADI", Kind::Text, true, Qt::red, Qt::blue},
                        {"Şifre", "KULAK_NO", Kind::Password, true},
                        {"Satılık", "SATILACAK_VERILECEK", Kind::Check, true},
                        {"Ek Açıklama", "EK_ACIKLAMA", Kind::Memo, true},
                        {"Ekleyen", "EKLEYEN"}});
    list.setSource(&clinic().Ds_Hasta_Karti);
    // Turned off so the rows marked editable accept setData.
    list.setReadOnly(false);
    QAbstractItemModel* m = list.model();
    QVERIFY(showPatient(ds, 3));

    // Column 0 carries the caption colour, column 1 the value colour.
    QCOMPARE(m->index(0, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    QCOMPARE(m->index(0, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
    // setData on the value column writes straight into the row, putting it into edit.
    QVERIFY(m->setData(m->index(0, 1), "Boncuk Hanım"));
    QCOMPARE(ds.state(), State::Edit);
    QCOMPARE(ds.value("HASTA_ADI").toString(), QStringLiteral("Boncuk Hanım"));

    QVERIFY(m->setData(m->index(1, 1), "gizli1"));
    // The password is stored as typed but shown only as the mask.
    QCOMPARE(list.valueText(1), bound::passwordMask());

    // A null check column is reported as partially checked through CheckStateRole.
    QCOMPARE(m->index(2, 1).data(Qt::CheckStateRole).toInt(), int(Qt::PartiallyChecked));
    QVERIFY(m->setData(m->index(2, 1), Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(ds.value("SATILACAK_VERILECEK").toString(), QStringLiteral("True"));
    QVERIFY(m->setData(m->index(2, 1), Qt::Unchecked, Qt::CheckStateRole));
    QCOMPARE(ds.value("SATILACAK_VERILECEK").toString(), QStringLiteral("False"));

    // A memo shows only its first line, while the full text with the line break is what gets
    // stored.
    QVERIFY(m->setData(m->index(3, 1), "ilk satır\nikinci satır"));
    QCOMPARE(list.valueText(3), QStringLiteral("ilk satır"));
    QVERIFY(!m->setData(m->index(4, 1), "başkası")); // a row not made editable stays read-only
    ds.post();
    clinic().Tr_Kayit.commitRetaining();
    QCOMPARE(committed(clinic(), 3, "EK_ACIKLAMA").toString(), QStringLiteral("ilk satır\nikinci satır"));
    QCOMPARE(committed(clinic(), 3, "KULAK_NO").toString(), QStringLiteral("gizli1"));
    // Row 3's columns are put back because they were committed.
    folder_->exec({"UPDATE HASTA SET HASTA_ADI = 'Boncuk', KULAK_NO = NULL, SATILACAK_VERILECEK = NULL, "
                   "EK_ACIKLAMA = NULL WHERE ID = 3"});
}

void TestCardKit::formBuilderMakesTheNewKinds() {
    auto& ds = clinic().Tbl_Hasta_Karti;
    QVERIFY(showPatient(ds, 1));
    QWidget window;
    auto* grid = new QGridLayout(&window);
    using form::Editor;
    // choices is set apart from the initialiser; the other rows need only caption, column and
    // editor kind.
    form::Row choice{"Cinsiyeti :", "CINSIYET", Editor::Choice};
    choice.choices = {"ERKEK", "DİŞİ"};
    // build returns the editors in row order, so editors[i] belongs to the i-th row.
    const QList<QWidget*> editors =
        form::build(grid, ds,
                    {choice,
                     {"Satılmak/Verilmek İsteniyor", "SATILACAK_VERILECEK", Editor::Check},
                     {"E-Posta :", "HS_EMAIL", Editor::Link},
                     {"Hasta Resmi Sağ Tıklayınız", "RESIM", Editor::Picture},
                     {"Kayıt Tarihi :", "KAYIT_TARIHI", Editor::MaskedDate}});
    QCOMPARE(editors.size(), 5);
    auto* c = qobject_cast<bound::ChoiceEdit*>(editors[0]);
    QVERIFY(c);
    // Each editor is named after its column.
    QCOMPARE(c->objectName(), QStringLiteral("CINSIYET"));
    QCOMPARE(c->currentText(), QStringLiteral("DİŞİ"));
    auto* check = qobject_cast<bound::CheckEdit*>(editors[1]);
    QVERIFY(check);
    QCOMPARE(check->text(), QStringLiteral("Satılmak/Verilmek İsteniyor"));
    QVERIFY(qobject_cast<bound::LinkEdit*>(editors[2]));
    auto* picture = qobject_cast<bound::PictureEdit*>(editors[3]);
    QVERIFY(picture);
    QCOMPARE(picture->emptyText(), QStringLiteral("Hasta Resmi Sağ Tıklayınız"));
    QVERIFY(qobject_cast<bound::MaskedDateEdit*>(editors[4]));
    // The check box and the picture carry their own caption; no label repeats it.
    QStringList labels;
    // Collects every QLabel child of the window, which covers all the caption labels the builder
    // made.
    for (auto* label : window.findChildren<QLabel*>())
        labels << label->text();
    QVERIFY(!labels.contains("Satılmak/Verilmek İsteniyor"));
    QVERIFY(!labels.contains("Hasta Resmi Sağ Tıklayınız"));
    QVERIFY(labels.contains("Kayıt Tarihi :"));
    // Building the editors and showing the row writes nothing.
    QCOMPARE(ds.state(), State::Browse);
}

// Delete empties a drop-down whose column may be empty; on a column declared NOT NULL it does
// nothing.
void TestCardKit::lookupDeleteEmptiesWhatMayBeEmpty() {
    auto& ds = clinic().Tbl_Hasta_Karti;
    QVERIFY(showPatient(ds, 3));
    clinic().Tbl_Tur.open();
    // The row is put into edit with TUR_ID 1 before the editors are built; nothing is posted, so
    // cleanup's cancel drops it.
    ds.edit();
    ds.setValue("TUR_ID", 1);
    // Both look up TUR by ID and show its TUR text; the second is bound to the row's own ID column
    // rather than a foreign key.
    bound::LookupEdit species(ds, "TUR_ID", clinic().Ds_Tur, "TUR", "ID", false);
    bound::LookupEdit key(ds, "ID", clinic().Ds_Tur, "TUR", "ID", false);
    QCOMPARE(species.combo()->currentText(), QStringLiteral("Kedi"));
    // Row 3's own ID is 3, which matches the second TUR row.
    QCOMPARE(key.combo()->currentText(), QStringLiteral("Kuş"));
    QTest::keyClick(species.combo(), Qt::Key_Delete);
    QTest::keyClick(key.combo(), Qt::Key_Delete);
    QVERIFY(ds.value("TUR_ID").isNull());
    QCOMPARE(species.combo()->currentIndex(), -1);
    // The key column keeps 3 and its text, so Delete had no effect there.
    QCOMPARE(ds.value("ID").toInt(), 3);
    QCOMPARE(key.combo()->currentText(), QStringLiteral("Kuş"));
}

void TestCardKit::dayCountBoundedByItsDate_data() {
    QTest::addColumn<QVariant>("date");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("refusal"); // how it begins; "" = taken
    // Thirty more days from the first of December reach 31.12.9999, and thirty-one go past it.
    const QVariant december(QDate(9999, 12, 1));
    QTest::newRow("to the last day") << december << "30"
                                     << "";
    QTest::newRow("past the last day") << december << "31"
                                       << "\"Gün\" alanına en çok 30 gün yazılabilir";
    // Without a date the days count from today: 36.500, grouping dots included, is about a hundred
    // years and fits, while 3.000.000 is over eight thousand years and cannot.
    QTest::newRow("no date: counted from today") << QVariant() << "36.500"
                                                 << "";
    QTest::newRow("no date, past the last day") << QVariant() << "3.000.000"
                                                << "\"Gün\" alanına en çok";
}

// Days added to a date are refused, by the field's name, once the date would pass 31.12.9999.
void TestCardKit::dayCountBoundedByItsDate() {
    QFETCH(QVariant, date);
    QFETCH(QString, typed);
    QFETCH(QString, refusal);
    auto& ds = clinic().Tbl_Hasta_Karti;
    QVERIFY(showPatient(ds, 3));
    ds.edit();
    // A null QVariant leaves KAYIT_TARIHI empty for the rows without a date.
    ds.setValue("KAYIT_TARIHI", date);
    QWidget window;
    // qobject_cast gives nullptr if makeEditor built another kind of editor, which the QVERIFY
    // below catches.
    auto* days = qobject_cast<bound::NumberEdit*>(form::makeEditor(ds,
                                                                   {.caption = "Gün :",
                                                                    .field = "HASTA_TIPI",
                                                                    .editor = form::Editor::GroupedInteger,
                                                                    .minimum = 0,
                                                                    .days = true,
                                                                    .daysFrom = "KAYIT_TARIHI"},
                                                                   &window));
    QVERIFY(days);
    // refusal() holds the message for the text just set, and is empty when the text is accepted.
    days->setText(typed);
    // Only the beginning is compared, since the no-date message goes on with a limit that depends
    // on today.
    QCOMPARE(days->refusal().left(refusal.size()), refusal);
    QCOMPARE(days->refusal().isEmpty(), refusal.isEmpty());
}

QTEST_MAIN(TestCardKit)
#include "tst_card_kit.moc"
