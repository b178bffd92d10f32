/*
 * Tests the remembered-password encoding, the sealing built on it, and password hashing.
 * EncodeRememberedPassword and DecodeRememberedPassword are checked against Qt's Base64
 * re-lettered into a pinned alphabet. rememberPassword and recallPassword use a key file in a
 * settable folder: stored values differ per call, altered ones are refused, and they read back
 * only under the same key. hashPassword and verifyPassword cover Argon2id hashes and an exact text
 * match for stored values that are not hashes. initTestCase points the key folder at a temporary
 * directory; tests that move it restore it before any QCOMPARE can return early.
 */
#include "settings/ini_file.h"
#include "settings/password_hash.h"
#include "settings/remembered_password.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace settings;

namespace {

// Every character code from 0 to 255 once, in order, so the whole Latin-1 range is covered by one
// string.
QString allCodes() {
    QString s;
    for (int c = 0; c < 256; ++c)
        s += QChar(c);
    return s;
}

// Changing the alphabet would make every remembered value unreadable, so it is pinned here.
const QString kAlphabet = QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ._");

// The encoding is Base64 without padding over another alphabet; Qt's Base64 is the reference.
QString referenceEncoding(const QByteArray& bytes) {
    const QString standard =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
    // Qt's Base64 without '=' padding; each character is then replaced by the kAlphabet character
    // at the same position as in the standard alphabet. For example, 'A' at 0 becomes '0' and '/'
    // at 63 becomes '_'.
    QString out = QString::fromLatin1(bytes.toBase64(QByteArray::OmitTrailingEquals));
    for (QChar& c : out)
        c = kAlphabet[standard.indexOf(c)];
    return out;
}

// Returns only the permission bits, or 0 when stat fails, so a missing path never matches an
// expected mode.
mode_t modeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 0777 : 0;
}

} // namespace

class TestPasswords : public QObject {
    Q_OBJECT

    QTemporaryDir m_keys;

  private slots:
    void initTestCase() {
        QVERIFY(m_keys.isValid());
        // Set before any test runs, so every key file is created inside m_keys.
        setRememberKeyFolder(m_keys.filePath("config/molvena"));
    }

    void encodedLength_data() {
        QTest::addColumn<QString>("plain");
        QTest::addColumn<int>("length");
        // Four characters per three bytes with no padding, as the rows show: 1 byte gives 2, 2
        // give 3, 3 give 4 and 4 give 6. 256 bytes are 85 whole groups (340 characters) plus 2 for
        // the last byte, 342.
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("1") << "a" << 2;
        QTest::newRow("2") << "ab" << 3;
        QTest::newRow("3") << "abc" << 4;
        QTest::newRow("4") << "abcd" << 6;
        QTest::newRow("256") << allCodes() << 342;
    }
    void encodedLength() {
        QFETCH(QString, plain);
        QFETCH(int, length);
        QCOMPARE(EncodeRememberedPassword(plain).size(), length);
    }

    void encodingFollowsBase64BitOrder_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("zero") << QByteArray(1, '\0');
        QTest::newRow("ff") << QByteArray("\xff");
        QTest::newRow("two") << QByteArray("\x80\x01");
        QTest::newRow("all codes") << allCodes().toLatin1();
        QTest::newRow("word") << QByteArray("Kedi\xe7ik 2024");
        // Decoding the standard alphabet yields bytes whose 6-bit groups take each value from 0 to
        // 63 once, so every kAlphabet character must appear in the output.
        QTest::newRow("every group value")
            << QByteArray::fromBase64("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
    }
    void encodingFollowsBase64BitOrder() {
        QFETCH(QByteArray, bytes);
        // fromLatin1 turns each byte into one QChar of the same code, so codes up to 255 are
        // encoded as single bytes.
        QCOMPARE(EncodeRememberedPassword(QString::fromLatin1(bytes)), referenceEncoding(bytes));
    }

    void roundTripsEveryCode() {
        for (int c = 0; c < 256; ++c) {
            const QString one(QChar{c});
            QCOMPARE(DecodeRememberedPassword(EncodeRememberedPassword(one)), one);
        }
        // Both single characters and the full 256-code string must survive the round trip.
        QCOMPARE(DecodeRememberedPassword(EncodeRememberedPassword(allCodes())), allCodes());
    }

