#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

// Handing addresses and documents to the desktop's default programs, in one place so that tests can
// see what would have been opened without starting anything.
namespace desktop {

// The address a typed link stands for: "ad@alan.com" opens a new mail (mailto:), an address with
// http:// or https:// is kept, a bare host gets http://. Other schemes ("file://", "smb://", ...)
// give an invalid URL: a text typed into a record should not start arbitrary programs.
QUrl linkUrl(const QString& text);

// Opens the URL with the desktop; false when the desktop refused it.
bool open(const QUrl& url);

// A new mail in the desktop's mail program, addressed to `to` (may be empty), with the file attached
// where the desktop's mail tool can attach it; where only a mailto: link is possible the body names
// the file, for the user to attach. False when nothing could be opened.
bool composeMail(const QString& to, const QString& subject, const QString& body, const QString& attachment);

// What the desktop calls a file's or a folder's type, in the user's language where it has a name
// for it ("PDF belgesi", "klasör").
QString typeDescription(const QString& path);

namespace testing {

// In test mode nothing is started; every URL is logged and taken as opened.
void setEnabled(bool on);
QList<QUrl> opened();
QStringList attached(); // files handed to new mails
void reset();           // clears the log and leaves test mode

} // namespace testing
} // namespace desktop
