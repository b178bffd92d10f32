// The page-picture writers read back by Qt's readers, dot for dot, on pictures made to reach the ends
// of their packing: runs of every length around the limits of a PackBits count (128) and of a deflate
// match (258), single dots between them, repeated rows, rows whose width needs padding, and fewer
// rows than a strip. JPEG, lossy, against Qt's own writer.
#include "report/page_pictures.h"
#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QtTest>

namespace {

using Writer = bool (*)(QIODevice&, const QImage&);

// Rows in threes alike (the writers take a row the same as the one above as it was written, also
// across the 64-row strips of a TIFF); the rows of a three are made of runs of one length, each of
// another colour, or grey.
QImage runs(int width, int height, bool grey) {
    QImage image(width, height, QImage::Format_RGB32);
    image.setDotsPerMeterX(5906);
    image.setDotsPerMeterY(3937);
    for (int y = 0; y < height; ++y) {
        const int length = 1 + (y / 3 * 7) % 300;
        auto* dots = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int run = x / length;
            const int v = (run * 37 + y / 3) % 256;
            dots[x] = grey ? qRgb(v, v, v) : qRgb(v, (v + run) % 256, 255 - v);
        }
    }
    return image;
}

} // namespace

class TestPagePictures : public QObject {
    Q_OBJECT
  private slots:
    void readBackDotForDot_data();
    void readBackDotForDot();
    void jpegIsQtsFileOrGrey();
    void refusedBytesFail();
};

void TestPagePictures::readBackDotForDot_data() {
    QTest::addColumn<int>("writer");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("grey");
    const QList<QPair<Writer, QByteArray>> writers{
        {report::writePagePng, "png"}, {report::writePageBmp, "bmp"}, {report::writePageTiff, "tiff"}};
    for (int w = 0; w < writers.size(); ++w) {
        const QByteArray f = writers[w].second;
        QTest::newRow(f + " colour") << w << f << 1001 << 300 << false;
        QTest::newRow(f + " grey") << w << f << 1001 << 300 << true;
        QTest::newRow(f + " one strip") << w << f << 7 << 5 << false;
        QTest::newRow(f + " one grey dot") << w << f << 1 << 1 << true;
    }
}

void TestPagePictures::readBackDotForDot() {
    QFETCH(int, writer);
    QFETCH(QByteArray, format);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(bool, grey);
    const Writer writers[] = {report::writePagePng, report::writePageBmp, report::writePageTiff};
    const QImage image = runs(width, height, grey);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(writers[writer](buffer, image));
    buffer.close();
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    QCOMPARE(reader.format(), format);
    const QImage read = reader.read();
    QVERIFY2(!read.isNull(), qPrintable(reader.errorString()));
    QCOMPARE(read.depth(), grey ? 8 : 32);
    QCOMPARE(read.convertToFormat(QImage::Format_RGB32), image);
    QCOMPARE(read.dotsPerMeterX(), image.dotsPerMeterX());
    QCOMPARE(read.dotsPerMeterY(), image.dotsPerMeterY());
}

// A page with colour gives the very file Qt's writer makes at the same quality; a grey page is read
// back grey, near its dots.
void TestPagePictures::jpegIsQtsFileOrGrey() {
    const QImage colour = runs(1001, 300, false);
    QBuffer mine;
    mine.open(QIODevice::WriteOnly);
    QVERIFY(report::writePageJpeg(mine, colour));
    QBuffer qts;
    qts.open(QIODevice::WriteOnly);
    QImageWriter writer(&qts, "jpeg");
    writer.setQuality(92);
    QVERIFY(writer.write(colour));
    QCOMPARE(mine.data().size(), qts.data().size());
    QVERIFY(mine.data() == qts.data());

    const QImage grey = runs(1001, 300, true);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(report::writePageJpeg(buffer, grey));
    const QImage read = QImage::fromData(buffer.data(), "jpeg");
    QCOMPARE(read.format(), QImage::Format_Grayscale8);
    QCOMPARE(read.size(), grey.size());
    QCOMPARE(qRound(read.dotsPerMeterX() * 0.0254), 150); // JPEG keeps whole dots per inch
    qint64 off = 0;
    for (int y = 0; y < grey.height(); ++y)
        for (int x = 0; x < grey.width(); ++x)
            off += qAbs(qGray(read.pixel(x, y)) - qGray(grey.pixel(x, y)));
    QVERIFY2(off < qint64(grey.width()) * grey.height() * 4, qPrintable(QString::number(off)));
}

// A device that takes nothing: every writer says so rather than leaving a short file as written.
void TestPagePictures::refusedBytesFail() {
    const QImage image = runs(64, 64, false);
    QBuffer closed;
    for (Writer write :
         {report::writePagePng, report::writePageBmp, report::writePageTiff, report::writePageJpeg})
        QVERIFY(!write(closed, image));
}

QTEST_MAIN(TestPagePictures)
#include "tst_page_pictures.moc"
