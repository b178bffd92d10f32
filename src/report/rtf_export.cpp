/*
 * Writes a prepared report as an RTF document on A4 paper, with code-page 1254 fallbacks for
 * readers without Unicode. rtfDocument() uses one RtfWriter for all parts: first the header and
 * footer, with page tokens turned into page fields, then the laid-out body, telling progress by
 * the share of its characters written. frameContents() walks a frame's paragraphs and tables;
 * table() writes rows through columnWidths() and rowProperties() and recurses through
 * cellContents() into nested tables, while block(), fragment(), text() and picture() write the
 * paragraphs. Colours are gathered while writing, so document() must come after every part is
 * written.
 */
#include "report/rtf_export.h"
#include "fb/win1254.h"
#include <QBuffer>
#include <QColor>
#include <QHash>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <cmath>

namespace report {
namespace {

// Twips in a pixel of the report's HTML (96 to the inch).
constexpr double kTwipsPerPixel = 15.0;
// A4 with 10 mm margins, in twips.
constexpr int kPaperWidth = 11906;
constexpr int kPaperHeight = 16838;
constexpr int kMargin = 567;
// The width a top-level table may fill: 11906 − 2 × 567 = 10772 twips.
constexpr int kTextWidth = kPaperWidth - 2 * kMargin;

// Rounds to the nearest twip, e.g. 4 px gives 60 and 0.7 px gives 11 (10.5 rounded away from
// zero).
int twips(double pixels) {
    return int(std::lround(pixels * kTwipsPerPixel));
}

// Holds what the parts of one document share: the colour table, each picture's PNG data, the read
// position and the last percentage told.
class RtfWriter {
  public:
    RtfWriter(const ReportDocument& report, const Progress& progress) : progress_(progress) {
        for (const auto& [url, image] : report.images())
            images_.insert(url.toString(), image);
    }

    // The paragraphs and tables outside every table; false when stopped.
    bool frameContents(QTextFrame* frame, QByteArray& out) {
        for (auto it = frame->begin(); !it.atEnd(); ++it) {
            if (QTextFrame* child = it.currentFrame()) {
                auto* table = qobject_cast<QTextTable*>(child);
                // Top-level tables get depth 1 and the full text width; other frames are entered
                // in place.
                if (!(table ? this->table(table, 1, kTextWidth, out) : frameContents(child, out)))
                    return false;
            } else if (it.currentBlock().isValid() && !placeHolder(frame->begin(), it)) {
                // A placeholder paragraph before a table is skipped; every other paragraph ends
                // with \par and is followed by a progress check.
                block(it.currentBlock(), 0, "\\par", out);
                if (!told())
                    return false;
            }
        }
        return true;
    }

    QByteArray document(const QByteArray& header, const QByteArray& footer, const QByteArray& body) const {
        // The colour table opens with an empty entry, so index 0 is the reader's automatic colour
        // and colour() counts from 1.
        QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1254\\deff0\\uc1\n"
                         "{\\fonttbl{\\f0\\fswiss\\fcharset162 DejaVu Sans;}}\n{\\colortbl;";
        for (const QColor& c : colours_)
            rtf += QStringLiteral("\\red%1\\green%2\\blue%3;").arg(c.red()).arg(c.green()).arg(c.blue()).toLatin1();
        rtf += "}\n";
        // Header and footer sit half a margin from the paper's edge: 567 / 2 = 283 twips, by
        // integer division.
        rtf += QStringLiteral("\\paperw%1\\paperh%2\\margl%3\\margr%3\\margt%3\\margb%3\\headery%4\\footery%4\n")
                   .arg(kPaperWidth)
                   .arg(kPaperHeight)
                   .arg(kMargin)
                   .arg(kMargin / 2)
                   .toLatin1();
        if (!header.isEmpty())
            rtf += "{\\header " + header + "}\n";
        if (!footer.isEmpty())
            rtf += "{\\footer " + footer + "}\n";
        rtf += body;
        rtf += "}\n";
        return rtf;
    }

