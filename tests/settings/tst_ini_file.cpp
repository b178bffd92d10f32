/*
 * Checks IniFile, which reads and edits INI files key by key while leaving the rest of the bytes
 * as written. Also checks findFileIgnoringCase, which resolves a path whose folder and file names
 * may differ in case from those on disk. Reads run against kSample: section and key names match
 * regardless of case, blanks around keys and values are dropped, and only the first equals sign
 * splits a line. Writes are compared byte for byte on disk, covering in-place changes, where new
 * keys and sections go, kept line endings and byte-order mark, and a failed write that throws
 * WriteError and leaves memory unchanged.
 */
#include "settings/ini_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using settings::IniFile;

namespace {

// Mixes a ';' and a '#' comment, keys with inner blanks, blanks around '=', a value that contains
// '=' and sections named in different cases, so one fixture serves every read row.
const QByteArray kSample = "; kept as written\n"
                           "[DB_YOL]\n"
                           "Veri Tabani Yol=/srv/molvena/data\n"
                           "\n"
                           "[Acilis]\n"
                           "ANIMSA=true\n"
                           "firma = MERKEZ \n"
                           "# another comment\n"
                           "Sifre=a=b\n"
                           "\n"
                           "[HATIRLATMA]\n"
                           "DURUM=True\n";

} // namespace

