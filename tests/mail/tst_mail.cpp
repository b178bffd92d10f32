// E-mail by SMTP against a local server started by the test: the preview's e-mail action sends the
// report as a PDF attachment with the subject and text typed; a refused account, a silent server
// and a missing server end with a Turkish message and the PDF kept; the settings keep the
// account's password encrypted.
#include "fixture/gui_driver.h"
#include "fixture/smtp_sink.h"
#include "fixture/tcp_relay.h"
#include "mail/document_mail.h"
#include "mail/eposta_ayarlari.h"
#include "mail/smtp_settings.h"
#include "report/report_preview.h"
#include "session/session.h"
#include "settings/app_settings.h"
#include "settings/remembered_password.h"
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The report title also names the PDF: the tests expect "<title>.pdf" as the attachment's file
// name and as the file kept in the document folder, so its Turkish letters are checked along both
// paths.
const QString kTitle = QStringLiteral("Hasta Özgeçmiş Raporu");

// A fixed report with Turkish letters in its first HTML part; the last two arguments are left
// empty.
report::ReportDocument document() {
    return report::ReportDocument(QStringLiteral("<h1>Pamuk</h1><p>Çağrı Işık, şöyle güzel öğün.</p>"),
                                  QStringLiteral("<p>Klinik</p>"), {}, {});
}

// Settings that point at the loopback address on the given port. The sender has a display name and
// an address in angle brackets, which previewSendsThePdf expects to arrive split: the bare address
// as the envelope sender and the whole text as the From header.
mail::SmtpSettings settingsFor(int port, const QString& account = {}, const QString& password = {}) {
    mail::SmtpSettings s;
    s.server = QStringLiteral("127.0.0.1");
    s.port = port;
    s.sender = QStringLiteral("Şahin Veteriner Kliniği <klinik@ornek.com.tr>");
    s.account = account;
    s.password = password;
    return s;
}

// Writes through saveSmtpSettings into the session's settings, which init points at a fresh
// folder, so a test sees only the mail settings it stores itself.
void store(const mail::SmtpSettings& s) {
    settings::AppSettings settings = session::appSettings();
    mail::saveSmtpSettings(settings, s);
}

// The message window filled in and sent.
void sendFromMessageWindow(const fixture::GuiDriver& gui, const QString& to, const QString& subject,
                           const QString& body) {
    // Registered before the call that opens the window, so the handler is in place when the
    // message window appears; it fills the fields by object name and presses send.
    gui.onNextWindow([=](QDialog* w) {
        fixture::GuiDriver::find<QLineEdit>(w, "edtKime")->setText(to);
        fixture::GuiDriver::find<QLineEdit>(w, "edtKonu")->setText(subject);
        fixture::GuiDriver::find<QPlainTextEdit>(w, "memIleti")->setPlainText(body);
        fixture::GuiDriver::click(w, "btnGonder");
    });
}

// Guarded because QStringList::last on an empty list is undefined; with no message shown the
// result is an empty string, and a startsWith check on it fails.
QString lastText(const fixture::GuiDriver& gui) {
    const QStringList texts = gui.shownTexts();
    return texts.isEmpty() ? QString() : texts.last();
}

} // namespace

class TestMail : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void previewSendsThePdf();
    void failureKeepsThePdf_data();
    void failureKeepsThePdf();
    void noServerSetSaysWhere();
    void settingsWindowKeepsPasswordEncrypted();
    void settingsWindowAsksBeforeDroppingWhatWasTyped();

  private:
    // One temporary directory for the whole test object; init makes a subfolder in it for each
    // test, named by the current time in milliseconds.
    QTemporaryDir dir_;
    std::unique_ptr<fixture::GuiDriver> gui_;
};