    bool fields = false; // page tokens become page-number fields
    // The number shown in a NUMPAGES field until the reader updates it.
    int pages = 1;
    // Left null while the header and footer are written, so only the body tells progress.
    const QTextDocument* body = nullptr; // the document whose progress is told

  private:
    // The empty paragraph that the text keeps before a table that opens a frame or a cell: not a
    // line of the report.
    static bool placeHolder(QTextFrame::iterator first, QTextFrame::iterator it) {
        // Only a frame's or cell's first item can be one, only when its text is empty, and only
        // when a table comes right after it.
        if (it != first || !it.currentBlock().text().isEmpty())
            return false;
        ++it;
        return !it.atEnd() && qobject_cast<QTextTable*>(it.currentFrame());
    }

    // Tells the share of the body written, in hundredths; false when stopped.
    bool told() {
        // Without a callback or a body nothing is told and writing goes on.
        if (!progress_ || !body)
            return true;
        // Percent of the body's characters up to the paragraph last begun, e.g. position 2500 of
        // 10000 gives 25.
        const int done = int(qint64(position_) * 100 / qMax(1, body->characterCount()));
        // The callback runs only when the percentage changes; the first call always runs, as
        // lastTold_ starts at −1, and a start at 0 is told as 1.
        if (done == lastTold_)
            return true;
        lastTold_ = done;
        return progress_(qMax(1, done), 100);
    }

    // Colours equal in red, green and blue share one entry; a new one is appended, and its index
    // counts from 1 to match the table document() writes.
    int colour(const QColor& c) {
        const QColor rgb = c.toRgb();
        for (qsizetype i = 0; i < colours_.size(); ++i)
            if (colours_[i].rgb() == rgb.rgb())
                return int(i) + 1;
        colours_ << rgb;
        return int(colours_.size());
    }

    void block(const QTextBlock& block, int depth, const char* end, QByteArray& out) {
        position_ = block.position();
        const QTextBlockFormat f = block.blockFormat();
        // \pard\plain resets paragraph and character formatting, so nothing carries over from the
        // paragraph before.
        out += "\\pard\\plain";
        // Inside a table the paragraph is marked as a cell paragraph at nesting level depth.
        if (depth > 0)
            out += "\\intbl\\itap" + QByteArray::number(depth);
        const Qt::Alignment align = f.alignment();
        // Centre is checked before right and justify; left is RTF's default and writes nothing.
        if (align & Qt::AlignHCenter)
            out += "\\qc";
        else if (align & Qt::AlignRight)
            out += "\\qr";
        else if (align & Qt::AlignJustify)
            out += "\\qj";
        if (f.topMargin() > 0)
            out += "\\sb" + QByteArray::number(twips(f.topMargin()));
        if (f.bottomMargin() > 0)
            out += "\\sa" + QByteArray::number(twips(f.bottomMargin()));
        // The blank ends the last control word, so the text after it is not read as part of it.
        out += ' ';
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid())
                this->fragment(fragment, out);
        }
        // end is \par, or the cell mark for a cell's last paragraph.
        out += end;
        out += '\n';
    }

    void fragment(const QTextFragment& fragment, QByteArray& out) {
        const QTextCharFormat f = fragment.charFormat();
        // Each character of an image fragment is one image, so a fragment of length 2 writes the
        // picture twice.
        if (f.isImageFormat()) {
            for (int i = 0; i < fragment.length(); ++i)
                picture(f.toImageFormat(), out);
            return;
        }
        // Each fragment is its own group, so its bold, italic, underline and colour end with it.
        out += "{\\f0\\fs";
        // RTF sizes are in half-points: the default 10 pt gives \fs20, and anything under 1 pt is
        // raised to \fs2.
        const double size = f.hasProperty(QTextFormat::FontPointSize) ? f.fontPointSize() : 10.0;
        out += QByteArray::number(qMax(2, int(std::lround(size * 2))));
        if (f.fontWeight() >= QFont::DemiBold)
            out += "\\b";
        if (f.fontItalic())
            out += "\\i";
        if (f.fontUnderline())
            out += "\\ul";
        if (f.foreground().style() != Qt::NoBrush)
            out += "\\cf" + QByteArray::number(colour(f.foreground().color()));
        out += ' ';
        text(fragment.text(), out);
        out += '}';
    }

