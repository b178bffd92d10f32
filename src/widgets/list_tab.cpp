#include "widgets/list_tab.h"

#include "widgets/data_grid.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

ListTab::ListTab(const QList<ButtonSpec>& buttons, QWidget* parent)
    : QWidget(parent), page_(new QVBoxLayout(this)) {
    QHBoxLayout* row = makeButtonRow(this, buttons);
    for (int i = 0; i < row->count(); ++i)
        if (QWidget* w = row->itemAt(i)->widget())
            lastButton_ = w;
    page_->addLayout(row);
    page_->addStretch(1); // holds the grid's place
}

DataGrid* ListTab::grid() {
    if (!grid_) {
        grid_ = makeGrid();
        delete page_->takeAt(page_->count() - 1);
        QWidget* placed = placeGrid(grid_);
        page_->addWidget(placed, 1);
        if (isVisible()) // a layout would show it only after the events pending now
            placed->show();
        if (lastButton_) // made late, it would come last in the window's focus order
            QWidget::setTabOrder(lastButton_, grid_);
    }
    return grid_;
}

QWidget* ListTab::placeGrid(DataGrid* grid) {
    return grid;
}

void ListTab::showEvent(QShowEvent* event) {
    grid();
    QWidget::showEvent(event);
}
