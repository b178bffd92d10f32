/*
 * Shows one source model in three table views that share one selection model and one delegate: a
 * fixed left band, a middle band that scrolls sideways, and a fixed right band, each with a
 * FilterHeader. The data flows from the source model through the GridFilterModel proxy, which
 * filters, sorts and holds rows, then through the GridGroupModel, which adds group rows, and only
 * then reaches the views. GridColumn entries are matched to model columns by field name;
 * applyColumns pushes their captions and formats into the proxy, lays each column into its band,
 * and reapplies grouping, sorting and filter conditions. The grid's own scroll bars mirror the
 * middle band's bars and drive all three bands vertically. A model that can fetch more rows is
 * pulled in timed passes, and its new rows reach the views only when releasePulledRows lets them
 * through.
 */
#include "widgets/data_grid.h"

#include "widgets/filter_header.h"
#include "widgets/formats.h"
#include "widgets/grid_delegate.h"
#include "widgets/grid_filter_model.h"
#include "widgets/grid_footer.h"
#include "widgets/grid_group_model.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <algorithm>
#include <climits>

// Shown over the filter row of the headers when no band has a filter editor in use (see
// updatePrompt).
const QString DataGrid::kFilterPrompt = QStringLiteral("Arama ve Filtreleme için tıklayınız ...");

namespace {

// Each edit restarts the single-shot filter timer, so conditions are applied only after typing
// pauses for this long.
constexpr int kFilterDelayMs = 300;
// Shortest pull pass. Passes are stretched from this toward kLongestPassMs as the views take
// longer to catch up.
constexpr int kPullPassMs = 100;
// A pass lasts this many times the views' last catch-up, clamped to 100..500 ms. For example, a 20
// ms catch-up gives 160 ms, a 5 ms catch-up gives 40 ms raised to 100, and a 100 ms catch-up gives
// 800 ms cut to 500.
constexpr int kPassPerCatchUp = 8;
constexpr int kLongestPassMs = 500; // a click waits no longer than this while a long list loads
// Held rows are released only once the time since the last release is this many times the last
// catch-up. For example, a 10 ms catch-up means 240 ms between notices.
constexpr int kNoticePerCatchUp = 24;

// Selected rows keep one colour in all three bands, whichever has the focus.
void shareHighlight(QWidget* w) {
    // Copies the Active colours of both highlight roles into the Inactive group.
    QPalette p = w->palette();
    for (auto role : {QPalette::Highlight, QPalette::HighlightedText})
        p.setColor(QPalette::Inactive, role, p.color(QPalette::Active, role));
    w->setPalette(p);
}

} // namespace

DataGrid::DataGrid(QWidget* parent)
    : QFrame(parent), proxy_(new GridFilterModel(this)), group_(new GridGroupModel(proxy_, this)),
      selection_(new QItemSelectionModel(group_, this)), delegate_(new GridDelegate(this)),
      vbar_(new QScrollBar(Qt::Vertical, this)), hbar_(new QScrollBar(Qt::Horizontal, this)),
      footer_(new GridFooter(this)), prompt_(new QLabel(kFilterPrompt, this)), filterTimer_(new QTimer(this)),
      pullTimer_(new QTimer(this)) {
    // buildViews must run before the layout loop below, because that loop places views_.
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    buildViews();
    buildScrollBars();

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Bands in layout columns 0, 2 and 4; a thin line in 1 and 3 where a fixed band meets the scrolling one.
    for (int band = Left; band <= Right; ++band)
        layout->addWidget(views_[size_t(band)], 0, band * 2);
    // Edge 0 sits between the left band and the middle band, in layout column 1; edge 1 sits
    // between the middle band and the right band, in column 3. applyBand hides an edge together
    // with its fixed band when that band shows no columns.
    for (size_t edge = 0; edge < edges_.size(); ++edge) {
        auto* line = new QFrame(this);
        line->setObjectName(edge == 0 ? QStringLiteral("leftBandEdge") : QStringLiteral("rightBandEdge"));
        line->setFrameShape(QFrame::VLine);
        line->setFrameShadow(QFrame::Plain);
        line->setLineWidth(1);
        line->setFixedWidth(1);
        line->setForegroundRole(QPalette::Mid);
        layout->addWidget(line, 0, edge == 0 ? 1 : 3);
        edges_[edge] = line;
    }
    // The vertical bar sits right of all three bands. The horizontal bar sits only under the
    // middle band (column 2), the one band that scrolls sideways.
    layout->addWidget(vbar_, 0, 5);
    layout->addWidget(hbar_, 1, 2);
    layout->addWidget(footer_, 2, 0, 1, 5);
    // The middle band takes all spare width. The fixed bands get exact widths from fitBandWidths.
    layout->setColumnStretch(2, 1);
    // Stays hidden until setFooterCount names a field.
    footer_->hide();

    prompt_->setObjectName(QStringLiteral("filterPrompt"));
    // Clicks pass through the prompt to the header's filter editors under it.
    prompt_->setAttribute(Qt::WA_TransparentForMouseEvents);
    prompt_->setAutoFillBackground(true);
    // An opaque Base background hides the empty filter row under the prompt text.
    prompt_->setBackgroundRole(QPalette::Base);
    prompt_->setForegroundRole(QPalette::PlaceholderText);
    prompt_->setIndent(4);
    prompt_->raise();

    filterTimer_->setSingleShot(true);
    filterTimer_->setInterval(kFilterDelayMs);
    connect(filterTimer_, &QTimer::timeout, this, &DataGrid::applyConditions);
    pullTimer_->setSingleShot(true);
    // An interval of 0 runs pullRows on a later pass of the event loop. Starting the timer again
    // while it is pending does not queue a second pass.
    pullTimer_->setInterval(0);
    connect(pullTimer_, &QTimer::timeout, this, &DataGrid::pullRows);
    // The delegate paints group captions and counts. Both depend on where the bands sit, so it
    // asks the grid.
    delegate_->setCaptionOrigin([this](const QWidget* viewport) { return captionOrigin(viewport); });
    delegate_->setCountOffset([this] { return countOffset(); });
    // Needs the views and headers made by buildViews.
    connectViews();
}