    void textAbove255IsEncodedAsUtf8() {
        const QString turkish = QStringLiteral("şifreİ");
        const QString encoded = EncodeRememberedPassword(turkish);
        // Text with a code above 255 is encoded as its UTF-8 bytes, the same output as the Latin-1
        // string of those bytes. Decoding gives those bytes back as QChars, which the caller
        // converts from UTF-8.
        QCOMPARE(encoded, EncodeRememberedPassword(QString::fromLatin1(turkish.toUtf8())));
        QCOMPARE(QString::fromUtf8(DecodeRememberedPassword(encoded).toLatin1()), turkish);
    }

    void decodeStopsAtFirstForeignCharacter_data() {
        QTest::addColumn<QString>("encoded");
        QTest::addColumn<QString>("plain");
        const QString abc = EncodeRememberedPassword("abc");
        QTest::newRow("empty") << ""
                               << "";
        // Decoding keeps whatever was decoded before the first character outside kAlphabet and
        // drops the rest. abc encodes to four characters, and a blank after two of them leaves 12
        // bits, one whole byte 'a'. One character alone is only 6 bits, so it gives no byte.
        QTest::newRow("foreign first") << "=" + abc << "";
        QTest::newRow("foreign after a group") << abc + "=" + abc << "abc";
        QTest::newRow("blank in the middle of a group") << abc.left(2) + " " + abc.mid(2) << "a";
        QTest::newRow("non-ASCII letter") << abc + QStringLiteral("ş") + abc << "abc";
        QTest::newRow("one char gives no whole byte") << abc.left(1) << "";
    }
    void decodeStopsAtFirstForeignCharacter() {
        QFETCH(QString, encoded);
        QFETCH(QString, plain);
        QCOMPARE(DecodeRememberedPassword(encoded), plain);
    }

    void rememberRoundTrip_data() {
        QTest::addColumn<QString>("plain");
        QTest::newRow("ascii") << "Secret123";
        QTest::newRow("turkish") << QStringLiteral("ĞüŞİÖÇ ğüşıöç");
        QTest::newRow("one char") << "x";
        QTest::newRow("long") << QString(500, u'ı');
    }
    void rememberRoundTrip() {
        QFETCH(QString, plain);
        const QString stored = rememberPassword(plain);
        // The stored form is not the plain encoding, uses only kAlphabet characters, and differs
        // on each call for the same password, yet recall still returns the original.
        QVERIFY(stored != EncodeRememberedPassword(plain));
        for (const QChar c : stored)
            QVERIFY2(kAlphabet.contains(c), qPrintable(stored));
        QCOMPARE(recallPassword(stored), plain);
        QVERIFY(rememberPassword(plain) != stored);
    }

    void emptyStaysEmpty() {
        // Empty input gives empty output both ways, so no key file is needed for an empty value.
        QCOMPARE(rememberPassword(""), QString());
        QCOMPARE(recallPassword(""), QString());
    }

    void keyFileIsPrivate() {
        rememberPassword("x");
        const QFileInfo key(rememberKeyPath());
        // The key is 32 bytes in a file only the owner may read or write (0600), inside a folder
        // only the owner may enter (0700).
        QCOMPARE(key.absoluteFilePath(), m_keys.filePath("config/molvena/remember.key"));
        QCOMPARE(key.size(), 32);
        QCOMPARE(modeOf(key.absoluteFilePath()), mode_t(0600));
        QCOMPARE(modeOf(key.absolutePath()), mode_t(0700));
    }

    void recallRejectsAlteredValues_data() {
        QTest::addColumn<QString>("stored");
        const QString good = rememberPassword("Gizli");
        QString flipped = good;
        // Changing one character must make recall return empty rather than altered text.
        flipped[10] = flipped[10] == u'a' ? u'b' : u'a';
        // 6 bytes of password + 40 of nonce and tag leave 4 filler bits in the last character.
        QString lastBits = rememberPassword("Gizli1");
        // XOR 1 changes only the lowest bit of the last character's 6-bit value, which holds
        // filler. Recall must still refuse it, so each stored value has exactly one accepted
        // spelling.
        lastBits.back() = kAlphabet[kAlphabet.indexOf(lastBits.back()) ^ 1];
        QTest::newRow("one char changed") << flipped;
        QTest::newRow("filler bits changed") << lastBits;
        QTest::newRow("truncated") << good.chopped(3);
        QTest::newRow("foreign tail") << good + "=";
        QTest::newRow("extra char") << good + "a";
        // The plain encoding of the same password is refused, so a value stored without sealing
        // yields empty rather than garbage.
        QTest::newRow("old plain encoding") << EncodeRememberedPassword("Gizli");
        QTest::newRow("nonsense") << "[ACILIS]";
    }
    void recallRejectsAlteredValues() {
        QFETCH(QString, stored);
        QCOMPARE(recallPassword(stored), QString());
    }

