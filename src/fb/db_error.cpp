/*
 * Builds a DbError from the engine's text, codes and SQL code; isUpdateConflict tests for three
 * specific engine codes.
 */
#include "fb/db_error.h"

namespace fb {

DbError::DbError(const QString& text, QList<qint64> codes, int sqlCode)
    : std::runtime_error(text.toStdString()), text_(text), codes_(std::move(codes)), sqlCode_(sqlCode) {}

bool DbError::isUpdateConflict() const {
    return hasCode(335544336) || hasCode(335544451) || hasCode(335544878);
}

} // namespace fb
