/*
 * Writes the report's sheet as a one-sheet XML Spreadsheet 2003 file: the styles first, then the
 * column widths and rows of a single worksheet, then the page breaks in its options. Cells typed
 * by cellValue() become String, Number or DateTime data, and dates refer to the Tarih and
 * TarihSaat styles by ID. The file goes through QSaveFile, so the target is only replaced when the
 * whole document was written.
 */
#include "report/cell_value.h"
#include "report/report_rows.h"
#include "report/sheet_export.h"
#include <QDateTime>
#include <QSaveFile>
#include <QXmlStreamWriter>

namespace report {
namespace {

// The default namespace and the ss prefix both map here, so unprefixed elements and ss: attributes
// resolve to it.
const QString kSpreadsheetNs = QStringLiteral("urn:schemas-microsoft-com:office:spreadsheet");
const QString kExcelNs = QStringLiteral("urn:schemas-microsoft-com:office:excel");

void writeStyles(QXmlStreamWriter& xml) {
    xml.writeStartElement(QStringLiteral("Styles"));
    const auto style = [&xml](const QString& id, const QString& format) {
        xml.writeStartElement(QStringLiteral("Style"));
        xml.writeAttribute(QStringLiteral("ss:ID"), id);
        // Only the Default style aligns cells to the top and wraps their text; the named styles
        // add just a number format.
        if (id == QLatin1String("Default")) {
            xml.writeAttribute(QStringLiteral("ss:Name"), QStringLiteral("Normal"));
            xml.writeEmptyElement(QStringLiteral("Alignment"));
            xml.writeAttribute(QStringLiteral("ss:Vertical"), QStringLiteral("Top"));
            xml.writeAttribute(QStringLiteral("ss:WrapText"), QStringLiteral("1"));
        }
        if (!format.isEmpty()) {
            xml.writeEmptyElement(QStringLiteral("NumberFormat"));
            xml.writeAttribute(QStringLiteral("ss:Format"), format);
        }
        xml.writeEndElement();
    };
    style(QStringLiteral("Default"), {});
    // The dots and the space are backslash-escaped so the format shows them as they are.
    style(QStringLiteral("Tarih"), QStringLiteral("dd\\.mm\\.yyyy"));
    style(QStringLiteral("TarihSaat"), QStringLiteral("dd\\.mm\\.yyyy\\ hh:mm:ss"));
    xml.writeEndElement();
}

void writeCell(QXmlStreamWriter& xml, int index, bool skipped, const QVariant& value) {
    xml.writeStartElement(QStringLiteral("Cell"));
    // ss:Index is one-based and only needed after a skipped empty cell, since a cell otherwise
    // takes the column after the previous one: cells {"a", "", "c"} give a plain cell, then one
    // with ss:Index 3.
    if (skipped)
        xml.writeAttribute(QStringLiteral("ss:Index"), QString::number(index + 1));
    QString type = QStringLiteral("String"), text;
    switch (value.typeId()) {
    case QMetaType::QDate:
        xml.writeAttribute(QStringLiteral("ss:StyleID"), QStringLiteral("Tarih"));
        type = QStringLiteral("DateTime");
        // DateTime data takes a full date and time, so a date gets midnight.
        text = value.toDate().toString(Qt::ISODate) + QStringLiteral("T00:00:00.000");
        break;
    case QMetaType::QDateTime:
        xml.writeAttribute(QStringLiteral("ss:StyleID"), QStringLiteral("TarihSaat"));
        type = QStringLiteral("DateTime");
        text = value.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
        break;
    case QMetaType::LongLong:
        type = QStringLiteral("Number");
        text = QString::number(value.toLongLong());
        break;
    case QMetaType::Double:
        type = QStringLiteral("Number");
        // The shortest text that reads back as the same double: 0.1 is written 0.1, not with
        // seventeen digits.
        text = QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
        break;
    default:
        // Any other kind is written as String through toString().
        text = value.toString();
    }
    xml.writeStartElement(QStringLiteral("Data"));
    xml.writeAttribute(QStringLiteral("ss:Type"), type);
    xml.writeCharacters(text);
    xml.writeEndElement();
    xml.writeEndElement();
}

void writeRow(QXmlStreamWriter& xml, const ReportRow& row) {
    if (row.isEmpty()) {
        xml.writeEmptyElement(QStringLiteral("Row")); // an empty line is kept
        return;
    }
    xml.writeStartElement(QStringLiteral("Row"));
    bool skipped = false;
    for (qsizetype c = 0; c < row.cells.size(); ++c) {
        // Empty cells write nothing, trailing ones included; the next written cell carries its
        // index instead.
        if (row.cells[c].isEmpty()) {
            skipped = true;
            continue;
        }
        writeCell(xml, int(c), skipped, cellValue(row.cells[c]));
        skipped = false;
    }
    xml.writeEndElement();
}

void writePageBreaks(QXmlStreamWriter& xml, const QList<int>& pageEnds) {
    xml.writeStartElement(QStringLiteral("WorksheetOptions"));
    xml.writeDefaultNamespace(kExcelNs);
    // The last page end is skipped since no break follows the last page; with one page or none the
    // options stay empty.
    if (pageEnds.size() > 1) {
        xml.writeStartElement(QStringLiteral("PageBreaks"));
        xml.writeStartElement(QStringLiteral("RowBreaks"));
        for (qsizetype i = 0; i + 1 < pageEnds.size(); ++i) {
            xml.writeStartElement(QStringLiteral("RowBreak"));
            xml.writeTextElement(QStringLiteral("Row"), QString::number(pageEnds[i]));
            xml.writeEndElement();
        }
        xml.writeEndElement();
        xml.writeEndElement();
    }
    xml.writeEndElement();
}

} // namespace

bool writeXmlSpreadsheet(const ReportDocument& report, const QString& path, const Progress& progress) {
    const std::optional<ReportSheet> sheet = reportSheet(report, progress);
    if (!sheet)
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(1);
    xml.writeStartDocument();
    // Marks the file as a spreadsheet for programs that look for this instruction.
    xml.writeProcessingInstruction(QStringLiteral("mso-application"), QStringLiteral("progid=\"Excel.Sheet\""));
    xml.writeStartElement(QStringLiteral("Workbook"));
    xml.writeDefaultNamespace(kSpreadsheetNs);
    xml.writeNamespace(kSpreadsheetNs, QStringLiteral("ss"));
    xml.writeNamespace(kExcelNs, QStringLiteral("x"));
    writeStyles(xml);
    xml.writeStartElement(QStringLiteral("Worksheet"));
    xml.writeAttribute(QStringLiteral("ss:Name"), QStringLiteral("Rapor"));
    xml.writeStartElement(QStringLiteral("Table"));
    for (int width : sheet->widths) {
        xml.writeEmptyElement(QStringLiteral("Column"));
        // Points: about six to a character of the default font.
        xml.writeAttribute(QStringLiteral("ss:Width"), QString::number(qBound(4, width + 1, 60) * 6));
    }
    for (const ReportRow& row : sheet->rows)
        writeRow(xml, row);
    xml.writeEndElement(); // Table
    writePageBreaks(xml, sheet->pageEnds);
    xml.writeEndElement(); // Worksheet
    xml.writeEndElement(); // Workbook
    xml.writeEndDocument();
    // A failed device write sets the writer's error; cancelWriting() drops the temporary file and
    // leaves the target as it was.
    if (xml.hasError()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace report
