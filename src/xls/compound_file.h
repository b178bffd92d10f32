#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class QIODevice;

namespace xls {

// A piece of the stream: bytes held in memory, or a range of a device written earlier.
struct StreamPart {
    QByteArray bytes;
    QIODevice* device = nullptr;
    qint64 from = 0;
    qint64 size = 0;

    qint64 length() const { return device ? size : bytes.size(); }
};

// Writes a compound file (version 3, 512-byte sectors) holding a single stream named streamName whose
// bytes are the concatenation of parts. Streams under 4,096 bytes are zero-padded to that size so
// that readers never look for them in the mini stream, which is therefore never written.
bool writeCompoundFile(QIODevice& out, const QString& streamName, const QList<StreamPart>& parts,
                       QString* error = nullptr);
bool writeCompoundFile(QIODevice& out, const QString& streamName, const QList<QByteArray>& parts,
                       QString* error = nullptr);

} // namespace xls
