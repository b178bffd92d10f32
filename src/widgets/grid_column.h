#pragma once

#include <QString>
#include <Qt>

// One column of a DataGrid. band: 0 = fixed left, 1 = scrolling middle,
// 2 = fixed right. width in pixels. decimals: fixed decimals for numbers
// (-1 = as the value comes).
struct GridColumn {
    QString field;
    QString caption;
    int band = 1;
    int width = 100;
    int decimals = -1;
    Qt::Alignment alignment = {}; // none: numbers right, the rest left
    bool checkBox = false;        // "True" drawn as a ticked box, anything else unticked; never edited
};
