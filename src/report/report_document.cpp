#include "report/report_document.h"
#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QCryptographicHash>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QRawFont>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>

namespace report {
namespace {

// Space between the header or footer and the body.
constexpr double kGapMm = 3.0;
// Every report is laid out once at this resolution and drawn scaled to each device: the preview, the
// PDF, the pictures and the printer share one layout, which is most of the work on long documents.
constexpr int kLayoutDpi = 300;

// `pageHeight` > 0 paginates. The page is set before the text: set after it, the whole text would be
// laid out again for each change.
std::unique_ptr<QTextDocument> makeDocument(const QString& html, const QList<QPair<QUrl, QImage>>& images,
                                            QPaintDevice& device, double width, double pageHeight = 0) {
    auto doc = std::make_unique<QTextDocument>();
    doc->documentLayout()->setPaintDevice(&device);
    doc->setDocumentMargin(0);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(10);
    doc->setDefaultFont(font);
    for (const auto& [url, image] : images)
        doc->addResource(QTextDocument::ImageResource, url, QVariant(image));
    if (pageHeight > 0)
        doc->setPageSize(QSizeF(width, pageHeight));
    else
        doc->setTextWidth(width);
    doc->setHtml(html);
    return doc;
}

QString numbered(QString html, int page, int pages) {
    return html.replace(QLatin1String(ReportDocument::kPageToken), QString::number(page))
        .replace(QLatin1String(ReportDocument::kPageCountToken), QString::number(pages));
}

// A header or footer parsed once; the page numbers are written over its tokens for each page.
class Frame {
  public:
    Frame(const QString& html, const QList<QPair<QUrl, QImage>>& images, QPaintDevice& device, double width)
        : html_(html), images_(images), device_(&device), width_(width) {
        if (html.isEmpty())
            return;
        doc_ = makeDocument(html, images, device, width);
        doc_->setUndoRedoEnabled(false);
        int inSource = 0;
        for (const char* token : {ReportDocument::kPageToken, ReportDocument::kPageCountToken}) {
            const QString t = QString::fromLatin1(token);
            inSource += html.count(t);
            for (QTextCursor c = doc_->find(t, 0, QTextDocument::FindCaseSensitively); !c.isNull();
                 c = doc_->find(t, c, QTextDocument::FindCaseSensitively))
                slots_.push_back(
                    {c.selectionStart(), int(t.size()), token == ReportDocument::kPageCountToken});
        }
        std::sort(slots_.begin(), slots_.end(),
                  [](const Slot& a, const Slot& b) { return a.start < b.start; });
        // A token that is not text (in an attribute, say) is only replaced in the source.
        reparse_ = int(slots_.size()) != inSource;
        setPage(1, 1);
    }

    bool isEmpty() const { return !doc_; }
    double height() const { return doc_ ? doc_->size().height() : 0; }
    QTextDocument* document() const { return doc_.get(); }

    void setPage(int page, int pages) {
        if (!doc_ || (page == page_ && pages == pages_) || (slots_.empty() && !reparse_))
            return;
        page_ = page;
        pages_ = pages;
        if (reparse_) {
            doc_ = makeDocument(numbered(html_, page, pages), images_, *device_, width_);
            return;
        }
        // From the last one back, so the earlier ones stay where they were found.
        for (auto slot = slots_.rbegin(); slot != slots_.rend(); ++slot) {
            const QString value = QString::number(slot->count ? pages : page);
            QTextCursor c(doc_.get());
            c.setPosition(slot->start);
            c.setPosition(slot->start + slot->length, QTextCursor::KeepAnchor);
            c.insertText(value);
            const int moved = int(value.size()) - slot->length;
            slot->length = int(value.size());
            for (auto later = slots_.rbegin(); later != slot; ++later)
                later->start += moved;
        }
    }

    void draw(QPainter& painter) const {
        if (doc_)
            doc_->drawContents(&painter);
    }

