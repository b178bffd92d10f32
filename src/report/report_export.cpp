#include "report/report_export.h"
#include "fb/win1254.h"
#include "report/page_pictures.h"
#include "report/report_rows.h"
#include "report/rtf_export.h"
#include "report/sheet_export.h"
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QThread>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <unistd.h>
#include <vector>

namespace report {
namespace {

QString firstPage(QString html) {
    return html.replace(QLatin1String(ReportDocument::kPageToken), QStringLiteral("1"))
        .replace(QLatin1String(ReportDocument::kPageCountToken), QStringLiteral("1"));
}

// The whole report as one flowing document: the header once above the body, the footer once below.
QString flowingHtml(const ReportDocument& report) {
    return firstPage(report.headerHtml()) + report.bodyHtml() + firstPage(report.footerHtml());
}

bool writeText(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(bytes);
    return file.commit();
}

QString csvField(const QString& t) {
    const bool quote = t.contains(QLatin1Char(';')) || t.contains(QLatin1Char('"')) ||
                       t.contains(QLatin1Char('\n')) || t.contains(QLatin1Char('\r')) ||
                       (!t.isEmpty() && (t.front().isSpace() || t.back().isSpace()));
    if (!quote)
        return t;
    return QLatin1Char('"') + QString(t).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

QString standaloneHtml(const ReportDocument& report) {
    QString html = flowingHtml(report);
    // Pictures travel inside the file as PNG, so the page can be sent alone.
    for (const auto& [url, image] : report.images()) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        html.replace(QLatin1Char('"') + url.toString() + QLatin1Char('"'),
                     QStringLiteral("\"data:image/png;base64,%1\"").arg(QString::fromLatin1(png.toBase64())));
    }
    return QStringLiteral("<!DOCTYPE html>\n<html lang=\"tr\"><head><meta charset=\"utf-8\">"
                          "<style>body{width:190mm;font-family:'DejaVu Sans',sans-serif;font-size:10pt}"
                          "table{border-collapse:collapse}</style></head>\n<body>\n%1\n</body></html>\n")
        .arg(html);
}

using PageWriter = bool (*)(QIODevice&, const QImage&);

// Synced here, on a worker, so that the files reach the disk side by side rather than one after
// another when they are committed.
bool writePicture(QSaveFile* file, const QImage& page, PageWriter write) {
    return write(*file, page) && file->flush() && ::fdatasync(file->handle()) == 0;
}

// The pages are drawn here, one after the other: the laid-out report is not shared between threads.
// Each page is encoded and written by a worker while the next ones are drawn, into a file of its own,
// so the files are the same as when written one by one. A page is drawn over the picture of one whose
// file is written. Every page is kept in a temporary file until the last one is written: a stopped or
// failed export leaves the files under the chosen names as they were.
bool writePictures(const ReportDocument& report, const QString& path, PageWriter write,
                   const Progress& progress) {
    // Twice the cores: a worker spends part of its time waiting for the disk.
    const int workers = 2 * qMax(1, QThread::idealThreadCount());
    const int pages = report.pageCount();
    const QStringList names = pagePictureFiles(path, pages);
    std::vector<QImage> sheets(static_cast<size_t>(workers));
    std::vector<std::unique_ptr<QSaveFile>> files;
    std::deque<std::future<bool>> writing; // after the files and sheets: gone (so waited for) first
    int written = 0;
    bool failed = false;
    const auto waitForOne = [&] {
        failed = !writing.front().get() || failed;
        writing.pop_front(); // lets go of its sheet
        ++written;
        return !failed && (!progress || progress(written, pages));
    };
    for (int page = 1; page <= pages; ++page) {
        // The page `workers` before this one, whose sheet this one takes, is written first.
        while (int(writing.size()) >= workers)
            if (!waitForOne())
                return false;
        QImage& sheet = sheets[size_t((page - 1) % workers)];
        report.renderPage(150, page, sheet);
        auto file = std::make_unique<QSaveFile>(names[page - 1]);
        if (!file->open(QIODevice::WriteOnly))
            return false;
        QSaveFile* device = file.get();
        files.push_back(std::move(file));
        writing.push_back(std::async(std::launch::async, [device, image = sheet, write] {
            return writePicture(device, image, write);
        }));
    }
    while (!writing.empty())
        if (!waitForOne())
            return false;
    for (auto& file : files)
        if (!file->commit())
            return false;
    return true;
}

} // namespace

const QList<ExportKind>& exportKinds() {
    static const QList<ExportKind> kinds{
        {ExportFormat::Pdf, QStringLiteral("PDF Dosyası"), QStringLiteral("PDF Belgesi (*.pdf)|*.pdf"),
         QStringLiteral("pdf")},
        {ExportFormat::Html, QStringLiteral("HTML Sayfası"),
         QStringLiteral("HTML Sayfası (*.html)|*.html;*.htm"), QStringLiteral("html")},
        {ExportFormat::Xls, QStringLiteral("Excel Tablosu (XLS)"),
         QStringLiteral("Microsoft Excel Belgesi (*.xls)|*.xls"), QStringLiteral("xls")},
        {ExportFormat::XmlSheet, QStringLiteral("Excel Tablosu (XML)"),
         QStringLiteral("XML Tablosu (*.xml)|*.xml"), QStringLiteral("xml")},
        {ExportFormat::Rtf, QStringLiteral("RTF Belgesi"), QStringLiteral("RTF Belgesi (*.rtf)|*.rtf"),
         QStringLiteral("rtf")},
        {ExportFormat::Odt, QStringLiteral("ODT Metin Belgesi"),
         QStringLiteral("OpenDocument Metin Belgesi (*.odt)|*.odt"), QStringLiteral("odt")},
        {ExportFormat::Png, QStringLiteral("PNG Resmi"), QStringLiteral("PNG Resmi (*.png)|*.png"),
         QStringLiteral("png")},
        {ExportFormat::Bmp, QStringLiteral("BMP Resmi"), QStringLiteral("BMP Resmi (*.bmp)|*.bmp"),
         QStringLiteral("bmp")},
        {ExportFormat::Jpeg, QStringLiteral("JPEG Resmi"), QStringLiteral("JPEG Resmi (*.jpg)|*.jpg;*.jpeg"),
         QStringLiteral("jpg")},
        {ExportFormat::Tiff, QStringLiteral("TIFF Resmi"), QStringLiteral("TIFF Resmi (*.tif)|*.tif;*.tiff"),
         QStringLiteral("tif")},
        {ExportFormat::Text, QStringLiteral("Düz Metin"), QStringLiteral("Metin Dosyası (*.txt)|*.txt"),
         QStringLiteral("txt")},
        {ExportFormat::Csv, QStringLiteral("CSV Dosyası"), QStringLiteral("CSV Dosyası (*.csv)|*.csv"),
         QStringLiteral("csv")},
        {ExportFormat::DotMatrix, QStringLiteral("Nokta Vuruşlu Yazıcı"), QString(), QStringLiteral("prn")},
    };
    return kinds;
}

const ExportKind& exportKind(ExportFormat format) {
    for (const ExportKind& k : exportKinds())
        if (k.format == format)
            return k;
    return exportKinds().first();
}

QStringList pagePictureFiles(const QString& path, int pages) {
    QStringList files{path};
    const QFileInfo info(path);
    const QString stem = info.path() + QLatin1Char('/') + info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    for (int page = 2; page <= pages; ++page)
        files << QStringLiteral("%1_%2%3").arg(stem).arg(page).arg(suffix);
    return files;
}

QString plainText(const ReportDocument& report) {
    return textLines(reportRows(report)).join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString csvText(const ReportDocument& report) {
    QString out;
    for (const ReportRow& row : reportRows(report)) {
        if (row.isEmpty())
            continue;
        QStringList fields;
        for (const QString& cell : row.cells)
            fields << csvField(cell);
        out += fields.join(QLatin1Char(';')) + QStringLiteral("\r\n");
    }
    return out;
}

QByteArray csvBytes(const ReportDocument& report) {
    const QString text = csvText(report);
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QStringView one = QStringView(text).sliced(i, 1);
        bytes += fb::win1254::firstForeign(one).isEmpty() ? fb::win1254::encode(one) : QByteArray("?");
    }
    return bytes;
}

bool exportReport(const ReportDocument& report, ExportFormat format, const QString& path,
                  const Progress& progress) {
    const auto oneStep = [&progress](bool ok) {
        if (ok && progress)
            progress(1, 1);
        return ok;
    };
    switch (format) {
    case ExportFormat::Pdf:
        return report.exportPdf(path, progress);
    case ExportFormat::Png:
        return writePictures(report, path, writePagePng, progress);
    case ExportFormat::Jpeg:
        return writePictures(report, path, writePageJpeg, progress);
    case ExportFormat::Tiff:
        return writePictures(report, path, writePageTiff, progress);
    case ExportFormat::Bmp:
        return writePictures(report, path, writePageBmp, progress);
    case ExportFormat::Xls:
        return writeXls(report, path, progress);
    case ExportFormat::XmlSheet:
        return writeXmlSpreadsheet(report, path, progress);
    case ExportFormat::Rtf:
        return writeRtf(report, path, progress);
    case ExportFormat::DotMatrix:
        return false;
    case ExportFormat::Html:
        return oneStep(writeText(path, standaloneHtml(report).toUtf8()));
    case ExportFormat::Text:
        return oneStep(writeText(path, plainText(report).toUtf8()));
    case ExportFormat::Csv:
        return oneStep(writeText(path, csvBytes(report)));
    case ExportFormat::Odt: {
        // The writer closes its device when done, which a temporary file refuses: it writes to memory.
        const auto doc = report.textDocument(flowingHtml(report));
        QByteArray odt;
        QBuffer buffer(&odt);
        QTextDocumentWriter writer(&buffer, "odf");
        return oneStep(writer.write(doc.get()) && writeText(path, odt));
    }
    }
    return false;
}

} // namespace report
