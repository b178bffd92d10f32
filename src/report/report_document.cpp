#include "report/report_document.h"
#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <memory>

namespace report {
namespace {

// Space between the header or footer and the body.
constexpr double kGapMm = 3.0;

std::unique_ptr<QTextDocument> makeDocument(const QString& html, const QList<QPair<QUrl, QImage>>& images,
                                            QPaintDevice& device, double width) {
    auto doc = std::make_unique<QTextDocument>();
    doc->documentLayout()->setPaintDevice(&device);
    doc->setDocumentMargin(0);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(10);
    doc->setDefaultFont(font);
    for (const auto& [url, image] : images)
        doc->addResource(QTextDocument::ImageResource, url, QVariant(image));
    doc->setHtml(html);
    doc->setTextWidth(width);
    return doc;
}

QString numbered(QString html, int page, int pages) {
    return html.replace(QLatin1String(ReportDocument::kPageToken), QString::number(page))
        .replace(QLatin1String(ReportDocument::kPageCountToken), QString::number(pages));
}

// The body laid out on the device's page, between the header and the footer.
struct Pages {
    std::unique_ptr<QTextDocument> body;
    double width = 0;
    double headerHeight = 0;
    double footerHeight = 0;
    double bodyTop = 0;
    double bodyHeight = 0;
    int count = 1;
};

Pages layOut(const ReportDocument& report, QPagedPaintDevice& device,
             const QList<QPair<QUrl, QImage>>& images) {
    Pages p;
    p.width = device.width();
    const double gap = kGapMm / 25.4 * device.logicalDpiY();
    // A page number is a few digits wide; its own height does not depend on the figure.
    const auto height = [&](const QString& html) {
        return html.isEmpty() ? 0.0
                              : makeDocument(numbered(html, 1, 1), images, device, p.width)->size().height();
    };
    p.headerHeight = height(report.headerHtml());
    p.footerHeight = height(report.footerHtml());
    p.bodyTop = p.headerHeight > 0 ? p.headerHeight + gap : 0;
    const double bottom = p.footerHeight > 0 ? p.footerHeight + gap : 0;
    // A header or footer that leaves less than a quarter of the page is cut, not the body.
    p.bodyHeight = qMax(device.height() - p.bodyTop - bottom, device.height() / 4.0);
    p.body = makeDocument(report.bodyHtml(), images, device, p.width);
    p.body->setPageSize(QSizeF(p.width, p.bodyHeight));
    p.count = qMax(1, p.body->pageCount());
    return p;
}

} // namespace

ReportDocument::ReportDocument(QString body, QString header, QString footer,
                               QList<QPair<QUrl, QImage>> images)
    : body_(std::move(body)), header_(std::move(header)), footer_(std::move(footer)),
      images_(std::move(images)) {}

void setReportPage(QPagedPaintDevice& device) {
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
}

namespace {

void drawPage(const ReportDocument& report, const Pages& p, QPaintDevice& device, QPainter& painter,
              int page) {
    const auto& images = report.images();
    if (!report.headerHtml().isEmpty())
        makeDocument(numbered(report.headerHtml(), page + 1, p.count), images, device, p.width)
            ->drawContents(&painter);
    if (!report.footerHtml().isEmpty()) {
        painter.save();
        painter.translate(0, device.height() - p.footerHeight);
        makeDocument(numbered(report.footerHtml(), page + 1, p.count), images, device, p.width)
            ->drawContents(&painter);
        painter.restore();
    }
    painter.save();
    painter.translate(0, p.bodyTop - page * p.bodyHeight);
    p.body->drawContents(&painter, QRectF(0, page * p.bodyHeight, p.width, p.bodyHeight));
    painter.restore();
}

} // namespace

bool ReportDocument::print(QPagedPaintDevice& device, const Progress& progress) const {
    const Pages p = layOut(*this, device, images_);
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    for (int page = 0; page < p.count; ++page) {
        if (page > 0)
            device.newPage();
        drawPage(*this, p, device, painter, page);
        if (progress && !progress(page + 1, p.count)) {
            painter.end();
            return false;
        }
    }
    painter.end();
    return true;
}

bool ReportDocument::renderPages(int dpi, const std::function<bool(int, int, const QImage&)>& sink) const {
    // The layout is measured on a PDF page of the same resolution, so the picture matches the paper.
    QBuffer discard;
    discard.open(QIODevice::WriteOnly);
    QPdfWriter metrics(&discard);
    metrics.setResolution(dpi);
    setReportPage(metrics);
    const Pages p = layOut(*this, metrics, images_);
    const QRect sheet = metrics.pageLayout().fullRectPixels(dpi);
    const QRect paper = metrics.pageLayout().paintRectPixels(dpi);
    const int dotsPerMeter = qRound(dpi / 0.0254);
    for (int page = 0; page < p.count; ++page) {
        QImage image(sheet.size(), QImage::Format_RGB32);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::TextAntialiasing);
            painter.translate(paper.topLeft());
            drawPage(*this, p, metrics, painter, page);
        }
        if (!sink(page + 1, p.count, image))
            return false;
    }
    return true;
}

int ReportDocument::pageCount() const {
    QBuffer sink;
    sink.open(QIODevice::WriteOnly);
    QPdfWriter writer(&sink);
    writer.setResolution(300);
    setReportPage(writer);
    return layOut(*this, writer, images_).count;
}

QList<int> ReportDocument::pagesContaining(const QString& text) const {
    QList<int> pages;
    if (text.isEmpty())
        return pages;
    QBuffer sink;
    sink.open(QIODevice::WriteOnly);
    QPdfWriter writer(&sink);
    writer.setResolution(300);
    setReportPage(writer);
    const Pages p = layOut(*this, writer, images_);
    const auto inFrame = [&](const QString& html) {
        return !html.isEmpty() &&
               !makeDocument(numbered(html, 1, p.count), images_, writer, p.width)->find(text).isNull();
    };
    if (inFrame(header_) || inFrame(footer_)) {
        for (int page = 1; page <= p.count; ++page)
            pages << page;
        return pages;
    }
    for (QTextCursor c = p.body->find(text); !c.isNull(); c = p.body->find(text, c)) {
        const QTextBlock block = c.block();
        const QRectF box = p.body->documentLayout()->blockBoundingRect(block);
        const QTextLine line = block.layout()->lineForTextPosition(c.selectionStart() - block.position());
        const double y = box.top() + (line.isValid() ? line.y() : 0);
        const int page = qBound(1, int(y / p.bodyHeight) + 1, p.count);
        if (pages.isEmpty() || pages.last() != page)
            pages << page;
    }
    return pages;
}

bool ReportDocument::exportPdf(const QString& path, const Progress& progress) const {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    bool done = false;
    {
        QPdfWriter writer(&file);
        writer.setResolution(300);
        writer.setCreator(QStringLiteral("Molvena"));
        setReportPage(writer);
        done = print(writer, progress);
    }
    file.close();
    if (!done) {
        file.remove();
        return false;
    }
    return file.error() == QFileDevice::NoError;
}

} // namespace report
