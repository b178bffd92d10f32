/*
 * Shows a report's pages in a column in a scroll area, drawing each page in sight once into a
 * cached image at the present zoom. Zoom, fit and document changes recompute the scroll ranges
 * from the sheet size, then put a page's top in view. User scrolling instead derives the current
 * page from the scroll position in followScroll. ownScroll_ tells the two apart: while it is set,
 * scrollContentsBy only repaints.
 */
#include "report/page_view.h"
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QtMath>

namespace report {
namespace {

constexpr int kGap = 12; // around and between the sheets

} // namespace

PageView::PageView(QWidget* parent) : QAbstractScrollArea(parent), layout_(reportPageLayout()) {
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    verticalScrollBar()->setSingleStep(24);
    horizontalScrollBar()->setSingleStep(24);
}

void PageView::setDocument(const ReportDocument& document, const QPageLayout& page) {
    document_ = document;
    layout_ = page;
    pages_ = document_.pageCount(layout_);
    sheets_.clear();
    applyFit();
    updateScrollBars();
    followScroll();
    viewport()->update();
}

// Paper size in points times screen pixels per point: an A4 sheet of 595 by 842 points at 96 dpi
// and zoom 1 is about 793 by 1123 pixels.
QSizeF PageView::sheetSize(double zoom) const {
    const QSizeF points = layout_.fullRectPoints().size();
    return points * (logicalDpiX() * zoom / 72.0);
}

// Pages count from 1, each with kGap above it: with sheets 1123 high, page 3 starts at 12 + 2 ×
// 1135 = 2282.
int PageView::pageTop(int page) const {
    const int height = qCeil(sheetSize(zoom_).height());
    return kGap + (page - 1) * (height + kGap);
}

void PageView::setCurrentPage(int page) {
    page = qBound(1, page, pages_);
    {
        // Marked as our own scroll so the page asked for stays current even where the bar clamps
        // the value near the end; the flag is restored at the block's end.
        const QScopedValueRollback<bool> own(ownScroll_, true);
        verticalScrollBar()->setValue(pageTop(page) - kGap);
    }
    if (page != current_) {
        current_ = page;
        emit currentPageChanged(page);
    }
}

void PageView::setZoomFactor(double zoom) {
    setZoom(zoom, Fit::None);
}

void PageView::fitToWidth() {
    fit_ = Fit::Width;
    applyFit();
}

void PageView::fitInView() {
    fit_ = Fit::Page;
    applyFit();
}

void PageView::applyFit() {
    if (fit_ == Fit::None)
        return;
    const QSizeF one = sheetSize(1.0);
    const QSize room = viewport()->size() - QSize(2 * kGap, 2 * kGap);
    // Fit to width scales the sheet to the viewport less a gap on each side; fit to page also
    // limits by height and takes the smaller.
    double zoom = room.width() / one.width();
    if (fit_ == Fit::Page)
        zoom = qMin(zoom, room.height() / one.height());
    // Passing fit_ keeps the fit mode; setZoomFactor passes Fit::None and ends it.
    setZoom(qMax(0.05, zoom), fit_);
}

void PageView::setZoom(double zoom, Fit fit) {
    fit_ = fit;
    // An unchanged zoom keeps the cached sheets and the scroll position.
    if (qFuzzyCompare(zoom, zoom_))
        return;
    zoom_ = qBound(0.05, zoom, 8.0);
    sheets_.clear();
    // The page being read stays in sight at its top.
    updateScrollBars();
    // Zeroing current_ makes setCurrentPage emit currentPageChanged even for the same page, after
    // the ranges have been fitted to the new sheet size.
    const int page = current_;
    current_ = 0;
    setCurrentPage(page);
    viewport()->update();
}

void PageView::updateScrollBars() {
    const QSizeF sheet = sheetSize(zoom_);
    // The content ends one gap below the last page, where a page after it would start.
    const QSize content(qCeil(sheet.width()) + 2 * kGap, pageTop(pages_ + 1));
    const QSize room = viewport()->size();
    // Setting a range may clamp the value and call scrollContentsBy; the flag keeps that from
    // moving the current page.
    const QScopedValueRollback<bool> own(ownScroll_, true);
    verticalScrollBar()->setRange(0, qMax(0, content.height() - room.height()));
    verticalScrollBar()->setPageStep(room.height());
    horizontalScrollBar()->setRange(0, qMax(0, content.width() - room.width()));
    horizontalScrollBar()->setPageStep(room.width());
}

void PageView::followScroll() {
    const QScrollBar* bar = verticalScrollBar();
    int page = pages_;
    // At the very end the last page is the one read, however many pages are in sight.
    if (bar->value() < bar->maximum() || bar->maximum() == 0) {
        const int line = bar->value() + viewport()->height() / 4;
        const int step = qCeil(sheetSize(zoom_).height()) + kGap;
        page = qBound(1, line / step + 1, pages_);
    }
    if (page != current_) {
        current_ = page;
        emit currentPageChanged(page);
    }
}

// paintEvent places the sheets from the scroll values, so the whole viewport repaints.
void PageView::scrollContentsBy(int, int) {
    viewport()->update();
    if (!ownScroll_)
        followScroll();
}

void PageView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Home)
        setCurrentPage(1);
    else if (event->key() == Qt::Key_End)
        setCurrentPage(pages_);
    else
        QAbstractScrollArea::keyPressEvent(event);
}

