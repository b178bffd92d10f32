/*
 * Turns a report into the byte stream a dot-matrix printer prints directly. The pages are laid out
 * as text lines, the widest line decides between normal and condensed print, and byteOf maps each
 * character to one byte of code page 857. printDotMatrix only hands those bytes to the raw print
 * queue.
 */
#include "report/dot_matrix.h"
#include "report/raw_printer.h"
#include "report/report_rows.h"

namespace report {
namespace {

constexpr char kEsc = '\x1B';
constexpr char kFormFeed = '\x0C';
constexpr char kCondensed = '\x0F';
constexpr int kNormalColumns = 80;
constexpr int kCondensedColumns = 136;

// Code page 857 from 0x80 on, as far as the letters a report prints go.
constexpr char16_t kHigh[] = {
    u'Ç', u'ü', u'é', u'â', u'ä', u'à', u'å', u'ç', u'ê', u'ë', u'è', u'ï', u'î', u'ı', u'Ä', u'Å',
    u'É', u'æ', u'Æ', u'ô', u'ö', u'ò', u'û', u'ù', u'İ', u'Ö', u'Ü', u'ø', u'£', u'Ø', u'Ş', u'ş',
    u'á', u'í', u'ó', u'ú', u'ñ', u'Ñ', u'Ğ', u'ğ', u'¿'};

char byteOf(char16_t c) {
    // Control characters below space print as a space; other ASCII characters print as themselves.
    if (c < 0x80)
        return c >= 0x20 ? char(c) : ' ';
    // A letter found in kHigh becomes 0x80 plus its position in the table.
    for (size_t i = 0; i < std::size(kHigh); ++i)
        if (kHigh[i] == c)
            return char(0x80 + i);
    switch (c) {
    case u'°':
        return char(0xF8);
    case u'–':
    case u'—':
    case u'·':
        return '-';
    case u'“':
    case u'”':
        return '"';
    case u'‘':
    case u'’':
        return '\'';
    case 0x00A0:
        return ' ';
    default:
        return '?';
    }
}

} // namespace

QByteArray codePage857(QStringView text) {
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text)
        out += byteOf(c.unicode());
    return out;
}

QByteArray dotMatrixBytes(const ReportDocument& report, const Progress& progress) {
    const QList<ReportPage> pages = reportPages(report, progress);
    if (pages.isEmpty())
        return {};
    QList<QStringList> pageLines;
    qsizetype widest = 0;
    for (const ReportPage& page : pages) {
        QStringList lines = textLines(page.header) + textLines(page.body);
        // The footer at the foot of the text, a blank line above it.
        const QStringList footer = textLines(page.footer);
        if (!footer.isEmpty())
            lines << QString() << footer;
        for (const QString& line : lines)
            widest = qMax(widest, line.size());
        pageLines << lines;
    }
    // Width decides for the whole report: a widest line of 100 characters makes every page
    // condensed at 136 columns, and a 150-character line is then cut to 136.
    const bool condensed = widest > kNormalColumns;
    const int columns = condensed ? kCondensedColumns : kNormalColumns;
    QByteArray out;
    out += kEsc;
    out += '@';
    out += kEsc;
    out += 't';
    out += '\x01';
    if (condensed)
        out += kCondensed;
    for (const QStringList& lines : pageLines) {
        for (const QString& line : lines)
            out += codePage857(QStringView(line).left(columns)) + "\r\n";
        out += kFormFeed;
    }
    // Resets the printer again, so later jobs do not inherit the condensed mode or the character
    // table.
    out += kEsc;
    out += '@';
    return out;
}

bool printDotMatrix(const ReportDocument& report, const QString& printer, const Progress& progress,
                    QString* error) {
    const QByteArray bytes = dotMatrixBytes(report, progress);
    // Empty bytes, as when progress stopped the work, return false without sending anything or
    // setting error.
    return !bytes.isEmpty() && rawprint::send(printer, bytes, error);
}

} // namespace report
