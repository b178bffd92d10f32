#pragma once
#include <QImage>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

class QPageLayout;
class QPagedPaintDevice;
class QPainter;
class QTextDocument;

namespace report {

// A heading of the report (a paragraph its template marks with <a name="bolum">) and the page (from 1)
// it starts on.
struct Heading {
    QString title;
    int level;
    int page;
};

// What a report laid out on one paper shows of its pages: kept with a saved report so that opening
// it shows the first page without laying out the others first. `fonts` names the fonts and the text
// engine that gave these pages; on another set of them the report is laid out again.
struct PageFacts {
    QByteArray fonts;
    int pages = 0;
    QList<Heading> headings;
};

// Told after each part of a long piece of work (pages, rows); false stops it.
using Progress = std::function<bool(int done, int total)>;

// A prepared report: the body's HTML with its pictures, and the page header and footer that are
// drawn around every page. The header and footer keep the page-number tokens until each page is
// drawn. A default-made one is the empty report (a single blank page). The text never changes, so
// it is laid out once for each size of page, on first use, and copies share that layout.
class ReportDocument {
  public:
    static constexpr char kPageToken[] = "@@SAYFA@@";
    static constexpr char kPageCountToken[] = "@@SAYFA_SAYISI@@";

    ReportDocument();
    ReportDocument(QString body, QString header, QString footer, QList<QPair<QUrl, QImage>> images);

    bool isEmpty() const { return body_.isEmpty() && header_.isEmpty() && footer_.isEmpty(); }
    const QString& bodyHtml() const { return body_; }
    const QString& headerHtml() const { return header_; }
    const QString& footerHtml() const { return footer_; }

    const QList<QPair<QUrl, QImage>>& images() const { return images_; }
    // `html` (the body, a header or a footer) as a plain document holding the report's pictures,
    // for the exports that read its text and tables rather than its pages.
    std::unique_ptr<QTextDocument> textDocument(const QString& html) const;

    // Lays the report out on the device's page (its layout set by the caller) and draws pages `first`
    // to `last` (from 1; 0 for the last page); false when stopped.
    bool print(QPagedPaintDevice& device, const Progress& progress = {}, int first = 1, int last = 0) const;
    // Pages on A4 portrait with the program's margins.
    int pageCount() const;
    // Pages on another paper or with other margins.
    int pageCount(const QPageLayout& page) const;
    // Draws page `number` (from 1) of the report laid out on `page`, the painter's origin at the top
    // left of the page's printable area and `dpi` dots to its inch. Only that page is drawn.
    void drawPage(QPainter& painter, const QPageLayout& page, int number, double dpi) const;
    // The pages (from 1) where the text shows, letters compared without regard to case.
    QList<int> pagesContaining(const QString& text) const;
    QList<int> pagesContaining(const QString& text, const QPageLayout& page) const;
    // The body's headings in their order, laid out on `page`.
    QList<Heading> headings(const QPageLayout& page) const;
    // The pages and headings on `page` (the report is laid out whole for them)…
    PageFacts pageFacts(const QPageLayout& page) const;
    // …and given back, as read from a file: while they hold for this program's fonts, the page count
    // and the headings come from them, and a page is laid out only as far as it is drawn.
    void setPageFacts(const QPageLayout& page, const PageFacts& facts);
    // A4 portrait; false when the file cannot be written or the work was stopped.
    bool exportPdf(const QString& path, const Progress& progress = {}) const;
    // Each A4 page as a picture of `dpi` dots an inch, margins included, handed to `page` in turn
    // (its number from 1 and the count); false when `page` stops the work.
    bool renderPages(int dpi, const std::function<bool(int, int, const QImage&)>& page) const;
    // Page `number` (from 1) as renderPages() draws it, into `sheet`: drawn over when it is a picture of
    // the page's size not shared with another, else made anew.
    void renderPage(int dpi, int number, QImage& sheet) const;

    // The body as laid out on A4 pages (`pageHeight` tall each, in the document's units): exports
    // that keep the pages walk it, so they neither parse nor lay the report out again.
    struct LaidOutBody {
        const QTextDocument* document;
        double pageHeight;
        int pages;
    };
    LaidOutBody laidOutBody() const;

  private:
    struct Layout;
    struct Layouts;
    Layout& layout(const QPageLayout& page) const;

    QString body_;
    QString header_;
    QString footer_;
    QList<QPair<QUrl, QImage>> images_;
    std::shared_ptr<Layouts> layouts_; // made with the report, so that every copy shares it
};

// A4 portrait, 10 mm margins: the paper every template is designed for.
QPageLayout reportPageLayout();
void setReportPage(QPagedPaintDevice& device);

} // namespace report
