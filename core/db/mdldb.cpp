#include "core/db/mdldb.h"

#include "core/db/databasefiles.h"

#include "core/damageddatabase.h"
#include "core/errortext.h"
#include "core/fileerror.h"

#include "calendar/vemora.h"
#include "core/db/columns/members.h"
#include "core/db/schema.h"
#include "core/globals.h"
#include "core/inifilewrapper.h"
#include "core/log.h"
#include "core/msgbox.h"
#include "core/texts.h"
#include "core/vbconv.h"
#include "core/vberror.h"
#include "platform/db/database.h"
#include "platform/db/filecheck.h"
#include "platform/db/jetdate.h"
#include "platform/win/ownfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

std::shared_ptr<db::Database> gdbMain;
std::shared_ptr<db::Database> gdbReports;

namespace mdlDB {

db::Database& mainDatabase()
{
    if (!gdbMain || !gdbMain->isOpen())
        throw db::DbError(QStringLiteral("The main database is not open."));
    return *gdbMain;
}

namespace {

QString dbFolderFile(const QString& name) { return QDir(g_sProgramFolder).filePath(QStringLiteral("db/") + name); }

// DateValue() in queries reads date texts by the program's own rules, as the filters write them.
void useProgramDateRules()
{
    db::setDateTextReader([](const QString& text) -> std::optional<QDateTime> {
        if (!vb::IsDate(text))
            return std::nullopt;
        return vb::CDate(text);
    });
}

} // namespace

QString DefaultMainDbPath() { return dbFolderFile(QStringLiteral("info1.tmr")); }

QString ReportsDbPath() { return dbFolderFile(QStringLiteral("info2.tmr")); }

qsizetype LongestDbPathBytes()
{
    return std::min<qsizetype>(db::longestFilePathBytes(), IniFileWrapper::kLongestValue);
}

bool DbPathTooLong(const QString& path)
{
    // A text of n bytes has at most n characters: within the limit in bytes it reads back whole.
    const qsizetype longest = LongestDbPathBytes();
    return path.toUtf8().size() > longest || db::filePathBytes(path) > longest;
}

namespace {
// A database the program must write to: refused up front when it or its folder (where the engine
// keeps its journal) cannot be written, rather than on the first save.
void requireWritable(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return; // the engine reports the missing file itself
    if (FileError::causeOfWrite(path) == FileError::Cause::ReadOnly)
        throw FileError(
            QStringLiteral("The database file or its folder is read-only: ") + path, path, FileError::Cause::ReadOnly);
}
} // namespace

namespace {

// The engine's primary result codes that DbError::code() carries in its low byte.
enum EngineCode { kEngineError = 1, kEngineBusy = 5, kEngineLocked = 6, kEngineCorrupt = 11, kEngineNotADb = 26 };

// The configured path is only the beginning of a longer one (UI text).
constexpr int kDbPathCut = 4695;
// A database path longer than the engine opens, naming the path and the limit in bytes (UI text).
constexpr int kDbPathTooLongToOpen = 4731;

int engineCode(const db::DbError& e) { return e.code() & 0xff; }

bool isBusy(const db::DbError& e) { return engineCode(e) == kEngineBusy || engineCode(e) == kEngineLocked; }

// A file must pass the engine's quick check before the program writes anything to it: a damaged
// file is refused, not run on. The check's problems (found), one a line, go to the log; the refusal
// keeps them for the message, which shows a few.
void requireSound(const QString& path, const QStringList& found, bool reportsDatabase)
{
    QStringList problems;
    for (const QString& text : found)
        for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts))
            if (!line.startsWith(QLatin1String("*** in database ")))
                problems << line.trimmed();
    if (problems.isEmpty())
        return;
    mdlPublic::WriteLog(
        QStringLiteral("The database file is damaged: %1 (%2 problems)\r\n").arg(path).arg(problems.size())
        + problems.join(QStringLiteral("\r\n")));
    throw DamagedDatabase(path, reportsDatabase, problems);
}