  private:
    struct Slot {
        int start;
        int length;
        bool count; // the page count, else the page's number
    };
    QString html_;
    QList<QPair<QUrl, QImage>> images_;
    QPaintDevice* device_;
    double width_;
    std::unique_ptr<QTextDocument> doc_;
    std::vector<Slot> slots_;
    bool reparse_ = false;
    int page_ = 0;
    int pages_ = 0;
};

// A paragraph the template marks as a heading: an anchor named "bolum" in it (level 1), or "bolum2" to
// "bolum6" for the levels below; 0 for any other paragraph.
int headingLevel(const QTextBlock& block) {
    static const QRegularExpression mark(QStringLiteral("^bolum([1-6]?)$"));
    for (auto f = block.begin(); !f.atEnd(); ++f) {
        const QTextCharFormat format = f.fragment().charFormat();
        if (format.isAnchor())
            for (const QString& name : format.anchorNames())
                if (const QRegularExpressionMatch m = mark.match(name); m.hasMatch())
                    return qMax(1, m.captured(1).toInt());
    }
    return 0;
}

// A paint device at the layout's resolution, written nowhere: it gives the text its measures.
struct LayoutMetrics {
    QBuffer sink;
    QPdfWriter writer{&sink};
    LayoutMetrics() {
        sink.open(QIODevice::WriteOnly);
        writer.setResolution(kLayoutDpi);
        setReportPage(writer);
    }
};

// The font files the text is set in and the text engine's version: the same of both lay the same
// text out on the same pages.
QByteArray fontsOf(const QTextDocument& doc) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArray(qVersion()));
    std::set<QString> seen;
    for (const QTextFormat& format : doc.allFormats()) {
        if (!format.isCharFormat())
            continue;
        const QFont font = format.toCharFormat().font().resolve(doc.defaultFont());
        const QString key = QStringLiteral("%1|%2|%3|%4")
                                .arg(font.families().join(QLatin1Char(',')))
                                .arg(font.weight())
                                .arg(int(font.style()))
                                .arg(font.stretch());
        if (!seen.insert(key).second)
            continue;
        const QRawFont raw = QRawFont::fromFont(font);
        hash.addData(key.toUtf8());
        hash.addData(raw.familyName().toUtf8());
        hash.addData(raw.styleName().toUtf8());
        hash.addData(raw.fontTable("head"));
    }
    return hash.result();
}

} // namespace

// The report laid out on one size of page, at the layout's resolution.
struct ReportDocument::Layout {
    // `known` (read with a saved report) spares laying the body out whole for its page count; the
    // text is then laid out as far as the pages drawn reach.
    Layout(const ReportDocument& report, QSize page, const PageFacts* known)
        : header(report.headerHtml(), report.images(), metrics.writer, page.width()),
          footer(report.footerHtml(), report.images(), metrics.writer, page.width()) {
        width = page.width();
        pageHeight = page.height();
        const double gap = kGapMm / 25.4 * kLayoutDpi;
        bodyTop = header.height() > 0 ? header.height() + gap : 0;
        const double bottom = footer.height() > 0 ? footer.height() + gap : 0;
        // A header or footer that leaves less than a quarter of the page is cut, not the body.
        bodyHeight = qMax(pageHeight - bodyTop - bottom, pageHeight / 4.0);
        body = makeDocument(report.bodyHtml(), report.images(), metrics.writer, width, bodyHeight);
        if (known && known->pages >= 1 && known->fonts == fontsOf(*body)) {
            count = known->pages;
            headings = known->headings;
        } else {
            count = qMax(1, body->pageCount());
        }
    }

    // The page (from 1) that shows the body's text at `position`, inside `block`.
    int pageOf(const QTextBlock& block, int position) const {
        const QRectF box = body->documentLayout()->blockBoundingRect(block);
        const QTextLine line = block.layout()->lineForTextPosition(position - block.position());
        const double y = box.top() + (line.isValid() ? line.y() : 0);
        return qBound(1, int(y / bodyHeight) + 1, count);
    }

    // Draws page `page` (from 0), scaled from the layout's resolution to `dpi`.
    void draw(QPainter& painter, double dpi, int page) {
        painter.save();
        painter.scale(dpi / kLayoutDpi, dpi / kLayoutDpi);
        header.setPage(page + 1, count);
        header.draw(painter);
        if (!footer.isEmpty()) {
            footer.setPage(page + 1, count);
            painter.save();
            painter.translate(0, pageHeight - footer.height());
            footer.draw(painter);
            painter.restore();
        }
        painter.save();
        painter.translate(0, bodyTop - page * bodyHeight);
        body->drawContents(&painter, QRectF(0, page * bodyHeight, width, bodyHeight));
        painter.restore();
        painter.restore();
    }

    LayoutMetrics metrics; // only its resolution matters: the page size is the one asked for
    Frame header;
    Frame footer;
    std::unique_ptr<QTextDocument> body;
    double width = 0;
    double pageHeight = 0;
    double bodyTop = 0;
    double bodyHeight = 0;
    int count = 1;
    std::optional<QList<Heading>> headings; // found once
};

struct ReportDocument::Layouts {
    std::map<std::pair<int, int>, std::unique_ptr<Layout>> bySize;
    std::map<std::pair<int, int>, PageFacts> known;
};

ReportDocument::ReportDocument() : layouts_(std::make_shared<Layouts>()) {}

ReportDocument::ReportDocument(QString body, QString header, QString footer,
                               QList<QPair<QUrl, QImage>> images)
    : body_(std::move(body)), header_(std::move(header)), footer_(std::move(footer)),
      images_(std::move(images)), layouts_(std::make_shared<Layouts>()) {}

ReportDocument::Layout& ReportDocument::layout(const QPageLayout& page) const {
    // In the layout's dots, from the paper and margins rather than a device's dots, so that a printer,
    // a PDF and the screen share one layout of the same page.
    const QSize size = page.paintRectPixels(kLayoutDpi).size();
    const std::pair<int, int> key{size.width(), size.height()};
    auto& slot = layouts_->bySize[key];
    if (!slot) {
        const auto known = layouts_->known.find(key);
        slot =
            std::make_unique<Layout>(*this, size, known == layouts_->known.end() ? nullptr : &known->second);
    }
    return *slot;
}