DataGrid::~DataGrid() {
    // The bands, bars and models are deleted by ~QWidget, when this object is no longer a DataGrid:
    // their last signals (selection, ranges, resets) and events must not reach it.
    filterTimer_->stop();
    // The links to the source model capture this. The model is not a child, so its signals could
    // still arrive while the children are being deleted.
    for (const auto& link : std::as_const(sourceLinks_))
        disconnect(link);
    // findChildren searches recursively, so this also covers each view's viewport, which filters
    // its events through this grid.
    for (QObject* child : findChildren<QObject*>()) {
        child->disconnect(this);
        child->removeEventFilter(this);
    }
}

// Makes the three bands. Each band shows all columns of group_ and hides the ones that belong to
// other bands (see applyBand).
void DataGrid::buildViews() {
    for (size_t band = 0; band < views_.size(); ++band) {
        auto* view = new QTableView(this);
        auto* header = new FilterHeader(view);
        view->setObjectName(QStringList{"leftBand", "middleBand", "rightBand"}[qsizetype(band)]);
        view->setHorizontalHeader(header);
        view->setModel(group_);
        // setModel gave the view its own selection model. Swapping in the shared selection_ makes
        // one current row for all bands. setSelectionModel does not delete the replaced model, so
        // it is deleted here.
        QItemSelectionModel* own = view->selectionModel();
        view->setSelectionModel(selection_);
        delete own;
        view->setItemDelegate(delegate_);
        view->setFrameShape(QFrame::NoFrame);
        // Whole rows, one at a time, so the same row lights up in every band.
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        view->setSelectionMode(QAbstractItemView::SingleSelection);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->setShowGrid(false);
        view->setWordWrap(false);
        view->setTabKeyNavigation(false);
        // The grid's own vbar_ and hbar_ stand in for these bars.
        view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The scrolling band moves a column at a time, so its left edge always starts a whole column.
        view->setHorizontalScrollMode(band == Middle ? QAbstractItemView::ScrollPerItem
                                                     : QAbstractItemView::ScrollPerPixel);
        // What a left-out column leaves is blank, as after the last column.
        view->setBackgroundRole(QPalette::Base);
        view->setAutoFillBackground(band == Middle);
        view->verticalHeader()->hide();
        view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        // Fixed row height, equal to the font height plus 6. screenFull divides the viewport
        // height by this value.
        view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
        // Installed on the view for key presses and on its viewport for mouse presses and geometry
        // changes; see eventFilter.
        view->installEventFilter(this);
        view->viewport()->installEventFilter(this);
        shareHighlight(view);
        views_[band] = view;
        headers_[band] = header;
    }
}

void DataGrid::buildScrollBars() {
    QScrollBar* middleV = views_[Middle]->verticalScrollBar();
    QScrollBar* middleH = views_[Middle]->horizontalScrollBar();
    // The grid's bars copy the middle band's ranges. The fixed bands have the same row count and
    // row height, so their vertical ranges match.
    connect(middleV, &QScrollBar::rangeChanged, this, &DataGrid::mirrorScrollRanges);
    connect(middleH, &QScrollBar::rangeChanged, this, &DataGrid::mirrorScrollRanges);
    // Scrolling any band, for example with the wheel over a fixed band, moves the other two bands.
    // setValue emits nothing when the value is already current, so syncVertical does not recurse
    // without end.
    for (QTableView* view : views_)
        connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this, &DataGrid::syncVertical);
    connect(vbar_, &QScrollBar::valueChanged, this, &DataGrid::syncVertical);
    // A two-way link between hbar_ and the middle bar. It settles after one round for the same
    // reason.
    connect(hbar_, &QScrollBar::valueChanged, middleH, &QScrollBar::setValue);
    connect(middleH, &QScrollBar::valueChanged, hbar_, &QScrollBar::setValue);
    // The middle band has scrolled sideways: header editors follow their columns, the whole-column
    // masks and the footer cell are recomputed, and grouped views are repainted.
    connect(middleH, &QScrollBar::valueChanged, this, [this] {
        headers_[Middle]->adjustEditors();
        showWholeColumns();
        placeFooterCell();
        // Group captions stay put while the columns scroll under them: no pixels may be scrolled along.
        if (group_->grouped()) {
            for (QTableView* view : views_)
                view->viewport()->update();
        }
    });
    // They stay hidden until mirrorScrollRanges finds something to scroll.
    vbar_->hide();
    hbar_->hide();
}

