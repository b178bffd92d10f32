/*
 * Qt Test suite for the widget kit: display formatting, Turkish text folding and sort keys, typed
 * number parsing, the message box and file dialog helpers, the modal runner, the Enter-as-Tab
 * filter, LazyPage and FittingToolBar. Blocking dialogs are driven by one-shot callbacks queued
 * through modal::testing::onNextShown or msg::testing::onNextBox. Each callback runs once its
 * dialog is shown and must end it, or the blocking call never returns. The testing hooks hold
 * queued answers, logs and an enabled flag across calls, so cleanup resets them after every test
 * function. Several tests need a real display, since they wait for exposure or activation and
 * compare on-screen geometry.
 */
#include "widgets/bound_editors.h"
#include "widgets/enter_as_tab.h"
#include "widgets/file_dialog.h"
#include "widgets/fitting_tool_bar.h"
#include "widgets/formats.h"
#include "widgets/lazy_page.h"
#include "widgets/message_box.h"
#include "widgets/modal.h"
#include "widgets/turkish_text.h"

#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

class TestKit : public QObject {
    Q_OBJECT
  private slots:
    // QTest calls this after every test function. Later tests expect no answers, logs, callbacks
    // or test mode left over from earlier ones; the file dialog test, for one, asserts that
    // message-box test mode is off.
    void cleanup();
    void messageBoxOnScreen_data();
    void messageBoxOnScreen();

    void displayText_data();
    void displayText();
    void formatCount_data();
    void formatCount();
    void applySetsDefaultLocale();

    void foldTurkish_data();
    void foldTurkish();
    void turkishSortOrder();
    void parseNumber_data();
    void parseNumber();

    void messageBoxesAreLogged();
    void questionsTakeQueuedAnswers();
    void fileDialogsTakeAnswersOfTheirKind();
    void qtFilter_data();
    void qtFilter();

    void modalRunDrivesDialog();
    void modalRunCentresOnParent();
    void fixedDialogHasNoTitleButtons();
    void dialogsKeepInsideTheScreen_data();
    void dialogsKeepInsideTheScreen();
    void saveDialogStartsInDocumentsThenLastFolder();

    void enterMovesFocus();
    void enterLeftAloneWithoutFilter();
    void lazyPageMadeOnFirstShowInItsFocusPlace();
    void toolBarDropsTextsRatherThanButtons();
};

void TestKit::cleanup() {
    msg::testing::reset();
    filedlg::testing::reset();
    modal::testing::clear();
}

// Rows fix the expected formats: dd.MM.yyyy dates, hh:mm:ss times, comma as the decimal mark and
// point as the grouping mark. A decimals value of -1 means no fixed count. An integer without
// decimals is not grouped (123456), but with 2 decimals it is (1234 gives "1.234,00"). A date-time
// at exactly midnight shows only the date, and any null value, typed or not, shows as empty.
void TestKit::displayText_data() {
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("text");
    QTest::newRow("date") << QVariant(QDate(2024, 3, 5)) << -1 << "05.03.2024";
    QTest::newRow("date-time") << QVariant(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9))) << -1
                               << "05.03.2024 14:07:09";
    QTest::newRow("midnight shows date")
        << QVariant(QDateTime(QDate(2024, 12, 31), QTime(0, 0))) << -1 << "31.12.2024";
    QTest::newRow("time") << QVariant(QTime(8, 5, 0)) << -1 << "08:05:00";
    QTest::newRow("double") << QVariant(2.5) << -1 << "2,5";
    QTest::newRow("double fixed") << QVariant(1234.5) << 2 << "1.234,50";
    QTest::newRow("double rounding") << QVariant(0.125) << 1 << "0,1";
    QTest::newRow("int plain") << QVariant(123456) << -1 << "123456";
    QTest::newRow("int with decimals") << QVariant(qlonglong(1234)) << 2 << "1.234,00";
    QTest::newRow("null") << QVariant() << -1 << "";
    // QVariant built from a QMetaType is null yet typed as QDate; it must still give an empty
    // string rather than a formatted invalid date.
    QTest::newRow("null date") << QVariant(QMetaType(QMetaType::QDate)) << -1 << "";
    QTest::newRow("text") << QVariant(QStringLiteral("KARABAŞ")) << -1 << "KARABAŞ";
}

void TestKit::displayText() {
    QFETCH(QVariant, value);
    QFETCH(int, decimals);
    QFETCH(QString, text);
    QCOMPARE(formats::displayText(value, decimals), text);
}

// A point groups each three digits counted from the right; 999 has no group, so no point is added.
void TestKit::formatCount_data() {
    QTest::addColumn<qint64>("count");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << qint64(0) << "0";
    QTest::newRow("three digits") << qint64(999) << "999";
    QTest::newRow("thousand") << qint64(1234) << "1.234";
    QTest::newRow("million") << qint64(1234567) << "1.234.567";
}

