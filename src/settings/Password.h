#pragma once
// The stored form of the proxy password: sealed with a random per-user key kept in a file only
// the user can read, so the settings file alone never gives the password away.
#include <QString>

// Empty gives empty; otherwise Base64 of nonce + sealed bytes. Empty as well when the password
// cannot be sealed (the failure is logged), so a caller never stores it readable.
QString EncodePassword(const QString& password);
// Empty gives empty. A value that opens with the key is the sealed password; any other value is
// the plain stored form, Base64 of the password's UTF-8 bytes.
QString DecodePassword(const QString& stored);

// The key file; by default tesmora/password.key in the user's configuration folder.
QString PasswordKeyFile();
// Points the key at another file (tests); an empty path restores the default.
void SetPasswordKeyFile(const QString& path);