// Runs before each test function, so each one gets its own settings, key and document folders and
// a new GUI driver.
void TestMail::init() {
    QVERIFY(dir_.isValid());
    const QString run = dir_.filePath(QString::number(QDateTime::currentMSecsSinceEpoch()));
    QDir().mkpath(run + "/Ayarlar");
    QDir().mkpath(run + "/key");
    // The settings and remembered-password key folders are created above; only the document
    // folder's path is set here.
    session::setSettingsFolder(run + "/Ayarlar");
    settings::setRememberKeyFolder(run + "/key");
    mail::setDocumentFolder(run + "/E-Posta");
    gui_.reset(); // the old driver leaves test mode when it goes
    // A new driver for each test, so the messages shown, the answers and the window handlers of
    // one test do not carry into the next.
    gui_ = std::make_unique<fixture::GuiDriver>();
}

void TestMail::previewSendsThePdf() {
    // The sink gets the same account and password that the stored settings use, joined by a colon,
    // so the login succeeds.
    fixture::SmtpSink sink({QStringLiteral("klinik:gizli şifre"), {}});
    QVERIFY2(sink.started(), qPrintable(sink.error()));
    store(settingsFor(sink.port(), QStringLiteral("klinik"), QStringLiteral("gizli şifre")));
    // The fourth value given to the preview is the address the message window later offers in
    // edtKime, as checked below.
    report::ReportPreview preview(document(), {kTitle, {}, {}, QStringLiteral("sahip@ornek.com")});
    const QString subject = QStringLiteral("Pamuk'un özgeçmişi — Çağrı Işık");
    const QString body = QStringLiteral("Merhaba İsmail Bey,\n\nPamuk'un raporu ektedir.\nŞahin Kliniği");
    QString offered;
    // The offered address is read before anything is typed; edtKime is left unchanged, so the
    // message goes to that address.
    gui_->onNextWindow([&](QDialog* w) {
        offered = fixture::GuiDriver::find<QLineEdit>(w, "edtKime")->text();
        fixture::GuiDriver::find<QLineEdit>(w, "edtKonu")->setText(subject);
        fixture::GuiDriver::find<QPlainTextEdit>(w, "memIleti")->setPlainText(body);
        fixture::GuiDriver::click(w, "btnGonder");
    });
    // sendByMail returns true when the message was sent.
    QVERIFY(preview.sendByMail());
    QCOMPARE(offered, QStringLiteral("sahip@ornek.com")); // the document's own address is offered

    // Each message the sink received, as a JSON object; exactly one is expected.
    const QList<QJsonObject> got = sink.messages();
    QCOMPARE(got.size(), 1);
    const QJsonObject m = got.first();
    QCOMPARE(m["login"].toString(), QStringLiteral("klinik"));
    // The envelope sender is only the address from inside the angle brackets, while header_from
    // keeps the display name as well.
    QCOMPARE(m["from"].toString(), QStringLiteral("klinik@ornek.com.tr"));
    QCOMPARE(m["header_from"].toString(), QStringLiteral("Şahin Veteriner Kliniği <klinik@ornek.com.tr>"));
    QCOMPARE(m["to"].toArray().first().toString(), QStringLiteral("sahip@ornek.com"));
    QCOMPARE(m["subject"].toString(), subject);
    // SMTP carries lines ending in CRLF, so the body is turned back to LF and trimmed before it is
    // compared with what was typed.
    QCOMPARE(m["body"].toString().replace("\r\n", "\n").trimmed(), body);
    const QJsonArray attachments = m["attachments"].toArray();
    QCOMPARE(attachments.size(), 1);
    const QJsonObject pdf = attachments.first().toObject();
    QCOMPARE(pdf["filename"].toString(), kTitle + ".pdf");
    QCOMPARE(pdf["type"].toString(), QStringLiteral("application/pdf"));
    // The sink stored the attachment in a file; its bytes must begin with the "%PDF" signature.
    QFile sent(pdf["path"].toString());
    QVERIFY(sent.open(QIODevice::ReadOnly));
    const QByteArray bytes = sent.readAll();
    QVERIFY(bytes.startsWith("%PDF"));
    // The copy kept in the document folder is the same, byte for byte, as the copy that was sent.
    QFile kept(mail::documentFolder() + "/" + kTitle + ".pdf");
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), bytes);
    QVERIFY(lastText(*gui_).startsWith(QStringLiteral("E-posta gönderildi")));
}