void TestKit::formatCount() {
    QFETCH(qint64, count);
    QFETCH(QString, text);
    QCOMPARE(formats::formatCount(count), text);
}

// apply() changes the process-wide default locale, which a default-constructed QLocale picks up.
// The earlier default is restored at the end so later tests are not affected.
void TestKit::applySetsDefaultLocale() {
    const QLocale before;
    formats::apply();
    QLocale locale;
    QCOMPARE(locale.toString(1234567), QStringLiteral("1.234.567"));
    QCOMPARE(locale.toString(2.5, 'f', 2), QStringLiteral("2,50"));
    QLocale::setDefault(before);
}

void TestKit::foldTurkish_data() {
    QTest::addColumn<QString>("needle");
    QTest::addColumn<QString>("haystack");
    QTest::addColumn<bool>("found");
    QTest::newRow("ı finds I") << "ı"
                               << "IŞIK" << true;
    QTest::newRow("I finds ı") << "I"
                               << "ırmak" << true;
    QTest::newRow("i finds İ") << "i"
                               << "İZMİR" << true;
    QTest::newRow("İ finds i") << "İ"
                               << "izmir" << true;
    QTest::newRow("i misses I") << "i"
                                << "IRAK" << false;
    QTest::newRow("ı misses İ") << "ı"
                                << "İZMİR" << false;
    QTest::newRow("Turkish lower") << "şğüöç"
                                   << "ŞĞÜÖÇ" << true;
    QTest::newRow("ASCII") << "kara"
                           << "KARABAŞ" << true;
}

void TestKit::foldTurkish() {
    QFETCH(QString, needle);
    QFETCH(QString, haystack);
    QFETCH(bool, found);
    // Both sides are folded before contains(), which makes this a case-insensitive substring
    // search under Turkish rules.
    QCOMPARE(::foldTurkish(haystack).contains(::foldTurkish(needle)), found);
}

// The list is in Turkish alphabetical order, with case ignored: c before ç, g before ğ, ı before
// i, o before ö, s before ş, u before ü. It is reversed and then stable-sorted, so a tie between
// two keys would keep the reversed order and fail the compare. Every key must therefore be
// distinct and fully ordered.
void TestKit::turkishSortOrder() {
    const QStringList ordered = {"Ali",  "alz",   "Cem",  "çakıl", "Çınar", "Gül",   "ğ",    "Hasan",
                                 "Ilık", "ırmak", "inci", "İzmir", "Oya",   "Öykü",  "Sema", "şeker",
                                 "Tuna", "Umut",  "Ümit", "Veli",  "Yağız", "Zeytin"};
    QStringList shuffled = ordered;
    std::reverse(shuffled.begin(), shuffled.end());
    std::stable_sort(shuffled.begin(), shuffled.end(), [](const QString& a, const QString& b) {
        return turkishSortKey(a) < turkishSortKey(b);
    });
    QCOMPARE(shuffled, ordered);
}

// A single point or comma is read as the decimal mark. A point followed by exactly three digits is
// read as grouping, so "1.234" gives 1234, while "1.5" and "12.50" stay fractions. Zeros past the
// allowed decimals are accepted ("3,500" gives 3.5), but nonzero digits are refused ("1,555").
// With 0 decimals, any fraction is refused. The value column is ignored for refused rows.
void TestKit::parseNumber_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<double>("value");
    QTest::newRow("point as decimal") << "1.5" << 2 << false << 1.5;
    QTest::newRow("comma") << "1,5" << 2 << false << 1.5;
    QTest::newRow("grouped with comma") << "1.234,5" << 2 << false << 1234.5;
    QTest::newRow("grouped thousands") << "1.234" << 2 << false << 1234.0;
    QTest::newRow("two groups") << "12.345.678" << 0 << false << 12345678.0;
    QTest::newRow("point, two decimals") << "12.50" << 2 << false << 12.5;
    QTest::newRow("leading comma") << ",75" << 2 << false << 0.75;
    QTest::newRow("negative") << "-2,25" << 2 << false << -2.25;
    QTest::newRow("spaces round it") << " 42 " << 0 << false << 42.0;
    QTest::newRow("zeros past the decimals") << "3,500" << 2 << false << 3.5;
    QTest::newRow("letters") << "abc" << 2 << true << 0.0;
    QTest::newRow("digits and letters") << "12a" << 0 << true << 0.0;
    QTest::newRow("too many decimals") << "1,555" << 2 << true << 0.0;
    QTest::newRow("fraction in a whole field") << "1.5" << 0 << true << 0.0;
    QTest::newRow("comma in a whole field") << "1,5" << 0 << true << 0.0;
    QTest::newRow("bad grouping") << "1.23,4" << 2 << true << 0.0;
    QTest::newRow("two points") << "1.2.3" << 2 << true << 0.0;
    QTest::newRow("two commas") << "1,2,3" << 2 << true << 0.0;
    QTest::newRow("sign alone") << "-" << 0 << true << 0.0;
    QTest::newRow("exponent") << "1e5" << 2 << true << 0.0;
}