void DataGrid::mirrorScrollRanges() {
    const QScrollBar* v = views_[Middle]->verticalScrollBar();
    vbar_->setRange(v->minimum(), v->maximum());
    vbar_->setPageStep(v->pageStep());
    vbar_->setSingleStep(v->singleStep());
    // A bar is shown only when its range is not empty, that is, when its maximum is above 0.
    vbar_->setVisible(v->maximum() > 0);
    const QScrollBar* h = views_[Middle]->horizontalScrollBar();
    hbar_->setRange(h->minimum(), h->maximum());
    hbar_->setPageStep(h->pageStep());
    hbar_->setSingleStep(h->singleStep());
    hbar_->setVisible(h->maximum() > 0);
}

void DataGrid::syncVertical(int value) {
    for (QTableView* view : views_)
        view->verticalScrollBar()->setValue(value);
    vbar_->setValue(value);
}

void DataGrid::connectViews() {
    for (size_t band = 0; band < views_.size(); ++band) {
        connect(views_[band], &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
            // Turns the shown row into a source row. A negative result emits nothing.
            const int row = group_->sourceRowAt(index.row());
            if (row >= 0)
                emit rowDoubleClicked(row);
        });
        FilterHeader* header = headers_[band];
        connect(header, &FilterHeader::textEdited, this, &DataGrid::onFilterEdited);
        // Return applies the conditions at once, without waiting out the filter delay.
        connect(header, &FilterHeader::returnPressed, this, [this] {
            filterTimer_->stop();
            applyConditions();
        });
        connect(header, &FilterHeader::editorUseChanged, this, &DataGrid::updatePrompt);
        // A resized section changes a fixed band's width, the place of the footer cell, and which
        // middle columns are whole.
        connect(header, &QHeaderView::sectionResized, this, [this] {
            fitBandWidths();
            placeFooterCell();
            showWholeColumns();
        });
    }
    // Reports the source row of the new current row, or -1 when there is none.
    connect(selection_, &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        emit currentRowChanged(current.isValid() ? group_->sourceRowAt(current.row()) : -1);
    });
    // After a reset the model's columns may have changed, so every band and setting is rebuilt
    // from columns_.
    connect(proxy_, &QAbstractItemModel::modelReset, this, &DataGrid::applyColumns);
    // The footer count follows the proxy's row count, which changes with these signals and with
    // filtering.
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(proxy_, signal, this, &DataGrid::updateFooter);
    connect(proxy_, &QAbstractItemModel::layoutChanged, this, &DataGrid::updateFooter);
}

void DataGrid::setModel(QAbstractItemModel* model) {
    for (const auto& link : std::as_const(sourceLinks_))
        disconnect(link);
    sourceLinks_.clear();
    // Field-to-column lookups belong to one model, so they are dropped along with its links.
    fieldColumns_.clear();
    source_ = model;
    // Before the proxy's own links, so that what it does on these signals finds the new columns.
    if (model) {
        // Any change of columns or headers can move a field to another column. Clearing the cache
        // makes columnOf read the headers again.
        auto forget = [this] { fieldColumns_.clear(); };
        sourceLinks_ << connect(model, &QAbstractItemModel::modelReset, this, forget)
                     << connect(model, &QAbstractItemModel::layoutChanged, this, forget)
                     << connect(model, &QAbstractItemModel::headerDataChanged, this, forget);
        for (auto signal : {&QAbstractItemModel::columnsInserted, &QAbstractItemModel::columnsRemoved})
            sourceLinks_ << connect(model, signal, this, forget);
        sourceLinks_ << connect(model, &QAbstractItemModel::columnsMoved, this, forget);
    }
    proxy_->setSourceModel(model);
    // Pacing starts afresh. An invalid sincePass_ makes releasePulledRows let the first pass
    // through at once.
    sincePass_.invalidate();
    released_ = false;
    catchUpMs_ = 0;
    if (!model)
        return;
    // Slices between events: the first rows are on screen at once, the rest follow. Tied to the timer, so
    // nothing reaches a grid being torn down.
    auto pullLater = [timer = pullTimer_] { timer->start(); };
    // Each fetchMore emits rowsInserted, which schedules the next pass. Passes therefore chain
    // until canFetchMore turns false.
    sourceLinks_ << connect(model, &QAbstractItemModel::modelReset, pullTimer_, pullLater)
                 << connect(model, &QAbstractItemModel::rowsInserted, pullTimer_, pullLater);
    pullLater();
}

