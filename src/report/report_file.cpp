/*
 * Saves a prepared report in the program's own file form and reads it back, refusing any file that
 * is not whole. Writing serialises the title, the HTML parts, the page setup, the pictures and the
 * laid-out page facts as tagged chunks in one QDataStream. It compresses them with qCompress and
 * puts the head and a SHA-256 in front. Reading checks the mark, the sizes, the hash, the major
 * version and the unpacked length, in that order, before it decompresses anything. It then
 * rebuilds the report only when the chunks include a body and a valid page setup.
 */
#include "report/report_file.h"
#include <QBuffer>
#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QtEndian>

// The file: a fixed head, then the body compressed.
//   8 bytes   the mark "\x89MRP\r\n\x1a\n" (a transfer that changes line ends or the high bit breaks it)
//   2 + 2     the form's version, major and minor
//   4         the body's length
//   32        SHA-256 of the versions, the length and the body
//   …         the body: qCompress'd chunks, each a tag and its bytes (QDataStream, Qt 6.0 form)
// A later minor version may add chunks: a reader passes over tags it does not know. Only a new major
// version changes what the known chunks hold, and this reader refuses it.
// Minor 1 added "pages": the page count and the headings as laid out when saved, so that opening shows
// the first page without laying out the whole report (a file without it is laid out whole).
namespace report {
namespace {

constexpr char kMark[] = "\x89MRP\r\n\x1a\n";
constexpr int kMarkSize = 8;
constexpr quint16 kMajor = 1;
constexpr quint16 kMinor = 1;
constexpr int kHashSize = 32;
// Comes to 48 bytes. readReportFile requires the file to be exactly this plus the body's length,
// so a file that is cut short or has bytes appended counts as Damaged.
constexpr int kHeadSize = kMarkSize + 2 + 2 + 4 + kHashSize;
// Far above any report, below what would exhaust the memory of a workstation.
constexpr quint32 kLargestBody = 1u << 30;
constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_6_0;

// A reader skips a tag it does not know. Changing one of these makes older files open without that
// chunk, or be refused if the tag is body or page.
const QByteArray kTitle = QByteArrayLiteral("title");
const QByteArray kBody = QByteArrayLiteral("body");
const QByteArray kHeader = QByteArrayLiteral("header");
const QByteArray kFooter = QByteArrayLiteral("footer");
const QByteArray kPage = QByteArrayLiteral("page");
const QByteArray kPicture = QByteArrayLiteral("picture");
const QByteArray kPages = QByteArrayLiteral("pages");

// Lays out the 8 bytes after the mark, all big-endian: major at offset 0, minor at 2, and the
// compressed body's length at 4. The same bytes are hashed, so altering any of them makes the file
// Damaged.
QByteArray head(quint16 major, quint16 minor, quint32 length) {
    QByteArray bytes(8, Qt::Uninitialized);
    qToBigEndian(major, bytes.data());
    qToBigEndian(minor, bytes.data() + 2);
    qToBigEndian(length, bytes.data() + 4);
    return bytes;
}

QByteArray hashOf(const QByteArray& versionsAndLength, const QByteArray& body) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(versionsAndLength);
    hash.addData(body);
    return hash.result();
}

// Each chunk value is its own stream, written out as a single QByteArray. A reader can therefore
// take a whole value with >> and pass over it without knowing what is inside.
template <typename Write> QByteArray chunkBytes(Write write) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(kStreamVersion);
    write(out);
    return bytes;
}

QByteArray pageBytes(const QPageLayout& page) {
    return chunkBytes([&page](QDataStream& out) {
        const QSizeF size = page.pageSize().size(QPageSize::Millimeter);
        const QMarginsF m = page.margins(QPageLayout::Millimeter);
        out << qint32(page.pageSize().id()) << size.width() << size.height() << qint32(page.orientation())
            << m.left() << m.top() << m.right() << m.bottom();
    });
}

