#include "xls/workbook_writer.h"

#include "xls/cell_kind.h"
#include "xls/compound_file.h"
#include "xls/record_writer.h"
#include "xls/shared_strings.h"
#include "xls/styles.h"

#include <QDate>
#include <QDateTime>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QTime>
#include <QtEndian>

#include <cmath>
#include <cstring>

namespace xls {

namespace {

constexpr quint16 kBof = 0x0809;
constexpr quint16 kEof = 0x000A;
constexpr quint16 kCodePage = 0x0042;
constexpr quint16 kWindow1 = 0x003D;
constexpr quint16 kDateMode = 0x0022;
constexpr quint16 kBoundSheet = 0x0085;
constexpr quint16 kColInfo = 0x007D;
constexpr quint16 kDimensions = 0x0200;
constexpr quint16 kWindow2 = 0x023E;
constexpr quint16 kLabelSst = 0x00FD;
constexpr quint16 kNumber = 0x0203;
constexpr quint16 kRk = 0x027E;
constexpr quint16 kBoolErr = 0x0205;
constexpr quint16 kHorizontalPageBreaks = 0x001B;

constexpr int kMaxCellText = 32767;
constexpr int kMaxSheetName = 31;

const QString kDefaultDate = QStringLiteral("dd.mm.yyyy");
const QString kDefaultDateTime = QStringLiteral("dd.mm.yyyy hh:mm:ss");
const QString kDefaultTime = QStringLiteral("hh:mm:ss");

// Day numbers count from 1899-12-30, which makes 1900-03-01 day 61 as spreadsheets expect.
const QDate kEpoch(1899, 12, 30);
constexpr double kMsecsPerDay = 86400000.0;

struct ColumnXfs {
    quint16 number;
    quint16 date;
    quint16 dateTime;
    quint16 time;
};

// Cells past this many bytes go to the spill file, so that a long export holds little in memory.
constexpr qsizetype kSpillAt = 1 << 20;

// A sheet's cells: the first spillSize bytes in the spill file from spillFrom, the rest in cells.
struct Sheet {
    QString name;
    QByteArray cells;
    qint64 spillFrom = 0;
    qint64 spillSize = 0;
    int rows = 0;
    QList<quint16> pageBreaks; // the rows that begin a new printed page
};

// Row, column and XF start every cell record.
char* cellHeader(char* b, quint16 type, quint16 length, quint16 row, quint16 col, quint16 xf) {
    qToLittleEndian(type, b);
    qToLittleEndian(length, b + 2);
    qToLittleEndian(row, b + 4);
    qToLittleEndian(col, b + 6);
    qToLittleEndian(xf, b + 8);
    return b + 10;
}

// The 30-bit RK form, when it holds the value exactly: an integer, an integer hundredth, or a
// double whose low 34 bits are zero.
bool toRk(double v, quint32& rk) {
    constexpr double kLimit = 536870912.0; // 2^29
    if (v >= -kLimit && v < kLimit && v == std::trunc(v)) {
        rk = (quint32(qint32(v)) << 2) | 2;
        return true;
    }
    quint64 bits;
    std::memcpy(&bits, &v, sizeof bits);
    if ((bits & 0x3FFFFFFFFULL) == 0) {
        rk = quint32(bits >> 32);
        return true;
    }
    const double hundredths = v * 100.0;
    if (hundredths >= -kLimit && hundredths < kLimit && hundredths == std::trunc(hundredths) &&
        double(qint32(hundredths)) / 100.0 == v) {
        rk = (quint32(qint32(hundredths)) << 2) | 3;
        return true;
    }
    return false;
}

void putNumber(QByteArray& out, quint16 row, quint16 col, quint16 xf, double v) {
    if (!std::isfinite(v))
        return;
    char b[18];
    quint32 rk;
    if (toRk(v, rk)) {
        qToLittleEndian(rk, cellHeader(b, kRk, 10, row, col, xf));
        out.append(b, 14);
        return;
    }
    quint64 bits;
    std::memcpy(&bits, &v, sizeof bits);
    qToLittleEndian(bits, cellHeader(b, kNumber, 14, row, col, xf));
    out.append(b, 18);
}

// The most a cell holds, without leaving half a surrogate pair at the end.
QString cellText(const QString& text) {
    const qsizetype n = text.at(kMaxCellText - 1).isHighSurrogate() ? kMaxCellText - 1 : kMaxCellText;
    return text.left(n);
}

void putText(QByteArray& out, SharedStrings& strings, quint16 row, quint16 col, quint16 xf,
             const QString& text) {
    if (text.isEmpty())
        return;
    const quint32 index =
        text.size() > kMaxCellText ? strings.indexOf(cellText(text)) : strings.indexOf(QStringView(text));
    char b[14];
    qToLittleEndian(index, cellHeader(b, kLabelSst, 10, row, col, xf));
    out.append(b, 14);
}

void putBool(QByteArray& out, quint16 row, quint16 col, quint16 xf, bool v) {
    char b[12];
    char* p = cellHeader(b, kBoolErr, 8, row, col, xf);
    p[0] = v ? 1 : 0;
    p[1] = 0; // a logical value, not an error code
    out.append(b, 12);
}

double dayNumber(const QDate& d) {
    return double(kEpoch.daysTo(d));
}

double dayFraction(const QTime& t) {
    return t.msecsSinceStartOfDay() / kMsecsPerDay;
}

QString sheetBaseName(QString name) {
    static const QString forbidden = QStringLiteral("[]:*?/\\");
    for (QChar& c : name) {
        if (forbidden.contains(c))
            c = u'_';
    }
    // A sheet name may not begin or end with an apostrophe.
    name = name.trimmed();
    while (name.startsWith(u'\'') || name.endsWith(u'\''))
        name = (name.startsWith(u'\'') ? name.mid(1) : name.chopped(1)).trimmed();
    return name.isEmpty() ? QStringLiteral("Sayfa") : name;
}

QString numberedSheetName(const QString& base, int number) {
    if (number == 1)
        return base.left(kMaxSheetName);
    const QString suffix = QStringLiteral(" %1").arg(number);
    return base.left(kMaxSheetName - suffix.size()) + suffix;
}

void writeBof(RecordWriter& w, quint16 substream) {
    w.begin(kBof);
    w.u16(0x0600); // BIFF8
    w.u16(substream);
    w.u16(0x0DBB); // build
    w.u16(0x07CC); // year
    w.u32(0);
    w.u32(0x06); // lowest version that can read the file
    w.end();
}

void writeEof(RecordWriter& w) {
    w.begin(kEof);
    w.end();
}

void writeWindow1(RecordWriter& w) {
    w.begin(kWindow1);
    w.u16(0);
    w.u16(0);
    w.u16(0x4000); // width and height in twips
    w.u16(0x2000);
    w.u16(0x0038); // horizontal and vertical scroll bars, sheet tabs
    w.u16(0);      // active sheet
    w.u16(0);      // first visible tab
    w.u16(1);      // selected tabs
    w.u16(0x0258); // tab bar width ratio
    w.end();
}

} // namespace

struct WorkbookWriter::State {
    QList<Column> columns;
    QList<ColumnXfs> xfs;
    QString sheetBase;
    bool captions = true;
    QList<Sheet> sheets;
    Styles styles;
    SharedStrings strings;
    int dataRows = 0;
    // Cells written so far; opened on first need. Sheets' ranges follow one another in sheet order.
    mutable QTemporaryFile spill;
    qint64 spillEnd = 0;
    bool spillOpen = false;
    QString spillError;