// Each row names how the server fails and gives a piece of text the warning must contain.
void TestMail::failureKeepsThePdf_data() {
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("expected");
    QTest::newRow("refused account") << "refuses"
                                     << "hesabıyla girişi kabul etmedi";
    QTest::newRow("silent server") << "silent"
                                   << "2 saniye içinde yanıt vermedi";
    QTest::newRow("no server") << "none"
                               << "E-posta sunucusuna ulaşılamadı";
}

void TestMail::failureKeepsThePdf() {
    QFETCH(QString, server);
    QFETCH(QString, expected);
    // The sink accepts only the password "dogru", and the settings give "yanlis", so the "refuses"
    // row fails at login.
    fixture::SmtpSink sink({QStringLiteral("klinik:dogru"), {}});
    QVERIFY2(sink.started(), qPrintable(sink.error()));
    fixture::TcpRelay silent(sink.port()); // takes the connection and never greets
    silent.freeze();
    int port = sink.port();
    if (server == "silent")
        port = silent.port();
    // The temporary relay is destroyed at the end of this statement, but its port number is kept,
    // so nothing is listening on that port any more.
    if (server == "none")
        port = fixture::TcpRelay(sink.port()).port(); // closed again at once

    mail::SmtpSettings s = settingsFor(port, QStringLiteral("klinik"), QStringLiteral("yanlis"));
    // Two seconds matches the "2 saniye" in the silent row's text, so the silent case waits only
    // that long before it fails.
    s.timeoutSeconds = 2;
    store(s);
    report::ReportPreview preview(document(), {kTitle, {}, {}, {}});
    sendFromMessageWindow(*gui_, QStringLiteral("sahip@ornek.com"), QStringLiteral("Konu"),
                          QStringLiteral("İleti"));
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!preview.sendByMail());
    // The whole failure, including the two-second wait, must end well within 15 seconds.
    QVERIFY(clock.elapsed() < 15000);
    QVERIFY(sink.messages().isEmpty());
    // Exactly one message, titled "Uyarı". It contains the row's text and ends with the kept PDF's
    // path after a line break.
    const QList<msg::testing::Shown> shown = gui_->shown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().title, QStringLiteral("Uyarı"));
    // Native separators, so on Windows the path is expected with backslashes, the way the message
    // shows it.
    const QString path = QDir::toNativeSeparators(mail::documentFolder() + "/" + kTitle + ".pdf");
    QVERIFY2(shown.first().text.contains(expected), qPrintable(shown.first().text));
    QVERIFY2(shown.first().text.endsWith(QStringLiteral("Belge şuraya kaydedildi:\n") + path),
             qPrintable(shown.first().text));
    QFile kept(path);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QVERIFY(kept.readAll().startsWith("%PDF"));
}

// No settings are stored in this test's fresh folder, so the send fails before any window opens.
// The only message names the settings window, and unlike the failures after a server is set, no
// PDF is written.
void TestMail::noServerSetSaysWhere() {
    report::ReportPreview preview(document(), {kTitle, {}, {}, {}});
    QVERIFY(!preview.sendByMail());
    QCOMPARE(gui_->pendingWindows(), 0);
    QCOMPARE(gui_->shownTexts(), QStringList{mail::whereToSet()});
    QVERIFY(mail::whereToSet().contains(QStringLiteral("\"E-Posta Ayarları\"")));
    QVERIFY(!QFile::exists(mail::documentFolder() + "/" + kTitle + ".pdf"));
}

