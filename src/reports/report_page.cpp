/*
 * One report page: from pageDef(number) it builds a filter panel bound to the shared filter
 * record, a strip with the card and grouping buttons, and a read-only grid over its own dataset
 * through a DataSource. A query button checks the date boxes, posts the filter record, sets the
 * dataset's SQL and parameters from build() and forServer() and reopens it. Going to a patient
 * card needs the DEGISTIR right and exporting needs the YONETICI right.
 */
#include "reports/report_page.h"

#include "data/clinic_module.h"
#include "data/data_source.h"
#include "data/dataset.h"
#include "data/memory_record.h"
#include "patients/hasta_karti.h"
#include "session/rights.h"
#include "widgets/buttons.h"
#include "widgets/data_grid.h"
#include "widgets/file_dialog.h"
#include "widgets/grid_export.h"
#include "widgets/message_box.h"
#include "widgets/record_editors.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QVBoxLayout>

namespace reports {

namespace {

const char kNote[] = "Not: Detaylı arama ve filtreleme için alt bölümdeki \"Arama ve Filtreleme\" bölümünü "
                     "kullanabilirsiniz .";

// Shown lists and their stored key, by ListId.
const char* const kListColumns[kListCount] = {"TUR",        "HASTA_TIPI",   "ASI_ADI", "MUAYENE_SEKLI",
                                              "ADI_SOYADI", "PARAZIT_ADI",  "TANIM",   "ILAC_ADI",
                                              "OPERASYON",  "SARF_MALZEME", "IRK"};

// An export of this many rows takes long enough to say that it is working.
constexpr int kRowsWorthProgress = 20000;

void setBold(QWidget* w) {
    QFont font = w->font();
    font.setBold(true);
    w->setFont(font);
}

QLineEdit* dateBox(data::MemoryRecord& filters, const QString& field, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    bound::bindDate(edit, filters, field);
    edit->setObjectName(field);
    edit->setFixedWidth(90);
    return edit;
}

} // namespace

ReportPage::ReportPage(int number, data::MemoryRecord& filters, const Lists& lists, QWidget* parent)
    : QWidget(parent), number_(number), def_(pageDef(number)), filters_(filters),
      dataset_(std::make_unique<data::Dataset>(def_.dataset, TFrm_DataModule::instance()->Tr_Liste)),
      source_(std::make_unique<data::DataSource>(*dataset_)) {
    auto* page = new QVBoxLayout(this);
    page->addWidget(buildFilterPanel(lists));

    auto* strip = new QHBoxLayout;
    strip->addStretch(1);
    QPushButton* toCard =
        makeButton(QStringLiteral("Hasta Kartına Git"), QStringLiteral("btnHastaKartinaGit"), this);
    setBold(toCard);
    connect(toCard, &QPushButton::clicked, this, &ReportPage::goToCard);
    strip->addWidget(toCard);
    // Each grouping button toggles the field copied into its own lambda.
    for (const GroupButton& g : def_.grouping) {
        QPushButton* b = makeButton(g.caption, g.name, this);
        connect(b, &QPushButton::clicked, this, [this, field = g.field] { toggleGrouping(field); });
        strip->addWidget(b);
    }
    page->addLayout(strip);

    grid_ = new DataGrid(this);
    grid_->setObjectName(QStringLiteral("grid"));
    grid_->setEditable(false);
    grid_->setModel(source_.get());
    grid_->setColumns(def_.columns);
    grid_->setSortColumn(def_.sortField);
    grid_->setFooterCount(def_.footerField);
    grid_->setFilterRowVisible(true);
    // Only pages with horizontalLinesOnly change the grid's lines; the others keep its defaults.
    if (def_.horizontalLinesOnly) {
        grid_->setHorizontalLines(true);
        grid_->setVerticalLines(false);
    }
    grid_->setGroupCountColumn(def_.groupCountField);
    page->addWidget(grid_, 1);
}

ReportPage::~ReportPage() {
    // The grid is detached first so it stops reading through source_ before the dataset under it
    // closes.
    grid_->setModel(nullptr);
    dataset_->close();
}

QWidget* ReportPage::buildFilterPanel(const Lists& lists) {
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("FiltrePaneli"));
    panel->setFrameShape(QFrame::StyledPanel);
    auto* grid = new QGridLayout(panel);
    grid->setHorizontalSpacing(5);
    int rows = 0;
    for (const FilterCell& f : def_.filters) {
        auto* label = new QLabel(f.caption, panel);
        label->setObjectName(QStringLiteral("lbl") + f.field);
        // Each filter takes two grid columns, the label at column * 2 and the editor right of it:
        // column 2 gives columns 4 and 5.
        grid->addWidget(label, f.row, f.column * 2, Qt::AlignRight);
        rows = qMax(rows, f.row + 1);
        // A Dates filter always binds ftarih and etarih, spans columns 1 to 3 of its row whatever
        // its column, and replaces dateBoxes_, so only the last such filter is checked by
        // datesRefused().
        if (f.kind == FilterKind::Dates) {
            auto* range = new QHBoxLayout;
            QString caption = f.caption.trimmed();
            // The box names come from the caption without its colon: "Tarih:" gives "Tarih
            // (başlangıç)" and "Tarih (bitiş)".
            if (caption.endsWith(u':'))
                caption = caption.chopped(1).trimmed();
            QLineEdit* from = dateBox(filters_, QStringLiteral("ftarih"), panel);
            QLineEdit* to = dateBox(filters_, QStringLiteral("etarih"), panel);
            dateBoxes_ = {{from, caption + QStringLiteral(" (başlangıç)")},
                          {to, caption + QStringLiteral(" (bitiş)")}};
            range->addWidget(from);
            range->addWidget(new QLabel(QStringLiteral("/"), panel));
            range->addWidget(to);
            range->addStretch(1);
            grid->addLayout(range, f.row, 1, 1, 3);
            // The label's buddy is the start box, so its shortcut goes to ftarih.
            label->setBuddy(panel->findChild<QLineEdit*>(QStringLiteral("ftarih")));
            continue;
        }
        QWidget* editor = nullptr;
        if (f.kind == FilterKind::Text) {
            auto* edit = new QLineEdit(panel);
            bound::bindText(edit, filters_, f.field);
            editor = edit;
        } else {
            auto* combo = new QComboBox(panel);
            combo->setMaxVisibleItems(20);
            if (f.kind == FilterKind::List) {
                const int id = int(f.list);
                bound::bindLookup(combo, *lists[size_t(id)], QLatin1String(kListColumns[id]),
                                  QStringLiteral("ID"), filters_, f.field);
            } else {
                QList<QPair<QString, QString>> items;
                for (const QString& item : chooserItems(f.chooser))
                    items.append({item, item == QStringLiteral("TÜMÜ") ? QString() : item});
                bound::bindChoice(combo, items, filters_, f.field);
            }
            editor = combo;
        }
        editor->setObjectName(f.field); // tests find editors by field
        editor->setMinimumWidth(115);   // three label and editor pairs and the buttons in 784 pixels
        label->setBuddy(editor);
        grid->addWidget(editor, f.row, f.column * 2 + 1);
    }
    // Column 6 takes the spare width, pushing the button column 7 to the right edge.
    grid->setColumnStretch(6, 1);