// A main database whose program tables are held by something else (a view, an index) is a foreign
// file, as a reports database whose working table is: refused before the program reads or writes
// through it. A program table that is missing is no reason.
void requireProgramTables(db::Database& database)
{
    for (const db::TableDef& t : MainDatabaseTables()) {
        const QString kind = database.objectKind(t.name);
        if (!kind.isEmpty() && kind != QLatin1String("table"))
            throw db::DbError(QStringLiteral("The file is no database of the program: ") + database.path()
                    + QStringLiteral(" (%1 is a %2, not a table)").arg(t.name, kind),
                kEngineNotADb);
    }
}

// The path as the messages show it.
QString shown(const QString& path) { return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()); }

} // namespace

DbFileState ProbeDatabaseFile(const QString& path, int busyWaitMs, QString* reason)
{
    if (path.trimmed().isEmpty() || !QFileInfo(path).isFile())
        return DbFileState::Missing;
    mdlPublic::WriteLog(QStringLiteral("try to open database: ") + path);
    try {
        auto trial = db::openWaiting(path, db::OpenMode::ReadWrite, busyWaitMs);
        trial->lookup(QStringLiteral("Select * FROM Members"));
        requireProgramTables(*trial);
        trial->close();
        return DbFileState::Usable;
    } catch (const db::DbError& e) {
        if (reason)
            *reason = e.description();
        if (isBusy(e))
            return DbFileState::Busy;
        switch (engineCode(e)) {
        case kEngineNotADb:
        case kEngineError: // a database without the Members table
            return DbFileState::Foreign;
        case kEngineCorrupt:
            return DbFileState::Damaged;
        default:
            return DbFileState::Unreadable;
        }
    } catch (const std::exception& e) {
        if (reason)
            *reason = QString::fromUtf8(e.what());
        return DbFileState::Unreadable;
    }
}

MainDbChoice ChooseMainDatabase(const QString& configured, DbFileState state)
{
    if (configured.trimmed().isEmpty())
        return MainDbChoice::Default;
    switch (state) {
    case DbFileState::Usable:
        return MainDbChoice::Configured;
    case DbFileState::Missing:
    case DbFileState::Foreign:
        return MainDbChoice::DefaultWithNotice;
    case DbFileState::Busy:
        return MainDbChoice::Wait;
    case DbFileState::Damaged:
    case DbFileState::Unreadable:
        break;
    }
    return MainDbChoice::Refuse;
}

