#pragma once

#include <QString>

namespace settings {

// Base64 without padding over our own INI-safe alphabet, 8 bits per character (codes 0..255).
// A text with any character above 255 is encoded as its UTF-8 bytes instead.
QString EncodeRememberedPassword(const QString& text);
// Stops at the first character outside the alphabet; leftover bits are dropped.
QString DecodeRememberedPassword(const QString& encoded);

// The form kept in the settings file: the password encrypted under a per-user key, then encoded
// as above. Throws WriteError when the key cannot be created. An empty password stays empty.
QString rememberPassword(const QString& plain);
// The password back, or empty for anything that does not decrypt under this user's key.
QString recallPassword(const QString& stored);

// Folder of the key file; empty means the user's configuration folder + "/molvena".
void setRememberKeyFolder(const QString& folder);
QString rememberKeyPath();

} // namespace settings