    // The query buttons at the top right, "Excel'e Aktar" under them.
    int row = 0;
    for (const QueryButton& q : def_.queries) {
        QPushButton* b = makeButton(q.caption, q.name, panel);
        b->setMinimumWidth(120);
        if (q.caption.contains(u'\n'))
            b->setMinimumHeight(2 * b->fontMetrics().height() + 10);
        // Each query button passes its own Query, copied into the lambda, to query().
        connect(b, &QPushButton::clicked, this, [this, query = q.query] { this->query(query); });
        grid->addWidget(b, row++, 7);
    }
    QPushButton* excel = makeButton(QStringLiteral("Excel'e Aktar"), QStringLiteral("btnExcelAktar"), panel);
    excel->setMinimumWidth(120);
    connect(excel, &QPushButton::clicked, this, &ReportPage::exportToExcel);
    // Takes the row under the last query button.
    grid->addWidget(excel, row++, 7);

    auto* note = new QLabel(QString::fromUtf8(kNote), panel);
    note->setObjectName(QStringLiteral("Not"));
    setBold(note);
    note->setWordWrap(true);
    // Below both the filter rows and the button rows, across all eight columns.
    grid->addWidget(note, qMax(rows, row), 0, 1, 8);
    return panel;
}

// A box holding something that is no date would drop the range and list every year: the query is
// refused, naming the box. Only a box left wholly blank means no date.
bool ReportPage::datesRefused() {
    for (const auto& [box, caption] : std::as_const(dateBoxes_)) {
        // The first refused box wins: its message is shown and focus moves to it.
        if (const QString why = bound::dateRefusal(box, caption); !why.isEmpty()) {
            msg::info(this, why);
            box->setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    return false;
}

void ReportPage::query(Query query) {
    if (datesRefused())
        return;
    // The grid's own filters are cleared before the new rows arrive.
    grid_->clearFilters();
    // Posts pending editor changes into the filter record so the statement is built from what the
    // boxes show.
    filters_.post();
    data::Dataset& ds = *dataset_;
    // The dataset is closed before its SQL and parameters change, then prepared and opened with
    // them.
    ds.close();
    // build() makes the statement for this page and query from the filters; forServer() turns it
    // into the SQL and the named parameters set below.
    const Statement s = forServer(number_, filters_, build(number_, filters_, query));
    ds.setSelectSql(s.sql);
    for (const auto& [name, value] : s.params)
        ds.setParam(name, value);
    ds.prepare();
    ds.open();
}

void ReportPage::goToCard() {
    // The source row is used directly as the dataset's row index; a negative row or an empty grid
    // does nothing.
    const int row = grid_->currentSourceRow();
    if (grid_->rowCount() == 0 || row < 0)
        return;
    if (!session::checkRight(this, QStringLiteral("DEGISTIR")))
        return;
    // A patient deleted since is not found: the card says so and opens nothing.
    patients::goToPatientCard(this, dataset_->value(row, dataset_->fieldIndex(def_.cardKey)));
    dataset_->fullRefresh(); // with the parameters it last used
}

void ReportPage::exportToExcel() {
    if (!session::checkRight(this, QStringLiteral("YONETICI")))
        return;
    const QString path =
        filedlg::saveFileName(this, QStringLiteral("Excel'e Aktar"),
                              QString::fromUtf8(gridexport::kExcelFilter), QStringLiteral("xls"));
    // An empty path returns without writing anything.
    if (path.isEmpty())
        return;
    // All rows are fetched first so that rowCount() decides on the progress dialog by the full
    // result.
    gridexport::fetchAllRows(*grid_);
    std::unique_ptr<QProgressDialog> progress;
    if (grid_->rowCount() >= kRowsWorthProgress) {
        // A range of 0 to 0 makes a busy indicator, and the empty cancel text leaves no cancel
        // button.
        progress = std::make_unique<QProgressDialog>(QStringLiteral("Excel'e aktarılıyor ..."), QString(), 0,
                                                     0, this);
        progress->setWindowTitle(QStringLiteral("Excel'e Aktar"));
        progress->setWindowModality(Qt::WindowModal);
        progress->setMinimumDuration(0);
        progress->setValue(0);
        // Lets the dialog paint before the write, which blocks the event loop, while ignoring the
        // user's input.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    QString error;
    const bool written = gridexport::writeWorkbook(*grid_, path, &error);
    // The progress dialog goes before any error message is shown.
    progress.reset();
    if (!written)
        msg::error(this, error);
}

void ReportPage::toggleGrouping(const QString& field) {
    grid_->toggleGrouping(field);
}

} // namespace reports
