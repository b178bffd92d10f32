/*
 * Maps a Qt meta type id, or a QVariant through its type id, onto a CellKind. Any type not listed
 * falls to Text. A null variant is Empty whatever type it holds.
 */
#include "xls/cell_kind.h"

namespace xls {

CellKind cellKind(int metaTypeId) {
    switch (metaTypeId) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        return CellKind::Empty;
    case QMetaType::Bool:
        return CellKind::Boolean;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return CellKind::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return CellKind::Real;
    case QMetaType::QDate:
        return CellKind::Date;
    case QMetaType::QDateTime:
        return CellKind::DateTime;
    case QMetaType::QTime:
        return CellKind::Time;
    // Strings, byte arrays, characters and every other type become Text, which writers render
    // through toString.
    default:
        return CellKind::Text;
    }
}

CellKind cellKind(const QVariant& value) {
    // The null test comes first, so a null variant is Empty even when its type id names a number
    // or a date.
    return value.isNull() ? CellKind::Empty : cellKind(value.typeId());
}

} // namespace xls