void TestKit::parseNumber() {
    QFETCH(QString, typed);
    QFETCH(int, decimals);
    QFETCH(bool, refused);
    QFETCH(double, value);
    // An empty optional means the text was refused. An engaged optional holds the value as a
    // Double when decimals are allowed and as a LongLong for whole fields.
    const std::optional<QVariant> parsed = bound::NumberEdit::parse(typed, decimals);
    QCOMPARE(!parsed.has_value(), refused);
    if (parsed) {
        QVERIFY(!parsed->isNull());
        QCOMPARE(parsed->toDouble(), value);
        QCOMPARE(parsed->typeId(), decimals > 0 ? QMetaType::Double : QMetaType::LongLong);
    }
    // Checked for every row with that row's decimals: blank input is accepted as a null value that
    // clears the field, which is different from a refusal.
    QVERIFY(bound::NumberEdit::parse("  ", decimals)->isNull()); // empty clears the field
}

// With test mode on, the three helpers open no box and log each call instead. Each kind brings its
// own fixed title and icon: warning gives "Uyarı" with Warning, error gives "Hata" with Critical,
// info gives "Bilgi" with Information.
void TestKit::messageBoxesAreLogged() {
    msg::testing::setEnabled(true);
    msg::warning(nullptr, QStringLiteral("Giriş Yetkiniz Yok !"));
    msg::error(nullptr, QStringLiteral("bağlantı koptu"));
    msg::info(nullptr, QStringLiteral("Kaydedildi"));
    const auto shown = msg::testing::shown();
    QCOMPARE(shown.size(), 3);
    QCOMPARE(shown[0].title, QStringLiteral("Uyarı"));
    QCOMPARE(shown[0].text, QStringLiteral("Giriş Yetkiniz Yok !"));
    QCOMPARE(shown[0].icon, QMessageBox::Warning);
    QCOMPARE(shown[1].title, QStringLiteral("Hata"));
    QCOMPARE(shown[1].icon, QMessageBox::Critical);
    QCOMPARE(shown[2].title, QStringLiteral("Bilgi"));
    QCOMPARE(shown[2].icon, QMessageBox::Information);
}

// Queued answers are used in the order they were queued: the first question gets Yes and the
// second gets No. Each logged entry keeps the caller's own title.
void TestKit::questionsTakeQueuedAnswers() {
    msg::testing::setNextAnswer(QMessageBox::Yes);
    msg::testing::setNextAnswer(QMessageBox::No);
    QVERIFY(msg::askYesNo(nullptr, QStringLiteral("Dikkat"),
                          QStringLiteral("Seçili kaydı silmek istiyor musunuz?")));
    QVERIFY(!msg::askYesNo(nullptr, QStringLiteral("Uyarı"),
                           QStringLiteral("Programdan çıkmak istiyor musunuz?")));
    // An unanswered question in test mode is refused, never left hanging.
    QVERIFY(!msg::askYesNo(nullptr, QStringLiteral("Dikkat"), QStringLiteral("?")));
    const auto shown = msg::testing::shown();
    QCOMPARE(shown.size(), 3);
    QCOMPARE(shown[0].title, QStringLiteral("Dikkat"));
    QCOMPARE(shown[0].icon, QMessageBox::Warning);
    QCOMPARE(shown[1].title, QStringLiteral("Uyarı"));
    QCOMPARE(shown[1].icon, QMessageBox::Warning); // the icon follows the title
}

// The title column also chooses which helper the test calls. Any title other than the three fixed
// ones goes through askYesNo. The icon is stored as an int and compared with int(b->icon()).
void TestKit::messageBoxOnScreen_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("withWindow");
    QTest::addColumn<int>("icon");
    QTest::newRow("error over its window") << "Hata"
                                           << "Kayıt" << true << int(QMessageBox::Critical);
    QTest::newRow("warning, no window yet") << "Uyarı"
                                            << "Yok" << false << int(QMessageBox::Warning);
    QTest::newRow("long title, short text") << "Dikkat - Seçili kayıtların tamamı kalıcı olarak silinecek"
                                            << "?" << true << int(QMessageBox::Warning);
    QTest::newRow("information") << "Bilgi"
                                 << "Kaydedildi" << false << int(QMessageBox::Information);
}

