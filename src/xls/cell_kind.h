#pragma once

#include <QVariant>

namespace xls {

// What a value is when it is shown or exported: the one decision behind the grids' text and
// alignment, the .xls cells and the CSV fields.
enum class CellKind { Empty, Boolean, Integer, Real, Date, DateTime, Time, Text };

CellKind cellKind(int metaTypeId);
CellKind cellKind(const QVariant& value); // Empty when null

inline bool isNumber(CellKind kind) {
    return kind == CellKind::Integer || kind == CellKind::Real;
}

// Dates and times are day numbers in a spreadsheet and sort as numbers in a grid.
inline bool isTemporal(CellKind kind) {
    return kind == CellKind::Date || kind == CellKind::DateTime || kind == CellKind::Time;
}

} // namespace xls
