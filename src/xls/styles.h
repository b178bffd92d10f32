#pragma once

#include <QList>
#include <QString>

namespace xls {

class RecordWriter;

// Fonts, number formats and cell formats (XF records) of a workbook. The first 15 XFs are the
// style XFs every workbook carries; cell XFs follow, one per distinct number format.
class Styles {
  public:
    static constexpr quint16 kGeneralXf = 15;
    static constexpr quint16 kCaptionXf = 16;

    Styles();
    // Cell XF showing numbers with the given format; General when empty.
    quint16 xfFor(const QString& numberFormat);
    // FONT, FORMAT, XF and STYLE records, in that order.
    void write(RecordWriter& w) const;

  private:
    QList<QString> formats_;       // custom formats, numbered from kFirstCustomFormat
    QList<quint16> cellXfFormats_; // format index of each cell XF after the caption XF
};

} // namespace xls
