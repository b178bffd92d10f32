/*
 * Builds a whole CSV file in memory. The constructor writes the caption line, each addRow appends
 * one CRLF-terminated line, and save writes everything at once through QSaveFile. Each field is
 * formatted by its CellKind: integers and reals as plain numbers, dates and times in fixed
 * ISO-like forms, and other values as text quoted only where needed.
 */
#include "xls/csv_writer.h"

#include "xls/cell_kind.h"

#include <QDate>
#include <QDateTime>
#include <QSaveFile>
#include <QTime>

#include <cmath>

namespace xls {

namespace {

// Quotes the field only if it holds the separator, a double quote, CR or LF, and doubles inner
// quotes. So a"b becomes "a""b", while plain text is copied as is.
void appendText(QByteArray& out, const QString& text, char separator) {
    const QByteArray utf8 = text.toUtf8();
    bool quote = false;
    for (char c : utf8) {
        if (c == separator || c == '"' || c == '\n' || c == '\r') {
            quote = true;
            break;
        }
    }
    if (!quote) {
        out.append(utf8);
        return;
    }
    out.append('"');
    for (char c : utf8) {
        if (c == '"')
            out.append('"');
        out.append(c);
    }
    out.append('"');
}

} // namespace

CsvWriter::CsvWriter(QList<Column> columns, QChar separator)
    : columnCount_(columns.size()), separator_(char(separator.toLatin1())) {
    for (qsizetype c = 0; c < columns.size(); ++c) {
        if (c > 0)
            data_.append(separator_);
        appendText(data_, columns.at(c).caption, separator_);
    }
    data_.append("\r\n");
}

void CsvWriter::addRow(const QVariantList& cells) {
    // Cells beyond the column count are dropped. Missing cells are left empty, but their
    // separators are still written so every line has columnCount fields.
    const qsizetype n = qMin(cells.size(), columnCount_);
    for (qsizetype c = 0; c < columnCount_; ++c) {
        if (c > 0)
            data_.append(separator_);
        if (c < n)
            appendField(cells.at(c));
    }
    data_.append("\r\n");
    ++rows_;
}

void CsvWriter::appendField(const QVariant& v) {
    switch (cellKind(v)) {
    case CellKind::Empty:
        return;
    case CellKind::Integer:
        // Unsigned 64-bit values go through toULongLong so that values above the signed range keep
        // their value.
        if (v.typeId() == QMetaType::ULongLong || v.typeId() == QMetaType::ULong)
            data_.append(QByteArray::number(v.toULongLong()));
        else
            data_.append(QByteArray::number(v.toLongLong()));
        return;
    case CellKind::Real: {
        const double d = v.toDouble();
        // NaN and infinities leave the field empty. The shortest form that reads back exactly is
        // used, so 0.1 is written as "0.1".
        if (std::isfinite(d))
            data_.append(QByteArray::number(d, 'g', QLocale::FloatingPointShortest));
        return;
    }
    case CellKind::Date:
        data_.append(v.toDate().toString(Qt::ISODate).toLatin1());
        return;
    case CellKind::DateTime:
        // A space instead of ISO's T and no time zone, as in 2024-01-31 13:05:00.
        data_.append(v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1());
        return;
    case CellKind::Time:
        data_.append(v.toTime().toString(QStringLiteral("HH:mm:ss")).toLatin1());
        return;
    case CellKind::Boolean:
    // Booleans go through toString like text, giving "true" or "false".
    case CellKind::Text:
        appendText(data_, v.toString(), separator_);
        return;
    }
}

bool CsvWriter::save(const QString& path, QString* error) const {
    QSaveFile file(path);
    // commit runs only after a full write. An uncommitted QSaveFile leaves any existing file at
    // path untouched.
    const bool ok = file.open(QIODevice::WriteOnly) && file.write(data_) == data_.size() && file.commit();
    if (!ok && error)
        *error = file.errorString();
    return ok;
}

} // namespace xls
