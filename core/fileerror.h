#pragma once

#include <QString>

#include <stdexcept>

class QFileDevice;

// A failure of the file system, with the file it concerns and its cause, so that the window that
// shows it can name both in the UI language (see mdlDB::userErrorText).
class FileError : public std::runtime_error
{
public:
    enum class Cause { Other, Missing, ReadOnly, DiskFull };

    FileError(const QString& description, const QString& path, Cause cause = Cause::Other);
    const QString& path() const { return m_path; }
    Cause cause() const { return m_cause; }

    // Why writing target (a file, or a file about to be made in its folder) failed: a missing source,
    // a target or folder that cannot be written, or a disk without room for bytesNeeded more bytes.
    static Cause causeOfWrite(const QString& target, qint64 bytesNeeded = 0, const QString& source = QString());

private:
    QString m_path;
    Cause m_cause;
};
