#pragma once
#include "report/report_document.h"
#include "report/report_export.h"
#include <QDialog>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QSpinBox;

namespace report {

class PageView;

// What a preview shows and where its report comes from.
struct PreviewSource {
    QString title;        // the document's name: the window's caption, file and mail names
    QString templatePath; // the template the edit button opens; empty: no editing
    // Prepares the report again from a template's text (the editor's live preview and its saves).
    std::function<ReportDocument(const QString& templateText)> prepare;
    QString mailTo; // the address a mailed document goes to, when the document has one
};

// The report preview: print (the default printer unless another is picked), page setup, zoom
// (opens at 100 %), page navigation, find, export to every format of report_export.h with a progress
// indication, e-mail of a PDF by SMTP, and the template's editor. Shown modally.
class ReportPreview : public QDialog {
    Q_OBJECT
  public:
    ReportPreview(ReportDocument document, PreviewSource source, QWidget* parent = nullptr);
    ~ReportPreview() override;

    const ReportDocument& document() const { return document_; }
    int currentPage() const;
    int pageCount() const;
    int zoomPercent() const;
    void goToPage(int page);

    // Asks for a file and writes the report there; false when cancelled or not written.
    bool exportAs(ExportFormat format);
    // The next page from the current one (round to the first) where the text is; false after telling
    // the user it is nowhere.
    bool findNext(const QString& text);
    void print();
    void pageSetup();
    // The message window, then the report as a PDF sent by SMTP.
    bool sendByMail();
    void editTemplate();

  private:
    void buildToolBar(QWidget* bar);
    void showDocument(ReportDocument document);
    // The report on the printer's paper, and the page box after it.
    void showPages();
    void updatePageBox();
    bool writeWithProgress(ExportFormat format, const QString& path);

    ReportDocument document_;
    PreviewSource source_;
    std::unique_ptr<QPrinter> printer_;
    PageView* view_ = nullptr;
    QSpinBox* pageBox_ = nullptr;
    QLabel* pagesLabel_ = nullptr;
    QComboBox* zoomBox_ = nullptr;
    QLineEdit* findBox_ = nullptr;
};

// The template editor of the preview's edit button: the template's text on the left and the report
// it gives on the right, prepared again shortly after each change; "Kaydet" writes the file.
class TemplateEditor : public QDialog {
    Q_OBJECT
  public:
    TemplateEditor(const PreviewSource& source, QWidget* parent = nullptr);
    ~TemplateEditor() override;
    bool saved() const { return saved_; }
    bool save();
    // Prepares the preview from the text now, without waiting for the pause.
    void refresh();
    const ReportDocument& document() const { return document_; }

  private:
    PreviewSource source_;
    ReportDocument document_;
    PageView* view_ = nullptr;
    bool saved_ = false;
};

} // namespace report
