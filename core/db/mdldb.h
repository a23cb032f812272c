#pragma once

#include "core/db/filter.h"
#include "core/db/ledgerrule.h"
#include "core/dictionary.h"
#include "core/globals.h"
#include "platform/db/database.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

extern std::shared_ptr<db::Database> gdbMain; // the main database, open for the whole run
extern std::shared_ptr<db::Database> gdbReports; // the reports database, attached to the same connection

namespace mdlDB {

inline const QString g_sReportTmpTable = QStringLiteral("___tmpKeyValueTable");
inline const QString g_sReportTmpTableKeyFld = QStringLiteral("Key");
inline const QString g_sReportTmpTableValue1Fld = QStringLiteral("Value1");
inline const QString g_sReportTmpTableValue2Fld = QStringLiteral("Value2");

// ---- connections ----------------------------------------------------------------------------

// The main database, as the windows and the start-up hand it to the logic below them. Throws
// DbError ("The main database is not open.") when it is not open.
db::Database& mainDatabase();

QString DefaultMainDbPath(); // <program folder>/db/info1.tmr
QString ReportsDbPath(); // <program folder>/db/info2.tmr

// The longest database path the settings take, in bytes of its UTF-8 form: the engine's limit
// (db::longestFilePathBytes), or the longest value the settings file gives back whole where that is
// smaller.
qsizetype LongestDbPathBytes();
// Whether a database path is longer than LongestDbPathBytes(): as it is typed and stored, as the
// engine receives it or where its links lead.
bool DbPathTooLong(const QString& path);

// Opens the main database and attaches the reports database as OpenDatabasesUnlessBusy
// (core/db/databasefiles.h) does, a file that stays locked by another program being a failure
// (UI text 3953), and checks both files at once (CheckDatabasesBeforeWriting): true when they are
// open, sound and may be written.
bool OpenDatabases(QString* failure = nullptr, QString* notice = nullptr);
// True when the path names an existing database with a readable Members table; never creates a file.
bool TryOpenDatabase(const QString& path);
void RunStartupDataFixes(db::Database& database); // errors ignored
void SetDefaultMembersLng2(db::Database& database);
void CloseMainDatabase(); // errors ignored

// ---- null-safe readers ----------------------------------------------------------------------

QString strClearNull(const QVariant& value, const QString& defaultValue = QString());
// A value that is neither Null nor convertible throws VbError 13 (type mismatch).
qint32 lngClearNull(const QVariant& value, qint32 defaultValue = 0);
qint16 intClearNull(const QVariant& value, qint16 defaultValue = 0);
// True for a stored value in a number column that holds no number: a text that reads as none
// (another program's, or an empty one), or bytes (a blob), whatever they hold.
bool holdsNoNumber(const QVariant& value);
// A stored code or key as a report reads it: lngClearNull's number, and the default also for a
// number beyond a whole number's range, for one that is not whole and for a value that holds no
// number (holdsNoNumber), which name no entry (a report shows the row, as for any code that names no
// entry, and never fails on it).
qint32 codeClearNull(const QVariant& value, qint32 defaultValue);
// The code or key a stored value names: none for Null, for a value that holds no number
// (holdsNoNumber), for a number that is not whole (2.6, which names no entry rather than the code it
// would round to) and for one beyond a whole number's range.
std::optional<qint32> storedCode(const QVariant& value);
double dblClearNull(const QVariant& value, double defaultValue = 0);
// A stored amount as a report sums it: dblClearNull's number, and the default also for a value that
// holds no number (holdsNoNumber), which adds nothing to a sum and never fails a report.
double amountClearNull(const QVariant& value, double defaultValue = 0);
// The default for Null and for values that are not numeric ("True" included).
bool boolClearNull(const QVariant& value, bool defaultValue = false);
// The default for Null and for values that are not dates.
QDateTime dateClearNull(const QVariant& value, const QDateTime& defaultValue);
// Null for a text that is blank after trimming, else the text unchanged.
QVariant EmptyStringToNull(const QString& text);

// A stored row's whole numbers read one field at a time, for a window that shows them: a field that
// cannot be read (a number beyond the range of a whole number) reads as none and its failure is
// kept, so that the window shows the other fields and tells the first failure once.
class StoredNumbers
{
public:
    explicit StoredNumbers(const db::Recordset& row)
        : m_row(row)
    {
    }
    // The field's number; none for Null and for a value that cannot be read.
    std::optional<qint32> operator()(const QString& field);
    // Keeps a stored number that the window cannot show (beyond its control's range) as a failure
    // to tell, unless one was met before.
    void outOfRange(qint64 value);
    // Throws the first failure met, if any.
    void throwFirstFailure() const;

private:
    const db::Recordset& m_row;
    std::exception_ptr m_failure;
};

// ---- stored values a window shows as others -------------------------------------------------

// A stored date as a date box shows it. The box shows the days from first to last, and none only
// when it may be empty (mayBeEmpty). A stored value that it cannot show so (a Null where the box
// always shows a day, a value that names no date, a day outside its range) is shown as instead (an
// invalid instead: empty) and kept: while the box still shows that, a save stores the value again as
// it was stored (valueToStore).
struct ShownDate
{
    QDateTime shown; // what the box shows; invalid: empty
    bool kept = false; // the box shows another value than the stored one
    QVariant stored; // the value as stored
};
ShownDate showStoredDate(
    const QVariant& stored, const QDate& first, const QDate& last, bool mayBeEmpty, const QDateTime& instead);
// What a save stores for a box that holds now: the stored value of a kept date while the box still
// shows the day it was given in its place; else none (the box's own value is stored). Only the day
// counts, as the boxes show it.
std::optional<QVariant> keptDateToStore(const ShownDate& date, const QDateTime& now);

// A field whose stored value a window shows as another and keeps as stored: its caption and its value
// as stored.
struct KeptField
{
    QString caption;
    QVariant stored;
};
// A stored value as a notice names it: a date in the program's form, a Null and an empty or blank
// text as "empty" in the UI language, anything else as it is stored.
QString storedValueText(const QVariant& stored);
// A stored code as a list, a receipt, a report or a spreadsheet shows it: nothing for a Null, a blank
// text or bytes, the caption of a code that names an entry (captionOf gives none for a code it does not know),
// and any other value as stored, in its own digits (99, -1, 2.6, never the code it would round to) or
// as its text.
QString codeText(const QVariant& stored, const std::function<std::optional<QString>(qint32 code)>& captionOf);
// The one notice in the UI language that names every kept field with its stored value, and says that
// the window shows another value in its place and that a save that does not change the field stores it
// as it was. Empty for no field.
QString keptFieldsNotice(const QList<KeptField>& fields);

// The first field of the query's first row; 0 without a row or for Null. Errors reach the caller.
qint32 GetLongFromSql(db::Database& database, const QString& sql, db::Params params = {});
double GetDoubleFromSql(db::Database& database, const QString& sql);

// ---- members --------------------------------------------------------------------------------

struct MemberComboItem
{
    QString text;
    int itemData;
};
// The items FillMembersCombo (ui/memberscombo.h) puts into a combo box. extraWhere is a condition
// written by the program itself, never text typed by the user. Errors reach the caller.
std::vector<MemberComboItem> MembersComboItems(db::Database& database, bool bFamilyNameOnly, int gender, bool bAddEmpty,
    int familyHeadFilter, int excludeMemberID, int emptyTextID, const QString& extraWhere);

// False when the member is still referenced, with in *refusal the text that says why (shown with
// UI text 11 as title); false without a reason for a negative id.
bool CanDeleteMember(db::Database& database, int memberID, QString* refusal = nullptr);

// "((F<=N) Or ISNULL(F))": F on or before the date stepped back 13 (or 12) Hebrew years.
QString ComposeHebrewAgeLimitClause(const QDateTime& date, const QString& fieldName, bool thirteen);
// Today stepped back the given Hebrew years, without its time, plus the given days.
QDateTime GetDateHebrewYearsAgo(int years, int days, const QDate& today = QDate::currentDate());

// The display name of the current Members row (UI text 2121). A row without the name fields
// throws VbError ("mdlDB::GetGullName error ...").
QString GetGullName(const db::Recordset& row, bool withFamily);
// The same name from the stored values of the row's Family, FirstName and MidName.
QString GetGullName(const QVariant& family, const QVariant& firstName, const QVariant& midName, bool withFamily);
// The name as an address block shows it (UI text 3281).
QString GetGullNameForAddress(const db::Recordset& row, bool withFamily);
// The name-and-address text (UI text 3210) of a member, its lines without blanks at their ends and
// without empty lines at its end; "" when there is no such member.
QString GetMemberAddress(db::Database& database, int memberID);

// ---- filters and sort orders ----------------------------------------------------------------

// The filters: core/db/filter.h.

// ---- money ----------------------------------------------------------------------------------

// Every sum reads the database it is given, which must be open ("The main database is not open."
// otherwise). Sums are doubles rounded to 2 decimals. Sub-type: 0 only rows without lng5, >0 that
// lng5, <0 any. Commitment kind: 0 any, 4 dues (HasReceipt True), other donation pledges (HasReceipt
// False). A failure throws VbError whose description begins with "<function>(): error happened: "
// (the member balance reads as GetTransactionSum); the window shows it with UI text 11 as title.
double GetTransactionSum(
    db::Database& database, int memberID, TransactionType transactionType, int subType, int commitmentKind);
double GetMemberBalance(db::Database& database, int memberID, int subType);
// GetMemberBalance(member, -1) of every member that has movements, by MemberID, from one grouped
// query (the same sums in the same order); a member missing from it has the balance 0. Throws
// DbError.
QHash<int, double> GetMemberBalances(db::Database& database);
// condition comes from the program's own code (a composed filter, its values bound), never typed text.
double GetTransactionSumByFilter(
    db::Database& database, const SqlCondition& condition, TransactionType transactionType);
// The ledger balance of the rows of the condition that have an amount: a LedgerBalance of them
// (core/db/ledgerrows.h).
double GetBalanceByFilter(db::Database& database, const SqlCondition& condition);
// Rows of the fund and type paid up to the end of the limit's day, or not paid. Errors reach the caller.
double GetBankTransactionSum(
    db::Database& database, int fund, TransactionType transactionType, const QDateTime& dateLimit);
double GetBankBalance(db::Database& database, int fund, const QDateTime& now = QDateTime::currentDateTime());

// The sources and payees that the ledger's rows without a member hold as typed (the types with a
// free-text source), each stored form once in the order read, those empty or of blanks only left
// out: the money editor offers them, the ledger filter chooses by them. Errors reach the caller.
QStringList GetLedgerSourceTexts(db::Database& database);

// The next receipt number: one above the largest numeric AutoReceiptID (1 when none). A failed
// look-up, or a next number beyond the 32-bit range, throws VbError ("GetFirstReceiptNumber(): error
// happened: ..."), so that no receipt is numbered.
qint32 GetFirstReceiptNumber(db::Database& database);
QString GetFormattedReceiptNumber(qint32 number); // nine digits with leading zeros

// True when TransactionDate, CheckExpirationDate or PayDate of the current (or pending) row lies
// in a locked year of lockedYears: a dictionary from a civil year as text to "1" (locked) or "0"
// (open), as the configuration object keeps it; null when the years are not loaded. When the test
// itself fails (no years, or a mark that is no flag) it throws VbError ("IsRecordInLockedYear():
// error happened: ..."), so that the write is refused. No record set: False.
bool IsRecordInLockedYear(const db::Recordset* row, const Dictionary* lockedYears);
bool IsAdoRecordInLockedYear(const db::Recordset* row, const Dictionary* lockedYears);

// ---- the scratch table ----------------------------------------------------------------------

// A failure throws VbError: "mdlDB::CreateTmpTables error <description> Ext. Error=<step>" from
// making the table, "mdlDB::TableExists error <description>" from the test.
void ClearTmpReportTables(db::Database& database);
std::optional<db::TableDef> CreateTmpTables();
void RecreateTable(const QString& tblName, db::Database* dbHandler, const db::TableDef& tblDef);
bool TableExists(const QString& tblName, db::Database* dbHandler); // false without a database

} // namespace mdlDB