    void text(const QString& t, QByteArray& out) const {
        const QString page = QLatin1String(ReportDocument::kPageToken);
        const QString count = QLatin1String(ReportDocument::kPageCountToken);
        for (qsizetype i = 0; i < t.size(); ++i) {
            // Tokens are looked for only at a '@' and only while writing a header or footer; the
            // page-count token is tried before the page token, so if one starts the other the
            // longer one wins.
            if (fields && t.at(i) == QLatin1Char('@')) {
                if (QStringView(t).mid(i).startsWith(count)) {
                    // The field's shown result is the prepared page count until the reader updates
                    // fields.
                    out += "{\\field{\\*\\fldinst NUMPAGES}{\\fldrslt " + QByteArray::number(pages) + "}}";
                    // Skips the rest of the token; the loop's own step passes its last character.
                    i += count.size() - 1;
                    continue;
                }
                if (QStringView(t).mid(i).startsWith(page)) {
                    // The PAGE field shows 1 until the reader works out each page's number.
                    out += "{\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}";
                    i += page.size() - 1;
                    continue;
                }
            }
            const char16_t c = t.at(i).unicode();
            switch (c) {
            // Backslash and braces are RTF syntax, so they are escaped.
            case u'\\':
            case u'{':
            case u'}':
                out += '\\';
                out += char(c);
                break;
            case u'\t':
                out += "\\tab ";
                break;
            case 0x2028: // a line break inside the paragraph
            case u'\n':
                out += "\\line ";
                break;
            case 0x00A0:
                out += "\\~";
                break;
            // Object replacement characters carry no text; pictures come from the image format in
            // fragment().
            case 0xFFFC:
                break;
            default:
                // Printable ASCII goes as it is; other control characters below 0x20 are dropped.
                if (c >= 0x20 && c < 0x80) {
                    out += char(c);
                } else if (c >= 0x80) {
                    // Readers without Unicode take the Turkish code page's letter, or a question mark.
                    out += "\\u" + QByteArray::number(qint16(c));
                    const QStringView one = QStringView(t).sliced(i, 1);
                    if (fb::win1254::firstForeign(one).isEmpty())
                        out += "\\'" + fb::win1254::encode(one).toHex();
                    else
                        out += '?';
                }
            }
        }
    }

    void picture(const QTextImageFormat& f, QByteArray& out) {
        // An image the report does not hold writes nothing.
        const QImage image = images_.value(f.name());
        if (image.isNull())
            return;
        // The PNG of each image name is made once and reused for every further use of that
        // picture.
        QByteArray& png = pngs_[f.name()];
        if (png.isEmpty()) {
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
        }
        double w = f.width(), h = f.height();
        // With no size set, the natural pixel size is used; with one side set, the other keeps the
        // image's proportions, e.g. a 400×200 image set 100 wide is 50 high.
        if (w <= 0 && h <= 0) {
            w = image.width();
            h = image.height();
        } else if (h <= 0) {
            h = w * image.height() / qMax(1, image.width());
        } else if (w <= 0) {
            w = h * image.width() / qMax(1, image.height());
        }
        // picw and pich give the picture's own pixels, picwgoal and pichgoal its shown size in
        // twips.
        out += QStringLiteral("{\\pict\\pngblip\\picw%1\\pich%2\\picwgoal%3\\pichgoal%4\n")
                   .arg(image.width())
                   .arg(image.height())
                   .arg(twips(w))
                   .arg(twips(h))
                   .toLatin1();
        const QByteArray hex = png.toHex();
        for (qsizetype i = 0; i < hex.size(); i += 128)
            out += hex.mid(i, 128) + '\n';
        out += '}';
    }