OpenOutcome OpenDatabasesUnlessBusy(QString* failure, QString* notice, QString* busyFile, int busyWaitMs)
{
    QString current;
    try {
        useProgramDateRules();
        const QString defaultPath = DefaultMainDbPath();
        QString configured;
        g_oIniFile.bGetValue(QStringLiteral("General"), QStringLiteral("DbPath"), configured);
        QString candidate = configured;
        // A path longer than a read gives back is read only in part, which may name another file: it
        // is told and the local database opens.
        const bool cut = g_oIniFile.isValueCut(QStringLiteral("General"), QStringLiteral("DbPath"));
        // A path longer than the engine opens names a file that cannot be opened: it is told, naming the
        // limit, and the local database opens, as for a missing file.
        const bool tooLong = !cut && !configured.trimmed().isEmpty() && db::filePathTooLong(configured);
        const DbFileState state = cut || tooLong ? DbFileState::Missing
            : configured.trimmed().isEmpty()     ? DbFileState::Missing
                                                 : ProbeDatabaseFile(configured, busyWaitMs);
        switch (ChooseMainDatabase(configured, state)) {
        case MainDbChoice::Default:
            candidate = defaultPath;
            break;
        case MainDbChoice::DefaultWithNotice:
            if (notice) {
                // A path that names a folder, a pipe or a device is there, but is no file to open.
                const int why = cut                 ? kDbPathCut
                    : tooLong                       ? kDbPathTooLongToOpen
                    : state != DbFileState::Missing ? 3951
                    : QFileInfo::exists(configured) ? 3998
                                                    : 3950;
                QString reason = mdlGUI::FillPath(mdlParashot::GetResString(why), shown(configured), 1);
                if (cut)
                    reason = mdlGUI::FillSubject(reason, QString::number(IniFileWrapper::kLongestValue), 2);
                if (tooLong)
                    reason = mdlGUI::FillSubject(reason, QString::number(db::longestFilePathBytes()), 2);
                *notice = mdlParashot::GetResString(3147) + QStringLiteral("\r\n\r\n") + reason + QStringLiteral("\r\n")
                    + mdlGUI::FillPath(mdlParashot::GetResString(3971), shown(defaultPath), 1);
            }
            candidate = defaultPath;
            break;
        case MainDbChoice::Wait:
            if (busyFile)
                *busyFile = configured;
            if (failure)
                *failure = userErrorText(db::DbError(QStringLiteral("database is locked"), kEngineBusy), configured);
            return OpenOutcome::Busy;
        case MainDbChoice::Configured:
        case MainDbChoice::Refuse: // opening it tells its failure
            break;
        }
        mdlPublic::WriteLog(QStringLiteral("Open main database from location: ") + candidate);
        current = candidate;
        requireWritable(candidate);
        gdbMain = db::Database::open(candidate);
        try {
            // Reads the table's definition, not its rows.
            gdbMain->lookup(QStringLiteral("Select Count(*) FROM Members WHERE 1=2"));
        } catch (const db::DbError& e) {
            // An empty or foreign database file opens, but holds none of the program's tables.
            if (engineCode(e) == kEngineError)
                throw db::DbError(
                    QStringLiteral("The file is no database of the program: ") + candidate, kEngineNotADb);
            throw;
        }
        requireProgramTables(*gdbMain);
        // Nothing is written to a file before its check: the check comes later, once the first
        // screen is drawn.
        gdbMain->holdWrites(true);
        g_sMainDbPath = gdbMain->path();
        const QString reports = ReportsDbPath();
        mdlPublic::WriteLog(QStringLiteral("Open reports database: ") + reports);
        current = reports;
        requireWritable(reports);
        gdbReports = gdbMain->attach(reports, QStringLiteral("reports"));
        // The files open now are the program's own, whatever the settings named before.
        platform::win::addProgramDatabase(QFile::encodeName(g_sMainDbPath).toStdString());
        platform::win::addProgramDatabase(QFile::encodeName(reports).toStdString());
        return OpenOutcome::Opened;
    } catch (const std::exception& e) {
        mdlPublic::WriteLog(QStringLiteral("mdlDB::OpenDatabases failed: ") + QString::fromUtf8(e.what()));
        const auto* dbError = dynamic_cast<const db::DbError*>(&e);
        // A damaged file is left at once; a busy one, so that the next try starts afresh.
        if (dbError && (isBusy(*dbError) || engineCode(*dbError) == kEngineCorrupt)) {
            CloseMainDatabase();
            gdbMain.reset();
            gdbReports.reset();
        }
        if (dbError && isBusy(*dbError)) {
            if (busyFile)
                *busyFile = current;
            if (failure)
                *failure = userErrorText(e, current);
            return OpenOutcome::Busy;
        }
        if (failure)
            *failure = userErrorText(e, current);
        return OpenOutcome::Failed;
    }
}

namespace {

// Lets the opened files' writes go; the main database gets its missing indexes here when
// addIndexes is set (the check has made them on its own thread otherwise).
void allowWrites(bool addIndexes)
{
    db::Database& main = mainDatabase();
    main.holdWrites(false);
    if (addIndexes) {
        try {
            AddMissingMainIndexes(main);
        } catch (const db::DbError& e) {
            // Without the index the program reads and writes as before, only slower.
            mdlPublic::WriteLog(
                QStringLiteral("mdlDB::AllowWritesUnchecked: an index cannot be added: ") + e.description());
        }
    }
    if (!gdbReports)
        return;
    try {
        AddMissingReportColumns(*gdbReports);
    } catch (const db::DbError& e) {
        // A working table that can be neither made nor read (a view or another object holds its
        // name) makes the file a foreign one, as a main database without the program's tables.
        if (engineCode(e) == kEngineError)
            throw db::DbError(QStringLiteral("The file is no database of the program: ") + gdbReports->path()
                    + QStringLiteral(" (") + e.description() + u')',
                kEngineNotADb);
        throw;
    }
}

} // namespace

void AllowWritesUnchecked() { allowWrites(true); }