// The box opens for real here. The queued callback records its frame, title and icon, then closes
// it with Ok so the blocking helper returns. The test checks that the frame is wide enough for the
// whole title in the application font. It also checks that the box is centred on its parent's
// frame or, without a parent, on the primary screen's available area.
void TestKit::messageBoxOnScreen() {
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(bool, withWindow);
    QFETCH(int, icon);
    QWidget window;
    window.setGeometry(60, 80, 700, 500);
    // The window is shown only when it will be the parent; otherwise the box must fall back to
    // centring on the screen.
    if (withWindow) {
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    QRect box;
    QString shownTitle;
    int shownIcon = -1;
    msg::testing::setEnabled(true); // the real box opens all the same
    msg::testing::onNextBox([&](QMessageBox* b) {
        box = b->frameGeometry();
        shownTitle = b->windowTitle();
        shownIcon = int(b->icon());
        b->done(QMessageBox::Ok);
    });
    QWidget* parent = withWindow ? &window : nullptr;
    if (title == "Hata")
        msg::error(parent, text, QStringLiteral("sunucunun metni"));
    else if (title == "Bilgi")
        msg::info(parent, text);
    else if (title == "Uyarı")
        msg::warning(parent, text);
    else
        msg::askYesNo(parent, title, text);
    // A valid rectangle proves the callback ran, so the checks below read values from a real box.
    QVERIFY(box.isValid());
    QCOMPARE(shownTitle, title);
    QCOMPARE(shownIcon, icon);
    QVERIFY(msg::testing::shown().isEmpty()); // shown for real, not logged
    QVERIFY2(box.width() >= QFontMetrics(QApplication::font()).horizontalAdvance(title),
             qPrintable(QString::number(box.width())));
    const QRect anchor =
        withWindow ? window.frameGeometry() : QGuiApplication::primaryScreen()->availableGeometry();
    // The 4-pixel Manhattan tolerance allows for halving odd widths and heights.
    QVERIFY2((box.center() - anchor.center()).manhattanLength() <= 4,
             qPrintable(QStringLiteral("box %1,%2 anchor %3,%4")
                            .arg(box.center().x())
                            .arg(box.center().y())
                            .arg(anchor.center().x())
                            .arg(anchor.center().y())));
}

// Answers are queued per kind, and each call takes the next answer of its own kind only, in order.
// The save queue holds a path and then an empty string, which stands for a cancel. pending()
// counts answers not yet taken, and an unprimed call returns empty. asked() logs all five calls,
// including the unprimed one, with kind, caption, converted Qt filter and default suffix.
void TestKit::fileDialogsTakeAnswersOfTheirKind() {
    using filedlg::testing::Kind;
    const QString excel = QStringLiteral("Microsoft Excel Belgesi (*.xls)|*.xls");
    const QString documents = QStringLiteral("Tüm Dosyalar|*.*");
    // Queued out of order: a folder answer must not be taken by a file question, nor the other way.
    filedlg::testing::setNextFolder(QStringLiteral("/tmp/belgeler"));
    filedlg::testing::setNextOpenFile(QStringLiteral("/tmp/belgeler/röntgen.jpg"));
    filedlg::testing::setNextSaveFile(QStringLiteral("/tmp/hastalar.xls"));
    filedlg::testing::setNextSaveFile(QString()); // the user cancels the second save
    QCOMPARE(filedlg::saveFileName(nullptr, QStringLiteral("Excel'e Aktar"), excel, QStringLiteral("xls")),
             QStringLiteral("/tmp/hastalar.xls"));
    QCOMPARE(filedlg::openFileName(nullptr, QStringLiteral("Dosya Ekle"), documents),
             QStringLiteral("/tmp/belgeler/röntgen.jpg"));
    QCOMPARE(filedlg::saveFileName(nullptr, QStringLiteral("Excel'e Aktar"), excel, QStringLiteral("xls")),
             QString());
    QCOMPARE(filedlg::folderName(nullptr, QStringLiteral("Klasör Seç")), QStringLiteral("/tmp/belgeler"));
    QCOMPARE(filedlg::testing::pending(), 0);
    // Unprimed in test mode: cancelled, never a real dialog.
    QCOMPARE(filedlg::openFileName(nullptr, QStringLiteral("Dosya Ekle"), documents), QString());

    const auto asked = filedlg::testing::asked();
    QCOMPARE(asked.size(), 5);
    QCOMPARE(asked[0].kind, Kind::Save);
    QCOMPARE(asked[0].filter, QStringLiteral("Microsoft Excel Belgesi (*.xls)"));
    QCOMPARE(asked[0].defaultSuffix, QStringLiteral("xls"));
    QCOMPARE(asked[1].kind, Kind::Open);
    QCOMPARE(asked[1].caption, QStringLiteral("Dosya Ekle"));
    QCOMPARE(asked[1].filter, QStringLiteral("Tüm Dosyalar (*.*)"));
    QCOMPARE(asked[3].kind, Kind::Folder);
    QCOMPARE(asked[3].caption, QStringLiteral("Klasör Seç"));
    QVERIFY(asked[3].filter.isEmpty());
    // Message boxes are a hook of their own: answering files left them alone.
    QVERIFY(!msg::testing::enabled());
}

// A system filter is a list of "description|patterns" pairs joined by |, with patterns separated
// by ';'. A description that already shows its pattern in parentheses is kept as it is. Otherwise
// " (patterns)" is appended, with the ';' turned into spaces. Pairs are joined by ";;", and empty
// input gives empty output.
void TestKit::qtFilter_data() {
    QTest::addColumn<QString>("system");
    QTest::addColumn<QString>("qt");
    QTest::newRow("excel") << "Microsoft Excel Belgesi (*.xls)|*.xls"
                           << "Microsoft Excel Belgesi (*.xls)";
    QTest::newRow("patterns added") << "Resimler|*.jpg;*.png"
                                    << "Resimler (*.jpg *.png)";
    QTest::newRow("two filters") << "Excel (*.xls)|*.xls|Tümü|*.*"
                                 << "Excel (*.xls);;Tümü (*.*)";
    QTest::newRow("empty") << ""
                           << "";
}

void TestKit::qtFilter() {
    QFETCH(QString, system);
    QFETCH(QString, qt);
    QCOMPARE(filedlg::qtFilter(system), qt);
}

// The object names let callbacks find the edit and the button with findChild. The button accepts
// the dialog. With a null parent, the caller owns the dialog; otherwise the parent deletes it.
static QDialog* makeDialog(QWidget* parent) {
    auto* dialog = new QDialog(parent);
    auto* layout = new QVBoxLayout(dialog);
    auto* edit = new QLineEdit(dialog);
    edit->setObjectName("name");
    auto* ok = new QPushButton("Kaydet", dialog);
    ok->setObjectName("save");
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    layout->addWidget(edit);
    layout->addWidget(ok);
    return dialog;
}

// run() shows the dialog, calls the queued callback once it is visible, and returns the dialog's
// result. The callback is used up, so pending() drops to 0. The same dialog is then run a second
// time, ending in a reject.
void TestKit::modalRunDrivesDialog() {
    QScopedPointer<QDialog> dialog(makeDialog(nullptr));
    QString seen;
    modal::testing::onNextShown([&seen](QDialog* d) {
        QVERIFY(d->isVisible());
        auto* edit = d->findChild<QLineEdit*>("name");
        QVERIFY(edit);
        edit->setText("KARABAŞ");
        seen = edit->text();
        d->findChild<QPushButton*>("save")->click();
    });
    QCOMPARE(modal::run(*dialog), int(QDialog::Accepted));
    QCOMPARE(seen, QStringLiteral("KARABAŞ"));
    QCOMPARE(modal::testing::pending(), 0);

    modal::testing::onNextShown([](QDialog* d) { d->reject(); });
    QCOMPARE(modal::run(*dialog), int(QDialog::Rejected));
}

void TestKit::modalRunCentresOnParent() {
    QWidget main;
    main.setGeometry(100, 80, 900, 600);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    // Parented to main, so the dialog is deleted with main at the end of the test.
    QDialog* dialog = makeDialog(&main);
    dialog->resize(300, 200);
    QPoint centre;
    modal::testing::onNextShown([&centre](QDialog* d) {
        centre = d->geometry().center();
        d->accept();
    });
    modal::run(*dialog);
    QVERIFY2((centre - main.frameGeometry().center()).manhattanLength() <= 4,
             qPrintable(QStringLiteral("dialog centre %1,%2").arg(centre.x()).arg(centre.y())));
}

void TestKit::fixedDialogHasNoTitleButtons() {
    QScopedPointer<QDialog> dialog(makeDialog(nullptr));
    dialog->resize(320, 240);
    // Pins the minimum and maximum size to the current 320x240 and sets CustomizeWindowHint
    // without the close, minimize and maximize hints, so the title bar shows no buttons.
    modal::makeFixedDialog(dialog.data());
    QCOMPARE(dialog->minimumSize(), QSize(320, 240));
    QCOMPARE(dialog->maximumSize(), QSize(320, 240));
    const Qt::WindowFlags flags = dialog->windowFlags();
    QVERIFY(flags & Qt::CustomizeWindowHint);
    QVERIFY(!(flags & Qt::WindowCloseButtonHint));
    QVERIFY(!(flags & Qt::WindowMinMaxButtonsHint));
}

void TestKit::dialogsKeepInsideTheScreen_data() {
    QTest::addColumn<QSize>("grow");    // the dialog's size beyond the work area's
    QTest::addColumn<QPoint>("anchor"); // where the window it is centred on sits
    QTest::newRow("larger than the screen, fixed size") << QSize(200, 150) << QPoint(0, 0);
    // The main window fills the work area but is shifted by (500,400), so its centre lies at the
    // area centre plus (250,200). A dialog 300x200 smaller, centred there, would reach past the
    // area's right edge by 100 and past its bottom edge by 100.
    QTest::newRow("centred on a window half off the screen") << QSize(-300, -200) << QPoint(500, 400);
}

void TestKit::dialogsKeepInsideTheScreen() {
    QFETCH(QSize, grow);
    QFETCH(QPoint, anchor);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget main;
    main.setGeometry(QRect(area.topLeft() + anchor, area.size()));
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QScopedPointer<QDialog> dialog(makeDialog(&main));
    dialog->resize(area.size() + grow);
    modal::makeFixedDialog(dialog.data());
    QRect frame;
    modal::testing::onNextShown([&frame](QDialog* d) {
        frame = d->frameGeometry();
        d->accept();
    });
    modal::run(*dialog);
    // The whole frame, decorations included, must lie inside the work area. For the first row,
    // this means a fixed dialog larger than the area still has to fit.
    QVERIFY2(area.contains(frame), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                  .arg(frame.x())
                                                  .arg(frame.y())
                                                  .arg(frame.width())
                                                  .arg(frame.height())));
}