    void startSheet();
    void spillCells(Sheet& s);
    void writeCell(QByteArray& out, quint16 row, quint16 col, const QVariant& v);
    QByteArray globalsHead(QList<qsizetype>& offsetSlots) const;
    bool globalsTail(qint64 base, StreamPart& part, QString* error) const;
    QByteArray sheetHead(const Sheet& s) const;
    QByteArray sheetTail(bool first) const;
};

// Without a spill file the cells stay in memory: slower to hold, but the export still succeeds.
void WorkbookWriter::State::spillCells(Sheet& s) {
    if (!spillError.isEmpty() || s.cells.isEmpty())
        return;
    if (!spillOpen) {
        spillOpen = spill.open();
        if (!spillOpen) {
            spillError = spill.errorString();
            return;
        }
    }
    if (s.spillSize == 0)
        s.spillFrom = spillEnd;
    if (spill.pos() != spillEnd)
        spill.seek(spillEnd);
    if (spill.write(s.cells) != s.cells.size()) {
        // What is in the file can no longer be trusted: save reports it.
        spillError = spill.errorString();
        return;
    }
    spillEnd += s.cells.size();
    s.spillSize += s.cells.size();
    s.cells.resize(0);
}

void WorkbookWriter::State::startSheet() {
    if (!sheets.isEmpty())
        spillCells(sheets.last());
    Sheet s;
    s.name = numberedSheetName(sheetBase, int(sheets.size()) + 1);
    if (captions) {
        for (qsizetype c = 0; c < columns.size(); ++c)
            putText(s.cells, strings, 0, quint16(c), Styles::kCaptionXf, columns.at(c).caption);
        s.rows = 1;
    }
    sheets.append(std::move(s));
}

void WorkbookWriter::State::writeCell(QByteArray& out, quint16 row, quint16 col, const QVariant& v) {
    if (v.isNull())
        return;
    const ColumnXfs& xf = xfs.at(col);
    switch (cellKind(v)) {
    case CellKind::Empty:
        return;
    case CellKind::Boolean:
        putBool(out, row, col, Styles::kGeneralXf, v.toBool());
        return;
    case CellKind::Integer:
    case CellKind::Real:
        putNumber(out, row, col, xf.number, v.toDouble());
        return;
    case CellKind::Date: {
        const QDate d = v.toDate();
        if (d.isValid())
            putNumber(out, row, col, xf.date, dayNumber(d));
        return;
    }
    case CellKind::DateTime: {
        const QDateTime dt = v.toDateTime();
        if (dt.isValid())
            putNumber(out, row, col, xf.dateTime, dayNumber(dt.date()) + dayFraction(dt.time()));
        return;
    }
    case CellKind::Time: {
        const QTime t = v.toTime();
        if (t.isValid())
            putNumber(out, row, col, xf.time, dayFraction(t));
        return;
    }
    case CellKind::Text:
        putText(out, strings, row, col, Styles::kGeneralXf, v.toString());
        return;
    }
}

// The workbook globals up to the sheet list; the string table follows in globalsTail().
QByteArray WorkbookWriter::State::globalsHead(QList<qsizetype>& offsetSlots) const {
    QByteArray out;
    RecordWriter w(out);
    writeBof(w, 0x0005);
    w.begin(kCodePage);
    w.u16(1200); // strings are Latin-1 or UTF-16
    w.end();
    writeWindow1(w);
    w.begin(kDateMode);
    w.u16(0); // 1900 date system
    w.end();
    styles.write(w);
    for (const Sheet& s : sheets) {
        w.begin(kBoundSheet);
        offsetSlots.append(w.position());
        w.u32(0); // patched once the sheets are placed
        w.u8(0);  // visible
        w.u8(0);  // worksheet
        w.shortString(s.name);
        w.end();
    }
    return out;
}

// The string table and the globals' end, from stream offset base. They go to the spill file after the
// cells, a piece at a time, so the table is not held twice; past the cells, so a later addRow
// overwrites them.
bool WorkbookWriter::State::globalsTail(qint64 base, StreamPart& part, QString* error) const {
    QByteArray out;
    RecordWriter w(out, base);
    if (!spillOpen || !spillError.isEmpty() || !spill.seek(spillEnd)) {
        strings.write(w);
        writeEof(w);
        part = {out};
        return true;
    }
    qint64 written = 0;
    const auto drain = [&](const QByteArray& bytes) {
        if (spill.write(bytes) != bytes.size())
            return false;
        written += bytes.size();
        return true;
    };
    bool ok = strings.write(w, drain);
    writeEof(w);
    ok = ok && drain(w.takeFinished());
    if (!ok) {
        *error = spill.errorString();
        return false;
    }
    part = {{}, &spill, spillEnd, written};
    return true;
}

QByteArray WorkbookWriter::State::sheetHead(const Sheet& s) const {
    QByteArray out;
    RecordWriter w(out);
    writeBof(w, 0x0010);
    if (!s.pageBreaks.isEmpty()) {
        w.begin(kHorizontalPageBreaks);
        w.u16(quint16(s.pageBreaks.size()));
        for (quint16 row : s.pageBreaks) {
            w.u16(row);
            w.u16(0);   // from the first column
            w.u16(255); // to the last
        }
        w.end();
    }
    for (qsizetype c = 0; c < columns.size(); ++c) {
        w.begin(kColInfo);
        w.u16(quint16(c));
        w.u16(quint16(c));
        w.u16(quint16(qBound(1, columns.at(c).widthChars, 255) * 256));
        w.u16(Styles::kGeneralXf);
        w.u16(0);
        w.u16(0);
        w.end();
    }
    w.begin(kDimensions);
    w.u32(0);
    w.u32(quint32(s.rows));
    w.u16(0);
    w.u16(quint16(columns.size()));
    w.u16(0);
    w.end();
    return out;
}

QByteArray WorkbookWriter::State::sheetTail(bool first) const {
    QByteArray out;
    RecordWriter w(out);
    w.begin(kWindow2);
    // Gridlines, headers, zeros, automatic grid colour, outline symbols; the first sheet is the
    // selected one shown.
    w.u16(first ? 0x06B6 : 0x00B6);
    w.u16(0); // top row
    w.u16(0); // left column
    w.u16(0x40);
    w.u16(0);
    w.u16(0); // zoom levels: default
    w.u16(0);
    w.u32(0);
    w.end();
    writeEof(w);
    return out;
}

WorkbookWriter::WorkbookWriter(QList<Column> columns, QString sheetName, Captions captions)
    : d(std::make_unique<State>()) {
    d->columns = std::move(columns);
    d->captions = captions == Captions::Shown;
    if (d->columns.size() > kMaxColumns)
        d->columns.resize(kMaxColumns);
    d->sheetBase = sheetBaseName(std::move(sheetName));
    for (const Column& c : d->columns) {
        const bool own = !c.numberFormat.isEmpty();
        d->xfs.append({d->styles.xfFor(c.numberFormat), d->styles.xfFor(own ? c.numberFormat : kDefaultDate),
                       d->styles.xfFor(own ? c.numberFormat : kDefaultDateTime),
                       d->styles.xfFor(own ? c.numberFormat : kDefaultTime)});
    }
    d->startSheet();
}

WorkbookWriter::~WorkbookWriter() = default;
WorkbookWriter::WorkbookWriter(WorkbookWriter&&) noexcept = default;
WorkbookWriter& WorkbookWriter::operator=(WorkbookWriter&&) noexcept = default;

void WorkbookWriter::addRow(const QVariantList& cells) {
    if (d->sheets.last().rows == kMaxRowsPerSheet)
        d->startSheet();
    Sheet& s = d->sheets.last();
    const quint16 row = quint16(s.rows++);
    const qsizetype n = qMin(cells.size(), d->columns.size());
    for (qsizetype c = 0; c < n; ++c)
        d->writeCell(s.cells, row, quint16(c), cells.at(c));
    ++d->dataRows;
    if (s.cells.size() >= kSpillAt)
        d->spillCells(s);
}

void WorkbookWriter::addPageBreak() {
    Sheet& s = d->sheets.last();
    if (s.rows > 0 && s.rows < kMaxRowsPerSheet && s.pageBreaks.size() < kMaxPageBreaks &&
        (s.pageBreaks.isEmpty() || s.pageBreaks.last() < s.rows))
        s.pageBreaks.append(quint16(s.rows));
}

int WorkbookWriter::rowCount() const {
    return d->dataRows;
}

int WorkbookWriter::sheetCount() const {
    return int(d->sheets.size());
}

bool WorkbookWriter::save(const QString& path, QString* error) const {
    const auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (d->spillOpen && !d->spillError.isEmpty())
        return fail(d->spillError);
    if (!d->strings.fits())
        return fail(QStringLiteral("Dosya çok büyük."));
    QList<qsizetype> offsetSlots;
    QList<StreamPart> parts{{d->globalsHead(offsetSlots)}, {}};
    QString failure;
    if (!d->globalsTail(parts[0].length(), parts[1], &failure))
        return fail(failure);
    qint64 offset = parts[0].length() + parts[1].length();
    for (qsizetype i = 0; i < d->sheets.size(); ++i) {
        const Sheet& s = d->sheets.at(i);
        if (offset > qint64(0xFFFFFFFFu))
            return fail(QStringLiteral("Dosya çok büyük."));
        qToLittleEndian(quint32(offset), parts[0].bytes.data() + offsetSlots.at(i));
        const qsizetype first = parts.size();
        parts.append({d->sheetHead(s)});
        if (s.spillSize > 0)
            parts.append({{}, &d->spill, s.spillFrom, s.spillSize});
        parts.append({s.cells});
        parts.append({d->sheetTail(i == 0)});
        for (qsizetype p = first; p < parts.size(); ++p)
            offset += parts.at(p).length();
    }

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    if (!writeCompoundFile(file, QStringLiteral("Workbook"), parts, error)) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

} // namespace xls