// What the reading of DatabaseFilesCheck found; written by its thread until ended is set.
struct DatabaseFilesCheck::Reading
{
    QString mainPath;
    QString reportsPath; // empty when the reports database is not open
    QStringList mainProblems;
    QStringList reportsProblems;
    std::exception_ptr failure; // what stopped the reading
    QString failedPath; // the file it was reading then
    QStringList log; // lines for the program's log, written when the check is concluded
    std::atomic<bool> stop { false };
    std::atomic<bool> ended { false };

    void read()
    {
        const auto stopped = [this] { return stop.load(); };
        try {
            failedPath = mainPath;
            mainProblems = db::quickCheckFileProblems(mainPath, stopped);
            if (!reportsPath.isEmpty()) {
                failedPath = reportsPath;
                reportsProblems = db::quickCheckFileProblems(reportsPath, stopped);
            }
        } catch (...) {
            failure = std::current_exception();
        }
        if (!failure && mainProblems.isEmpty() && reportsProblems.isEmpty() && !reportsPath.isEmpty())
            addMissingIndexes(stopped);
        ended = true;
    }

    // A sound main database made by an earlier program gets the indexes it lacks here, on a
    // connection of its own beside the window's, whose writes stay held meanwhile: an index over the
    // ledger's rows of a large file takes seconds. It is one transaction, so that a stop (its
    // progress handler interrupts the engine) or the program's end half-way leaves the file as it
    // was, without the index, which the next start makes.
    void addMissingIndexes(const std::function<bool()>& stopped)
    {
        try {
            const std::shared_ptr<db::Database> main = db::Database::open(mainPath);
            main->setProgressHandler(1000, stopped);
            AddMissingMainIndexes(*main, [this](const QString& line) { log << line; });
        } catch (const std::exception& e) {
            // Without the index the program reads and writes as before, only slower.
            log << QStringLiteral("mdlDB::DatabaseFilesCheck: an index cannot be added: ")
                    + QString::fromUtf8(e.what());
        }
    }
};

DatabaseFilesCheck::DatabaseFilesCheck()
    : m_reading(std::make_shared<Reading>())
{
    try {
        m_reading->mainPath = mainDatabase().path();
        if (gdbReports)
            m_reading->reportsPath = gdbReports->path();
    } catch (...) {
        m_reading->failure = std::current_exception();
        m_reading->failedPath = g_sMainDbPath;
        m_reading->ended = true;
        return;
    }
    m_thread = std::thread([reading = m_reading] { reading->read(); });
}

