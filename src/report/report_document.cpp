#include "report/report_document.h"
#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>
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

void ReportDocument::print(QPagedPaintDevice& device) const {
    const Pages p = layOut(*this, device, images_);
    QPainter painter;
    if (!painter.begin(&device))
        return;
    for (int page = 0; page < p.count; ++page) {
        if (page > 0)
            device.newPage();
        if (!header_.isEmpty())
            makeDocument(numbered(header_, page + 1, p.count), images_, device, p.width)
                ->drawContents(&painter);
        if (!footer_.isEmpty()) {
            painter.save();
            painter.translate(0, device.height() - p.footerHeight);
            makeDocument(numbered(footer_, page + 1, p.count), images_, device, p.width)
                ->drawContents(&painter);
            painter.restore();
        }
        painter.save();
        painter.translate(0, p.bodyTop - page * p.bodyHeight);
        p.body->drawContents(&painter, QRectF(0, page * p.bodyHeight, p.width, p.bodyHeight));
        painter.restore();
    }
    painter.end();
}

int ReportDocument::pageCount() const {
    QBuffer sink;
    sink.open(QIODevice::WriteOnly);
    QPdfWriter writer(&sink);
    writer.setResolution(300);
    setReportPage(writer);
    return layOut(*this, writer, images_).count;
}

bool ReportDocument::exportPdf(const QString& path) const {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    {
        QPdfWriter writer(&file);
        writer.setResolution(300);
        writer.setCreator(QStringLiteral("Molvena"));
        setReportPage(writer);
        print(writer);
    }
    file.close();
    return file.error() == QFileDevice::NoError;
}

} // namespace report