// Each pass of the event loop repaints all three bands, rows below the screen or not; once the screen
// is full, a pass takes several slices, still short enough for scrolling and typing to keep up. The
// views learn of pulled rows together: each notice costs them (and a sorted merge) the whole list, so a
// pass lasts several times what the views took to catch up with the last notice, within half a second.
void DataGrid::pullRows() {
    // Measures this pass against passMs.
    QElapsedTimer t;
    t.start();
    // If the last pass released rows, the time since that release is how long the views took to
    // take them in. That time becomes catchUpMs_.
    if (released_)
        catchUpMs_ = sincePass_.elapsed();
    released_ = false;
    const qint64 passMs = std::clamp<qint64>(kPassPerCatchUp * catchUpMs_, kPullPassMs, kLongestPassMs);
    // While the proxy holds arrivals, each fetch adds rows without the views hearing of them one
    // fetch at a time.
    proxy_->holdArrivals();
    // The guard runs on every exit, including the early return, so held rows are always either
    // released or kept for the next pass.
    const auto release = qScopeGuard([this] { releasePulledRows(); });
    // At least one fetch per pass. More fetches follow only while the screen is full and the pass
    // is still within passMs, so the first screenful is shown a slice at a time.
    do {
        if (!source_ || !source_->canFetchMore({}))
            return;
        source_->fetchMore({}); // its rowsInserted asks for the next pass
    } while (screenFull() && t.elapsed() < passMs);
}

// A long list's notices come further apart than its passes: the rows pulled wait until the views'
// last catch-up is a small share of the time since, the screen is not full or every row is in. The
// passes stay as short as they were, so a click waits no longer; only the rows far down show later.
void DataGrid::releasePulledRows() {
    // Release now if there is no model, no more rows to fetch, the screen is not yet full, no
    // release has happened yet, or enough time has passed. For example, with catchUpMs_ at 10,
    // held rows wait until 240 ms after the last release.
    const bool due = !source_ || !source_->canFetchMore({}) || !screenFull() || !sincePass_.isValid() ||
                     sincePass_.elapsed() >= kNoticePerCatchUp * catchUpMs_;
    if (!due) {
        // The held rows stay held and are shown with a later release.
        proxy_->keepArrivals();
        pullTimer_->start(); // the next pass, which shows them at the latest with the last rows
        return;
    }
    // Timing starts before releaseArrivals, so the next pass measures the views' handling of this
    // notice.
    sincePass_.start(); // the views' share begins with taking in the rows
    released_ = true;
    proxy_->releaseArrivals();
}

bool DataGrid::screenFull() const {
    const QTableView* view = views_[Middle];
    const int rowHeight = qMax(1, view->verticalHeader()->defaultSectionSize());
    // True when the proxy has more rows than whole rows fit in the middle viewport. For example, a
    // 400 px viewport with 24 px rows holds 16 rows, so the screen is full at 17. qMax guards
    // against a zero row height.
    return proxy_->rowCount() > view->viewport()->height() / rowHeight;
}

void DataGrid::setColumns(const QList<GridColumn>& columns) {
    columns_ = columns;
    applyColumns();
}

void DataGrid::setColumnResolver(ColumnResolver resolver) {
    resolver_ = std::move(resolver);
    applyColumns();
}

int DataGrid::columnOf(const QString& field) const {
    if (!source_ || field.isEmpty())
        return -1;
    // A resolver, when one is set, takes the place of the header lookup.
    return resolver_ ? resolver_(field) : defaultColumnOf(field);
}

int DataGrid::defaultColumnOf(const QString& field) const {
    // Both hits and misses (-1) are cached until forget clears the cache.
    const auto known = fieldColumns_.constFind(field);
    if (known != fieldColumns_.constEnd())
        return known.value();
    int found = -1;
    // Reads the UserRole header name and falls back to the display caption when that name is
    // empty. The match ignores case, and the first matching column wins.
    for (int column = 0; column < source_->columnCount() && found < 0; ++column) {
        QVariant name = source_->headerData(column, Qt::Horizontal, Qt::UserRole);
        if (name.toString().isEmpty())
            name = source_->headerData(column, Qt::Horizontal, Qt::DisplayRole);
        if (name.toString().compare(field, Qt::CaseInsensitive) == 0)
            found = column;
    }
    fieldColumns_.insert(field, found);
    return found;
}

const GridColumn* DataGrid::columnFor(int modelColumn) const {
    // Returns the first entry whose field resolves to this column. Each check goes through
    // columnOf, whose lookups are cached.
    for (const GridColumn& column : columns_) {
        if (columnOf(column.field) == modelColumn)
            return &column;
    }
    return nullptr;
}

int DataGrid::bandOf(int modelColumn) const {
    const GridColumn* column = columnFor(modelColumn);
    return column ? column->band : -1;
}

QTableView* DataGrid::viewShowing(int modelColumn) const {
    const int band = bandOf(modelColumn);
    // Null when no entry lists the column or its band is out of range. A grouped column still
    // yields its band's view, though the column is hidden there.
    return band >= Left && band <= Right ? views_[size_t(band)] : nullptr;
}

void DataGrid::applyColumns() {
    // Clears the proxy's column settings first, so a column dropped from columns_ loses its
    // caption and formats.
    proxy_->clearColumnInfo();
    for (const GridColumn& column : std::as_const(columns_)) {
        const int index = columnOf(column.field);
        if (index < 0)
            continue;
        proxy_->setCaption(index, column.caption);
        proxy_->setDecimals(index, column.decimals);
        proxy_->setAlignment(index, column.alignment);
        proxy_->setCheckBox(index, column.checkBox);
    }
    // Bands are laid out before fitBandWidths, which reads their section sizes. Grouping is
    // applied before the count and prompt are placed.
    for (int band = Left; band <= Right; ++band)
        applyBand(Band(band));
    fitBandWidths();
    applyGrouping();
    // An empty sortField_ resolves to -1.
    proxy_->setSortColumn(columnOf(sortField_));
    applyConditions();
    updatePrompt();
    placePrompt();
}