DatabaseFilesCheck::~DatabaseFilesCheck()
{
    m_reading->stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

bool DatabaseFilesCheck::readingEnded() const { return m_reading->ended; }

bool DatabaseFilesCheck::conclude(QString* failure)
{
    if (m_thread.joinable())
        m_thread.join();
    const Reading& reading = *m_reading;
    QString current = reading.mainPath;
    try {
        if (reading.failure) {
            current = reading.failedPath;
            std::rethrow_exception(reading.failure);
        }
        requireSound(reading.mainPath, reading.mainProblems, false);
        if (!gdbReports || reading.reportsPath.isEmpty())
            throw db::DbError(QStringLiteral("The reports database is not open."));
        current = reading.reportsPath;
        requireSound(reading.reportsPath, reading.reportsProblems, true);
        for (const QString& line : reading.log)
            mdlPublic::WriteLog(line);
        allowWrites(false);
        return true;
    } catch (const std::exception& e) {
        mdlPublic::WriteLog(
            QStringLiteral("mdlDB::CheckDatabasesBeforeWriting failed: ") + QString::fromUtf8(e.what()));
        // Left at once, so that nothing can write to either file.
        CloseMainDatabase();
        gdbMain.reset();
        gdbReports.reset();
        if (failure)
            *failure = userErrorText(e, current);
        return false;
    }
}

bool CheckDatabasesBeforeWriting(QString* failure) { return DatabaseFilesCheck().conclude(failure); }

bool OpenDatabases(QString* failure, QString* notice)
{
    return OpenDatabasesUnlessBusy(failure, notice, nullptr) == OpenOutcome::Opened
        && CheckDatabasesBeforeWriting(failure);
}

bool TryOpenDatabase(const QString& path) { return ProbeDatabaseFile(path) == DbFileState::Usable; }

void RunStartupDataFixes(db::Database& database)
{
    try {
        SetDefaultMembersLng2(database);
    } catch (const std::exception& e) {
        mdlPublic::WriteLog(QStringLiteral("mdlDB::RunStartupDataFixes: ") + QString::fromUtf8(e.what()));
    }
}

void SetDefaultMembersLng2(db::Database& database)
{
    database.Execute(QStringLiteral("Update Members Set [") + Members::AdarCustom + QStringLiteral("] = ")
        + QString::number(2) + QStringLiteral(" Where  [") + Members::AdarCustom + QStringLiteral("] is NULL"));
}

void CloseMainDatabase()
{
    mdlPublic::WriteLog(QStringLiteral("Disconnect the main database"));
    if (gdbMain)
        gdbMain->close();
}

// ---- readers --------------------------------------------------------------------------------

QString strClearNull(const QVariant& value, const QString& defaultValue)
{
    return vb::IsNull(value) ? defaultValue : vb::CStr(value);
}

qint32 lngClearNull(const QVariant& value, qint32 defaultValue)
{
    return vb::IsNull(value) ? defaultValue : vb::CLng(value);
}

bool holdsNoNumber(const QVariant& value)
{
    return value.typeId() == QMetaType::QByteArray || (value.typeId() == QMetaType::QString && !vb::IsNumeric(value));
}

std::optional<qint32> storedCode(const QVariant& value)
{
    if (vb::IsNull(value) || holdsNoNumber(value))
        return std::nullopt;
    // A number that is not whole (a real stored in a column of codes, or a text of one) names no entry,
    // as one beyond a whole number's range does: never the code it would round to.
    if (db::isNumberType(value) || value.typeId() == QMetaType::QString) {
        const double number = vb::CDbl(value);
        if (number != std::trunc(number) || !(number >= double(INT32_MIN) && number <= double(INT32_MAX)))
            return std::nullopt;
    }
    return lngClearNull(value);
}

qint32 codeClearNull(const QVariant& value, qint32 defaultValue)
{
    return vb::IsNull(value) ? defaultValue : storedCode(value).value_or(defaultValue);
}

qint16 intClearNull(const QVariant& value, qint16 defaultValue)
{
    return vb::IsNull(value) ? defaultValue : vb::CInt(value);
}

double dblClearNull(const QVariant& value, double defaultValue)
{
    return vb::IsNull(value) ? defaultValue : vb::CDbl(value);
}

double amountClearNull(const QVariant& value, double defaultValue)
{
    if (holdsNoNumber(value))
        return defaultValue;
    return dblClearNull(value, defaultValue);
}

bool boolClearNull(const QVariant& value, bool defaultValue)
{
    if (vb::IsNull(value) || !vb::IsNumeric(value))
        return defaultValue;
    return vb::CBool(value);
}

QDateTime dateClearNull(const QVariant& value, const QDateTime& defaultValue)
{
    if (vb::IsNull(value) || !vb::IsDate(value))
        return defaultValue;
    return vb::CDate(value);
}

std::optional<qint32> StoredNumbers::operator()(const QString& field)
{
    try {
        const QVariant value = m_row.value(field);
        if (vb::IsNull(value))
            return std::nullopt;
        // A real that is not whole names no entry: never the number it would round to.
        if (db::isNumberType(value) || (value.typeId() == QMetaType::QString && vb::IsNumeric(value))) {
            const double number = vb::CDbl(value);
            if (number != std::trunc(number))
                throw NumberNotWhole(storedValueText(value));
        }
        return lngClearNull(value);
    } catch (const std::exception&) {
        if (!m_failure)
            m_failure = std::current_exception();
        return std::nullopt;
    }
}

void StoredNumbers::outOfRange(qint64 value)
{
    if (!m_failure)
        m_failure = std::make_exception_ptr(NumberOutOfRange(QString::number(value)));
}

void StoredNumbers::throwFirstFailure() const
{
    if (m_failure)
        std::rethrow_exception(m_failure);
}

namespace {
// The date a stored value names: a date-time as the data layer reads a date column, or a serial day;
// none for a Null or anything else.
QDateTime storedDateOf(const QVariant& stored)
{
    if (vb::IsNull(stored))
        return QDateTime();
    if (stored.typeId() == QMetaType::QDateTime)
        return stored.toDateTime();
    if (stored.typeId() == QMetaType::QDate)
        return QDateTime(stored.toDate(), QTime(0, 0));
    if (stored.typeId() == QMetaType::QString)
        return QDateTime();
    bool ok = false;
    const double serial = stored.toDouble(&ok);
    // Beyond some three million years a serial names no day that a date holds.
    if (!ok || !std::isfinite(serial) || std::fabs(serial) > 1e9)
        return QDateTime();
    return db::fromSerial(serial);
}
} // namespace

ShownDate showStoredDate(
    const QVariant& stored, const QDate& first, const QDate& last, bool mayBeEmpty, const QDateTime& instead)
{
    ShownDate date;
    date.stored = stored;
    const QDateTime named = storedDateOf(stored);
    if (named.isValid() && named.date() >= first && named.date() <= last) {
        date.shown = named;
        return date;
    }
    if (!named.isValid() && vb::IsNull(stored) && mayBeEmpty)
        return date; // an empty box shows a Null as stored
    date.shown = mayBeEmpty ? QDateTime() : instead;
    date.kept = true;
    return date;
}

std::optional<QVariant> keptDateToStore(const ShownDate& date, const QDateTime& now)
{
    if (!date.kept || now.isValid() != date.shown.isValid() || (now.isValid() && now.date() != date.shown.date()))
        return std::nullopt;
    return date.stored;
}

QString storedValueText(const QVariant& stored)
{
    // An empty or blank text is named as none is: shown as stored, it would leave nothing to read.
    if (vb::IsNull(stored) || (stored.typeId() == QMetaType::QString && stored.toString().trimmed().isEmpty()))
        return mdlParashot::GetResString(4627);
    const QDateTime named = storedDateOf(stored);
    if (stored.typeId() == QMetaType::QDateTime && named.isValid())
        return db::shortDateText(named);
    // A whole number in its digits, any other in the shortest text that reads as it again: 2.6, not
    // 2.6000000000000001.
    if (stored.typeId() == QMetaType::Double) {
        const double number = stored.toDouble();
        if (std::fabs(number) < 1e17 && number == std::trunc(number))
            return QString::number(qint64(number));
        return QString::number(number, 'g', QLocale::FloatingPointShortest);
    }
    return stored.toString();
}

QString codeText(const QVariant& stored, const std::function<std::optional<QString>(qint32 code)>& captionOf)
{
    // Bytes (a blob) are no value that a column shows, whatever they hold.
    if (vb::IsNull(stored) || stored.typeId() == QMetaType::QByteArray
        || (stored.typeId() == QMetaType::QString && stored.toString().trimmed().isEmpty()))
        return QString();
    if (const std::optional<qint32> code = storedCode(stored))
        if (std::optional<QString> caption = captionOf(*code))
            return *caption;
    return storedValueText(stored);
}

QString keptFieldsNotice(const QList<KeptField>& fields)
{
    if (fields.isEmpty())
        return QString();
    // The opening line, a line for each field, and what the window does with them.
    QStringList lines { mdlParashot::GetResString(4625) };
    for (const KeptField& field : fields) {
        // A label's caption may end in its colon; the line puts its own.
        QString caption = field.caption.trimmed();
        if (caption.endsWith(u':'))
            caption.chop(1);
        lines << mdlGUI::FillSubject(
            mdlGUI::FillTemplate(mdlParashot::GetResString(4626), caption, 1), storedValueText(field.stored), 2);
    }
    lines << mdlParashot::GetResString(4628);
    return lines.join(QStringLiteral("\r\n"));
}

QVariant EmptyStringToNull(const QString& text) { return text.trimmed().isEmpty() ? QVariant() : QVariant(text); }

qint32 GetLongFromSql(db::Database& database, const QString& sql, db::Params params)
{
    const auto value = database.lookup(sql, params);
    return value ? lngClearNull(*value, 0) : 0;
}

double GetDoubleFromSql(db::Database& database, const QString& sql)
{
    const auto value = database.lookup(sql);
    return value ? dblClearNull(*value, 0) : 0;
}

// ---- members --------------------------------------------------------------------------------

std::vector<MemberComboItem> MembersComboItems(db::Database& database, bool bFamilyNameOnly, int gender, bool bAddEmpty,
    int familyHeadFilter, int excludeMemberID, int emptyTextID, const QString& extraWhere)
{
    QString sql
        = QStringLiteral("SELECT MemberID,FirstName,Family,MidName,ShevetID ") + QStringLiteral("FROM Members ");
    const bool extra = !extraWhere.trimmed().isEmpty();
    if (extra || gender >= 0 || familyHeadFilter >= 0) {
        sql += QStringLiteral(" WHERE MemberID<>") + QString::number(excludeMemberID);
        sql += gender == 0 ? QStringLiteral(" AND Gender=0 ") : QStringLiteral(" AND Gender=-1 ");
        if (familyHeadFilter >= 0)
            sql += familyHeadFilter == 0 ? QStringLiteral(" AND FemilyHead=0 ") : QStringLiteral(" AND FemilyHead=-1 ");
        if (extra)
            sql += QStringLiteral(" AND ") + extraWhere;
    }
    sql += QStringLiteral(" ORDER by family,FirstName ");
    db::Recordset rs = database.OpenSnapshot(sql);
    std::vector<MemberComboItem> items;
    items.reserve(rs.RecordCount() + 1);
    if (bAddEmpty)
        items.push_back({ mdlParashot::GetResString(emptyTextID), -1 });
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString text
            = bFamilyNameOnly ? strClearNull(rs.value(QStringLiteral("Family")), QString()) : GetGullName(rs, true);
        items.push_back({ text, lngClearNull(rs.value(QStringLiteral("MemberID")), -1) });
    }
    return items;
}

