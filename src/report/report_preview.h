#pragma once
#include "report/report_document.h"
#include "report/report_export.h"
#include "report/report_file.h"
#include <QDialog>
#include <QPageLayout>
#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPrinter;
class QSpinBox;
class FittingToolBar;
class QToolButton;

namespace report {

class OutlinePanel;
class PageView;
struct ExportKind;

// What a preview shows and where its report comes from.
struct PreviewSource {
    QString title;        // the document's name: the window's caption, file and mail names
    QString templatePath; // the template the edit button opens; empty: no editing
    // Prepares the report again from a template's text (the editor's live preview and its saves).
    std::function<ReportDocument(const QString& templateText)> prepare;
    QString mailTo; // the address a mailed document goes to, when the document has one
};

// The report preview: print (the default printer unless another is picked), page setup, zoom
// (opens at 100 %), page navigation, find, the outline of the report's headings, export to every
// format of report_export.h with a progress indication, quick export (the last format, to the last
// folder), save and open of the prepared report, e-mail of a PDF by SMTP, the template's editor, and the
// tools menu (the report's facts, the quick export's settings). Shown modally.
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
    QPageLayout pageLayout() const;
    // The paper the report is laid out on; the pages, the page box and the outline follow it.
    void setPageLayout(const QPageLayout& page);

    // Asks for a file and writes the report there (or, for the dot-matrix printer, for the printer and
    // sends it there); false when cancelled or not written. The format and the folder are remembered
    // for the quick export.
    bool exportAs(ExportFormat format);
    // Writes the report in the last format used to the last folder, named after the document, without
    // asking; the first time, or when that folder is gone, it asks as exportAs does.
    bool quickExport();
    // "Kaydet": the prepared report to a file of the program's own kind.
    bool saveReport();
    // "Aç": asks for such a file and shows it in place of the report; a file that cannot be read is
    // refused with a message and the report stays.
    bool openReport();
    bool openReportFile(const QString& path);
    // A report read from such a file, in place of the report.
    void showSavedReport(SavedReport saved);
    // The headings the outline lists, with their pages on the paper in use.
    QList<Heading> headings() const;
    // The next page from the current one (round to the first) where the text is; false after telling
    // the user it is nowhere.
    bool findNext(const QString& text);
    void print();
    void pageSetup();
    // The message window, then the report as a PDF sent by SMTP.
    bool sendByMail();
    void editTemplate();
    // The report's page count, paper, pictures and sections, and where the quick export writes.
    void showReportFacts();

  private:
    void buildToolBar(QWidget* bar);
    void addFileActions(FittingToolBar* bar);
    void addNavigation(FittingToolBar* bar);
    void addZoom(FittingToolBar* bar);
    void addFind(FittingToolBar* bar);
    QMenu* toolsMenu(QWidget* parent);
    void updateTitle();
    void updateQuickExport();
    void rememberExport(const ExportKind& kind, const QString& folder);
    void showDocument(ReportDocument document);
    // The report on the printer's paper, and the page box after it.
    void showPages();
    void updatePageBox();
    void updateOutline();
    bool writeWithProgress(ExportFormat format, const QString& path);
    // Runs `work` under a progress window that names `what`.
    bool withProgress(const QString& what, const std::function<bool(const Progress&)>& work);
    bool printOnDotMatrix();

    ReportDocument document_;
    PreviewSource source_;
    std::unique_ptr<QPrinter> printer_;
    PageView* view_ = nullptr;
    OutlinePanel* outline_ = nullptr;
    QAction* outlineAction_ = nullptr;
    QAction* editAction_ = nullptr;
    FittingToolBar* bar_ = nullptr;
    QToolButton* exportButton_ = nullptr;
    QSpinBox* pageBox_ = nullptr;
    QLabel* pagesLabel_ = nullptr;
    QComboBox* zoomBox_ = nullptr;
    QLineEdit* findBox_ = nullptr;
};

// Reads a report file for a preview; a file that cannot be read is refused with a message over
// `parent` and false.
bool readSavedReport(QWidget* parent, const QString& path, SavedReport& into);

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
