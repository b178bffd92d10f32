/*
 * A two-column tree of the report's headings and their page numbers, built by setHeadings; it
 * emits pageChosen with an item's stored page when the item is clicked or activated.
 */
#include "report/outline_panel.h"
#include <QHeaderView>

namespace report {
namespace {

// The page is kept as item data in column 0, apart from the text shown in column 1.
constexpr int kPageRole = Qt::UserRole;

} // namespace

OutlinePanel::OutlinePanel(QWidget* parent) : QTreeWidget(parent) {
    setColumnCount(2);
    setHeaderLabels({QStringLiteral("Bölüm"), QStringLiteral("Sayfa")});
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(0, QHeaderView::Stretch);
    header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setEditTriggers(NoEditTriggers);
    // A click goes there at once; the keys only move the choice until Enter.
    connect(this, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { emit pageChosen(item->data(0, kPageRole).toInt()); });
    connect(this, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { emit pageChosen(item->data(0, kPageRole).toInt()); });
}

void OutlinePanel::setHeadings(const QList<Heading>& headings) {
    clear();
    // The last item of each level, so that a deeper heading finds its parent.
    QList<QPair<int, QTreeWidgetItem*>> open;
    for (const Heading& h : headings) {
        // Pops every open heading of the same or a deeper level: levels 1, 2, 2, 1 put both 2s
        // under the first 1 and the last 1 at the top.
        while (!open.isEmpty() && open.last().first >= h.level)
            open.removeLast();
        auto* item = open.isEmpty() ? new QTreeWidgetItem(this) : new QTreeWidgetItem(open.last().second);
        item->setText(0, h.title);
        item->setText(1, QString::number(h.page));
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        item->setData(0, kPageRole, h.page);
        item->setToolTip(0, h.title);
        open.append({h.level, item});
    }
    bool nested = false;
    for (int i = 0; i < topLevelItemCount(); ++i)
        nested = nested || topLevelItem(i)->childCount() > 0;
    // Shows branch markers only when some heading has children, so a flat outline shows none.
    setRootIsDecorated(nested);
    expandAll();
}

} // namespace report
