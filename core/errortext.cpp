#include "errortext.h"

#include "core/damageddatabase.h"
#include "core/fileerror.h"
#include "core/globals.h"
#include "core/texts.h"
#include "core/vberror.h"
#include "platform/db/database.h"
#include "platform/win/textdirection.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>

namespace mdlDB {

namespace {

// The engine's primary result codes that DbError::code() carries in its low byte.
enum EngineCode {
    kEngine_PERM = 3,
    kEngine_BUSY = 5,
    kEngine_LOCKED = 6,
    kEngine_READONLY = 8,
    kEngine_IOERR = 10,
    kEngine_CORRUPT = 11,
    kEngine_FULL = 13,
    kEngine_CANTOPEN = 14,
    kEngine_NOTADB = 26,
};

enum TextId {
    kMissing = 3950,
    kNotADatabase = 3951,
    kReadOnly = 3952,
    kLocked = 3953,
    kDiskFull = 3954,
    kTooLong = 3955,
    kDamaged = 3970,
    kPrintNotStarted = 3975,
    kPrintFolderMissing = 3976,
    kPrintFileNotWritten = 3977,
    kPrintNoRoom = 3984,
    kPrintNotWritten = 3986,
    kDiskIo = 4045,
    kUnreadable = 3995,
    kNotAFile = 4130,
    kNotADatabaseFile = 3998,
    kFileTooLarge = 4131,
    kPrintFolderShut = 4160,
    kPrintShutFolderLine = 4161,
    kPrintWritableFileInShutFolder = 4162,
    kPrintFileProtected = 4163,
    kProblemsLogged = 4203,
    kReportsDamaged = 4218,
    kProblemsFound = 4219,
    kProgramFile = 4290,
    kPrintProgramFile = 4291,
    kDatabaseReplaced = 4292,
    kDatabaseReplacedLine = 4672,
    kNumberOutOfRange = 4310,
    kNumberNotWhole = 4671,
    kPathTooLongToOpen = 4731,
};

// The data layer's words for a database file replaced or removed under the open connection; the file
// is named in them.
const QRegularExpression& replacedDatabase()
{
    static const QRegularExpression text(
        QStringLiteral("The database file '(.*)' was replaced or removed while it was open"));
    return text;
}

// The text of a cause with its subject: the field a text is too long for, or else the file (with the
// engine's longest path, for a path longer than that).
QString withSubject(int textId, const QString& subject)
{
    const QString text = mdlParashot::GetResString(textId);
    if (textId == kTooLong)
        return mdlGUI::FillSubject(text, subject, 1);
    const QString told = mdlGUI::FillPath(text, subject, 1);
    return textId == kPathTooLongToOpen ? mdlGUI::FillSubject(told, QString::number(db::longestFilePathBytes()), 2)
                                        : told;
}

// The UI text of a data-layer failure, or 0 when its cause is none of the common ones. subject
// receives the file or the field that the layer's own text names.
int causeOfDbError(const db::DbError& e, QString& subject)
{
    const QString text = e.description();
    static const QRegularExpression missingFile(QStringLiteral("^Could not find file '(.*)'\\.$"));
    if (const auto m = missingFile.match(text); m.hasMatch()) {
        subject = m.captured(1);
        return kMissing;
    }
    // Before the engine's own code: the engine tells only that it cannot open the file, which reads as
    // write protection.
    static const QRegularExpression tooLongToOpen(
        QStringLiteral("^The path of the database file is longer than the \\d+ bytes the engine opens: '(.*)'\\.$"));
    if (const auto m = tooLongToOpen.match(text); m.hasMatch()) {
        subject = m.captured(1);
        return kPathTooLongToOpen;
    }
    static const QRegularExpression notAFile(QStringLiteral("^Not a regular file: '(.*)'\\.$"));
    if (const auto m = notAFile.match(text); m.hasMatch()) {
        subject = m.captured(1);
        return kNotADatabaseFile;
    }
    if (const auto m = replacedDatabase().match(text); m.hasMatch()) {
        subject = m.captured(1);
        return kDatabaseReplaced;
    }
    static const QRegularExpression tooLong(QStringLiteral("^The field is too small .*\\((.+)\\)$"));
    if (const auto m = tooLong.match(text); m.hasMatch()) {
        subject = m.captured(1);
        return kTooLong;
    }
    if (text.startsWith(QLatin1String("Cannot update. Database or object is read-only")))
        return kReadOnly;
    switch (e.code() & 0xff) {
    case kEngine_READONLY:
    case kEngine_PERM:
        return kReadOnly;
    case kEngine_FULL:
        return kDiskFull;
    case kEngine_IOERR:
        return kDiskIo;
    case kEngine_BUSY:
    case kEngine_LOCKED:
        return kLocked;
    case kEngine_NOTADB:
        return kNotADatabase;
    case kEngine_CORRUPT:
        return kDamaged;
    case kEngine_CANTOPEN:
        return kReadOnly;
    default:
        return 0;
    }
}

// The engine's own texts for the common causes, for failures that reach a window without their
// result code.
int causeOfEngineText(const QString& text)
{
    static const struct
    {
        const char* text;
        int cause;
    } known[] = {
        { "readonly database", kReadOnly },
        { "read-only", kReadOnly },
        { "database or disk is full", kDiskFull },
        { "database is locked", kLocked },
        { "database table is locked", kLocked },
        { "file is not a database", kNotADatabase },
        { "database disk image is malformed", kDamaged },
        { "disk I/O error", kDiskIo },
    };
    for (const auto& k : known)
        if (text.contains(QLatin1String(k.text), Qt::CaseInsensitive))
            return k.cause;
    return 0;
}

int causeOfFileError(const FileError& e)
{
    switch (e.cause()) {
    case FileError::Cause::Missing:
        return kMissing;
    case FileError::Cause::ReadOnly:
        return kReadOnly;
    case FileError::Cause::DiskFull:
        return kDiskFull;
    case FileError::Cause::NotAFile:
        return kNotAFile;
    case FileError::Cause::TooLarge:
        return kFileTooLarge;
    case FileError::Cause::Unreadable:
        return kUnreadable;
    case FileError::Cause::ProgramFile:
        return kProgramFile;
    case FileError::Cause::Other:
        break;
    }
    return 0;
}

// The text of a file failure in the UI language, naming its file; "" when its cause has none (its
// own text then holds the system's words).
QString translatedFileError(const FileError& e)
{
    const int textId = causeOfFileError(e);
    if (!textId)
        return QString();
    QString text = withSubject(textId, e.path());
    if (e.cause() == FileError::Cause::TooLarge)
        text = mdlGUI::FillSubject(text, QString::number(e.largestSize() / (1024 * 1024)), 2);
    return text;
}

// A text of the language library, not the bare template that shows when none is loaded.
bool isTranslated(const QString& text) { return !text.trimmed().isEmpty() && !text.contains(QLatin1String("%%%")); }

} // namespace

QString fileReadNotice(const FileError& e)
{
    const QString translated = translatedFileError(e);
    return isTranslated(translated) ? translated : errorDescription(e);
}

namespace {

// The UI text of the cause of e, a failure of the data layer or another one that names a common
// cause in its text (0 for none), and the file or field it names.
int causeOf(const std::exception& e, const QString& file, QString& subject)
{
    subject = file;
    int textId = 0;
    if (const auto* dbError = dynamic_cast<const db::DbError*>(&e)) {
        QString named;
        textId = causeOfDbError(*dbError, named);
        if (!named.isEmpty())
            subject = named;
        if (subject.isEmpty() && textId != kTooLong)
            subject = g_sMainDbPath;
    } else if (const auto m = replacedDatabase().match(errorDescription(e)); m.hasMatch()) {
        // A failure of the data layer that reached the window inside another one.
        textId = kDatabaseReplaced;
        subject = m.captured(1);
    } else {
        textId = causeOfEngineText(errorDescription(e));
        if (subject.isEmpty())
            subject = g_sMainDbPath;
    }
    return textId;
}

// How many of a damaged file's problems the message shows; the log holds them all.
constexpr int kProblemsShown = 3;

// A damaged database: what to do about it, and the first problems with their count. The reports
// database holds only working tables, so that a new, empty one made by the database tool replaces
// it; the main database is restored from a backup.
QString damagedDatabaseText(const DamagedDatabase& e)
{
    QString text
        = mdlGUI::FillPath(mdlParashot::GetResString(e.reportsDatabase() ? kReportsDamaged : kDamaged), e.path(), 1);
    if (!isTranslated(text))
        return QString();
    if (e.reportsDatabase()) {
        const QString tool = QDir(g_sProgramFolder).filePath(QStringLiteral("TamrelMakeDb"));
        const QString folder = QFileInfo(e.path()).absolutePath();
        text += QStringLiteral("\r\n")
            + platform::win::leftToRightName(QDir::toNativeSeparators(tool) + u' ' + QDir::toNativeSeparators(folder));
    }
    const QStringList& problems = e.problems();
    if (problems.isEmpty())
        return text;
    const bool logged = !g_sLogFile.isEmpty();
    QString count = mdlGUI::FillSubject(
        mdlParashot::GetResString(logged ? kProblemsLogged : kProblemsFound), QString::number(problems.size()), 1);
    count = mdlGUI::FillSubject(count, QString::number(std::min<qsizetype>(problems.size(), kProblemsShown)), 2);
    if (logged)
        count = mdlGUI::FillPath(count, g_sLogFile, 3);
    text += QStringLiteral("\r\n\r\n") + count;
    for (const QString& problem : problems.mid(0, kProblemsShown))
        text += QStringLiteral("\r\n") + problem;
    return text;
}

} // namespace

QString userErrorText(const std::exception& e, const QString& file)
{
    if (const auto* damaged = dynamic_cast<const DamagedDatabase*>(&e))
        if (const QString told = damagedDatabaseText(*damaged); !told.isEmpty())
            return told;
    const QString own = errorDescription(e);
    // A number of our own reading: the user reads which one in the UI language, the log the rest.
    if (const auto* range = dynamic_cast<const NumberOutOfRange*>(&e)) {
        const QString told = mdlGUI::FillSubject(mdlParashot::GetResString(kNumberOutOfRange), range->value(), 1);
        return isTranslated(told) ? told : own;
    }
    if (const auto* notWhole = dynamic_cast<const NumberNotWhole*>(&e)) {
        const QString told = mdlGUI::FillSubject(mdlParashot::GetResString(kNumberNotWhole), notWhole->value(), 1);
        return isTranslated(told) ? told : own;
    }
    // A file failure is ours to tell: its cause in the UI language naming the file, without the
    // English text it carries for the log.
    if (const auto* fileError = dynamic_cast<const FileError*>(&e)) {
        const QString translated = translatedFileError(*fileError);
        return isTranslated(translated) ? translated : own;
    }
    QString subject;
    const int textId = causeOf(e, file, subject);
    const QString translated = textId ? withSubject(textId, subject) : QString();
    // Without the language library the engine's text is all there is to say.
    if (!isTranslated(translated))
        return own;
    // The data layer's own words for a cause the UI text tells whole (a path longer than the engine
    // opens, a path that names no regular file, a missing file) are no engine's text: the UI text
    // alone, once.
    if (textId == kPathTooLongToOpen || textId == kNotADatabaseFile
        || (textId == kMissing && dynamic_cast<const db::DbError*>(&e)))
        return translated;
    // The data layer's own words for a replaced file, before the engine's reason, are said in the UI
    // language as well; the engine's reason follows them as it is.
    QString detail = own;
    if (textId == kDatabaseReplaced) {
        static const QRegularExpression ownWords(
            QStringLiteral("The database file '(.*?)' was replaced or removed while it was open: "));
        if (const auto m = ownWords.match(detail); m.hasMatch()) {
            const QString line = mdlGUI::FillPath(mdlParashot::GetResString(kDatabaseReplacedLine), m.captured(1), 1);
            if (isTranslated(line))
                detail.replace(m.capturedStart(), m.capturedLength(), line + u' ');
        }
    }
    return translated + QStringLiteral("\r\n\r\n") + detail;
}

bool causeNamesFile(const std::exception& e)
{
    if (const auto* fileError = dynamic_cast<const FileError*>(&e))
        return isTranslated(translatedFileError(*fileError));
    QString subject;
    const int textId = causeOf(e, QString(), subject);
    return textId && textId != kTooLong && isTranslated(withSubject(textId, subject));
}

QString printFailureText(const QString& printerName, const QString& outputFile, int systemError,
    const QString& systemText, const platform::win::WriteRefusal& refusal)
{
    if (outputFile.isEmpty())
        return mdlGUI::FillSubject(mdlParashot::GetResString(kPrintNotStarted), printerName, 1);
    // A path on a line of its own, kept left to right, so that its folders read in their order.
    const auto pathLine = [](const QString& path) { return u'\n' + mdlGUI::IsolatedPath(path); };
    using By = platform::win::WriteRefusal::By;
    // One of the program's own files (or a link or another name of one) is never written.
    if (refusal.by == By::ProgramFile)
        return mdlParashot::GetResString(kPrintProgramFile) + pathLine(outputFile);
    const bool notAllowed = systemError == EACCES || systemError == EPERM;
    // A folder that lets no new file be made in it is named as the cause, and a file that could
    // itself be written is told so: it is replaced only by a whole new file made beside it.
    if (refusal.by == By::Folder && (notAllowed || systemError == EROFS) && !refusal.folder.isEmpty())
        return mdlParashot::GetResString(refusal.writableFileStood ? kPrintWritableFileInShutFolder : kPrintFolderShut)
            + pathLine(outputFile) + u'\n' + mdlParashot::GetResString(kPrintShutFolderLine) + pathLine(refusal.folder);
    if (refusal.by == By::File && notAllowed)
        return mdlParashot::GetResString(kPrintFileProtected) + pathLine(outputFile);
    int text = kPrintNotWritten;
    switch (systemError) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        text = kPrintNoRoom;
        break;
    case ENOENT:
    case ENOTDIR:
        text = kPrintFolderMissing;
        break;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
    case EBUSY:
        text = kPrintFileNotWritten;
        break;
    case 0:
        // A print that could not start: its folder tells why.
        text = QFileInfo(outputFile).dir().exists() ? kPrintFileNotWritten : kPrintFolderMissing;
        break;
    default:
        break;
    }
    // The file on a line of its own; a cause without a text of its own follows in the system's words.
    QString shown = mdlParashot::GetResString(text) + pathLine(outputFile);
    if (text == kPrintNotWritten)
        shown += u'\n' + (systemText.isEmpty() ? qt_error_string(systemError) : systemText);
    return shown;
}

} // namespace mdlDB
