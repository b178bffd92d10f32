/*
 * Shows a laid-out ReportDocument in a PageView beside an OutlinePanel of its headings, and opens
 * a TemplateEditor that edits the template behind it with a live preview. ReportPreview owns one
 * QPrinter, and its page layout is what the preview lays pages out with, and what headings,
 * search, saving and the facts box read; pageSetup and setPageLayout change it and then lay the
 * pages out again. Tool bar actions lead to printing, export to a file or to a dot-matrix printer,
 * saving and opening a saved report, mailing as PDF, and template editing. Long writes go through
 * withProgress, whose step callback takes done and total and returns false once the user cancels.
 * The quick export's format and folder live in the app settings: they are read on each use and
 * written by rememberExport, which also refreshes the export button.
 */
#include "report/report_preview.h"
#include "mail/document_mail.h"
#include "report/dot_matrix.h"
#include "report/outline_panel.h"
#include "report/page_view.h"
#include "report/raw_printer.h"
#include "report/report_file.h"
#include "session/session.h"
#include "settings/app_settings.h"
#include "settings/ini_file.h"
#include "widgets/desktop.h"
#include "widgets/file_dialog.h"
#include "widgets/fitting_tool_bar.h"
#include "widgets/formats.h"
#include "widgets/message_box.h"
#include "widgets/modal.h"
#include <QActionGroup>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QSpinBox>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <iterator>

