#pragma once

#include <QList>
#include <QString>

#include <utility>

// Profile (INI) files with the semantics of the classic profile API: sections in square brackets,
// "key=value" lines, section and key names matched without regard to case, blanks around names and
// values ignored, one pair of enclosing quotes (single or double) dropped from a value on reading.
// Files are UTF-8; a line that cannot be read as a key line is skipped on reading and kept byte for
// byte on writing. Only a regular file is opened, without waiting: a pipe, a device or a folder in
// the file's place reads as a missing file, and a write to it fails.
namespace platform::win {

// The value of key in section, or defaultValue when the file, the section or the key is missing.
// At most bufferSize - 1 characters are returned.
QString GetPrivateProfileString(
    const QString& section, const QString& key, const QString& defaultValue, int bufferSize, const QString& filePath);

// Every key line of section in file order: the key's name and its value as GetPrivateProfileString
// reads it, uncut. A name that appears twice is listed twice; GetPrivateProfileString reads the first.
// Empty when the file or the section is missing.
QList<std::pair<QString, QString>> GetPrivateProfileSection(const QString& section, const QString& filePath);

// Writes "key=value" into section, creating the file, the section and the key as needed; the file is
// replaced whole (platform::win::WholeFile), where the system's links lead. Returns false when the file cannot be read
// or written, and refuses (false) a section, key or value that holds a line break, a section name with "]", a key with
// "=" and a key that starts with "[" or ";" (it would read back as a section line or a comment).
bool WritePrivateProfileString(
    const QString& section, const QString& key, const QString& value, const QString& filePath);

} // namespace platform::win
