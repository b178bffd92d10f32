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

// What the desktop calls a file's or a folder's type, in the user's language where it has a name
// for it ("PDF belgesi", "klasör").
QString typeDescription(const QString& path);

namespace testing {

// In test mode nothing is started; every URL is logged and taken as opened.
void setEnabled(bool on);
QList<QUrl> opened();
void reset();           // clears the log and leaves test mode

} // namespace testing
} // namespace desktop
