#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace mail {

struct Attachment {
    QString fileName;
    QByteArray mimeType;
    QByteArray data;
};

// One message: plain UTF-8 text with its attachments.
struct MailMessage {
    QStringList to;
    QString subject;
    QString body;
    QList<Attachment> attachments;
};

// Addresses typed into one box, separated by ";" or ",".
QStringList splitAddresses(const QString& text);
// The address alone out of "Ad <adres>" or "adres".
QString bareAddress(const QString& text);
// A header word in RFC 2047 form when it holds more than plain ASCII.
QByteArray encodedWords(const QString& text);

} // namespace mail