// The save dialog opens in the user's documents, later where the last file was saved, and shows
// the files' dates as the rest of the program does.
void TestKit::saveDialogStartsInDocumentsThenLastFolder() {
    // A temporary user-dirs.dirs file points the documents folder at a temporary directory, and
    // XDG_CONFIG_HOME points at that file's folder. The scope guard restores or unsets the
    // variable on every exit, including a failed check.
    QTemporaryDir home, documents, elsewhere;
    QVERIFY(QDir(home.path()).mkpath("config"));
    QFile dirs(home.filePath("config/user-dirs.dirs"));
    QVERIFY(dirs.open(QIODevice::WriteOnly));
    dirs.write("XDG_DOCUMENTS_DIR=\"" + QFile::encodeName(documents.path()) + "\"\n");
    dirs.close();
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath("config")));
    const auto restore = qScopeGuard([oldConfig] {
        if (oldConfig.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", oldConfig);
    });
    // eski.xls is given a known modification time, so the dialog's date column can be compared
    // with the program's date-time format.
    QFile old(documents.filePath("eski.xls"));
    QVERIFY(old.open(QIODevice::WriteOnly));
    QVERIFY(
        old.setFileTime(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)), QFileDevice::FileModificationTime));
    old.close();

    // Records the folder the dialog opened in, the date text shown for eski.xls, and whether
    // eski.xls appeared in the list.
    struct Seen {
        QString folder;
        QString date;
        bool listed = false;
    };
    // Looks at the dialog, then saves `file` or cancels.
    auto save = [](const QString& file, Seen* seen) {
        modal::testing::onNextShown([file, seen](QDialog* d) {
            auto* dialog = qobject_cast<QFileDialog*>(d);
            if (!dialog) {
                d->reject();
                return;
            }
            seen->folder = dialog->directory().absolutePath();
            auto* view = dialog->findChild<QTreeView*>();
            QAbstractItemModel* model = view ? view->model() : nullptr;
            // The list is read in the background; a folder without the file is not waited on.
            const auto listsOld = [&] {
                if (!model)
                    return true;
                const QModelIndex root = view->rootIndex();
                for (int row = 0; row < model->rowCount(root); ++row)
                    if (model->index(row, 0, root).data().toString() == QLatin1String("eski.xls")) {
                        seen->date = model->index(row, 3, root).data().toString();
                        return true;
                    }
                return false;
            };
            const bool onDisk = QFileInfo::exists(dialog->directory().filePath(QStringLiteral("eski.xls")));
            // Waits only where eski.xls exists. The other temporary folder does not have it, and
            // qWaitFor would otherwise run until its timeout.
            seen->listed = onDisk && QTest::qWaitFor(listsOld);
            if (file.isEmpty()) {
                dialog->reject();
            } else {
                // Typed as a user types a whole path: selectFile() would move the dialog to that
                // folder, and the folder's list, read in the background, then clears the name.
                auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                QVERIFY(name);
                name->setText(file);
                d->accept(); // QFileDialog::accept() is protected
            }
            // Should the dialog stay open all the same, end it: the comparisons below then say what
            // it chose instead of the test waiting forever.
            if (d->isVisible())
                d->done(file.isEmpty() ? QDialog::Rejected : QDialog::Accepted);
        });
        return filedlg::saveFileName(nullptr, "Kaydet", "Microsoft Excel Belgesi (*.xls)|*.xls", "xls");
    };

    // The first run saves into the other folder after opening in documents. The second run cancels
    // and opens where the first file was saved. The third run checks that the cancel left that
    // folder unchanged; its result is not used.
    Seen first, second, third;
    const QString target = elsewhere.filePath("liste.xls");
    QCOMPARE(save(target, &first), target);
    QCOMPARE(save(QString(), &second), QString()); // cancelled: the last folder stays
    save(QString(), &third);
    QCOMPARE(first.folder, QDir(documents.path()).absolutePath());
    QVERIFY(first.listed);
    QCOMPARE(first.date, QStringLiteral("05.03.2024 14:07:09"));
    QCOMPARE(second.folder, QDir(elsewhere.path()).absolutePath());
    QCOMPARE(third.folder, second.folder);
}

