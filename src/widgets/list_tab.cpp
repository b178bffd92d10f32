/*
 * A button row over a LazyPage whose content is built by makeGrid and wrapped by placeGrid; grid()
 * forces the page to be made, so callers get the grid even before the tab is shown.
 */
#include "widgets/list_tab.h"

#include "widgets/data_grid.h"
#include "widgets/lazy_page.h"

#include <QVBoxLayout>

ListTab::ListTab(const QList<ButtonSpec>& buttons, QWidget* parent) : QWidget(parent) {
    auto* page = new QVBoxLayout(this);
    page->addLayout(makeButtonRow(this, buttons));
    place_ = new LazyPage(
        [this](QWidget*) {
            grid_ = makeGrid();
            return placeGrid(grid_);
        },
        this);
    page->addWidget(place_, 1);
}

DataGrid* ListTab::grid() {
    place_->content();
    return grid_;
}

QWidget* ListTab::placeGrid(DataGrid* grid) {
    return grid;
}
