#include "report/report_preview.h"
#include "mail/document_mail.h"
#include "report/page_view.h"
#include "widgets/file_dialog.h"
#include "widgets/message_box.h"
#include "widgets/modal.h"
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QHBoxLayout>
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
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace report {
namespace {

constexpr int kZooms[] = {25, 50, 75, 100, 125, 150, 200, 300};

std::unique_ptr<QPrinter> makePrinter() {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    setReportPage(*printer);
    return printer;
}

// `iconOnly`: the text is the tool tip alone.
QAction* barAction(QToolBar* bar, QStyle::StandardPixmap icon, const QString& text, const QString& name,
                   bool iconOnly = false) {
    QAction* action = bar->addAction(bar->style()->standardIcon(icon), iconOnly ? QString() : text);
    action->setObjectName(name);
    action->setToolTip(text);
    return action;
}

} // namespace

ReportPreview::ReportPreview(ReportDocument document, PreviewSource source, QWidget* parent)
    : QDialog(parent), document_(std::move(document)), source_(std::move(source)), printer_(makePrinter()) {
    setObjectName(QStringLiteral("RaporOnizleme"));
    setWindowTitle(source_.title.isEmpty() ? QStringLiteral("Önizleme")
                                           : QStringLiteral("Önizleme - %1").arg(source_.title));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new QWidget(this);
    column->addWidget(bar);
    view_ = new PageView(this);
    view_->setObjectName(QStringLiteral("Onizleme"));
    column->addWidget(view_, 1);
    buildToolBar(bar);
    connect(view_, &PageView::currentPageChanged, this, &ReportPreview::updatePageBox);
    showPages();
    // Most of the screen, so the page shows at 100 % with the whole tool bar above it.
    const QRect screen = this->screen()->availableGeometry();
    resize(qMin(1280, screen.width() * 95 / 100), qMin(960, screen.height() * 95 / 100));
}

ReportPreview::~ReportPreview() = default;

void ReportPreview::buildToolBar(QWidget* holder) {
    auto* line = new QHBoxLayout(holder);
    line->setContentsMargins(2, 2, 2, 2);
    auto* bar = new QToolBar(holder);
    bar->setObjectName(QStringLiteral("OnizlemeAraclari"));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    line->addWidget(bar, 1);

    connect(
        barAction(bar, QStyle::SP_DialogApplyButton, QStringLiteral("Yazdır"), QStringLiteral("actYazdir")),
        &QAction::triggered, this, &ReportPreview::print);
    connect(barAction(bar, QStyle::SP_FileDialogDetailedView, QStringLiteral("Sayfa Yapısı"),
                      QStringLiteral("actSayfaYapisi")),
            &QAction::triggered, this, &ReportPreview::pageSetup);

    // Quick export to PDF, every format from the menu beside it.
    auto* exportButton = new QToolButton(bar);
    exportButton->setObjectName(QStringLiteral("btnDisaAktar"));
    exportButton->setText(QStringLiteral("PDF"));
    exportButton->setToolTip(QStringLiteral("PDF olarak kaydet; diğer biçimler menüde"));
    exportButton->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    exportButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    exportButton->setPopupMode(QToolButton::MenuButtonPopup);
    auto* exportMenu = new QMenu(exportButton);
    exportMenu->setObjectName(QStringLiteral("DisaAktarMenu"));
    for (const ExportKind& kind : exportKinds()) {
        QAction* item = exportMenu->addAction(kind.caption);
        item->setObjectName(QStringLiteral("exp_") + kind.suffix);
        const ExportFormat format = kind.format;
        connect(item, &QAction::triggered, this, [this, format] { exportAs(format); });
    }
    exportButton->setMenu(exportMenu);
    connect(exportButton, &QToolButton::clicked, this, [this] { exportAs(ExportFormat::Pdf); });
    bar->addWidget(exportButton);
    connect(barAction(bar, QStyle::SP_DirLinkIcon, QStringLiteral("E-Posta ile Gönder"),
                      QStringLiteral("actEposta")),
            &QAction::triggered, this, &ReportPreview::sendByMail);
    QAction* edit = barAction(bar, QStyle::SP_FileDialogContentsView, QStringLiteral("Düzenle"),
                              QStringLiteral("actDuzenle"));
    edit->setEnabled(!source_.templatePath.isEmpty() && source_.prepare);
    connect(edit, &QAction::triggered, this, &ReportPreview::editTemplate);
    bar->addSeparator();

    connect(barAction(bar, QStyle::SP_MediaSkipBackward, QStringLiteral("İlk Sayfa"),
                      QStringLiteral("actIlkSayfa"), true),
            &QAction::triggered, this, [this] { goToPage(1); });
    connect(barAction(bar, QStyle::SP_MediaSeekBackward, QStringLiteral("Önceki Sayfa"),
                      QStringLiteral("actOncekiSayfa"), true),
            &QAction::triggered, this, [this] { goToPage(currentPage() - 1); });
    pageBox_ = new QSpinBox(bar);
    pageBox_->setObjectName(QStringLiteral("Sayfa"));
    pageBox_->setRange(1, 1);
    pageBox_->setKeyboardTracking(false);
    bar->addWidget(pageBox_);
    pagesLabel_ = new QLabel(bar);
    pagesLabel_->setObjectName(QStringLiteral("SayfaSayisi"));
    bar->addWidget(pagesLabel_);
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
    bar->addSeparator();

    zoomBox_ = new QComboBox(bar);
    zoomBox_->setObjectName(QStringLiteral("Yakinlik"));
    for (int z : kZooms)
        zoomBox_->addItem(QStringLiteral("%%1").arg(z), z);
    zoomBox_->addItem(QStringLiteral("Sayfa Genişliği"), -1);
    zoomBox_->addItem(QStringLiteral("Tam Sayfa"), -2);
    zoomBox_->setCurrentIndex(zoomBox_->findData(100));
    connect(zoomBox_, &QComboBox::activated, this, [this](int index) {
        const int z = zoomBox_->itemData(index).toInt();
        if (z == -1)
            view_->fitToWidth();
        else if (z == -2)
            view_->fitInView();
        else
            view_->setZoomFactor(z / 100.0);
    });
    bar->addWidget(zoomBox_);
    bar->addSeparator();

    findBox_ = new QLineEdit(bar);
    findBox_->setObjectName(QStringLiteral("Ara"));
    findBox_->setPlaceholderText(QStringLiteral("Ara"));
    findBox_->setClearButtonEnabled(true);
    findBox_->setMaximumWidth(160);
    bar->addWidget(findBox_);
    QAction* find =
        barAction(bar, QStyle::SP_FileDialogContentsView, QStringLiteral("Bul"), QStringLiteral("actBul"));
    connect(find, &QAction::triggered, this, [this] { findNext(findBox_->text()); });
    connect(findBox_, &QLineEdit::returnPressed, find, &QAction::trigger);

    auto* close = new QPushButton(QStringLiteral("Kapat"), holder);
    close->setObjectName(QStringLiteral("btnKapat"));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    line->addWidget(close);
}

int ReportPreview::currentPage() const {
    return view_->currentPage();
}

int ReportPreview::pageCount() const {
    return view_->pageCount();
}

int ReportPreview::zoomPercent() const {
    return qRound(view_->zoomFactor() * 100);
}

void ReportPreview::goToPage(int page) {
    view_->setCurrentPage(page);
    updatePageBox();
}

void ReportPreview::updatePageBox() {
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
    view_->setDocument(document_, printer_->pageLayout());
    updatePageBox();
}

bool ReportPreview::writeWithProgress(ExportFormat format, const QString& path) {
    QProgressDialog progress(QStringLiteral("%1 yazılıyor...").arg(QDir::toNativeSeparators(path)),
                             QStringLiteral("İptal"), 0, 0, this);
    progress.setObjectName(QStringLiteral("Ilerleme"));
    progress.setWindowTitle(QStringLiteral("Dışa Aktarma"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(300); // only long documents show it
    progress.setValue(0);
    const bool written = exportReport(document_, format, path, [&progress](int done, int total) {
        progress.setMaximum(total);
        progress.setValue(done);
        return !progress.wasCanceled();
    });
    progress.reset();
    return written;
}

bool ReportPreview::exportAs(ExportFormat format) {
    const ExportKind& kind = exportKind(format);
    const QString path = filedlg::saveFileName(this, QStringLiteral("Dışa Aktar - %1").arg(kind.caption),
                                               kind.filter, kind.suffix);
    if (path.isEmpty())
        return false;
    if (writeWithProgress(format, path))
        return true;
    msg::error(this, QStringLiteral("Dosya yazılamadı:\n%1").arg(QDir::toNativeSeparators(path)));
    return false;
}

bool ReportPreview::findNext(const QString& text) {
    if (text.trimmed().isEmpty())
        return false;
    const QList<int> pages = document_.pagesContaining(text.trimmed(), printer_->pageLayout());
    if (pages.isEmpty()) {
        msg::info(this, QStringLiteral("\"%1\" bulunamadı.").arg(text.trimmed()));
        return false;
    }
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
    const bool range = printer_->printRange() == QPrinter::PageRange;
    const auto step = [&progress](int done, int total) {
        progress.setMaximum(total);
        progress.setValue(done);
        return !progress.wasCanceled();
    };
    if (!document_.print(*printer_, step, range ? printer_->fromPage() : 1, range ? printer_->toPage() : 0))
        printer_->abort();
    progress.reset();
}

void ReportPreview::pageSetup() {
    QPageSetupDialog dialog(printer_.get(), this);
    dialog.setObjectName(QStringLiteral("SayfaYapisi"));
    dialog.setWindowTitle(QStringLiteral("Sayfa Yapısı"));
    if (modal::run(dialog) == QDialog::Accepted)
        showPages();
}

bool ReportPreview::sendByMail() {
    return mail::sendDocument(this, source_.title, source_.mailTo, [this](const QString& path) {
        return writeWithProgress(ExportFormat::Pdf, path);
    });
}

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
    connect(text, &QPlainTextEdit::textChanged, pause, qOverload<>(&QTimer::start));
    connect(pause, &QTimer::timeout, this, &TemplateEditor::refresh);
    refresh();
    view_->fitToWidth();
    resize(1100, 720);
}

TemplateEditor::~TemplateEditor() = default;

void TemplateEditor::refresh() {
    const auto* text = findChild<QPlainTextEdit*>(QStringLiteral("Sablon"));
    document_ = source_.prepare(text->toPlainText());
    view_->setDocument(document_, reportPageLayout());
}

bool TemplateEditor::save() {
    const auto* text = findChild<QPlainTextEdit*>(QStringLiteral("Sablon"));
    QSaveFile file(source_.templatePath);
    if (!file.open(QIODevice::WriteOnly) || file.write(text->toPlainText().toUtf8()) < 0 || !file.commit()) {
        msg::error(
            this,
            QStringLiteral("Şablon kaydedilemedi:\n%1").arg(QDir::toNativeSeparators(source_.templatePath)));
        return false;
    }
    saved_ = true;
    return true;
}

} // namespace report