void PageView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // The scroll bars are updated here too, because applyFit leaves them alone when the zoom is
    // unchanged or no fit is set.
    applyFit();
    updateScrollBars();
}

const QImage& PageView::sheet(int page) {
    auto found = sheets_.find(page);
    if (found != sheets_.end())
        return found->second;
    const double ratio = devicePixelRatioF();
    const QSizeF size = sheetSize(zoom_);
    // Drawn in device pixels and marked with the ratio, so drawImage shows it at the sheet's
    // logical size.
    QImage image((size * ratio).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const double dpi = logicalDpiX() * zoom_;
    // Drawing starts at the printable area: its offset in points, scaled to pixels.
    painter.translate(layout_.paintRect(QPageLayout::Point).topLeft() * (dpi / 72.0));
    document_.drawPage(painter, layout_, page, dpi);
    // The painter ends before the image moves into the map; the reference returned stays valid
    // until that entry is erased.
    painter.end();
    return sheets_.emplace(page, std::move(image)).first->second;
}

void PageView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    const QSizeF sheetF = sheetSize(zoom_);
    const int width = qCeil(sheetF.width());
    const int height = qCeil(sheetF.height());
    const int top = verticalScrollBar()->value();
    // A sheet narrower than the viewport is centred; a wider one starts a gap in and follows the
    // horizontal bar.
    const int left = qMax(kGap, (viewport()->width() - width) / 2) - horizontalScrollBar()->value();
    const int step = height + kGap;
    // The pages under the viewport's top and bottom edges, clamped so a gap still names a real
    // page.
    const int first = qBound(1, (top - kGap) / step + 1, pages_);
    const int last = qBound(1, (top + viewport()->height() - kGap) / step + 1, pages_);
    for (int page = first; page <= last; ++page) {
        const QRect frame(left, pageTop(page) - top, width, height);
        // A translucent shadow 3 pixels down and right, drawn first so the sheet covers most of
        // it.
        painter.fillRect(frame.translated(3, 3), QColor(0, 0, 0, 70));
        painter.drawImage(frame.topLeft(), sheet(page));
    }
    // Pages long out of sight give their memory back.
    for (auto it = sheets_.begin(); it != sheets_.end();)
        it = (it->first < first - 1 || it->first > last + 1) ? sheets_.erase(it) : std::next(it);
}

} // namespace report
