/*
 * Reads and writes the settings of one INI file through the platform's profile functions, and
 * judges setting texts as whole numbers or Yes/No flags. Initialize must bind a path before keys
 * can be used. Each read or write then goes through isUsable, which checks the file on disk again,
 * so a file removed during the run is noticed at the next access. Trouble with the file goes
 * through fail into a single kept message, while a failed key write is logged and returned as
 * false.
 */
#include "inifilewrapper.h"

#include "fileerror.h"
#include "log.h"
#include "texts.h"
#include "vbconv.h"

#include <exception>

#include "msgbox.h"
#include "platform/win/profile.h"
#include "platform/win/regularfile.h"
#include "platform/win/wholefile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

IniFileWrapper g_oIniFile;

namespace {
// The profile reader's buffer holds 999 characters with its terminator: values are cut to 998.
constexpr int kReadBufferSize = IniFileWrapper::kLongestValue + 1;
} // namespace

std::optional<int> wholeNumberSetting(const QString& text)
{
    static const QRegularExpression whole(QStringLiteral("^([+-]?[0-9]+)(\\.0*)?$"));
    const QRegularExpressionMatch match = whole.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    // The pattern limits the form but not the size: "3000000000" matches and fails here, beyond an
    // int. From "1.00" only the captured "1" is converted.
    const int value = match.captured(1).toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

std::optional<bool> yesNoSetting(const QString& text)
{
    const QString value = text.trimmed();
    if (value.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (value.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0)
        return false;
    const std::optional<int> number = wholeNumberSetting(value);
    // -1 counts as Yes like 1, so "-1" and "1.0" give true, "0" gives false and "2" gives none.
    if (!number || *number < -1 || *number > 1)
        return std::nullopt;
    return *number != 0;
}

void IniFileWrapper::Clear()
{
    // m_failure is left alone on purpose of its readers: a message kept before Clear can still be
    // taken afterwards.
    m_sFilePath.clear();
    m_bInitialized = false;
    m_bSilent = true;
}

void IniFileWrapper::Initialize(const QString& a_sFilePath, bool a_bCreateNew, bool a_bSilent)
{
    Clear();
    m_bSilent = a_bSilent;
    if (a_bCreateNew && a_sFilePath.trimmed().isEmpty()) {
        // The message must be kept before Clear, which makes the object silent; after it, fail
        // would drop the text.
        fail("ERROR: New configuration file name " + a_sFilePath + " is not valid.");
        Clear();
        return;
    }
    if (!bIsFileExists(a_sFilePath)) {
        if (!a_bCreateNew) {
            Clear();
            return;
        }
        // An empty file, made whole through the one writer.
        platform::win::WholeFile file(
            platform::win::WholeFile::Making::Unnamed, platform::win::WholeFile::Owner::Program);
        if (!file.open(a_sFilePath) || !file.commit()) {
            fail("IniFileWrapper::Initialize() raised exception: ;" + qt_error_string(file.error()) + ";IniFileWrapper;"
                + QString::number(file.error()));
            Clear();
            return;
        }
    }
    // Path and flag are set only once the file is known to be there, so the early returns above
    // leave the object unbound.
    m_sFilePath = a_sFilePath;
    m_bInitialized = true;
}

bool IniFileWrapper::bIsFileExists(const QString& a_sFileName)
{
    using platform::win::OpenResult;
    switch (platform::win::checkRegularFile(a_sFileName, platform::win::FileKind::Settings)) {
    case OpenResult::Opened:
    // A refused file still counts as existing, so Initialize does not try to make a new one in its
    // place.
    case OpenResult::Refused:
        return true;
    case OpenResult::Missing:
        fail("ERROR: Ini file " + a_sFileName + " cannot be found.");
        return false;
    case OpenResult::NotAFile:
        // Something is there, but reading a pipe or a device could wait forever: it is not read.
        fail(mdlGUI::FillPath(mdlParashot::GetResString(4001), a_sFileName, 1),
            mdlGUI::MsgBoxRtlFlags(mdlGUI::vbCritical));
        return false;
    case OpenResult::TooLarge:
        // Far larger than any settings file: reading it would take the program's time and memory.
        fail(mdlGUI::FillSubject(mdlGUI::FillPath(mdlParashot::GetResString(4132), a_sFileName, 1),
                 QString::number(platform::win::largestSize(platform::win::FileKind::Settings) / (1024 * 1024)), 2),
            mdlGUI::MsgBoxRtlFlags(mdlGUI::vbCritical));
        return false;
    }
    return false;
}

void IniFileWrapper::fail(const QString& text, int style)
{
    // One missing file would fail again at each key, since isUsable checks it each time; keeping
    // the first message gives the user one notice instead of many.
    if (!m_bSilent && !m_failure)
        m_failure = Failure { text, style };
}

bool IniFileWrapper::isUsable()
{
    if (!bIsFileExists(m_sFilePath))
        return false;
    return m_bInitialized;
}

bool IniFileWrapper::bGetValue(const QString& a_sSectionName, const QString& a_sFieldName, QString& a_srReturnedString)
{
    return bGetValueEx(a_sSectionName, a_sFieldName, QString(), a_srReturnedString);
}

bool IniFileWrapper::bGetValueEx(const QString& a_sSectionName, const QString& a_sFieldName,
    const QVariant& a_sDefaultVal, QString& a_srReturnedString)
{
    // Cleared before the check, so an unusable file gives "" and false, not the default; the
    // default serves only a key missing from a readable file.
    a_srReturnedString.clear();
    if (!isUsable())
        return false;
    a_srReturnedString = platform::win::GetPrivateProfileString(
        a_sSectionName, a_sFieldName, vb::CStr(a_sDefaultVal), kReadBufferSize, m_sFilePath);
    return true;
}

bool IniFileWrapper::isValueCut(const QString& a_sSectionName, const QString& a_sFieldName)
{
    // False here means only that nothing was found to be cut; an unusable file gives false too.
    if (!isUsable())
        return false;
    return platform::win::GetPrivateProfileString(
               a_sSectionName, a_sFieldName, QString(), kReadBufferSize + 1, m_sFilePath)
               .size()
        > kLongestValue;
}

std::optional<QString> IniFileWrapper::judgedValue(const QString& a_sSectionName, const QString& a_sFieldName)
{
    // An unusable file gives an empty text, not none: none is kept for a value that is too long.
    if (!isUsable())
        return QString();
    // One character more than a read gives back tells a longer value.
    QString value = platform::win::GetPrivateProfileString(
        a_sSectionName, a_sFieldName, QString(), kReadBufferSize + 1, m_sFilePath);
    // The buffer of 1000 lets 999 characters through: a value of 998 passes, and one of 999 or
    // more is refused.
    if (value.size() > kLongestValue)
        return std::nullopt;
    return value;
}

bool IniFileWrapper::bSetValue(const QString& a_sSectionName, const QString& a_sFieldName, const QString& a_sNewValue)
{
    if (!isUsable())
        return false;
    if (!platform::win::WritePrivateProfileString(
            a_sSectionName, a_sFieldName, u'\'' + a_sNewValue + u'\'', m_sFilePath)) {
        mdlPublic::WriteLog(
            "IniFileWrapper::bSetValue() cannot write [" + a_sSectionName + "] " + a_sFieldName + " to " + m_sFilePath);
        return false;
    }
    return true;
}

void IniFileWrapper::storeValues(
    const QString& section, const QList<std::pair<QString, QString>>& values, const char* what)
{
    // Pairs written before the failing one stay in the file; nothing is rolled back.
    for (const auto& [key, value] : values) {
        if (!bSetValue(section, key, value))
            throw FileError::notWritten(
                QString::fromLatin1(what) + QStringLiteral(" cannot be written to "), m_sFilePath);
    }
}

bool IniFileWrapper::bGetValuesList(const QString& a_sSectionName, const QVariant& a_sCountFieldName,
    const QString& a_sBasicFieldName, QStringList& a_srValues)
{
    // Callers get this one empty entry at index 0 on the failing paths too, so the list is never
    // without it.
    a_srValues = QStringList { QString() };
    if (!isUsable())
        return false;
    // The section is read once, and each key is looked up the way bGetValue looks it up: names
    // without case or blanks at their ends, the first of a name counts, values cut to 998 characters.
    const QList<std::pair<QString, QString>> keys
        = platform::win::GetPrivateProfileSection(a_sSectionName, m_sFilePath);
    const auto sameName = [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; };
    const QString countName = vb::CStr(a_sCountFieldName).trimmed();
    QString countText;
    for (const auto& [name, value] : keys)
        if (sameName(name, countName)) {
            countText = value.left(kReadBufferSize - 1);
            break;
        }
    if (!vb::IsNumeric(countText))
        return false;
    // A section of n keys holds at most n items: a larger count (a damaged file) is cut to it
    // rather than make a list of millions of missing items.
    double count = vb::Round(vb::CDbl(countText), 0);
    // Written as a negated test so that a count that is not a number becomes 0 as well as a
    // negative one.
    if (!(count > 0))
        count = 0;
    // With Count=1000000, Item1 and Item2, the section has 3 keys, so the list gets 4 entries,
    // indexes 0 to 3. The minimum is taken as a double, before a huge count is converted to an
    // integer.
    a_srValues = QStringList(qsizetype(qMin(count, double(keys.size()))) + 1);
    // Item i is the key base + i, named as bGetValue would name it.
    qsizetype start = 0;
    // Only leading blanks are dropped: a trailing one stands inside the full name, as in "Item 1"
    // from the base "Item ".
    while (start < a_sBasicFieldName.size() && a_sBasicFieldName[start].isSpace())
        ++start;
    const QString base = a_sBasicFieldName.mid(start);
    QList<bool> found(a_srValues.size(), false);
    for (const auto& [name, value] : keys) {
        if (name.size() <= base.size() || !name.startsWith(base, Qt::CaseInsensitive))
            continue;
        const QString number = name.mid(base.size());
        bool ok = false;
        const int i = number.toInt(&ok);
        // The range test must come before found[i], which it keeps within bounds. Comparing the
        // text with the number refuses "Item01" and "Item+1", which are other keys than "Item1".
        if (!ok || i < 1 || i >= a_srValues.size() || found[i] || number != QString::number(i))
            continue;
        // Marked apart from the value, since a first item that is empty must still win over a
        // later duplicate.
        found[i] = true;
        a_srValues[i] = value.left(kReadBufferSize - 1);
    }
    return true;
}

bool IniFileWrapper::bSetValuesList(const QString& a_sSectionName, const QVariant& a_sCountFieldName,
    const QString& a_sBasicFieldName, const QStringList& a_saValues)
{
    if (!isUsable())
        return false;
    // The count goes first, so a later failure leaves the new count beside items not yet
    // rewritten. When a list shrinks from 3 to 2, the old third key stays in the file, and
    // bGetValuesList passes over it as beyond the count.
    if (!bSetValue(a_sSectionName, vb::CStr(a_sCountFieldName), QString::number(a_saValues.size())))
        return false;
    // Items are taken from index 0 but numbered from 1, so a list from bGetValuesList, with its
    // empty entry at 0, would come back shifted by one.
    for (qsizetype i = 0; i < a_saValues.size(); ++i)
        if (!bSetValue(a_sSectionName, a_sBasicFieldName + QString::number(i + 1), a_saValues[i]))
            return false;
    return true;
}

namespace mdlParashot {
QString GetIniValue(const QString& section, const QString& key, const QVariant& defaultValue)
{
    QString value;
    try {
        // The result can be ignored because a failed read leaves value empty.
        g_oIniFile.bGetValueEx(section, key, defaultValue, value);
    } catch (const std::exception&) {
        return QString(); // a default that has no text (Null) reads as ""
    }
    return value;
}
} // namespace mdlParashot