// Refuses a width or height that is not above zero, any size or margin of 10000 mm or more, and
// any orientation other than portrait or landscape. A known size id other than Custom is used as
// it stands, and the stored millimetres are ignored. Example: A4 with 20 mm margins leaves a 170
// by 257 mm paint rect. Margins that cover the whole page leave an empty rect, so that page is
// refused.
bool readPage(const QByteArray& bytes, QPageLayout& page) {
    QDataStream in(bytes);
    in.setVersion(kStreamVersion);
    qint32 id = 0, orientation = 0;
    double width = 0, height = 0, left = 0, top = 0, right = 0, bottom = 0;
    in >> id >> width >> height >> orientation >> left >> top >> right >> bottom;
    const auto sane = [](double mm) { return mm >= 0 && mm < 10000; };
    if (in.status() != QDataStream::Ok || !(width > 0 && height > 0) || !sane(width) || !sane(height) ||
        !sane(left) || !sane(top) || !sane(right) || !sane(bottom) ||
        (orientation != QPageLayout::Portrait && orientation != QPageLayout::Landscape))
        return false;
    const bool named = id >= 0 && id <= QPageSize::LastPageSize && id != QPageSize::Custom;
    const QPageSize size =
        named ? QPageSize(QPageSize::PageSizeId(id))
              : QPageSize(QSizeF(width, height), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    page = QPageLayout(size, QPageLayout::Orientation(orientation), QMarginsF(left, top, right, bottom),
                       QPageLayout::Millimeter);
    return page.isValid() && !page.paintRect(QPageLayout::Millimeter).isEmpty();
}

QByteArray pictureBytes(const QUrl& url, const QImage& image) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return chunkBytes([&](QDataStream& out) { out << url.toString() << png; });
}

// Appends the picture only when both values read and the PNG decodes. Otherwise the caller treats
// the whole file as Damaged.
bool readPicture(const QByteArray& bytes, QList<QPair<QUrl, QImage>>& pictures) {
    QDataStream in(bytes);
    in.setVersion(kStreamVersion);
    QString url;
    QByteArray png;
    in >> url >> png;
    QImage image;
    if (in.status() != QDataStream::Ok || !image.loadFromData(png, "PNG"))
        return false;
    pictures.append({QUrl(url), image});
    return true;
}

QByteArray factsBytes(const PageFacts& facts) {
    return chunkBytes([&facts](QDataStream& out) {
        out << facts.fonts << qint32(facts.pages) << qint32(facts.headings.size());
        for (const Heading& h : facts.headings)
            out << h.title << qint32(h.level) << qint32(h.page);
    });
}

// Requires at least one page, a heading count that is not negative, and every heading's page
// within 1..pages. A heading's level is taken as it is. Example: pages 3 with a heading on page 4
// is refused. If the stream fails partway, the loop stops and the final status check refuses the
// chunk.
bool readFacts(const QByteArray& bytes, PageFacts& facts) {
    QDataStream in(bytes);
    in.setVersion(kStreamVersion);
    qint32 pages = 0, headings = 0;
    in >> facts.fonts >> pages >> headings;
    if (in.status() != QDataStream::Ok || pages < 1 || headings < 0)
        return false;
    facts.pages = pages;
    for (qint32 i = 0; i < headings && in.status() == QDataStream::Ok; ++i) {
        QString title;
        qint32 level = 0, page = 0;
        in >> title >> level >> page;
        if (page < 1 || page > pages)
            return false;
        facts.headings.append({title, level, page});
    }
    return in.status() == QDataStream::Ok;
}

// Texts are written as UTF-8 bytes. The page facts are laid out for report.page, which is the same
// layout the page chunk stores.
QByteArray body(const SavedReport& report) {
    return chunkBytes([&report](QDataStream& out) {
        const ReportDocument& d = report.document;
        out << kTitle << report.title.toUtf8() << kBody << d.bodyHtml().toUtf8() << kHeader
            << d.headerHtml().toUtf8() << kFooter << d.footerHtml().toUtf8() << kPage
            << pageBytes(report.page);
        for (const auto& [url, image] : d.images())
            out << kPicture << pictureBytes(url, image);
        out << kPages << factsBytes(d.pageFacts(report.page));
    });
}