class TestIniFile : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // Writes the bytes to a file in the shared m_dir, truncating any earlier fixture of that name
    // so each test starts from its own text. Aborts the run on a refused or short write.
    QString writeSample(const QByteArray& bytes, const QString& name = QStringLiteral("test.ini")) {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            qFatal("cannot write fixture");
        return path;
    }

    // Returns the raw bytes, or the marker <missing> when the file cannot be opened, so a missing
    // file fails a byte comparison visibly instead of matching empty output.
    static QByteArray contents(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

  private slots:
    void read_data() {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        QTest::newRow("key with blanks") << "DB_YOL"
                                         << "Veri Tabani Yol"
                                         << "/srv/molvena/data";
        QTest::newRow("section and key in other case") << "db_yol"
                                                       << "VERI TABANI YOL"
                                                       << "/srv/molvena/data";
        // The value comes back exactly as written, in lower case; reading it as a boolean is left
        // to the caller.
        QTest::newRow("value verbatim, not normalised") << "ACILIS"
                                                        << "ANIMSA"
                                                        << "true";
        QTest::newRow("blanks around key and value") << "ACILIS"
                                                     << "FIRMA"
                                                     << "MERKEZ";
        QTest::newRow("equals sign inside the value") << "acilis"
                                                      << "sifre"
                                                      << "a=b";
        // DURUM lives in HATIRLATMA, so a lookup must stay inside the section it names.
        QTest::newRow("key of another section") << "ACILIS"
                                                << "DURUM"
                                                << "";
        QTest::newRow("missing key") << "HATIRLATMA"
                                     << "YOK"
                                     << "";
        QTest::newRow("missing section") << "YOK"
                                         << "DURUM"
                                         << "";
        // A line starting with '#' is skipped, so its text never becomes a key.
        QTest::newRow("comment is no key") << "ACILIS"
                                           << "# another comment"
                                           << "";
    }
    void read() {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        const IniFile ini(writeSample(kSample));
        QCOMPARE(ini.readString(section, key), expected);
        // hasKey must agree with readString, which holds because kSample has no empty values: an
        // empty expected value always means an absent key.
        QCOMPARE(ini.hasKey(section, key), !expected.isEmpty());
    }

    void readGivesFallbackOnlyForMissingKeys() {
        const QString path = writeSample("[A]\nEMPTY=\n");
        const IniFile ini(path);
        // A key that is present but empty returns empty, not the fallback. The fallback applies
        // only to a missing key or a file that does not exist.
        QCOMPARE(ini.readString("A", "EMPTY", "x"), QString());
        QCOMPARE(ini.readString("A", "NONE", "x"), QString("x"));
        QCOMPARE(IniFile(m_dir.filePath("absent.ini")).readString("A", "EMPTY", "y"), QString("y"));
    }

    void readsUtf8WithCrlfAndBom_data() {
        QTest::addColumn<QByteArray>("bytes");
        // The section name is non-ASCII and is asked for in lower case, so the case-insensitive
        // match must cover more than ASCII.
        QTest::newRow("plain") << QByteArray("[Ş]\nYol=C:\\Kliniğim\n");
        QTest::newRow("crlf") << QByteArray("[Ş]\r\nYol=C:\\Kliniğim\r\n");
        // The byte-order mark must not become part of the first section name, and the last line is
        // read even without a final newline.
        QTest::newRow("bom, no final newline") << QByteArray("\xEF\xBB\xBF[Ş]\r\nYol=C:\\Kliniğim");
    }
    void readsUtf8WithCrlfAndBom() {
        QFETCH(QByteArray, bytes);
        const IniFile ini(writeSample(bytes));
        QCOMPARE(ini.readString(QStringLiteral("ş"), "YOL"), QStringLiteral("C:\\Kliniğim"));
    }

    void writeReplacesValueInPlace() {
        const QString path = writeSample(kSample);
        IniFile ini(path);
        ini.writeString("acilis", "ANIMSA", "False");
        ini.writeString("ACILIS", "FIRMA", "");
        QByteArray expected = kSample;
        // Only the value part changes: the key's spelling and the blank before '=' in 'firma ='
        // stay, while the trailing blank goes with the old value.
        expected.replace("ANIMSA=true", "ANIMSA=False").replace("firma = MERKEZ \n", "firma =\n");
        QCOMPARE(contents(path), expected);
        // Re-reading from disk confirms that the empty value was written as a present key, so the
        // fallback is not returned.
        QCOMPARE(IniFile(path).readString("ACILIS", "FIRMA", "default"), QString());
    }

    void writeAddsMissingKeyAtEndOfItsSection() {
        const QString path = writeSample(kSample);
        IniFile ini(path);
        ini.writeString("ACILIS", "KULLANICI", "Ayşe");
        QByteArray expected = kSample;
        // The new key goes after the section's last key, before the blank line that separates it
        // from the next section.
        expected.replace("Sifre=a=b\n", "Sifre=a=b\nKULLANICI=Ayşe\n");
        QCOMPARE(contents(path), expected);
        // The same instance sees the new key at once, without reopening the file.
        QCOMPARE(ini.readString("acilis", "kullanici"), QStringLiteral("Ayşe"));
    }

    void writeAddsMissingSectionAtEnd() {
        const QString path = writeSample(kSample);
        IniFile(path).writeString("YENI", "Anahtar Adi", "1");
        // A blank line separates the new section from the existing text, and the key keeps the
        // spelling it was written with.
        QCOMPARE(contents(path), kSample + "\n[YENI]\nAnahtar Adi=1\n");
    }

    void writeCreatesMissingFile() {
        const QString path = m_dir.filePath("new.ini");
        IniFile ini(path);
        ini.writeString("ACILIS", "ANIMSA", "True");
        ini.writeString("ACILIS", "FIRMA", "F1");
        // The first write creates the file with its section and the second adds to it; no blank
        // line precedes the first section.
        QCOMPARE(contents(path), QByteArray("[ACILIS]\nANIMSA=True\nFIRMA=F1\n"));
    }

    void writeKeepsCrlfAndBom() {
        const QString path = writeSample("\xEF\xBB\xBF[A]\r\nK=1\r\n");
        IniFile(path).writeString("a", "k", "2");
        // The lower-case section and key find A and K; the replaced line keeps its CRLF, and the
        // byte-order mark stays at the start.
        QCOMPARE(contents(path), QByteArray("\xEF\xBB\xBF[A]\r\nK=2\r\n"));
    }

    void writeKeepsLineBreaksOutOfTheFile() {
        const QString path = writeSample("[A]\nK=1\n");
        IniFile(path).writeString("A", "K", "x\n[B]\r\nY=2");
        // Each CR and LF in the value becomes one blank, so \r\n turns into two blanks and the
        // value can never start a new line or section in the file.
        QCOMPARE(contents(path), QByteArray("[A]\nK=x [B]  Y=2\n"));
    }

    void writeToMissingFolderFails() {
        const QString path = m_dir.filePath("Yok/Acilis.ini");
        IniFile ini(path);
        try {
            ini.writeString("ACILIS", "ANIMSA", "True");
            QFAIL("no WriteError");
        } catch (const settings::WriteError& e) {
            // The message names the absolute path that could not be written.
            QCOMPARE(e.message(),
                     "Unable to write to " + QDir(m_dir.path()).absoluteFilePath("Yok/Acilis.ini"));
        }
        // The failed write must not create the file.
        QVERIFY(!QFile::exists(path));
        // A failed write leaves nothing half-applied in memory.
        QCOMPARE(ini.readString("ACILIS", "ANIMSA"), QString());
    }

    void findFileIgnoringCase_data() {
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QString>("found");
        QTest::newRow("file in other case") << "Ayarlar/acilis.ini"
                                            << "Ayarlar/Acilis.ini";
        QTest::newRow("folder and file in other case") << "AYARLAR/ACILIS.INI"
                                                       << "Ayarlar/Acilis.ini";
        // A backslash is accepted as a separator, and the result uses '/'.
        QTest::newRow("backslash") << "ayarlar\\db_ayar.ini"
                                   << "Ayarlar/Db_Ayar.ini";
        // The existing folder is resolved to its real spelling, while the missing file keeps the
        // spelling asked for.
        QTest::newRow("missing keeps spelling") << "ayarlar/Yeni.ini"
                                                << "Ayarlar/Yeni.ini";
        // When the folder itself is missing, the whole path comes back as asked.
        QTest::newRow("missing folder") << "Yok/a.ini"
                                        << "Yok/a.ini";
    }
    void findFileIgnoringCase() {
        QFETCH(QString, asked);
        QFETCH(QString, found);
        QTemporaryDir root;
        QVERIFY(QDir(root.path()).mkdir("Ayarlar"));
        // Creates empty files with mixed-case names for the rows to find.
        for (const char* name : {"Ayarlar/Acilis.ini", "Ayarlar/Db_Ayar.ini"}) {
            QFile file(root.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QCOMPARE(settings::findFileIgnoringCase(root.path(), asked), root.filePath(found));
    }
};

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_ini_file.moc"
