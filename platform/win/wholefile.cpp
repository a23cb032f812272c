/*
 * Passes calls on to WholeFd, converting names between QString and the file system's encoding.
 */
#include "wholefile.h"

#include <QFile>

namespace platform::win {

WholeFile::WholeFile(Making making, Owner owner)
    : m_file(making, owner)
{
}

bool WholeFile::open(const QString& path) { return m_file.open(QFile::encodeName(path).toStdString()); }

bool WholeFile::nameAs(const QString& name) { return m_file.nameAs(QFile::encodeName(name).toStdString()); }

const WriteRefusal& WholeFile::refusal() const
{
    const WriteRefusalFd& refusal = m_file.refusal();
    // The number is carried over as it is, so both By enums must give their values the same
    // numbers.
    m_refusal.by = WriteRefusal::By(int(refusal.by));
    m_refusal.folder = QFile::decodeName(QByteArray::fromStdString(refusal.folder));
    m_refusal.writableFileStood = refusal.writableFileStood;
    return m_refusal;
}

} // namespace platform::win