    // Each column's width in twips, from the table's own width constraints within `width`.
    QList<double> columnWidths(const QTextTable* table, double width) const {
        const QTextTableFormat f = table->format();
        double tableWidth = width;
        // The table's width is a share of width, or its pixels in twips but no more than width, or
        // all of width when unset.
        if (f.width().type() == QTextLength::PercentageLength)
            tableWidth = width * f.width().rawValue() / 100.0;
        else if (f.width().type() == QTextLength::FixedLength)
            tableWidth = qMin(width, f.width().rawValue() * kTwipsPerPixel);
        const QList<QTextLength> constraints = f.columnWidthConstraints();
        QList<double> widths(table->columns(), 0.0);
        double fixed = 0;
        int open = 0;
        // Percentage columns take their share of the table's width and fixed ones their pixels in
        // twips; the rest are counted as open.
        for (int c = 0; c < table->columns(); ++c) {
            const QTextLength l = c < constraints.size() ? constraints[c] : QTextLength();
            if (l.type() == QTextLength::PercentageLength)
                widths[c] = tableWidth * l.rawValue() / 100.0;
            else if (l.type() == QTextLength::FixedLength)
                widths[c] = l.rawValue() * kTwipsPerPixel;
            else
                ++open;
            fixed += widths[c];
        }
        // Open columns split what is left equally; e.g. in 10772 twips with one 20 % column and
        // two open ones, the first gets 2154.4 and each open one 4308.8.
        const double rest = qMax(0.0, tableWidth - fixed);
        for (double& w : widths)
            if (w == 0)
                w = open ? rest / open : 0;
        double total = 0;
        for (double w : widths)
            total += w;
        // When the columns add up to more than width, all are scaled down alike to fit it.
        if (total > width && total > 0)
            for (double& w : widths)
                w *= width / total;
        return widths;
    }

    QByteArray rowProperties(const QTextTable* table, int row, const QList<double>& widths) {
        const QTextTableFormat f = table->format();
        // \trowd starts the row's definition; the cell padding becomes the half-gap between cells,
        // and the row starts at the left margin.
        QByteArray props = "\\trowd\\trgaph" + QByteArray::number(twips(f.cellPadding())) + "\\trleft0";
        // Rows within the format's header count are marked to repeat as header rows.
        if (row < f.headerRowCount())
            props += "\\trhdr";
        // Lines drawn by the table's own border, or by its background showing between the cells.
        QByteArray border;
        if (f.border() > 0 || (f.cellSpacing() > 0 && f.background().style() != Qt::NoBrush)) {
            // The line colour is the border brush's, else the table background's, else black; each
            // cell gets all four sides, 10 twips wide.
            const QColor c = f.border() > 0 && f.borderBrush().style() != Qt::NoBrush ? f.borderBrush().color()
                             : f.background().style() != Qt::NoBrush                  ? f.background().color()
                                                                                      : QColor(Qt::black);
            border = "\\brdrs\\brdrw10\\brdrcf" + QByteArray::number(colour(c));
        }
        double x = 0;
        for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCell cell = table->cellAt(row, c);
            if (cell.column() != c)
                continue; // inside a cell spanned from the left
            // \cellx gives each cell's right edge from the row's left, so widths add up along the
            // row and a spanned cell's columns count together.
            for (int s = 0; s < cell.columnSpan() && c + s < widths.size(); ++s)
                x += widths[c + s];
            // A place covered from above merges with the cell over it; a cell spanning rows starts
            // such a merge.
            if (cell.row() != row)
                props += "\\clvmrg";
            else if (cell.rowSpan() > 1)
                props += "\\clvmgf";
            if (!border.isEmpty())
                props += "\\clbrdrt" + border + "\\clbrdrl" + border + "\\clbrdrb" + border + "\\clbrdrr" + border;
            const QBrush shade = cell.format().background();
            if (shade.style() != Qt::NoBrush)
                props += "\\clcbpat" + QByteArray::number(colour(shade.color()));
            props += "\\cellx" + QByteArray::number(qMax(1, int(std::lround(x))));
        }
        return props;
    }

    bool table(QTextTable* table, int depth, double width, QByteArray& out) {
        const QList<double> widths = columnWidths(table, width);
        const QByteArray cellEnd = depth == 1 ? "\\cell" : "\\nestcell";
        for (int r = 0; r < table->rows(); ++r) {
            const QByteArray props = rowProperties(table, r, widths);
            // A top-level row's properties come before its cells; a nested row's are written after
            // them, in its nesttableprops group.
            if (depth == 1)
                out += props + '\n';
            for (int c = 0; c < table->columns(); ++c) {
                const QTextTableCell cell = table->cellAt(r, c);
                if (cell.column() != c)
                    continue;
                if (cell.row() != r) {
                    // Covered from above: an empty cell that the one above merges with.
                    out += "\\pard\\plain\\intbl\\itap" + QByteArray::number(depth) + ' ' + cellEnd + '\n';
                    continue;
                }
                // A cell spanning columns is as wide as those columns together; tables nested in
                // it lay out in that width.
                double cellWidth = 0;
                for (int s = 0; s < cell.columnSpan() && c + s < widths.size(); ++s)
                    cellWidth += widths[c + s];
                if (!cellContents(cell, depth, cellWidth, out))
                    return false;
            }
            if (depth == 1)
                out += "\\row\n";
            else
                out += "{\\*\\nesttableprops" + props + "\\nestrow}{\\nonesttables\\par}\n";
            // Progress is told after each top-level row, not after nested ones.
            if (depth == 1 && !told())
                return false;
        }
        return true;
    }

    bool cellContents(const QTextTableCell& cell, int depth, double width, QByteArray& out) {
        const QByteArray end = depth == 1 ? "\\cell" : "\\nestcell";
        for (auto it = cell.begin(); !it.atEnd(); ++it) {
            if (auto* inner = qobject_cast<QTextTable*>(it.currentFrame())) {
                if (!table(inner, depth + 1, width, out))
                    return false;
            } else if (it.currentBlock().isValid() && !placeHolder(cell.begin(), it)) {
                // Only a paragraph that is the cell's last item ends with the cell mark; earlier
                // ones end with \par.
                auto next = it;
                ++next;
                block(it.currentBlock(), depth, next.atEnd() ? end.constData() : "\\par", out);
            }
        }
        return true;
    }

    Progress progress_;
    QHash<QString, QImage> images_;
    QHash<QString, QByteArray> pngs_;
    QList<QColor> colours_;
    int position_ = 0;
    int lastTold_ = -1;
};