// The member initializers create the five widgets as children of window, which is declared first
// and so built first. The layout order, which sets the Tab order, is first, spin, notes, last,
// button.
struct EnterForm {
    QWidget window;
    QLineEdit* first = new QLineEdit(&window);
    QSpinBox* spin = new QSpinBox(&window);
    QPlainTextEdit* notes = new QPlainTextEdit(&window);
    QLineEdit* last = new QLineEdit(&window);
    QPushButton* button = new QPushButton("Kaydet", &window);

    EnterForm() {
        auto* layout = new QVBoxLayout(&window);
        for (QWidget* w :
             {static_cast<QWidget*>(first), static_cast<QWidget*>(spin), static_cast<QWidget*>(notes),
              static_cast<QWidget*>(last), static_cast<QWidget*>(button)})
            layout->addWidget(w);
    }

    // Key clicks reach the focus widget only in the active window, so this waits for activation.
    // It returns false on a timeout so the caller can check it.
    bool show() {
        window.show();
        QApplication::setActiveWindow(&window);
        return QTest::qWaitForWindowActive(&window);
    }
};

// Counts focus inside w as well, because a composite widget such as QSpinBox can hold focus in an
// inner child.
static bool focusIn(QWidget* w) {
    QWidget* focus = QApplication::focusWidget();
    return focus && (focus == w || w->isAncestorOf(focus));
}

