#include "report/report_export.h"
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QTextFrame>
#include <QTextTable>
#include <functional>
#include <memory>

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

std::unique_ptr<QTextDocument> textDocument(const ReportDocument& report, const QString& html) {
    auto doc = std::make_unique<QTextDocument>();
    for (const auto& [url, image] : report.images())
        doc->addResource(QTextDocument::ImageResource, url, QVariant(image));
    doc->setHtml(html);
    return doc;
}

// A cell's text, its paragraphs joined by `lineBreak`; pictures leave nothing behind.
QString cellText(const QTextTableCell& cell, const QString& lineBreak) {
    QTextCursor c = cell.firstCursorPosition();
    c.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    QString t = c.selectedText();
    t.replace(QChar::ParagraphSeparator, lineBreak).replace(QChar::LineSeparator, lineBreak);
    t.remove(QChar::ObjectReplacementCharacter).replace(QChar::Nbsp, QLatin1Char(' '));
    return t.trimmed();
}

using Rows = QList<QStringList>;

// Walks the body in order: a paragraph is a row of one cell, a table gives its rows (a spanned
// cell once, where it starts).
void walk(QTextFrame* frame, const QString& lineBreak, const std::function<void(const Rows&, bool)>& out) {
    for (auto it = frame->begin(); !it.atEnd(); ++it) {
        if (QTextFrame* child = it.currentFrame()) {
            auto* table = qobject_cast<QTextTable*>(child);
            if (!table) {
                walk(child, lineBreak, out);
                continue;
            }
            Rows rows;
            for (int r = 0; r < table->rows(); ++r) {
                QStringList row;
                for (int c = 0; c < table->columns(); ++c) {
                    const QTextTableCell cell = table->cellAt(r, c);
                    row << (cell.row() == r && cell.column() == c ? cellText(cell, lineBreak) : QString());
                }
                rows << row;
            }
            out(rows, true);
        } else if (it.currentBlock().isValid()) {
            QString t = it.currentBlock().text();
            t.remove(QChar::ObjectReplacementCharacter).replace(QChar::Nbsp, QLatin1Char(' '));
            out(Rows{QStringList{t.trimmed()}}, false);
        }
    }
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

bool writePictures(const ReportDocument& report, const QString& path, const char* format,
                   const Progress& progress) {
    QStringList written;
    const bool done = report.renderPages(150, [&](int page, int pages, const QImage& image) {
        const QString file = pagePictureFiles(path, pages).value(page - 1);
        QImageWriter writer(file, format);
        if (qstrcmp(format, "jpeg") == 0)
            writer.setQuality(92);
        if (!writer.write(image))
            return false;
        written << file;
        return !progress || progress(page, pages);
    });
    if (!done)
        for (const QString& file : written)
            QFile::remove(file);
    return done;
}

} // namespace

const QList<ExportKind>& exportKinds() {
    static const QList<ExportKind> kinds{
        {ExportFormat::Pdf, QStringLiteral("PDF Dosyası"), QStringLiteral("PDF Belgesi (*.pdf)|*.pdf"),
         QStringLiteral("pdf")},
        {ExportFormat::Html, QStringLiteral("HTML Sayfası"),
         QStringLiteral("HTML Sayfası (*.html)|*.html;*.htm"), QStringLiteral("html")},
        {ExportFormat::Odt, QStringLiteral("ODT Metin Belgesi"),
         QStringLiteral("OpenDocument Metin Belgesi (*.odt)|*.odt"), QStringLiteral("odt")},
        {ExportFormat::Png, QStringLiteral("PNG Resmi"), QStringLiteral("PNG Resmi (*.png)|*.png"),
         QStringLiteral("png")},
        {ExportFormat::Jpeg, QStringLiteral("JPEG Resmi"), QStringLiteral("JPEG Resmi (*.jpg)|*.jpg;*.jpeg"),
         QStringLiteral("jpg")},
        {ExportFormat::Tiff, QStringLiteral("TIFF Resmi"), QStringLiteral("TIFF Resmi (*.tif)|*.tif;*.tiff"),
         QStringLiteral("tif")},
        {ExportFormat::Text, QStringLiteral("Düz Metin"), QStringLiteral("Metin Dosyası (*.txt)|*.txt"),
         QStringLiteral("txt")},
        {ExportFormat::Csv, QStringLiteral("CSV Dosyası"), QStringLiteral("CSV Dosyası (*.csv)|*.csv"),
         QStringLiteral("csv")},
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
    const auto doc = textDocument(report, flowingHtml(report));
    QStringList lines;
    walk(doc->rootFrame(), QStringLiteral(" "), [&lines](const Rows& rows, bool table) {
        if (!table) {
            if (!rows.first().first().isEmpty())
                lines << rows.first().first();
            return;
        }
        const int columns = rows.isEmpty() ? 0 : int(rows.first().size());
        QList<int> widths(columns, 0);
        for (const QStringList& row : rows)
            for (int c = 0; c < columns; ++c)
                widths[c] = qMax(widths[c], int(row[c].size()));
        for (const QStringList& row : rows) {
            QStringList cells;
            for (int c = 0; c < columns; ++c)
                if (widths[c] > 0)
                    cells << row[c].leftJustified(widths[c]);
            const QString line = cells.join(QStringLiteral("  ")).trimmed();
            if (!line.isEmpty())
                lines << line;
        }
    });
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString csvText(const ReportDocument& report) {
    const auto doc = textDocument(report, flowingHtml(report));
    QString out;
    walk(doc->rootFrame(), QStringLiteral("\n"), [&out](const Rows& rows, bool) {
        for (const QStringList& row : rows) {
            QStringList fields;
            for (const QString& cell : row)
                fields << csvField(cell);
            const QString line = fields.join(QLatin1Char(';'));
            if (!row.join(QString()).isEmpty())
                out += line + QStringLiteral("\r\n");
        }
    });
    return out;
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
        return writePictures(report, path, "png", progress);
    case ExportFormat::Jpeg:
        return writePictures(report, path, "jpeg", progress);
    case ExportFormat::Tiff:
        return writePictures(report, path, "tiff", progress);
    case ExportFormat::Html:
        return oneStep(writeText(path, standaloneHtml(report).toUtf8()));
    case ExportFormat::Text:
        return oneStep(writeText(path, plainText(report).toUtf8()));
    case ExportFormat::Csv:
        // The byte-order mark lets spreadsheet programs read the Turkish letters right.
        return oneStep(writeText(path, "\xEF\xBB\xBF" + csvText(report).toUtf8()));
    case ExportFormat::Odt: {
        const auto doc = textDocument(report, flowingHtml(report));
        QTextDocumentWriter writer(path, "odf");
        return oneStep(writer.write(doc.get()));
    }
    }
    return false;
}

} // namespace report