namespace report {
namespace {

// The zoom box's choices: a size on paper, or a fit of the page to the view.
enum class Zoom { Percent, PageWidth, WholePage };

// `percent` is used only by Zoom::Percent and is 0 for the two fits. It is also stored as the
// combo item's data, but the zoom handler looks choices up by index.
struct ZoomChoice {
    Zoom kind;
    int percent; // for Zoom::Percent
};

// The order here is the zoom box's order, because the handler indexes this array with the box's
// index. Adding an entry adds a box item in the same place.
constexpr ZoomChoice kZoomChoices[] = {
    {Zoom::Percent, 25},  {Zoom::Percent, 50},  {Zoom::Percent, 75},  {Zoom::Percent, 100},
    {Zoom::Percent, 125}, {Zoom::Percent, 150}, {Zoom::Percent, 200}, {Zoom::Percent, 300},
    {Zoom::PageWidth, 0}, {Zoom::WholePage, 0},
};

// A percent choice puts the sign first, so {Percent, 125} gives "%125". The return after the
// switch only serves values outside the enum.
QString zoomCaption(const ZoomChoice& choice) {
    switch (choice.kind) {
    case Zoom::Percent:
        return QStringLiteral("%%1").arg(choice.percent);
    case Zoom::PageWidth:
        return QStringLiteral("Sayfa Genişliği");
    case Zoom::WholePage:
        return QStringLiteral("Tam Sayfa");
    }
    return {};
}

// A percent becomes a factor, so 75 gives 0.75. The two fits leave the factor to the view.
void applyZoom(PageView* view, const ZoomChoice& choice) {
    switch (choice.kind) {
    case Zoom::Percent:
        view->setZoomFactor(choice.percent / 100.0);
        break;
    case Zoom::PageWidth:
        view->fitToWidth();
        break;
    case Zoom::WholePage:
        view->fitInView();
        break;
    }
}

// This printer is created with the report's page by setReportPage, and its layout is what every
// preview layout, heading list and search uses.
std::unique_ptr<QPrinter> makePrinter() {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    setReportPage(*printer);
    return printer;
}

// `iconOnly`: the text is the tool tip alone.
QAction* barAction(FittingToolBar* bar, QStyle::StandardPixmap icon, const QString& text, const QString& name,
                   bool iconOnly = false) {
    // An icon-only action gets empty text so the bar shows just the icon, while the tool tip
    // always carries the text.
    QAction* action = bar->addAction(bar->style()->standardIcon(icon), iconOnly ? QString() : text);
    action->setObjectName(name);
    action->setToolTip(text);
    return action;
}

// The quick export's format: the last one used, at first PDF.
const ExportKind& lastExportKind() {
    // The stored suffix is trimmed and compared without case against each kind's suffix, so a
    // stored " PDF" matches a kind whose suffix is "pdf". An empty or unknown value falls through
    // to PDF.
    const QString suffix = session::appSettings().value(settings::Setting::ExportFormat).trimmed();
    for (const ExportKind& kind : exportKinds())
        if (kind.suffix.compare(suffix, Qt::CaseInsensitive) == 0)
            return kind;
    return exportKind(ExportFormat::Pdf);
}

// The quick export's folder: the last one written to, empty when there is none any more.
QString lastExportFolder() {
    // A remembered folder that is no longer a directory reads as empty, which makes quickExport
    // ask for a file through exportAs.
    const QString folder = session::appSettings().value(settings::Setting::ExportFolder).trimmed();
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

// Whole values print with no decimals and others with one, so 20.0 gives "20 mm" and 12.7 keeps
// one decimal.
QString millimetres(double mm) {
    return formats::number(mm, qFuzzyCompare(mm, double(qRound(mm))) ? 0 : 1) + QStringLiteral(" mm");
}

} // namespace

// printer_ is built in the initializer list, before anything in the body lays pages out with it.
ReportPreview::ReportPreview(ReportDocument document, PreviewSource source, QWidget* parent)
    : QDialog(parent), document_(std::move(document)), source_(std::move(source)), printer_(makePrinter()) {
    setObjectName(QStringLiteral("RaporOnizleme"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new QWidget(this);
    column->addWidget(bar);
    auto* split = new QSplitter(this);
    outline_ = new OutlinePanel(split);
    outline_->setObjectName(QStringLiteral("Bolumler"));
    view_ = new PageView(split);
    view_->setObjectName(QStringLiteral("Onizleme"));
    split->addWidget(outline_);
    split->addWidget(view_);
    // Stretch 1 on the view gives it all extra width when the dialog grows; the outline starts at
    // 220 pixels.
    split->setStretchFactor(1, 1);
    split->setSizes({220, 1000});
    column->addWidget(split, 1);
    // The tool bar has to be built before updateTitle and showPages. showPages calls updatePageBox
    // and updateOutline, which use pageBox_, pagesLabel_ and outlineAction_, all created here.
    buildToolBar(bar);
    // Scrolling in the view moves the page box along with it, and choosing a heading in the
    // outline jumps to that heading's page.
    connect(view_, &PageView::currentPageChanged, this, &ReportPreview::updatePageBox);
    connect(outline_, &OutlinePanel::pageChosen, this, &ReportPreview::goToPage);
    updateTitle();
    showPages();
    // Most of the screen, so the page shows at 100 % with the whole tool bar above it.
    const QRect screen = this->screen()->availableGeometry();
    // With 1920×1040 available, 95 % is 1824×988, which the caps reduce to 1280×960; on a 1280×720
    // screen it becomes 1216×684.
    resize(qMin(1280, screen.width() * 95 / 100), qMin(960, screen.height() * 95 / 100));
}

ReportPreview::~ReportPreview() = default;

void ReportPreview::buildToolBar(QWidget* holder) {
    auto* line = new QHBoxLayout(holder);
    line->setContentsMargins(2, 2, 2, 2);
    auto* bar = new FittingToolBar(holder);
    bar->setObjectName(QStringLiteral("OnizlemeAraclari"));
    // bar_ is stored before addFileActions, because updateQuickExport, called there, refits the
    // bar only once bar_ is set.
    bar_ = bar;
    line->addWidget(bar, 1);
    addFileActions(bar);
    bar->addSeparator();
    addNavigation(bar);
    bar->addSeparator();
    addZoom(bar);
    bar->addSeparator();
    addFind(bar);
    bar->addSeparator();

    outlineAction_ = barAction(bar, QStyle::SP_FileDialogListView, QStringLiteral("Bölümler"),
                               QStringLiteral("actBolumler"));
    // The outline toggle starts checked. Toggling it reruns updateOutline, which shows the panel
    // only when there are headings and the toggle is on.
    outlineAction_->setCheckable(true);
    outlineAction_->setChecked(true);
    connect(outlineAction_, &QAction::toggled, this, &ReportPreview::updateOutline);
    auto* tools = new QToolButton(bar);
    tools->setObjectName(QStringLiteral("btnAraclar"));
    tools->setText(QStringLiteral("Araçlar"));
    tools->setIcon(style()->standardIcon(QStyle::SP_FileDialogInfoView));
    // InstantPopup makes the whole button open the menu; the button has no click action of its
    // own.
    tools->setPopupMode(QToolButton::InstantPopup);
    tools->setMenu(toolsMenu(tools));
    bar->addButton(tools);

    auto* close = new QPushButton(QStringLiteral("Kapat"), holder);
    close->setObjectName(QStringLiteral("btnKapat"));
    // With autoDefault off, a Return in the find box or the page box does not press Kapat and
    // close the dialog.
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    line->addWidget(close);
}

void ReportPreview::addFileActions(FittingToolBar* bar) {
    connect(barAction(bar, QStyle::SP_DialogOpenButton, QStringLiteral("Aç"), QStringLiteral("actAc")),
            &QAction::triggered, this, &ReportPreview::openReport);
    connect(
        barAction(bar, QStyle::SP_DialogSaveButton, QStringLiteral("Kaydet"), QStringLiteral("actKaydet")),
        &QAction::triggered, this, &ReportPreview::saveReport);
    connect(
        barAction(bar, QStyle::SP_DialogApplyButton, QStringLiteral("Yazdır"), QStringLiteral("actYazdir")),
        &QAction::triggered, this, &ReportPreview::print);
    connect(barAction(bar, QStyle::SP_FileDialogDetailedView, QStringLiteral("Sayfa Yapısı"),
                      QStringLiteral("actSayfaYapisi")),
            &QAction::triggered, this, &ReportPreview::pageSetup);

    // The button is the quick export; every format is in the menu beside it.
    exportButton_ = new QToolButton(bar);
    exportButton_->setObjectName(QStringLiteral("btnDisaAktar"));
    exportButton_->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    // MenuButtonPopup splits the button: its main part runs quickExport and its arrow opens the
    // menu of all formats.
    exportButton_->setPopupMode(QToolButton::MenuButtonPopup);
    auto* exportMenu = new QMenu(exportButton_);
    exportMenu->setObjectName(QStringLiteral("DisaAktarMenu"));
    for (const ExportKind& kind : exportKinds()) {
        QAction* item = exportMenu->addAction(kind.caption);
        item->setObjectName(QStringLiteral("exp_") + kind.suffix);
        // The format is copied out of `kind` so that each lambda keeps its own value rather than a
        // reference from the loop.
        const ExportFormat format = kind.format;
        connect(item, &QAction::triggered, this, [this, format] { exportAs(format); });
    }
    exportButton_->setMenu(exportMenu);
    connect(exportButton_, &QToolButton::clicked, this, &ReportPreview::quickExport);
    bar->addButton(exportButton_);
    updateQuickExport();
    connect(barAction(bar, QStyle::SP_DirLinkIcon, QStringLiteral("E-Posta ile Gönder"),
                      QStringLiteral("actEposta")),
            &QAction::triggered, this, &ReportPreview::sendByMail);
    editAction_ = barAction(bar, QStyle::SP_FileDialogContentsView, QStringLiteral("Düzenle"),
                            QStringLiteral("actDuzenle"));
    // Editing needs both a template path and a prepare function; editTemplate checks the same pair
    // again.
    editAction_->setEnabled(!source_.templatePath.isEmpty() && source_.prepare);
    connect(editAction_, &QAction::triggered, this, &ReportPreview::editTemplate);
}

void ReportPreview::addNavigation(FittingToolBar* bar) {
    connect(barAction(bar, QStyle::SP_MediaSkipBackward, QStringLiteral("İlk Sayfa"),
                      QStringLiteral("actIlkSayfa"), true),
            &QAction::triggered, this, [this] { goToPage(1); });
    connect(barAction(bar, QStyle::SP_MediaSeekBackward, QStringLiteral("Önceki Sayfa"),
                      QStringLiteral("actOncekiSayfa"), true),
            &QAction::triggered, this, [this] { goToPage(currentPage() - 1); });
    pageBox_ = new QSpinBox(bar);
    pageBox_->setObjectName(QStringLiteral("Sayfa"));
    // The range stays 1..1 until updatePageBox sets the real count. Without keyboard tracking,
    // valueChanged fires only on Return or focus loss, so typing "12" does not first jump to page
    // 1.
    pageBox_->setRange(1, 1);
    pageBox_->setKeyboardTracking(false);
    bar->addWidget(pageBox_);
    pagesLabel_ = new QLabel(bar);
    pagesLabel_->setObjectName(QStringLiteral("SayfaSayisi"));
    bar->addWidget(pagesLabel_);
    // This guard skips navigation when the box already shows the view's page.
    connect(pageBox_, &QSpinBox::valueChanged, this, [this](int page) {
        if (page != currentPage())
            goToPage(page);
    });
    connect(barAction(bar, QStyle::SP_MediaSeekForward, QStringLiteral("Sonraki Sayfa"),
                      QStringLiteral("actSonrakiSayfa"), true),
            &QAction::triggered, this, [this] { goToPage(currentPage() + 1); });
    connect(barAction(bar, QStyle::SP_MediaSkipForward, QStringLiteral("Son Sayfa"),
                      QStringLiteral("actSonSayfa"), true),
            &QAction::triggered, this, [this] { goToPage(pageCount()); });
}

void ReportPreview::addZoom(FittingToolBar* bar) {
    zoomBox_ = new QComboBox(bar);
    zoomBox_->setObjectName(QStringLiteral("Yakinlik"));
    for (const ZoomChoice& choice : kZoomChoices)
        zoomBox_->addItem(zoomCaption(choice), choice.percent);
    // 100 % is found by its caption "%100", so the lookup depends on zoomCaption's wording; this
    // sets only the box, not the view's factor.
    zoomBox_->setCurrentIndex(zoomBox_->findText(zoomCaption({Zoom::Percent, 100})));
    // activated fires only on a user's choice, not on setCurrentIndex. The clamp keeps the array
    // access inside kZoomChoices.
    connect(zoomBox_, &QComboBox::activated, this, [this](int index) {
        applyZoom(view_, kZoomChoices[qBound(0, index, int(std::size(kZoomChoices)) - 1)]);
    });
    bar->addWidget(zoomBox_);
}

void ReportPreview::addFind(FittingToolBar* bar) {
    findBox_ = new QLineEdit(bar);
    findBox_->setObjectName(QStringLiteral("Ara"));
    findBox_->setPlaceholderText(QStringLiteral("Ara"));
    findBox_->setClearButtonEnabled(true);
    findBox_->setMaximumWidth(160);
    bar->addWidget(findBox_);
    QAction* find =
        barAction(bar, QStyle::SP_FileDialogContentsView, QStringLiteral("Bul"), QStringLiteral("actBul"));
    connect(find, &QAction::triggered, this, [this] { findNext(findBox_->text()); });
    // Return in the find box runs the Bul action. Each run searches onward from the page being
    // shown.
    connect(findBox_, &QLineEdit::returnPressed, find, &QAction::trigger);
}

QMenu* ReportPreview::toolsMenu(QWidget* parent) {
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("AraclarMenu"));
    QAction* facts = menu->addAction(QStringLiteral("Rapor Bilgisi"));
    facts->setObjectName(QStringLiteral("actRaporBilgisi"));
    connect(facts, &QAction::triggered, this, &ReportPreview::showReportFacts);
    menu->addSeparator();
    // The quick export's format and folder, chosen here without exporting.
    QMenu* formats = menu->addMenu(QStringLiteral("Hızlı Dışa Aktarma Biçimi"));
    formats->setObjectName(QStringLiteral("HizliBicimMenu"));
    // The exclusive action group keeps exactly one format checked. Choosing a format stores it
    // together with the current folder, without exporting anything.
    auto* group = new QActionGroup(formats);
    for (const ExportKind& kind : exportKinds()) {
        QAction* item = formats->addAction(kind.caption);
        item->setObjectName(QStringLiteral("hizli_") + kind.suffix);
        item->setCheckable(true);
        group->addAction(item);
        const ExportFormat format = kind.format;
        connect(item, &QAction::triggered, this,
                [this, format] { rememberExport(exportKind(format), lastExportFolder()); });
    }
    // The checks are rebuilt from the settings each time the menu opens, since exportAs and the
    // folder action change them outside this menu.
    connect(formats, &QMenu::aboutToShow, formats, [formats] {
        const QString current = QStringLiteral("hizli_") + lastExportKind().suffix;
        for (QAction* item : formats->actions())
            item->setChecked(item->objectName() == current);
    });
    QAction* folder = menu->addAction(QStringLiteral("Hızlı Dışa Aktarma Klasörü..."));
    folder->setObjectName(QStringLiteral("actHizliKlasor"));
    connect(folder, &QAction::triggered, this, [this] {
        const QString chosen =
            filedlg::folderName(this, QStringLiteral("Hızlı Dışa Aktarma Klasörü"), lastExportFolder());
        // A cancelled folder dialog returns empty and leaves both settings as they were; a chosen
        // folder keeps the current format.
        if (!chosen.isEmpty())
            rememberExport(lastExportKind(), chosen);
    });
    return menu;
}

void ReportPreview::updateTitle() {
    // Without a source title the window reads just "Önizleme".
    setWindowTitle(source_.title.isEmpty() ? QStringLiteral("Önizleme")
                                           : QStringLiteral("Önizleme - %1").arg(source_.title));
}

void ReportPreview::updateQuickExport() {
    const ExportKind& kind = lastExportKind();
    const QString folder = lastExportFolder();
    // The button shows the suffix in capitals, e.g. "pdf" becomes "PDF". The tool tip names the
    // folder only when one is remembered.
    exportButton_->setText(kind.suffix.toUpper());
    exportButton_->setToolTip(
        folder.isEmpty() ? QStringLiteral("Hızlı dışa aktarma: %1; diğer biçimler menüde").arg(kind.caption)
                         : QStringLiteral("Hızlı dışa aktarma: %1, %2 klasörüne; diğer biçimler menüde")
                               .arg(kind.caption, QDir::toNativeSeparators(folder)));
    // The bar is refit because the button's new text can change its width.
    if (bar_)
        bar_->refit();
}

// Format and folder are written together. A failed write is swallowed, and the button is refreshed
// either way from whatever the settings now hold.
void ReportPreview::rememberExport(const ExportKind& kind, const QString& folder) {
    try {
        settings::AppSettings s = session::appSettings();
        s.setValue(settings::Setting::ExportFormat, kind.suffix);
        s.setValue(settings::Setting::ExportFolder, folder);
    } catch (const settings::WriteError&) {
        // Not remembered: the next quick export asks for the file again, nothing is lost.
    }
    updateQuickExport();
}

int ReportPreview::currentPage() const {
    return view_->currentPage();
}

int ReportPreview::pageCount() const {
    return view_->pageCount();
}

int ReportPreview::zoomPercent() const {
    // The factor is rounded to a whole percent, so 0.755 reports 76.
    return qRound(view_->zoomFactor() * 100);
}

// The page box is refreshed right after the jump, and updatePageBox reads the page back from the
// view rather than using `page`.
void ReportPreview::goToPage(int page) {
    view_->setCurrentPage(page);
    updatePageBox();
}

QPageLayout ReportPreview::pageLayout() const {
    return printer_->pageLayout();
}

// A new layout changes the pagination, so the pages, page box and outline are all rebuilt.
void ReportPreview::setPageLayout(const QPageLayout& page) {
    printer_->setPageLayout(page);
    showPages();
}

void ReportPreview::updatePageBox() {
    // Blocking the box's signals keeps setValue from firing valueChanged and calling goToPage
    // again. qMax keeps an empty document at "1 / 1" with a valid range.
    const QSignalBlocker quiet(pageBox_);
    pageBox_->setRange(1, qMax(1, pageCount()));
    pageBox_->setValue(currentPage());
    pagesLabel_->setText(QStringLiteral(" / %1 ").arg(qMax(1, pageCount())));
}

void ReportPreview::showDocument(ReportDocument document) {
    document_ = std::move(document);
    showPages();
}

void ReportPreview::showPages() {
    // setDocument runs first, so the page count, current page and headings read next belong to the
    // new layout.
    view_->setDocument(document_, printer_->pageLayout());
    updatePageBox();
    updateOutline();
}

QList<Heading> ReportPreview::headings() const {
    // Headings are computed on each call from the document and the printer's current layout;
    // nothing is cached.
    return document_.headings(printer_->pageLayout());
}

// With no headings, the panel is hidden and the toggle disabled, but the toggle keeps its checked
// state, so the panel comes back when headings do.
void ReportPreview::updateOutline() {
    const QList<Heading> found = headings();
    outline_->setHeadings(found);
    outlineAction_->setEnabled(!found.isEmpty());
    outline_->setVisible(!found.isEmpty() && outlineAction_->isChecked());
}

bool ReportPreview::writeWithProgress(ExportFormat format, const QString& path) {
    return withProgress(QStringLiteral("%1 yazılıyor...").arg(QDir::toNativeSeparators(path)),
                        [&](const Progress& step) { return exportReport(document_, format, path, step); });
}

// With a maximum of 0 the dialog runs as busy until the first step sets the real total. It appears
// only after 300 ms, and each step returns false once Cancel is pressed. The result is whatever
// the work returns, and reset closes the dialog.
bool ReportPreview::withProgress(const QString& what, const std::function<bool(const Progress&)>& work) {
    QProgressDialog progress(what, QStringLiteral("İptal"), 0, 0, this);
    progress.setObjectName(QStringLiteral("Ilerleme"));
    progress.setWindowTitle(QStringLiteral("Dışa Aktarma"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(300); // only long documents show it
    progress.setValue(0);
    const bool done = work([&progress](int done, int total) {
        progress.setMaximum(total);
        progress.setValue(done);
        return !progress.wasCanceled();
    });
    progress.reset();
    return done;
}

// This sends the report to a raw printer chosen from rawprint's list, asking through a modal combo
// box.
bool ReportPreview::printOnDotMatrix() {
    const QStringList printers = rawprint::printers();
    if (printers.isEmpty()) {
        msg::warning(this, QStringLiteral("Tanımlı yazıcı bulunamadı."));
        return false;
    }
    // The printer chosen last is offered first for the rest of the run.
    static QString lastPrinter;
    QInputDialog choice(this);
    choice.setObjectName(QStringLiteral("NoktaVurusluYazici"));
    choice.setWindowTitle(QStringLiteral("Nokta Vuruşlu Yazıcı"));
    choice.setLabelText(QStringLiteral("Yazıcı :"));
    choice.setComboBoxItems(printers);
    choice.setComboBoxEditable(false);
    choice.setTextValue(printers.contains(lastPrinter) ? lastPrinter : printers.first());
    choice.setOkButtonText(QStringLiteral("Yazdır"));
    choice.setCancelButtonText(QStringLiteral("İptal"));
    if (modal::run(choice) != QDialog::Accepted)
        return false;
    const QString printer = choice.textValue();
    lastPrinter = printer;
    QString why;
    if (withProgress(QStringLiteral("%1 yazıcısına gönderiliyor...").arg(printer),
                     [&](const Progress& step) { return printDotMatrix(document_, printer, step, &why); }))
        return true;
    // A failure that leaves `why` empty shows no message.
    if (!why.isEmpty())
        msg::error(this, QStringLiteral("Rapor yazıcıya gönderilemedi:\n%1").arg(why));
    return false;
}

// Formats bound for a printer go to the dot-matrix path and write no file. A cancelled file dialog
// returns false silently. On success, the kind and the written file's folder are remembered, so
// the next quick export writes there without asking.
bool ReportPreview::exportAs(ExportFormat format) {
    const ExportKind& kind = exportKind(format);
    if (kind.toPrinter())
        return printOnDotMatrix();
    const QString path = filedlg::saveFileName(this, QStringLiteral("Dışa Aktar - %1").arg(kind.caption),
                                               kind.filter, kind.suffix);
    if (path.isEmpty())
        return false;
    if (writeWithProgress(format, path)) {
        rememberExport(kind, QFileInfo(path).absolutePath());
        return true;
    }
    msg::error(this, QStringLiteral("Dosya yazılamadı:\n%1").arg(QDir::toNativeSeparators(path)));
    return false;
}

// Without a remembered folder this is a normal export with a dialog. Otherwise the path is the
// folder plus filedlg::fileStem of the title plus "." and the suffix. A quick export does not call
// rememberExport, so format and folder stay as they were.
bool ReportPreview::quickExport() {
    const ExportKind& kind = lastExportKind();
    const QString folder = lastExportFolder();
    if (folder.isEmpty())
        return exportAs(kind.format);
    const QString path =
        QDir(folder).filePath(filedlg::fileStem(source_.title) + QLatin1Char('.') + kind.suffix);
    if (!writeWithProgress(kind.format, path)) {
        msg::error(this, QStringLiteral("Dosya yazılamadı:\n%1").arg(QDir::toNativeSeparators(path)));
        return false;
    }
    msg::info(this, QStringLiteral("Rapor aktarıldı:\n%1").arg(QDir::toNativeSeparators(path)));
    return true;
}

bool ReportPreview::saveReport() {
    const QString path = filedlg::saveFileName(this, QStringLiteral("Raporu Kaydet"), reportFileFilter(),
                                               QLatin1String(kReportFileSuffix));
    if (path.isEmpty())
        return false;
    // The current page layout is saved with the title and document, so a reopened report keeps its
    // paper and margins.
    if (writeReportFile(path, {source_.title, document_, printer_->pageLayout()}))
        return true;
    msg::error(this, QStringLiteral("Dosya yazılamadı:\n%1").arg(QDir::toNativeSeparators(path)));
    return false;
}

bool ReportPreview::openReport() {
    const QString path = filedlg::openFileName(this, QStringLiteral("Rapor Aç"), reportFileFilter());
    // A cancelled dialog returns false without trying to read a file.
    return !path.isEmpty() && openReportFile(path);
}

// A read failure is shown as a warning built by failureText from the failure kind and path, and
// the function returns false.
bool readSavedReport(QWidget* parent, const QString& path, SavedReport& into) {
    if (const ReadFailure failure = readReportFile(path, into); failure != ReadFailure::None) {
        msg::warning(parent, failureText(failure, path));
        return false;
    }
    return true;
}

// Nothing on screen changes unless the file reads without failure.
bool ReportPreview::openReportFile(const QString& path) {
    SavedReport saved;
    if (!readSavedReport(this, path, saved))
        return false;
    showSavedReport(std::move(saved));
    return true;
}

void ReportPreview::showSavedReport(SavedReport saved) {
    // A saved report has no template and no data behind it: what it shows is all there is.
    source_ = PreviewSource{saved.title, {}, {}, {}};
    editAction_->setEnabled(false);
    updateTitle();
    document_ = std::move(saved.document);
    // setPageLayout calls showPages, so the new document is laid out once with its saved page, and
    // then the view starts at page 1.
    setPageLayout(saved.page);
    goToPage(1);
}

void ReportPreview::showReportFacts() {
    const QPageLayout page = printer_->pageLayout();
    const QMarginsF m = page.margins(QPageLayout::Millimeter);
    const QString folder = lastExportFolder();
    // Any orientation other than portrait is shown as "yatay". The export line notes that a file
    // will be asked for when no folder is remembered.
    const QStringList lines{
        QStringLiteral("Sayfa sayısı: %1").arg(pageCount()),
        QStringLiteral("Kağıt: %1, %2")
            .arg(page.pageSize().name(), page.orientation() == QPageLayout::Portrait
                                             ? QStringLiteral("dikey")
                                             : QStringLiteral("yatay")),
        QStringLiteral("Kenar boşlukları: sol %1, üst %2, sağ %3, alt %4")
            .arg(millimetres(m.left()), millimetres(m.top()), millimetres(m.right()),
                 millimetres(m.bottom())),
        QStringLiteral("Resim sayısı: %1").arg(document_.images().size()),
        QStringLiteral("Bölüm sayısı: %1").arg(headings().size()),
        QStringLiteral("Hızlı dışa aktarma: %1, %2")
            .arg(lastExportKind().caption, folder.isEmpty() ? QStringLiteral("ilk seferde dosya sorulur")
                                                            : QDir::toNativeSeparators(folder)),
    };
    msg::info(this, lines.join(QLatin1Char('\n')));
}

// Blank text does nothing, and the search uses the trimmed text on the current layout's pages.
bool ReportPreview::findNext(const QString& text) {
    if (text.trimmed().isEmpty())
        return false;
    const QList<int> pages = document_.pagesContaining(text.trimmed(), printer_->pageLayout());
    if (pages.isEmpty()) {
        msg::info(this, QStringLiteral("\"%1\" bulunamadı.").arg(text.trimmed()));
        return false;
    }
    // This picks the first listed page after the current one and wraps to the first match
    // otherwise. With matches on 2, 5 and 9, page 5 goes to 9 and page 9 goes back to 2.
    int next = pages.first();
    for (int page : pages)
        if (page > currentPage()) {
            next = page;
            break;
        }
    goToPage(next);
    return true;
}

void ReportPreview::print() {
    // The dialog opens on the default printer; another one is the user's pick.
    QPrintDialog dialog(printer_.get(), this);
    dialog.setObjectName(QStringLiteral("YaziciSecimi"));
    dialog.setWindowTitle(QStringLiteral("Yazdır"));
    dialog.setMinMax(1, qMax(1, pageCount()));
    if (modal::run(dialog) != QDialog::Accepted)
        return;
    QProgressDialog progress(QStringLiteral("Yazdırılıyor..."), QStringLiteral("İptal"), 0, 0, this);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(300);
    // Only a page range passes the dialog's from and to pages; otherwise printing starts at 1 with
    // 0 as the last page.
    const bool range = printer_->printRange() == QPrinter::PageRange;
    const auto step = [&progress](int done, int total) {
        progress.setMaximum(total);
        progress.setValue(done);
        return !progress.wasCanceled();
    };
    // When printing fails or is cancelled, the printer job is aborted.
    if (!document_.print(*printer_, step, range ? printer_->fromPage() : 1, range ? printer_->toPage() : 0))
        printer_->abort();
    progress.reset();
}

void ReportPreview::pageSetup() {
    QPageSetupDialog dialog(printer_.get(), this);
    dialog.setObjectName(QStringLiteral("SayfaYapisi"));
    dialog.setWindowTitle(QStringLiteral("Sayfa Yapısı"));
    // After the dialog is accepted, the pages, page count and outline are laid out again for the
    // new paper; a cancelled dialog changes nothing.
    if (modal::run(dialog) == QDialog::Accepted)
        showPages();
}

bool ReportPreview::sendByMail() {
    // The mail module picks a path and calls back to write a PDF there through the export
    // progress; its result is that write's success.
    return mail::sendDocument(this, source_.title, source_.mailTo, [this](const QString& path) {
        return writeWithProgress(ExportFormat::Pdf, path);
    });
}

// The editor runs modally. After it closes, a template saved at least once is read again from disk
// and prepared into the shown document; if the file cannot be opened, the old document stays.
void ReportPreview::editTemplate() {
    if (source_.templatePath.isEmpty() || !source_.prepare)
        return;
    TemplateEditor editor(source_, this);
    modal::run(editor);
    // What was saved is what the report shows from now on.
    if (editor.saved()) {
        QFile file(source_.templatePath);
        if (file.open(QIODevice::ReadOnly))
            showDocument(source_.prepare(QString::fromUtf8(file.readAll())));
    }
}

// ---- TemplateEditor ----

TemplateEditor::TemplateEditor(const PreviewSource& source, QWidget* parent)
    : QDialog(parent), source_(source) {
    setObjectName(QStringLiteral("SablonDuzenleyici"));
    setWindowTitle(QStringLiteral("Şablon - %1").arg(QDir::toNativeSeparators(source_.templatePath)));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    auto* column = new QVBoxLayout(this);
    auto* split = new QSplitter(this);
    auto* text = new QPlainTextEdit(split);
    text->setObjectName(QStringLiteral("Sablon"));
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    QFile file(source_.templatePath);
    // A template that cannot be read leaves the text empty, and the first refresh prepares that
    // empty text.
    if (file.open(QIODevice::ReadOnly))
        text->setPlainText(QString::fromUtf8(file.readAll()));
    view_ = new PageView(split);
    view_->setObjectName(QStringLiteral("CanliOnizleme"));
    split->addWidget(text);
    split->addWidget(view_);
    split->setSizes({500, 500});
    column->addWidget(split, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* saveButton = new QPushButton(QStringLiteral("Kaydet"), this);
    saveButton->setObjectName(QStringLiteral("btnKaydet"));
    auto* closeButton = new QPushButton(QStringLiteral("Kapat"), this);
    closeButton->setObjectName(QStringLiteral("btnKapat"));
    buttons->addWidget(saveButton);
    buttons->addWidget(closeButton);
    column->addLayout(buttons);
    connect(saveButton, &QPushButton::clicked, this, &TemplateEditor::save);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);

    // The preview follows the text once typing pauses, so each key does not lay out the report.
    auto* pause = new QTimer(this);
    pause->setSingleShot(true);
    pause->setInterval(400);
    // Each text change restarts the single-shot timer, so refresh runs 400 ms after the last key.
    connect(text, &QPlainTextEdit::textChanged, pause, qOverload<>(&QTimer::start));
    connect(pause, &QTimer::timeout, this, &TemplateEditor::refresh);
    // The first refresh runs before fitToWidth so the view has a document to fit.
    refresh();
    view_->fitToWidth();
    resize(1100, 720);
}

TemplateEditor::~TemplateEditor() = default;

// The text edit is found by the object name "Sablon", which must stay as set in the constructor.
// The preview uses reportPageLayout(), not the preview dialog's printer, so page setup changes
// there do not show here.
void TemplateEditor::refresh() {
    const auto* text = findChild<QPlainTextEdit*>(QStringLiteral("Sablon"));
    document_ = source_.prepare(text->toPlainText());
    view_->setDocument(document_, reportPageLayout());
}

bool TemplateEditor::save() {
    const auto* text = findChild<QPlainTextEdit*>(QStringLiteral("Sablon"));
    QSaveFile file(source_.templatePath);
    // QSaveFile writes to a temporary file and replaces the template only on commit, so a failed
    // open, write or commit leaves the old file in place.
    if (!file.open(QIODevice::WriteOnly) || file.write(text->toPlainText().toUtf8()) < 0 || !file.commit()) {
        msg::error(
            this,
            QStringLiteral("Şablon kaydedilemedi:\n%1").arg(QDir::toNativeSeparators(source_.templatePath)));
        return false;
    }
    // Once set, saved_ stays true even if a later save fails; editTemplate reads it after the
    // dialog closes.
    saved_ = true;
    return true;
}

} // namespace report