bool CanDeleteMember(db::Database& database, int memberID, QString* refusal)
{
    if (memberID < 0)
        return false;
    auto refuse = [refusal](const QString& text) {
        if (refusal)
            *refusal = text;
        return false;
    };
    const QString id = QString::number(memberID);
    {
        db::Recordset head = database.OpenSnapshot(QStringLiteral("SELECT * ") + QStringLiteral("FROM Members ")
            + QStringLiteral("WHERE FemilyHead=-1 and SpouseID=") + id);
        if (!head.Eof()) {
            return refuse(mdlParashot::GetResString(1991) + u' ' + strClearNull(head.value(QStringLiteral("Family")))
                + u' ' + strClearNull(head.value(QStringLiteral("FirstName"))));
        }
    }
    struct Check
    {
        const char* from;
        const char* where;
        int text;
    };
    const Check checks[] = {
        { "FROM Accountancy ", "WHERE memberID=", 1984 },
        { "FROM AliyotMgmt ", "WHERE memberID=", 1985 },
        { "FROM Yortzite ", "WHERE memberID=", 1986 },
        { "FROM Seat ", "WHERE memID=", 3255 },
    };
    for (const Check& c : checks) {
        const QString sql
            = QStringLiteral("SELECT * ") + QString::fromLatin1(c.from) + QString::fromLatin1(c.where) + id;
        if (database.lookup(sql))
            return refuse(mdlParashot::GetResString(c.text));
    }
    return true;
}