PageFacts ReportDocument::pageFacts(const QPageLayout& page) const {
    Layout& l = layout(page);
    return {fontsOf(*l.body), l.count, headings(page)};
}

void ReportDocument::setPageFacts(const QPageLayout& page, const PageFacts& facts) {
    const QSize size = page.paintRectPixels(kLayoutDpi).size();
    layouts_->known[{size.width(), size.height()}] = facts;
}

QPageLayout reportPageLayout() {
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                       QPageLayout::Millimeter);
}

void setReportPage(QPagedPaintDevice& device) {
    device.setPageLayout(reportPageLayout());
}

bool ReportDocument::print(QPagedPaintDevice& device, const Progress& progress, int first, int last) const {
    Layout& l = layout(device.pageLayout());
    first = qBound(1, first, l.count);
    last = last < 1 ? l.count : qBound(first, last, l.count);
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    for (int page = first - 1; page < last; ++page) {
        if (page > first - 1)
            device.newPage();
        l.draw(painter, device.logicalDpiX(), page);
        if (progress && !progress(page - first + 2, last - first + 1)) {
            painter.end();
            return false;
        }
    }
    painter.end();
    return true;
}

bool ReportDocument::renderPages(int dpi, const std::function<bool(int, int, const QImage&)>& sink) const {
    const int pages = pageCount();
    QImage sheet;
    for (int page = 1; page <= pages; ++page) {
        renderPage(dpi, page, sheet);
        if (!sink(page, pages, sheet))
            return false;
    }
    return true;
}

void ReportDocument::renderPage(int dpi, int number, QImage& sheet) const {
    const QPageLayout a4 = reportPageLayout();
    const QRect paper = a4.paintRectPixels(dpi);
    const QSize size = a4.fullRectPixels(dpi).size();
    if (sheet.size() != size || sheet.format() != QImage::Format_RGB32 || !sheet.isDetached())
        sheet = QImage(size, QImage::Format_RGB32);
    const int dotsPerMeter = qRound(dpi / 0.0254);
    sheet.setDotsPerMeterX(dotsPerMeter);
    sheet.setDotsPerMeterY(dotsPerMeter);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.translate(paper.topLeft());
    drawPage(painter, a4, number, dpi);
}

int ReportDocument::pageCount() const {
    return pageCount(reportPageLayout());
}

int ReportDocument::pageCount(const QPageLayout& page) const {
    return layout(page).count;
}

void ReportDocument::drawPage(QPainter& painter, const QPageLayout& page, int number, double dpi) const {
    Layout& l = layout(page);
    if (number >= 1 && number <= l.count)
        l.draw(painter, dpi, number - 1);
}

QList<int> ReportDocument::pagesContaining(const QString& text) const {
    return pagesContaining(text, reportPageLayout());
}

QList<int> ReportDocument::pagesContaining(const QString& text, const QPageLayout& page) const {
    QList<int> pages;
    if (text.isEmpty())
        return pages;
    Layout& l = layout(page);
    const auto inFrame = [&](Frame& frame) {
        frame.setPage(1, l.count);
        return !frame.isEmpty() && !frame.document()->find(text).isNull();
    };
    if (inFrame(l.header) || inFrame(l.footer)) {
        for (int page = 1; page <= l.count; ++page)
            pages << page;
        return pages;
    }
    for (QTextCursor c = l.body->find(text); !c.isNull(); c = l.body->find(text, c)) {
        const int page = l.pageOf(c.block(), c.selectionStart());
        if (pages.isEmpty() || pages.last() != page)
            pages << page;
    }
    return pages;
}

QList<Heading> ReportDocument::headings(const QPageLayout& page) const {
    Layout& l = layout(page);
    if (l.headings)
        return *l.headings;
    QList<Heading> found;
    for (QTextBlock block = l.body->begin(); block.isValid(); block = block.next())
        if (const int level = headingLevel(block); level > 0) {
            const QString title = block.text().remove(QChar::ObjectReplacementCharacter).simplified();
            if (!title.isEmpty())
                found.append({title, level, l.pageOf(block, block.position())});
        }
    l.headings = found;
    return found;
}

ReportDocument::LaidOutBody ReportDocument::laidOutBody() const {
    Layout& l = layout(reportPageLayout());
    return {l.body.get(), l.bodyHeight, l.count};
}

std::unique_ptr<QTextDocument> ReportDocument::textDocument(const QString& html) const {
    auto doc = std::make_unique<QTextDocument>();
    for (const auto& [url, image] : images_)
        doc->addResource(QTextDocument::ImageResource, url, QVariant(image));
    doc->setHtml(html);
    return doc;
}

bool ReportDocument::exportPdf(const QString& path, const Progress& progress) const {
    // Through a temporary file: a failed or stopped export leaves what was there before.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    bool done = false;
    {
        QPdfWriter writer(&file);
        writer.setResolution(kLayoutDpi);
        writer.setCreator(QStringLiteral("Molvena"));
        setReportPage(writer);
        done = print(writer, progress);
    }
    if (!done) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace report