    void recallUnderAnotherKeyFails() {
        const QString stored = rememberPassword("Gizli");
        QTemporaryDir other;
        // Both the recall under the other key and a value stored under it are captured before the
        // folder is restored, so a failing QCOMPARE cannot leave later tests on the wrong key.
        setRememberKeyFolder(other.path());
        const QString elsewhere = recallPassword(stored);
        const QString otherStored = rememberPassword("Gizli");
        setRememberKeyFolder(m_keys.filePath("config/molvena"));
        QCOMPARE(elsewhere, QString());
        QCOMPARE(recallPassword(otherStored), QString());
        // The original value still recalls, so using the other folder left the first key file
        // untouched.
        QCOMPARE(recallPassword(stored), QString("Gizli"));
    }

    void damagedKeyIsReplaced() {
        QTemporaryDir dir;
        setRememberKeyFolder(dir.path());
        // A 5-byte file is not a usable key; rememberPassword must replace it with a fresh 32-byte
        // key rather than fail, and recall must then work.
        QFile bad(rememberKeyPath());
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("short");
        bad.close();
        const QString stored = rememberPassword("Gizli");
        const qint64 keySize = QFileInfo(rememberKeyPath()).size();
        const QString recalled = recallPassword(stored);
        setRememberKeyFolder(m_keys.filePath("config/molvena"));
        QCOMPARE(keySize, 32);
        QCOMPARE(recalled, QString("Gizli"));
    }

    void keyThatCannotBeCreatedIsAWriteError() {
        QTemporaryDir dir;
        QFile blocker(dir.filePath("file"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // A plain file sits where a folder is needed, so the key folder cannot be created and
        // rememberPassword must throw WriteError naming the key path.
        setRememberKeyFolder(dir.filePath("file/molvena"));
        bool thrown = false;
        try {
            rememberPassword("Gizli");
        } catch (const WriteError& e) {
            // Only the result is recorded here; the check runs after the key folder is restored.
            thrown = e.message() == "Unable to write to " + dir.filePath("file/molvena/remember.key");
        }
        setRememberKeyFolder(m_keys.filePath("config/molvena"));
        QVERIFY(thrown);
    }

    void hashVerifies_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("same") << QStringLiteral("Kedi İşi 1") << true;
        QTest::newRow("other case") << QStringLiteral("kedi işi 1") << false;
        QTest::newRow("trailing blank") << QStringLiteral("Kedi İşi 1 ") << false;
        QTest::newRow("empty") << QString() << false;
    }
    void hashVerifies() {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        // Hashed once for all rows because Argon2id is slow by design. Another case, a trailing
        // blank and empty input must all be refused.
        static const QString hash = hashPassword(QStringLiteral("Kedi İşi 1"));
        QVERIFY(hash.startsWith("$argon2id$"));
        QVERIFY(isPasswordHash(hash));
        QCOMPARE(verifyPassword(hash, typed), accepted);
    }

    void hashesAreSalted() {
        const QString a = hashPassword("same");
        const QString b = hashPassword("same");
        // Two hashes of the same password differ because each carries its own salt, yet both
        // verify.
        QVERIFY(a != b);
        QVERIFY(verifyPassword(a, "same"));
        QVERIFY(verifyPassword(b, "same"));
    }

    void legacyPlainTextComparesExactly_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("same") << "Gizli"
                              << "Gizli" << true;
        QTest::newRow("other case") << "Gizli"
                                    << "gizli" << false;
        QTest::newRow("trailing blank") << "Gizli"
                                        << "Gizli " << false;
        QTest::newRow("turkish dotless i") << QStringLiteral("gızlı") << "gizli" << false;
        QTest::newRow("wrong") << "Gizli"
                               << "Acik" << false;
    }
    void legacyPlainTextComparesExactly() {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        // Stored values that are not hashes are compared as exact text, with no case folding,
        // trimming or locale rules, as the dotless-i row shows.
        QVERIFY(!isPasswordHash(stored));
        QCOMPARE(verifyPassword(stored, typed), accepted);
    }
};

QTEST_GUILESS_MAIN(TestPasswords)
#include "tst_passwords.moc"