namespace {

QDate civilDateOf(const Vemora& cal) { return QDate(cal.CivilYear(), cal.CivilMonth(), cal.CivilDay()); }

} // namespace

QString ComposeHebrewAgeLimitClause(const QDateTime& date, const QString& fieldName, bool thirteen)
{
    Vemora cal(g_bInIsrael);
    const QDate d = date.date();
    cal.SetCivilDate(d.day(), d.month(), d.year());
    for (int i = 0; i < (thirteen ? 13 : 12); ++i)
        cal.DecreaseYear(1);
    const qint64 dayNumber = static_cast<qint64>(db::toSerial(civilDateOf(cal)));
    return QStringLiteral("((") + fieldName + QStringLiteral("<=") + QString::number(dayNumber)
        + QStringLiteral(") Or ISNULL(") + fieldName + QStringLiteral("))");
}

QDateTime GetDateHebrewYearsAgo(int years, int days, const QDate& today)
{
    Vemora cal(g_bInIsrael);
    cal.SetCivilDate(today.day(), today.month(), today.year());
    for (int i = 0; i < years; ++i)
        cal.DecreaseYear(1);
    return QDateTime(civilDateOf(cal).addDays(days), QTime(0, 0));
}

namespace {

// The name template with its marks %%%1, %%%2 and %%%3 replaced by the values, in one pass over
// the template. Replacing one mark after the other (FillTemplate) gives the same text unless a value
// holds a '%', which could then be read as the next mark: such names are filled in turn, as before.
QString fillNameTemplate(const QString& text, const QString (&values)[3])
{
    qsizetype length = text.size();
    for (const QString& value : values) {
        if (value.contains(u'%')) {
            QString filled = text;
            for (int n = 1; n <= 3; ++n)
                filled = mdlGUI::FillTemplate(filled, values[n - 1], n);
            return filled;
        }
        length += value.size();
    }
    QString filled;
    filled.reserve(length);
    const QChar* const begin = text.constData();
    const qsizetype size = text.size();
    qsizetype copied = 0;
    for (qsizetype i = 0; i + 3 < size; ++i) {
        const char16_t digit = begin[i + 3].unicode();
        if (begin[i] == u'%' && begin[i + 1] == u'%' && begin[i + 2] == u'%' && digit >= u'1' && digit <= u'3') {
            filled.append(begin + copied, i - copied);
            filled += values[digit - u'1'];
            i += 3;
            copied = i + 1;
        }
    }
    filled.append(begin + copied, size - copied);
    return filled;
}

QString nameFromValues(
    int templateId, const QVariant& family, const QVariant& firstName, const QVariant& midName, bool withFamily)
{
    try {
        const QString values[3]
            = { withFamily ? strClearNull(family) : QString(), strClearNull(firstName), strClearNull(midName) };
        return fillNameTemplate(mdlParashot::GetResString(templateId), values).trimmed();
    } catch (const std::exception& e) {
        throw withContext(QStringLiteral("mdlDB::GetGullName error "), e);
    }
}

QString nameFromTemplate(int templateId, const db::Recordset& row, bool withFamily)
{
    QVariant family, firstName, midName;
    try {
        if (withFamily)
            family = row.value(QStringLiteral("Family"));
        firstName = row.value(QStringLiteral("FirstName"));
        midName = row.value(QStringLiteral("MidName"));
    } catch (const std::exception& e) {
        throw withContext(QStringLiteral("mdlDB::GetGullName error "), e);
    }
    return nameFromValues(templateId, family, firstName, midName, withFamily);
}

} // namespace

