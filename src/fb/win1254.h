#pragma once
#include <QByteArray>
#include <QString>

// The Turkish Windows code page that every text column is stored in. Connections speak it too, so
// the server never has to convert a text (converting text blobs costs a copy of each blob at fetch).
namespace fb::win1254 {

constexpr unsigned kCharsetId = 55;

QString decode(const char* bytes, qsizetype size);
inline QString decode(const QByteArray& bytes) {
    return decode(bytes.constData(), bytes.size());
}
// Throws DbError for a character the code page cannot hold, as the server would (with the server's
// code for a failed transliteration).
QByteArray encode(QStringView text);
// The first character of `text` the code page cannot hold (a surrogate pair whole); empty when
// every character fits.
QString firstForeign(QStringView text);

constexpr qint64 kTransliterationFailed = 335544565;

} // namespace fb::win1254
