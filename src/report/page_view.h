#pragma once
#include "report/report_document.h"
#include <QAbstractScrollArea>
#include <QImage>
#include <QPageLayout>
#include <map>

namespace report {

// The pages of a report one under the other on a grey desk. Only the pages in sight are drawn, each
// once for its zoom, so a long report shows its first page as soon as it is laid out.
class PageView : public QAbstractScrollArea {
    Q_OBJECT
  public:
    explicit PageView(QWidget* parent = nullptr);

    // The report and its paper. The view keeps its place, as far as the new pages reach.
    void setDocument(const ReportDocument& document, const QPageLayout& page);
    int pageCount() const { return pages_; }
    // The page being read: the one last gone to, or the one the user scrolled to.
    int currentPage() const { return current_; }
    void setCurrentPage(int page);
    // 1.0 shows a page at its size on paper.
    double zoomFactor() const { return zoom_; }
    void setZoomFactor(double zoom);
    void fitToWidth();
    void fitInView();

  signals:
    void currentPageChanged(int page);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override; // Home and End too

  private:
    enum class Fit { None, Width, Page };
    QSizeF sheetSize(double zoom) const; // one sheet on screen, in device-independent pixels
    int pageTop(int page) const;
    void setZoom(double zoom, Fit fit);
    void applyFit();
    void updateScrollBars();
    void followScroll();
    const QImage& sheet(int page);

    ReportDocument document_;
    QPageLayout layout_;
    int pages_ = 1;
    int current_ = 1;
    double zoom_ = 1.0;
    Fit fit_ = Fit::None;
    bool ownScroll_ = false;       // a scroll made here, not by the user
    std::map<int, QImage> sheets_; // pages drawn at the present zoom, those in sight or next to them
};

} // namespace report