void DataGrid::applyBand(Band band) {
    QTableView* view = views_[size_t(band)];
    FilterHeader* header = headers_[size_t(band)];
    // Each band's header holds every model column. Only this band's own columns are shown below.
    for (int c = 0; c < header->count(); ++c)
        header->setSectionHidden(c, true);
    QMap<int, QString> editors;
    int visual = 0;
    for (const GridColumn& column : std::as_const(columns_)) {
        const int index = columnOf(column.field);
        // Skips other bands' entries, unresolved fields, columns beyond the model and grouped
        // columns.
        if (column.band != band || index < 0 || index >= header->count() || isGrouped(column.field))
            continue;
        header->setSectionHidden(index, false);
        header->resizeSection(index, column.width);
        // Shown sections follow the order of columns_. visual counts the columns placed so far.
        header->moveSection(header->visualIndex(index), visual++);
        editors.insert(index, column.field);
    }
    header->setEditors(editors);
    // Each editor gets back the condition stored for its field, so filters survive a rebuild.
    for (auto it = editors.cbegin(); it != editors.cend(); ++it)
        header->editor(it.key())->setText(conditions_.value(it.value()));
    if (band != Middle) {
        // A fixed band with no columns is hidden, together with its edge line.
        view->setVisible(visual > 0);
        edges_[band == Left ? 0 : 1]->setVisible(visual > 0);
    } else {
        showWholeColumns();
    }
}

// A column the scrolling band's edges cut is left out, not shown as a sliver beside a fixed band: the
// band shows the whole columns in view, and the scroll bar brings in the rest (at its end the last
// column sits at the right edge, and the one the left edge cuts is left out). A single column wider
// than the band is shown cut, there being nothing else to show.
void DataGrid::showWholeColumns() {
    QTableView* view = views_[Middle];
    FilterHeader* header = headers_[Middle];
    const int width = view->viewport()->width();
    // from and to track the span of fully visible columns. They start inverted, so an empty span
    // fails the to > from check.
    int from = width;
    int to = 0;
    bool cut = false;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (header->isSectionHidden(logical))
            continue;
        const int left = header->sectionViewportPosition(logical);
        const int right = left + header->sectionSize(logical);
        if (left >= width || right <= 0)
            continue;
        // Example: in a 300 px viewport with columns at -40..60, 60..180 and 180..320, the first
        // and last columns are cut. That gives from = 60 and to = 180, so only the middle column
        // shows.
        if (left >= 0 && right <= width) {
            from = qMin(from, left);
            to = qMax(to, right);
        } else {
            cut = true;
        }
    }
    // With no cut column, or no whole column next to a cut one, the masks are cleared and
    // everything shows.
    if (cut && to > from) {
        view->viewport()->setMask(QRegion(from, 0, to - from, view->viewport()->height()));
        header->setMask(QRegion(from, 0, to - from, header->height()));
    } else {
        view->viewport()->clearMask();
        header->clearMask();
    }
}

void DataGrid::fitBandWidths() {
    for (Band band : {Left, Right})
        views_[band]->setFixedWidth(headers_[band]->length());
}

void DataGrid::onFilterEdited(int section, const QString& text) {
    // section is a model column. The condition is stored by field, so it still applies after
    // columns move or the model changes.
    const GridColumn* column = columnFor(section);
    if (!column)
        return;
    conditions_.insert(column->field, text);
    filterTimer_->start();
}

void DataGrid::applyConditions() {
    QHash<int, QString> byColumn;
    for (auto it = conditions_.cbegin(); it != conditions_.cend(); ++it) {
        const int column = columnOf(it.key());
        // Empty conditions and fields with no column are left out.
        if (column >= 0 && !it.value().isEmpty())
            byColumn.insert(column, it.value());
    }
    proxy_->setConditions(byColumn);
    // Filtering changes the row count shown in the footer.
    updateFooter();
}

void DataGrid::setFilterText(const QString& field, const QString& text) {
    conditions_.insert(field, text);
    const int column = columnOf(field);
    for (FilterHeader* header : headers_) {
        // Only headers that have an editor for this column get the text.
        if (QLineEdit* edit = header->editor(column))
            edit->setText(text);
    }
    // The new text applies at once. Stopping the timer keeps a pending edit from applying again
    // later.
    filterTimer_->stop();
    applyConditions();
    updatePrompt();
}

QString DataGrid::filterText(const QString& field) const {
    return conditions_.value(field);
}

void DataGrid::clearFilters() {
    conditions_.clear();
    filterTimer_->stop();
    for (FilterHeader* header : headers_)
        header->clearEditors();
    applyConditions();
}

bool DataGrid::filterPromptVisible() const {
    return prompt_->isVisibleTo(this);
}

void DataGrid::setFilterRowVisible(bool on) {
    filterRow_ = on;
    for (FilterHeader* header : headers_)
        header->setFilterRowVisible(on);
    updatePrompt();
    placePrompt();
}