// Return and keypad Enter move focus forward like Tab. A multi-line editor keeps Return, and on
// the push button Return leaves focus in place. Setting the kOwnEnter property lets a single
// widget keep its Enter.
void TestKit::enterMovesFocus() {
    EnterForm form;
    EnterAsTab::install(&form.window);
    QVERIFY(form.show());
    form.first->setFocus();
    QTRY_VERIFY(form.first->hasFocus());

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_VERIFY(focusIn(form.spin));
    // Keypad Enter is sent with KeypadModifier, the way a keyboard delivers it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
    QTRY_VERIFY(focusIn(form.notes));

    // A multi-line editor keeps Enter for new lines.
    QTest::keyClicks(form.notes, "a");
    QTest::keyClick(form.notes, Qt::Key_Return);
    QVERIFY(focusIn(form.notes));
    QCOMPARE(form.notes->toPlainText(), QStringLiteral("a\n"));

    form.last->setFocus();
    QTest::keyClick(form.last, Qt::Key_Return);
    QTRY_VERIFY(focusIn(form.button));
    QTest::keyClick(form.button, Qt::Key_Return);
    QVERIFY(focusIn(form.button));

    form.first->setProperty(EnterAsTab::kOwnEnter, true);
    form.first->setFocus();
    QTest::keyClick(form.first, Qt::Key_Return);
    QVERIFY(form.first->hasFocus());
}

// The filter is installed on the other form's window only, so Return in the plain form must leave
// focus where it is. This shows that install() acts on one window, not on the whole application.
void TestKit::enterLeftAloneWithoutFilter() {
    EnterForm plain;
    EnterForm withFilter;
    EnterAsTab::install(&withFilter.window);
    QVERIFY(plain.show());
    plain.first->setFocus();
    QTRY_VERIFY(plain.first->hasFocus());
    QTest::keyClick(plain.first, Qt::Key_Return);
    QVERIFY(plain.first->hasFocus());
}