// In the first block the window starts with port 25 and a 60-second timeout. A sender without an
// address is refused with one message; with a full address the save succeeds. The block ends, and
// the window is destroyed, before the file is read.
void TestMail::settingsWindowKeepsPasswordEncrypted() {
    {
        TFrm_Eposta_Ayarlari window;
        QCOMPARE(window.findChild<QSpinBox*>("edtPort")->value(), 25);
        QCOMPARE(window.findChild<QSpinBox*>("edtZamanAsimi")->value(), 60);
        window.findChild<QLineEdit*>("edtSunucu")->setText("posta.ornek.com.tr");
        window.findChild<QSpinBox*>("edtPort")->setValue(587);
        window.findChild<QLineEdit*>("edtGonderen")->setText("klinik");
        QVERIFY(!window.save()); // not an address
        QCOMPARE(gui_->shownTexts().size(), 1);
        window.findChild<QLineEdit*>("edtGonderen")->setText("klinik@ornek.com.tr");
        window.findChild<QLineEdit*>("edtHesap")->setText("klinik@ornek.com.tr");
        window.findChild<QLineEdit*>("edtSifre")->setText("Çok gizli şifre");
        QVERIFY(window.save());
    }
    // The settings file that holds the mail server setting.
    QFile ini(session::appSettings().filePath(settings::Setting::MailServer));
    QVERIFY(ini.open(QIODevice::ReadOnly));
    const QByteArray text = ini.readAll();
    QVERIFY(text.contains("posta.ornek.com.tr"));
    // Neither the plain password nor its EncodeRememberedPassword form appears in the file, yet
    // loading gives the plain password back.
    QVERIFY(!text.contains("gizli"));
    QVERIFY(!text.contains(settings::EncodeRememberedPassword("Çok gizli şifre").toUtf8()));
    const mail::SmtpSettings back = mail::loadSmtpSettings(session::appSettings());
    QCOMPARE(back.server, QStringLiteral("posta.ornek.com.tr"));
    QCOMPARE(back.port, 587);
    QCOMPARE(back.account, QStringLiteral("klinik@ornek.com.tr"));
    QCOMPARE(back.password, QStringLiteral("Çok gizli şifre"));
    // The timeout was never changed, so the default of 60 is what gets saved.
    QCOMPARE(back.timeoutSeconds, 60);
    // The window shows the password again for the next change.
    TFrm_Eposta_Ayarlari again;
    // A new window loads the stored password back into edtSifre as plain text.
    QCOMPARE(again.findChild<QLineEdit*>("edtSifre")->text(), QStringLiteral("Çok gizli şifre"));
}

// With nothing typed, reject closes the window without asking. Once something is typed, it asks
// first: No keeps the window open, and Yes closes it without writing anything.
void TestMail::settingsWindowAsksBeforeDroppingWhatWasTyped() {
    const QString before = mail::loadSmtpSettings(session::appSettings()).server;
    TFrm_Eposta_Ayarlari window;
    QSignalSpy closed(&window, &QDialog::rejected);
    window.reject(); // nothing typed: closes without a question
    QCOMPARE(closed.count(), 1);
    QCOMPARE(gui_->shownTexts().size(), 0);

    window.findChild<QLineEdit*>("edtSunucu")->setText("baska.sunucu.com.tr");
    // The answer is set before reject so that it meets the question the window asks.
    gui_->answer(QMessageBox::No);
    window.reject();
    QCOMPARE(closed.count(), 1); // stays open with the text
    // value(0) gives an empty string when nothing was shown, so this comparison fails cleanly
    // instead of indexing an empty list.
    QCOMPARE(gui_->shownTexts().value(0), QStringLiteral("İşlemleri kaydetmeden çıkmak istiyor musunuz?"));
    gui_->answer(QMessageBox::Yes);
    window.reject();
    QCOMPARE(closed.count(), 2);
    QCOMPARE(mail::loadSmtpSettings(session::appSettings()).server, before); // nothing written
}

QTEST_MAIN(TestMail)
#include "tst_mail.moc"
