#pragma once

#include "widgets/buttons.h"

#include <QWidget>

class DataGrid;
class LazyPage;

// A tab of buttons over a list whose grid is made when the tab is first shown (or first asked
// for): a window with many such tabs opens without building the lists nobody looks at.
class ListTab : public QWidget {
    Q_OBJECT
  public:
    // The grid, made now if it was not yet.
    DataGrid* grid();

  protected:
    ListTab(const QList<ButtonSpec>& buttons, QWidget* parent);
    virtual DataGrid* makeGrid() = 0;
    // What goes in the grid's place: the grid itself, or a widget holding it with others.
    virtual QWidget* placeGrid(DataGrid* grid);
    // The grid when it has been made, else null.
    DataGrid* madeGrid() const { return grid_; }

  private:
    LazyPage* place_;
    DataGrid* grid_ = nullptr;
};