void DataGrid::setHeaderSorting(bool on) {
    for (FilterHeader* header : headers_) {
        header->setSectionsClickable(on);
        header->setSortIndicatorShown(on);
        // Removes any earlier link first, so turning sorting on twice does not sort twice per
        // click.
        disconnect(header, &QHeaderView::sectionClicked, this, nullptr);
        if (on)
            connect(header, &QHeaderView::sectionClicked, this, &DataGrid::sortByHeader);
    }
    showSortIndicator();
}

void DataGrid::sortByHeader(int modelColumn) {
    const GridColumn* column = columnFor(modelColumn);
    if (!column)
        return;
    const bool same = proxy_->sortColumn() == modelColumn;
    // Clicking the sort column again flips an ascending order to descending. Any other click, or
    // any click on a descending column, sorts ascending.
    const Qt::SortOrder order =
        same && proxy_->sortOrder() == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    sortField_ = column->field;
    // The order is set before the column, so changing the column sorts in the new order.
    proxy_->setSortOrder(order);
    proxy_->setSortColumn(modelColumn);
    for (FilterHeader* header : headers_)
        header->setSortIndicator(modelColumn, order);
}

Qt::SortOrder DataGrid::sortOrder() const {
    return proxy_->sortOrder();
}

void DataGrid::updatePrompt() {
    if (!filterRow_) {
        prompt_->hide();
        return;
    }
    bool used = false;
    // One band's editor in use is enough to hide the prompt.
    for (FilterHeader* header : headers_)
        used = used || header->anyEditorInUse();
    prompt_->setVisible(!used);
}

void DataGrid::placePrompt() {
    // Starts inverted, so qMin and qMax find the span of the visible bands. With no band visible,
    // the width comes out as 0.
    int left = width();
    int right = 0;
    for (QTableView* view : views_) {
        if (view->isVisibleTo(this)) {
            left = qMin(left, view->x());
            right = qMax(right, view->geometry().right());
        }
    }
    const FilterHeader* header = headers_[Middle];
    // The prompt covers the filter row, just below the caption row of the middle header.
    const int top = views_[Middle]->y() + FilterHeader::kCaptionHeight;
    prompt_->setGeometry(left, top, qMax(0, right - left), header->filterRowHeight() - 1);
    prompt_->raise();
}

void DataGrid::setColumnDelegate(const QString& field, QAbstractItemDelegate* delegate) {
    const int column = columnOf(field);
    for (QTableView* view : views_)
        view->setItemDelegateForColumn(column, delegate);
}

void DataGrid::setRowColor(std::function<QColor(int sourceRow)> color) {
    proxy_->setRowColor(std::move(color));
    for (QTableView* view : views_)
        view->viewport()->update();
}

void DataGrid::setEditable(bool on) {
    const auto triggers = on ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                   QAbstractItemView::AnyKeyPressed
                             : QAbstractItemView::NoEditTriggers;
    for (QTableView* view : views_)
        view->setEditTriggers(triggers);
}

void DataGrid::setAlternatingRows(bool on) {
    for (QTableView* view : views_)
        view->setAlternatingRowColors(on);
}

void DataGrid::setHorizontalLines(bool on) {
    delegate_->setLines(on, delegate_->verticalLines());
    for (QTableView* view : views_)
        view->viewport()->update();
}

void DataGrid::setVerticalLines(bool on) {
    delegate_->setLines(delegate_->horizontalLines(), on);
    for (QTableView* view : views_)
        view->viewport()->update();
}

void DataGrid::setSortColumn(const QString& field) {
    sortField_ = field;
    // A sort set from code always starts ascending, unlike sortByHeader.
    proxy_->setSortOrder(Qt::AscendingOrder);
    proxy_->setSortColumn(columnOf(field));
    showSortIndicator();
}

// The arrow stands on the sorting column where that is shown; a hidden sort shows none.
void DataGrid::showSortIndicator() {
    for (FilterHeader* header : headers_) {
        if (header->isSortIndicatorShown())
            header->setSortIndicator(proxy_->sortColumn(), proxy_->sortOrder());
    }
}

void DataGrid::setFooterCount(const QString& field) {
    footerField_ = field;
    footer_->setVisible(!field.isEmpty());
    updateFooter();
}

