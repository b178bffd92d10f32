#pragma once
#include <QImage>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

class QPagedPaintDevice;

namespace report {

// A prepared report: the body's HTML with its pictures, and the page header and footer that are
// drawn around every page. The header and footer keep the page-number tokens until each page is
// drawn. A default-made one is the empty report (a single blank page).
class ReportDocument {
  public:
    static constexpr char kPageToken[] = "@@SAYFA@@";
    static constexpr char kPageCountToken[] = "@@SAYFA_SAYISI@@";

    ReportDocument() = default;
    ReportDocument(QString body, QString header, QString footer, QList<QPair<QUrl, QImage>> images);

    bool isEmpty() const { return body_.isEmpty() && header_.isEmpty() && footer_.isEmpty(); }
    const QString& bodyHtml() const { return body_; }
    const QString& headerHtml() const { return header_; }
    const QString& footerHtml() const { return footer_; }

    // Lays the report out on the device's page (its layout set by the caller) and draws every page.
    void print(QPagedPaintDevice& device) const;
    // Pages on A4 portrait with the program's margins.
    int pageCount() const;
    // A4 portrait; false when the file cannot be written.
    bool exportPdf(const QString& path) const;

  private:
    QString body_;
    QString header_;
    QString footer_;
    QList<QPair<QUrl, QImage>> images_;
};

// A4 portrait, 10 mm margins: the paper every template is designed for.
void setReportPage(QPagedPaintDevice& device);

} // namespace report