// The chunks of a body whose hash matched; false when they do not make a report.
bool readChunks(const QByteArray& chunks, SavedReport& into) {
    // Both tag and value are read as byte arrays, so an unknown tag is skipped by ignoring its
    // value. A repeated text tag keeps its last value, and a repeated picture tag adds another
    // image. `into` is left untouched unless every chunk is accepted.
    QDataStream in(chunks);
    in.setVersion(kStreamVersion);
    QString title, bodyHtml, header, footer;
    QList<QPair<QUrl, QImage>> pictures;
    bool hasBody = false, hasPage = false, hasFacts = false;
    QPageLayout page;
    PageFacts facts;
    while (!in.atEnd()) {
        QByteArray tag, value;
        in >> tag >> value;
        if (in.status() != QDataStream::Ok)
            return false;
        if (tag == kTitle) {
            title = QString::fromUtf8(value);
        } else if (tag == kBody) {
            bodyHtml = QString::fromUtf8(value);
            hasBody = true;
        } else if (tag == kHeader) {
            header = QString::fromUtf8(value);
        } else if (tag == kFooter) {
            footer = QString::fromUtf8(value);
        } else if (tag == kPage) {
            hasPage = readPage(value, page);
            if (!hasPage)
                return false;
        } else if (tag == kPicture) {
            if (!readPicture(value, pictures))
                return false;
        } else if (tag == kPages) {
            hasFacts = readFacts(value, facts);
            if (!hasFacts)
                return false;
        }
    }
    // Title, header, footer and pictures may be missing. Facts are optional too, and they are
    // applied after the loop with the final page, whatever order the chunks came in.
    if (!hasBody || !hasPage)
        return false;
    into.title = title;
    into.document = ReportDocument(bodyHtml, header, footer, pictures);
    into.page = page;
    if (hasFacts)
        into.document.setPageFacts(page, facts);
    return true;
}

} // namespace

QString reportFileFilter() {
    return QStringLiteral("Molvena Raporu (*.%1)|*.%1").arg(QLatin1String(kReportFileSuffix));
}

// The hash covers the compressed bytes, which is what readReportFile checks before it
// decompresses.
bool writeReportFile(const QString& path, const SavedReport& report) {
    const QByteArray packed = qCompress(body(report));
    const QByteArray versions = head(kMajor, kMinor, quint32(packed.size()));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(kMark, kMarkSize);
    file.write(versions);
    file.write(hashOf(versions, packed));
    file.write(packed);
    return file.commit();
}

ReadFailure readReportFile(const QString& path, SavedReport& into) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ReadFailure::Unreadable;
    const QByteArray mark = file.read(kMarkSize);
    if (mark != QByteArray(kMark, kMarkSize))
        return ReadFailure::Foreign;
    // If the file has the mark but fewer than 40 more bytes, the hash read comes up short and the
    // file is Damaged. This also means versions holds all 8 bytes before it is decoded.
    const QByteArray versions = file.read(8);
    const QByteArray hash = file.read(kHashSize);
    if (hash.size() != kHashSize)
        return ReadFailure::Damaged;
    const quint16 major = qFromBigEndian<quint16>(versions.constData());
    const quint32 length = qFromBigEndian<quint32>(versions.constData() + 4);
    // Capping the length before reading limits how much a stored length can make the reader
    // allocate. The exact-size test refuses trailing bytes as well as a short body.
    if (length > kLargestBody || file.size() != kHeadSize + qint64(length))
        return ReadFailure::Damaged;
    const QByteArray packed = file.read(length);
    if (packed.size() != qsizetype(length) || hashOf(versions, packed) != hash)
        return ReadFailure::Damaged;
    // The minor version is not checked. A later minor file is still read, and its unknown chunks
    // are skipped.
    if (major > kMajor)
        return ReadFailure::Newer;
    if (major != kMajor)
        return ReadFailure::Damaged;
    // qCompress puts the unpacked length first.
    if (packed.size() < 4 || qFromBigEndian<quint32>(packed.constData()) > kLargestBody)
        return ReadFailure::Damaged;
    // qUncompress gives an empty array for data it cannot unpack, and that is refused here.
    const QByteArray chunks = qUncompress(packed);
    if (chunks.isEmpty() || !readChunks(chunks, into))
        return ReadFailure::Damaged;
    return ReadFailure::None;
}

QString failureText(ReadFailure failure, const QString& path) {
    const QString name = QDir::toNativeSeparators(path);
    switch (failure) {
    case ReadFailure::None:
        return {};
    case ReadFailure::Unreadable:
        return QStringLiteral("Dosya okunamadı:\n%1").arg(name);
    case ReadFailure::Foreign:
        return QStringLiteral("Bu dosya bir Molvena rapor dosyası değil:\n%1").arg(name);
    case ReadFailure::Damaged:
        return QStringLiteral("Rapor dosyası bozuk ya da eksik; açılamadı:\n%1").arg(name);
    case ReadFailure::Newer:
        return QStringLiteral("Bu rapor dosyası programın daha yeni bir sürümüyle kaydedilmiş; "
                              "bu sürüm açamaz:\n%1")
            .arg(name);
    }
    return {};
}

} // namespace report