QString GetGullName(const db::Recordset& row, bool withFamily) { return nameFromTemplate(2121, row, withFamily); }

QString GetGullName(const QVariant& family, const QVariant& firstName, const QVariant& midName, bool withFamily)
{
    return nameFromValues(2121, family, firstName, midName, withFamily);
}

QString GetGullNameForAddress(const db::Recordset& row, bool withFamily)
{
    return nameFromTemplate(3281, row, withFamily);
}

QString GetMemberAddress(db::Database& database, int memberID)
{
    // One text for every member: the prepared statement is reused, and reads only what the text shows.
    db::Recordset rs = database.OpenSnapshot(
        QStringLiteral("Select Family, FirstName, MidName, Address, City, Country, Zip From Members Where MemberID=?"),
        { memberID });
    if (rs.Eof())
        return QString();
    QString text = mdlParashot::GetResString(3210);
    text = mdlGUI::FillTemplate(text, mdlParashot::GetResString(2550), 1);
    text = mdlGUI::FillTemplate(text, GetGullNameForAddress(rs, true), 2);
    text = mdlGUI::FillTemplate(text, rs.text(3), 3);
    text = mdlGUI::FillTemplate(text, rs.text(4), 4);
    text = mdlGUI::FillTemplate(text, rs.text(5), 5);
    text = mdlGUI::FillTemplate(text, rs.text(6), 6);
    // Each line without the blanks that a missing part leaves at its end, and no empty lines after the
    // last line that has something: a right-aligned right-to-left line would be set off by its blanks.
    const QString separator = text.contains(QStringLiteral("\r\n")) ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QStringList lines = text.split(separator);
    for (QString& line : lines) {
        qsizetype end = line.size();
        while (end > 0 && line.at(end - 1).isSpace())
            --end;
        line.truncate(end);
    }
    while (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    return lines.join(separator);
}

} // namespace mdlDB