QByteArray frameRtf(RtfWriter& writer, const ReportDocument& report, const QString& html) {
    if (html.isEmpty())
        return {};
    const auto doc = report.textDocument(html);
    QByteArray out;
    // fields is on only while a header or footer is written, so the body keeps its tokens as text.
    // As body is still null, told() stops nothing and frameContents() cannot return false here.
    writer.fields = true;
    writer.frameContents(doc->rootFrame(), out);
    writer.fields = false;
    return out;
}

} // namespace

QByteArray rtfDocument(const ReportDocument& report, const Progress& progress) {
    const ReportDocument::LaidOutBody body = report.laidOutBody();
    RtfWriter writer(report, progress);
    // pages is set before the header and footer so their NUMPAGES fields show the count; body is
    // set only after them, so progress covers the body alone.
    writer.pages = body.pages;
    const QByteArray header = frameRtf(writer, report, report.headerHtml());
    const QByteArray footer = frameRtf(writer, report, report.footerHtml());
    writer.body = body.document;
    QByteArray text;
    // A stop during the body, or at the final 100 %, gives an empty result.
    if (!writer.frameContents(body.document->rootFrame(), text))
        return {};
    if (progress && !progress(100, 100))
        return {};
    // Built last, once header, footer and body have put all their colours in the table.
    return writer.document(header, footer, text);
}

bool writeRtf(const ReportDocument& report, const QString& path, const Progress& progress) {
    const QByteArray rtf = rtfDocument(report, progress);
    // An empty RTF means progress stopped the work; nothing is written.
    if (rtf.isEmpty())
        return false;
    QSaveFile file(path);
    // QSaveFile replaces the file only on commit, so a failed open or short write leaves any
    // earlier file as it was.
    return file.open(QIODevice::WriteOnly) && file.write(rtf) == rtf.size() && file.commit();
}

} // namespace report