void DataGrid::updateFooter() {
    footer_->setText(formats::formatCount(proxy_->rowCount()));
    placeFooterCell();
    // With no current row yet, the first row becomes current in the first shown column, so
    // keyboard movement starts at the top.
    if (!selection_->currentIndex().isValid() && group_->rowCount() > 0) {
        const QTableView* view = firstShownView();
        // The first column in visual order. A negative index means the band shows no columns, and
        // then nothing is selected.
        const int column = view->horizontalHeader()->logicalIndex(0);
        if (column >= 0)
            selection_->setCurrentIndex(group_->index(0, column),
                                        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
}

void DataGrid::placeFooterCell() {
    int column = columnOf(footerField_);
    const QTableView* view = viewShowing(column);
    if (view && isGrouped(footerField_)) {
        // Its column hidden by the grouping: the count goes under the first one shown.
        view = firstShownView();
        column = view->horizontalHeader()->logicalIndex(0);
    }
    // No shown column to sit under: the footer gets a zero cell at 0.
    if (!view) {
        footer_->setCell(0, 0);
        return;
    }
    // Converts the column's position in its viewport to grid coordinates, then to the footer's
    // coordinates.
    const int x = view->x() + view->viewport()->x() + view->columnViewportPosition(column) - footer_->x();
    footer_->setCell(x, view->columnWidth(column));
}

QString DataGrid::footerText() const {
    return footer_->isVisibleTo(this) ? footer_->text() : QString();
}

int DataGrid::currentSourceRow() const {
    const QModelIndex current = selection_->currentIndex();
    return current.isValid() ? group_->sourceRowAt(current.row()) : -1;
}

void DataGrid::showPulledRows() {
    proxy_->showArrivals();
}

void DataGrid::setCurrentSourceRow(int sourceRow) {
    showPulledRows(); // a row pulled but not shown yet is found too
    // Nothing happens when group_ reports that it cannot reveal the row.
    if (!group_->reveal(sourceRow))
        return;
    const int row = group_->rowOf(sourceRow);
    if (row < 0)
        return;
    // The first visible band with a shown first column takes the current index. Because the
    // selection is shared, every band shows the row.
    for (QTableView* view : views_) {
        const int column = view->horizontalHeader()->logicalIndex(0);
        if (!view->isVisibleTo(this) || column < 0 || view->isColumnHidden(column))
            continue;
        const QModelIndex index = group_->index(row, column);
        selection_->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        view->scrollTo(index);
        return;
    }
}

int DataGrid::rowCount() const {
    return proxy_->rowCount();
}

int DataGrid::sourceRowOf(int visibleRow) const {
    return group_->dataSourceRow(visibleRow);
}

FilterHeader* DataGrid::bandHeader(Band band) const {
    return headers_[size_t(band)];
}

QAbstractItemModel* DataGrid::viewModel() const {
    return group_;
}

QList<GridColumn> DataGrid::visibleColumns() const {
    QList<GridColumn> shown;
    for (int band = Left; band <= Right; ++band) {
        for (const GridColumn& column : columns_) {
            if (column.band == band && columnOf(column.field) >= 0)
                shown.append(column);
        }
    }
    return shown;
}

QVariant DataGrid::cellValue(int visibleRow, const QString& field) const {
    const int column = columnOf(field);
    const int row = group_->dataSourceRow(visibleRow);
    if (column < 0 || row < 0)
        return {};
    // Reads the raw value from the source model, not the proxy's display text (compare cellText).
    return source_->index(row, column).data();
}

QString DataGrid::cellText(int visibleRow, const QString& field) const {
    const int column = columnOf(field);
    // Goes back from the source row to the proxy row, so the text is the proxy's display text.
    const int row = proxy_->proxyRow(group_->dataSourceRow(visibleRow));
    return column < 0 || row < 0 ? QString() : proxy_->index(row, column).data().toString();
}

bool DataGrid::eventFilter(QObject* watched, QEvent* event) {
    // While grouped, key presses and group-row clicks are handled here first. Returning true keeps
    // them from the view.
    if (group_->grouped()) {
        if (event->type() == QEvent::KeyPress && groupKey(static_cast<QKeyEvent*>(event)))
            return true;
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
            for (QTableView* view : views_) {
                if (watched == view->viewport() && groupMouse(view, static_cast<QMouseEvent*>(event)))
                    return true;
            }
        }
    }
    switch (event->type()) {
    // Any geometry change can move the prompt and the footer cell. Only a change to the middle
    // viewport changes which columns are whole.
    case QEvent::Resize:
    case QEvent::Move:
    case QEvent::Show:
    case QEvent::Hide:
        placePrompt();
        placeFooterCell();
        if (watched == views_[Middle]->viewport())
            showWholeColumns();
        break;
    default:
        break;
    }
    return QFrame::eventFilter(watched, event);
}

bool DataGrid::isGrouped(const QString& field) const {
    // Case-insensitive, matching how fields are found in headers.
    for (const QString& grouped : groupFields_) {
        if (grouped.compare(field, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void DataGrid::toggleGrouping(const QString& field) {
    if (field.isEmpty())
        return;
    bool removed = false;
    for (qsizetype i = 0; i < groupFields_.size(); ++i) {
        if (groupFields_[i].compare(field, Qt::CaseInsensitive) == 0) {
            groupFields_.removeAt(i);
            removed = true;
            break;
        }
    }
    // A new field goes after the existing ones. applyGrouping passes the levels in this order.
    if (!removed)
        groupFields_.append(field);
    // Grouped columns are hidden from their bands, so the bands and their widths are rebuilt.
    for (int band = Left; band <= Right; ++band)
        applyBand(Band(band));
    fitBandWidths();
    applyGrouping();
    updateFooter();
    placePrompt();
    for (QTableView* view : views_)
        view->viewport()->update();
}

void DataGrid::applyGrouping() {
    std::vector<GridGroupModel::Level> levels;
    for (const QString& field : std::as_const(groupFields_)) {
        const int column = columnOf(field);
        // Fields with no column add no level. A level's caption falls back to the field name when
        // no entry lists the column.
        if (column < 0)
            continue;
        const GridColumn* shown = columnFor(column);
        levels.push_back({column, shown ? shown->caption : field});
    }
    group_->setLevels(levels);
    updateGroupCount();
}

void DataGrid::setGroupCountColumn(const QString& field) {
    groupCountField_ = field;
    updateGroupCount();
}

// The count sits under its column while that is shown and is not the first (where the caption starts).
void DataGrid::updateGroupCount() {
    const int column = columnOf(groupCountField_);
    const QTableView* view = viewShowing(column);
    // The first shown column of the first shown band is excluded: that is where the caption
    // begins.
    const bool under = view && !isGrouped(groupCountField_) && view->isVisibleTo(this) &&
                       !(view == firstShownView() && view->horizontalHeader()->logicalIndex(0) == column);
    // When the count is not under a column, the column passed is -1, and the flag is true only if
    // a count field is set.
    group_->setCountColumn(under ? column : -1, !under && !groupCountField_.isEmpty());
}

bool DataGrid::isGroupRow(int shownRow) const {
    return group_->groupLevel(shownRow) >= 0;
}

void DataGrid::setGroupExpanded(int shownRow, bool expanded) {
    // Does nothing for data rows or for groups already in the wanted state.
    if (!isGroupRow(shownRow) || group_->isExpanded(shownRow) == expanded)
        return;
    const QModelIndex current = selection_->currentIndex();
    if (!expanded && current.isValid() && current.row() > shownRow &&
        current.row() <= group_->lastDescendant(shownRow)) {
        // The focus leaves the rows being folded away for their group, as in a tree.
        selection_->setCurrentIndex(group_->index(shownRow, current.column()),
                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    group_->setExpanded(shownRow, expanded);
}

QTableView* DataGrid::firstShownView() const {
    // The left band when it shows anything, otherwise the middle band.
    return views_[Left]->isVisibleTo(this) ? views_[Left] : views_[Middle];
}

// Where group captions start, in the given band's viewport: the left edge of the first shown band, so a
// caption runs on across the bands whatever their scrolling.
int DataGrid::captionOrigin(const QWidget* viewport) const {
    const QTableView* first = firstShownView();
    // Example: with the first band's viewport at grid x 1 and the middle viewport at grid x 122,
    // the origin in the middle viewport is -121.
    const QPoint origin = first->viewport()->mapTo(this, QPoint(0, 0));
    return viewport->mapFrom(this, origin).x();
}

int DataGrid::countOffset() const {
    const int column = columnOf(groupCountField_);
    const QTableView* view = viewShowing(column);
    // INT_MAX stands for a count column that is not on screen.
    if (!view || !view->isVisibleTo(this) || view->isColumnHidden(column))
        return INT_MAX;
    const QPoint at = view->viewport()->mapTo(this, QPoint(view->columnViewportPosition(column), 0));
    return at.x() - firstShownView()->viewport()->mapTo(this, QPoint(0, 0)).x();
}

bool DataGrid::groupKey(QKeyEvent* event) {
    const QModelIndex current = selection_->currentIndex();
    // Only unmodified keys are handled. The keypad flag is ignored, so keypad plus and minus work
    // too.
    if (!current.isValid() || (event->modifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier)).toInt() != 0)
        return false;
    const int row = current.row();
    const bool group = isGroupRow(row);
    // A negative target, such as a top-level row's parent, leaves the current row where it is.
    const auto goTo = [&](int target) {
        if (target >= 0)
            selection_->setCurrentIndex(group_->index(target, current.column()),
                                        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    };
    switch (event->key()) {
    case Qt::Key_Left:
        if (group && group_->isExpanded(row))
            setGroupExpanded(row, false);
        else
            goTo(group_->parentRow(row));
        return true;
    // On a data row, this folds its parent group.
    case Qt::Key_Minus: // folds the group at hand, from its row or from one of its rows
        setGroupExpanded(group ? row : group_->parentRow(row), false);
        return true;
    case Qt::Key_Right:
    case Qt::Key_Plus:
        if (group)
            setGroupExpanded(row, true);
        // Consumed on any row while grouped, so these keys never move the current column.
        return true;
    default:
        return false;
    }
}

bool DataGrid::groupMouse(QTableView* view, QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return false;
    const QModelIndex index = view->indexAt(event->position().toPoint());
    if (!index.isValid() || !isGroupRow(index.row()))
        return false;
    const int row = index.row();
    if (event->type() == QEvent::MouseButtonDblClick) {
        // A double-click anywhere on a group row toggles it.
        setGroupExpanded(row, !group_->isExpanded(row));
        return true;
    }
    // A single press toggles only inside the group's box, with 3 px of slack on each side. Other
    // presses fall through to the view.
    const QRect box = GridDelegate::groupBoxRect(captionOrigin(view->viewport()), group_->groupLevel(row),
                                                 view->visualRect(index));
    if (!box.adjusted(-3, -3, 3, 3).contains(event->position().toPoint()))
        return false;
    // The group row becomes current before it toggles, so folding never leaves the focus on a row
    // that has been hidden.
    selection_->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    setGroupExpanded(row, !group_->isExpanded(row));
    return true;
}