// A tab's page made when the tab is first shown, once; Tab goes through its fields between the
// window's fields before it and after it, as if it had been made with the window, even when the
// content's parts were made before the widget holding them.
void TestKit::lazyPageMadeOnFirstShowInItsFocusPlace() {
    // The factory counts its calls in `made` and builds content whose parts are created out of
    // layout order. Nothing is made until the tab is shown, and showing it makes the content at
    // once, without any event processing. Switching away and back does not make it again.
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* before = new QLineEdit(&window);
    auto* tabs = new QTabWidget(&window);
    tabs->addTab(new QLineEdit(tabs), QStringLiteral("first"));
    int made = 0;
    QLineEdit *one = nullptr, *two = nullptr;
    auto* page = new LazyPage(
        [&](QWidget* parent) {
            ++made;
            auto* left = new QWidget(parent); // made before the holder it goes in
            one = new QLineEdit(left);
            (new QVBoxLayout(left))->addWidget(one);
            auto* spin = new QSpinBox(parent);
            two = new QLineEdit(parent);
            auto* holder = new QWidget(parent);
            auto* line = new QHBoxLayout(holder);
            line->addWidget(left);
            line->addWidget(spin);
            line->addWidget(two);
            return holder;
        },
        tabs);
    tabs->addTab(page, QStringLiteral("later"));
    auto* after = new QLineEdit(&window);
    column->addWidget(before);
    column->addWidget(tabs);
    column->addWidget(after);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(made, 0);
    QVERIFY(!page->madeContent());
    tabs->setCurrentWidget(page);
    QCOMPARE(made, 1);
    QVERIFY(one->isVisible() && two->isVisible()); // at once, not after the pending events
    tabs->setCurrentIndex(0);
    tabs->setCurrentWidget(page);
    QCOMPARE(page->content(), page->madeContent());
    QCOMPARE(made, 1);

    // Walks the whole focus chain back to `before`. It keeps visible, focusable widgets that have
    // no focus proxy. The spin box's inner editor is named through its parent. Unnamed widgets,
    // such as the tab bar, map to "" and are removed. Duplicates are dropped, so the spin box and
    // its editor count once. The hidden first tab's editor is left out by isVisibleTo.
    QStringList order; // the focusable widgets from `before` on, by what they are
    QWidget* w = before;
    do {
        if (w->focusPolicy() != Qt::NoFocus && !w->focusProxy() && w->isVisibleTo(&window))
            order << (w == before                                                                ? "before"
                      : w == one                                                                 ? "one"
                      : w == two                                                                 ? "two"
                      : w == after                                                               ? "after"
                      : qobject_cast<QSpinBox*>(w->parentWidget()) || qobject_cast<QSpinBox*>(w) ? "spin"
                                                                                                 : "");
        w = w->nextInFocusChain();
    } while (w != before);
    order.removeAll(QString());
    order.removeDuplicates();
    QCOMPARE(order, (QStringList{"before", "one", "spin", "two", "after"}));
}

// A narrow window shows every button as an icon instead of hiding the last ones behind the overflow
// arrow; placed buttons follow the bar, and the texts come back when there is room.
void TestKit::toolBarDropsTextsRatherThanButtons() {
    // Eight long-text actions and one button placed with addButton. everyButtonShown is false as
    // soon as any action's widget is hidden, as it is when an action moves behind the overflow
    // arrow.
    QWidget window;
    auto* line = new QHBoxLayout(&window);
    auto* bar = new FittingToolBar(&window);
    line->addWidget(bar);
    const QIcon icon = window.style()->standardIcon(QStyle::SP_DialogSaveButton);
    for (int i = 0; i < 8; ++i)
        bar->addAction(icon, QStringLiteral("Uzunca Bir Düğme %1").arg(i));
    auto* placed = new QToolButton(bar);
    placed->setText(QStringLiteral("Araçlar"));
    placed->setIcon(icon);
    bar->addButton(placed);

    auto everyButtonShown = [&] {
        for (QAction* action : bar->actions())
            if (!bar->widgetForAction(action)->isVisible())
                return false;
        return true;
    };
    window.resize(2400, 60);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(everyButtonShown());
    QCOMPARE(placed->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    // The bar's preferred width with all texts shown; half of it forces the bar to drop its texts.
    const int wide = bar->sizeHint().width();

    window.resize(wide / 2, 60);
    // QTRY is used because the relayout after a resize happens through events. The placed button
    // must switch to icons together with the bar, and keep its text as a tooltip.
    QTRY_COMPARE(placed->toolButtonStyle(), Qt::ToolButtonIconOnly);
    QCOMPARE(bar->toolButtonStyle(), Qt::ToolButtonIconOnly);
    QTRY_VERIFY(everyButtonShown());
    QCOMPARE(placed->toolTip(), QStringLiteral("Araçlar"));

    window.resize(2400, 60);
    QTRY_COMPARE(placed->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    QTRY_VERIFY(everyButtonShown());
}

// QTEST_MAIN makes the QApplication the widget tests need. The moc include is required because a
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestKit)
#include "tst_kit.moc"
