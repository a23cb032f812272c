/*
 * Defines the tables of the main and reports databases, and creates or completes database files
 * from those definitions. Short column lists pass through makeTable and addIndex into TableDef
 * values, which MainDatabaseTables and ReportsDatabaseTables return. The create functions build a
 * file from them under a temporary name and then move it into place, while the AddMissing
 * functions compare an existing file with the same definitions. There the main database gains only
 * missing indexes; the reports database gains missing tables and columns, and a table whose column
 * types differ is rebuilt.
 */
#include "core/db/schema.h"

#include "core/db/columns/accountancy.h"
#include "core/db/ledgerrows.h"

#include "core/fileerror.h"
#include "core/log.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace mdlDB {

namespace {

using db::FieldDef;
using db::FieldType;
using db::IndexDef;
using db::TableDef;

// Short names for the field types, so that a column in the lists below reads as { "Family", Text,
// 30 }.
constexpr FieldType Long = FieldType::Long;
constexpr FieldType Integer = FieldType::Integer;
constexpr FieldType Byte = FieldType::Byte;
constexpr FieldType YesNo = FieldType::YesNo;
constexpr FieldType Date = FieldType::Date;
constexpr FieldType Money = FieldType::Money;
constexpr FieldType Text = FieldType::Text;

// One column in the short form of the lists below. It has no autonumber flag, because an
// autonumber key is not listed but passed to makeTable by name.
struct Column
{
    QString name;
    // The size is given for Text columns; the other types leave it 0, and sameType does not
    // compare it for them.
    FieldType type;
    int size = 0;
};
struct Table
{
    const char* name;
    std::vector<Column> columns;
};

FieldDef autoNumber(const char* name) { return { QString::fromLatin1(name), Long, 0, true }; }

// Turns a short list into a TableDef. With a key, an autonumber Long of that name becomes the
// first field, ahead of the listed columns; without one the table has only what is listed, so a
// column such as SeatID in Seat is a plain Long whose value the writer supplies.
TableDef makeTable(const Table& t, const char* key = nullptr)
{
    TableDef def;
    def.name = QString::fromLatin1(t.name);
    if (key)
        def.fields.push_back(autoNumber(key));
    for (const Column& c : t.columns)
        def.fields.push_back({ c.name, c.type, c.size, false });
    return def;
}

// Adds an index over plain columns. An index over expressions, or over part of the rows, needs the
// further members of IndexDef and is pushed directly, as two of those of Accountancy are. The
// table's name begins each index name because SQLite keeps index names unique in the whole
// database, not per table.
void addIndex(TableDef& def, const char* name, QStringList fields)
{
    def.indexes.push_back({ QString::fromLatin1(name), std::move(fields), false });
}

// The numbered columns of Accountancy: text1..text15 and lng1..lng15.
std::vector<Column> numbered(const char* prefix, FieldType type, int size)
{
    // The prefix alone makes the names: "text" gives text1, text2 and so on up to text15, all of
    // one type and size.
    std::vector<Column> out;
    for (int i = 1; i <= 15; ++i)
        out.push_back({ QString::fromLatin1(prefix) + QString::number(i), type, size });
    return out;
}

} // namespace

// Builds the definitions anew at each call and returns them by value, so a caller may change its
// copy. A column added here reaches newly created files; AddMissingMainIndexes adds indexes only
// and does not alter the columns of a table that exists.
std::vector<TableDef> MainDatabaseTables()
{
    std::vector<TableDef> tables;

    // The names are the ones stored in the database, odd spellings such as FemilyHead and Marrid
    // included. Respelling one here would make new files differ from existing ones and would break
    // SQL that uses the stored name.
    TableDef members = makeTable(
        { "Members",
            { { "Family", Text, 30 }, { "FirstName", Text, 30 }, { "MidName", Text, 50 }, { "NickName", Text, 30 },
                { "ID", Text, 9 }, { "Gender", YesNo }, { "AmotaMember", YesNo }, { "ShevetID", Long },
                { "VIP", YesNo }, { "MinyanIndex", Long }, { "BirthdayDate", Date }, { "HebBirthdayDay", Long },
                { "HebBirthdaymonth", Long }, { "HebBirthdayYear", Long }, { "Parasha", Long },
                { "MembershipTypeID", Long }, { "KoreTora", YesNo }, { "KoreAftra", YesNo }, { "DevarTora", YesNo },
                { "Hazan", YesNo }, { "TelHome", Text, 30 }, { "TelWork", Text, 30 }, { "MobilePhone", Text, 30 },
                { "Fax", Text, 30 }, { "Email", Text, 40 }, { "Address", Text, 60 }, { "City", Text, 30 },
                { "Country", Text, 50 }, { "Zip", Text, 10 }, { "MarriageDate", Date }, { "HebMarriageDay", Long },
                { "HebMarriageMonth", Long }, { "HebMarriageYear", Long }, { "SpouseID", Long },
                { "FemilyHead", YesNo }, { "FatherID", Long }, { "lng1", Long }, { "lng2", Long },
                { "FatherName", Text, 50 }, { "MotherName", Text, 50 }, { "MotherID", Long }, { "Marrid", Long },
                { "Percent", Long }, { "PicturePath", Text, 255 }, { "BlessedList", Text, 255 },
                { "text60_1", Text, 255 }, { "text60_2", Text, 255 }, { "text60_3", Text, 255 } } },
        "MemberID");
    // Family comes first, so the index serves a search by Family alone as well as one by both
    // names, but gives no direct seek by FirstName alone.
    addIndex(members, "Members_Name", { "Family", "FirstName" });
    addIndex(members, "Members_FatherID", { "FatherID" });
    addIndex(members, "Members_SpouseID", { "SpouseID" });
    tables.push_back(members);

    // Gathered in a vector because the numbered columns are generated. The 23 listed here, 15
    // text, 15 lng and the 4 added last make 57, and the AccountancyID key brings the table to 58
    // fields.
    std::vector<Column> money = { { "MemberID", Long }, { "MemberName", Text, 50 }, { "TransactionID", Long },
        { "Amount", Money }, { "TransactionDate", Date }, { "Comment", Text, 50 }, { "Paid", YesNo },
        { "PayDate", Date }, { "PaymentTypeID", Long }, { "CheckNumber", Text, 50 }, { "CheckExpirationDate", Date },
        { "ManualReceiptID", Text, 50 }, { "AutoReceiptID", Text, 50 }, { "BankID", Long }, { "Proof", Text, 50 },
        { "HasReceipt", YesNo }, { "IsDeleted", YesNo }, { "coin", Byte }, { "gift", Byte }, { "bank", Integer },
        { "banking", Integer }, { "acc_type", Integer }, { "acc_num", Integer } };
    for (const Column& c : numbered("text", Text, 50))
        money.push_back(c);
    for (const Column& c : numbered("lng", Long, 0))
        money.push_back(c);
    money.push_back({ "HEBday", Long });
    money.push_back({ "HEBmonthe", Long });
    money.push_back({ "HEByear", Long });
    money.push_back({ "Date1", Date });
    TableDef accountancy = makeTable({ "Accountancy", money }, "AccountancyID");
    // Member balances and fund balances are read through covering indexes.
    addIndex(accountancy, "Accountancy_Member", { "MemberID", "TransactionID", "IsDeleted", "Amount" });
    // The order of the columns counts: the engine seeks by a leading run of them, so BankID stands
    // first and the rows of one fund lie together. Amount comes last, where its value can be taken
    // from the index without a visit to the table's row.
    addIndex(accountancy, "Accountancy_Fund", { "BankID", "TransactionID", "IsDeleted", "PayDate", "Amount" });
    // Finds an entry by the receipt number exactly as stored in the text column; the expression
    // index below orders receipt numbers by a computed value instead.
    addIndex(accountancy, "Accountancy_Receipt", { "AutoReceiptID" });
    addIndex(accountancy, "Accountancy_Date", { "TransactionDate" });
    // The next receipt number: the value keeps the column's collation, under which the index must
    // order it too, else the engine reads every number instead of the last one.
    accountancy.indexes.push_back({ QStringLiteral("Accountancy_ReceiptNumber"), {}, false,
        { Accountancy::ReceiptNumberValue + QStringLiteral(" COLLATE NOCASE") },
        Accountancy::ReceiptNumberDigitsOnly });
    // The free-text sources, each stored form once, are read one seek a form: the index holds the
    // source rows alone, by their stored bytes, each form's rows in the order of its first row.
    accountancy.indexes.push_back({ QStringLiteral("Accountancy_Source"), {}, false,
        { QStringLiteral("\"MemberName\" COLLATE BINARY"), QStringLiteral("\"TransactionID\""),
            QStringLiteral("\"IsDeleted\""), QStringLiteral("\"Amount\"") },
        mdlDB::freeTextSourceRowsSql() });
    // The definition is copied into the list here, so its indexes must all be added before this
    // line; a later change to accountancy would not reach the result.
    tables.push_back(accountancy);

    TableDef honours = makeTable(
        { "AliyotMgmt",
            { { "MemberID", Long }, { "MemberName", Text, 50 }, { "ParashaID", Long }, { "AliyaYear", Long },
                { "AliyaTypeID", Long }, { "Comment", Text, 100 }, { "AliyaDate", Date } } },
        "AliyotMgmtID");
    addIndex(honours, "AliyotMgmt_Member", { "MemberID" });
    // Serves a search for a whole year as well as one for a single ParashaID within a year,
    // because AliyaYear leads.
    addIndex(honours, "AliyotMgmt_Year", { "AliyaYear", "ParashaID" });
    tables.push_back(honours);

    TableDef memorials
        = makeTable({ "Yortzite",
                        { { "MemberID", Long }, { "RelationID", Integer }, { "YDate", Date }, { "HebDay", Integer },
                            { "HebMonth", Integer }, { "HebYear", Integer }, { "Comment", Text, 100 } } },
            "YortziteID");
    addIndex(memorials, "Yortzite_Member", { "MemberID" });
    tables.push_back(memorials);

    // No key is passed, so SeatID is an ordinary column: the engine neither numbers it nor,
    // through this definition, keeps two rows from holding the same SeatID.
    TableDef seats = makeTable({ "Seat",
        { { "SeatID", Long }, { "YearID", Long }, { "MinyanID", Long }, { "Hall_ID", Long }, { "MemID", Long },
            { "HolidayID", Long }, { "lng1", Long }, { "lng2", Long }, { "lng3", Long }, { "text1", Text, 50 },
            { "text2", Text, 50 } } });
    addIndex(seats, "Seat_Member", { "MemID" });
    addIndex(seats, "Seat_Year", { "YearID" });
    tables.push_back(seats);

    tables.push_back(makeTable({ "SynagogueInfo",
        { { "Logo", Text, 255 }, { "AmotaName", Text, 100 }, { "AmotaID", Text, 50 }, { "MalkarID", Text, 50 },
            { "Telephone", Text, 50 }, { "Fax", Text, 50 } } }));
    tables.push_back(makeTable({ "Banks", { { "BankName", Text, 50 }, { "BankAccount", Text, 50 } } }, "BankID"));
    // Unlike Banks and Shevet, whose keys are numbered by the engine, PaymentTypeID is listed as a
    // plain column and has to be given by whoever inserts the row.
    tables.push_back(makeTable({ "PaymentTypes", { { "PaymentTypeID", Long }, { "Description", Text, 50 } } }));
    tables.push_back(makeTable({ "TableR2", { { "lng1", Long }, { "text1", Text, 50 } } }));
    tables.push_back(makeTable({ "TableR3", { { "lng1", Long }, { "text1", Text, 50 } } }));
    tables.push_back(makeTable({ "TableR4", { { "lng1", Long }, { "lng2", Long }, { "text1", Text, 50 } } }));
    tables.push_back(makeTable({ "Shevet", { { "Name", Text, 100 } } }, "ShevetID"));
    return tables;
}

// The columns of a member row in the member list and member card reports.
const std::vector<Column>& memberReportColumns()
{
    // Many raw columns stand beside a text one, as the YesNo column Gender does beside
    // TransGender, so a report row can hold both the stored value and a text for it. The list is
    // built once, on the first call, and handed out by reference.
    static const std::vector<Column> columns = { { "MemberID", Long }, { "Family", Text, 30 },
        { "FirstName", Text, 30 }, { "MidName", Text, 50 }, { "NickName", Text, 30 }, { "Gender", YesNo },
        { "TransGender", Text, 50 }, { "TransAmotaMember", Text, 50 }, { "AmotaMember", YesNo }, { "ID", Text, 9 },
        { "TransShevetID", Text, 50 }, { "ShevetID", Long }, { "TransVIP", Text, 50 }, { "VIP", YesNo },
        { "TransMinyanIndex", Text, 50 }, { "MinyanIndex", Long }, { "TransBirthdayDate", Text, 50 },
        { "BirthdayDate", Date }, { "TransParasha", Text, 50 }, { "Parasha", Long },
        { "TransMembershipTypeID", Text, 50 }, { "MembershipTypeID", Long }, { "TransKoreTora", Text, 50 },
        { "KoreTora", YesNo }, { "TransKoreAftra", Text, 50 }, { "KoreAftra", YesNo }, { "TransDevarTora", Text, 50 },
        { "DevarTora", YesNo }, { "TransHazan", Text, 50 }, { "Hazan", YesNo }, { "TelHome", Text, 30 },
        { "TelWork", Text, 30 }, { "MobilePhone", Text, 30 }, { "Fax", Text, 30 }, { "Email", Text, 40 },
        { "Address", Text, 60 }, { "City", Text, 30 }, { "Country", Text, 50 }, { "Zip", Text, 10 },
        { "TransMarriageDate", Text, 50 }, { "MarriageDate", Date }, { "TransSpouseID", Text, 255 },
        { "SpouseID", Long }, { "FatherID", Long }, { "FatherName", Text, 50 }, { "MotherID", Long },
        { "MotherName", Text, 50 }, { "HebBirthdayDay", Long }, { "HebBirthdaymonth", Long },
        { "HebBirthdayYear", Long }, { "HebMarriageDay", Long }, { "HebMarriageMonth", Long },
        { "HebMarriageYear", Long }, { "Transmarrid", Text, 50 }, { "marrid", Long }, { "Percent", Long },
        { "TransFemilyHead", Text, 50 }, { "FemilyHead", YesNo }, { "BlessedList", Text, 255 },
        { "PicturePath", Text, 255 }, { "Balance", Money }, { "SpouseMobile", Text, 30 }, { "SpouseEmail", Text, 255 },
        { "text60_3", Text, 255 }, { "Transtext60_3", Text, 255 } };
    return columns;
}

// Takes the list by value, so the columns are added to a copy and the shared list of
// memberReportColumns stays as it is for MemberCardsReport.
std::vector<Column> withColumns(std::vector<Column> columns, std::initializer_list<Column> more)
{
    columns.insert(columns.end(), more);
    return columns;
}

// Returns the working tables that reports are filled into. None has an autonumber key: even
// AccountancyID and AliyotMgmtID are plain Long columns here, so a row can carry a number given by
// its writer.
std::vector<TableDef> ReportsDatabaseTables()
{
    // The short lists are built once and kept, while the TableDef values are made from them at
    // each call. The first column of a list is more than a matter of layout, since the loop below
    // puts an index on it.
    static const std::vector<Table> tables = {
        { "MembersReport", withColumns(memberReportColumns(), { { "SpouseFatherName", Text, 255 } }) },
        { "MemberCardsReport", memberReportColumns() },
        { "memberDetailsSheetWithDataReport",
            { { "MemberID", Long }, { "Family", Text, 30 }, { "FirstName", Text, 30 }, { "MidName", Text, 50 },
                { "NickName", Text, 30 }, { "TransGender", Text, 50 }, { "TransAmotaMember", Text, 50 },
                { "ID", Text, 9 }, { "TransShevetID", Text, 50 }, { "TransVIP", Text, 50 },
                { "TransMinyanIndex", Text, 50 }, { "MinyanIndex", Long }, { "TransBirthdayDate", Text, 50 },
                { "BirthdayDate", Date }, { "TransParasha", Text, 50 }, { "Parasha", Long },
                { "TransMembershipTypeID", Text, 50 }, { "MembershipTypeID", Long }, { "TransKoreTora", Text, 50 },
                { "TransKoreAftra", Text, 50 }, { "TransDevarTora", Text, 50 }, { "TransHazan", Text, 50 },
                { "TelHome", Text, 30 }, { "TelWork", Text, 30 }, { "MobilePhone", Text, 30 }, { "Fax", Text, 30 },
                { "Email", Text, 40 }, { "Address", Text, 60 }, { "City", Text, 30 }, { "Country", Text, 50 },
                { "Zip", Text, 10 }, { "TransMarriageDate", Text, 50 }, { "MarriageDate", Date },
                { "FatherName", Text, 50 }, { "MotherName", Text, 50 }, { "Transmarrid", Text, 50 }, { "marrid", Long },
                { "TransFemilyHead", Text, 50 }, { "FemilyHead", YesNo }, { "FatherID", Long },
                { "SpFirstName", Text, 30 }, { "SpMidName", Text, 50 }, { "SpNickName", Text, 30 }, { "SpID", Text, 9 },
                { "TransSpBirthdayDate", Text, 50 }, { "SpBirthdayDate", Date }, { "TransSpParasha", Text, 50 },
                { "SpMobilePhone", Text, 30 }, { "SpEmail", Text, 40 }, { "SpTelWork", Text, 30 },
                { "SpFatherName", Text, 50 }, { "SpMotherName", Text, 50 }, { "YorzeitStuff1", Text, 255 },
                { "YorzeitStuff2", Text, 255 }, { "YorzeitStuff3", Text, 255 }, { "YorzeitStuff4", Text, 255 },
                { "YorzeitStuff5", Text, 255 }, { "YorzeitStuff6", Text, 255 }, { "GroupingStuff1", Text, 255 },
                { "GroupingStuff2", Text, 255 }, { "GroupingStuff3", Text, 255 }, { "GroupingStuff4", Text, 255 },
                { "GroupingStuff5", Text, 255 }, { "GroupingStuff6", Text, 255 }, { "GroupingStuff7", Text, 255 },
                { "GroupingStuff8", Text, 255 }, { "GroupingStuff9", Text, 255 }, { "GroupingStuff10", Text, 255 },
                { "GroupingStuff11", Text, 255 }, { "GroupingStuff12", Text, 255 }, { "GroupingStuff13", Text, 255 },
                { "text60_3", Text, 255 } } },
        { "StickersReport",
            { { "MemberID", Long }, { "Family", Text, 30 }, { "FirstName", Text, 30 }, { "MidName", Text, 50 },
                { "NickName", Text, 30 }, { "Gender", YesNo }, { "AmotaMember", YesNo }, { "ID", Text, 9 },
                { "ShevetID", Long }, { "VIP", YesNo }, { "MinyanIndex", Long }, { "BirthdayDate", Date },
                { "Parasha", Long }, { "MembershipTypeID", Long }, { "KoreTora", YesNo }, { "KoreAftra", YesNo },
                { "DevarTora", YesNo }, { "Hazan", YesNo }, { "TelHome", Text, 30 }, { "TelWork", Text, 30 },
                { "MobilePhone", Text, 30 }, { "Fax", Text, 30 }, { "Email", Text, 40 }, { "Address", Text, 60 },
                { "City", Text, 30 }, { "Country", Text, 50 }, { "Zip", Text, 10 }, { "MarriageDate", Date },
                { "SpouseID", Long }, { "FatherID", Long }, { "FatherName", Text, 50 }, { "MotherID", Long },
                { "MotherName", Text, 50 }, { "HebBirthdayDay", Long }, { "HebBirthdaymonth", Long },
                { "HebBirthdayYear", Long }, { "HebMarriageDay", Long }, { "HebMarriageMonth", Long },
                { "HebMarriageYear", Long }, { "marrid", Long }, { "Percent", Long }, { "FemilyHead", YesNo },
                { "BlessedList", Text, 255 }, { "PicturePath", Text, 255 }, { "Balance", Money },
                { "SpouseMobile", Text, 30 }, { "TransSpouseID", Text, 255 }, { "SpouseEmail", Text, 255 },
                { "text60_3", Text, 255 }, { "Transtext60_3", Text, 255 } } },
        { "AccountancyReport",
            { { "AccountancyID", Long }, { "MemberID", Long }, { "MemberName", Text, 50 },
                { "TransTransactionID", Text, 50 }, { "TransactionID", Long }, { "TransactionDate", Date },
                { "Amount", Money }, { "Comment", Text, 50 }, { "Paid", YesNo }, { "PayDate", Date },
                { "TransPaymentTypeID", Text, 50 }, { "PaymentTypeID", Long }, { "CheckNumber", Text, 50 },
                { "CheckExpirationDate", Date }, { "ManualReceiptID", Text, 50 }, { "AutoReceiptID", Text, 50 },
                { "TransBankID", Text, 255 }, { "BankID", Long }, { "Proof", Text, 50 }, { "HasReceipt", YesNo },
                { "IsDeleted", YesNo }, { "SignedAmount", Money }, { "DebtsAmount", Money }, { "MovementDate", Date },
                { "lng6", Long } } },
        { "PersonalAccountancyReport",
            { { "AccountancyID", Long }, { "MemberID", Long }, { "MemberName", Text, 50 },
                { "TransTransactionID", Text, 50 }, { "TransactionID", Long }, { "TransactionDate", Date },
                { "Amount", Money }, { "Comment", Text, 50 }, { "Paid", YesNo }, { "PayDate", Date },
                { "TransPaymentTypeID", Text, 50 }, { "PaymentTypeID", Long }, { "CheckNumber", Text, 50 },
                { "CheckExpirationDate", Date }, { "ManualReceiptID", Text, 50 }, { "AutoReceiptID", Text, 50 },
                { "TransBankID", Text, 255 }, { "BankID", Long }, { "Proof", Text, 50 }, { "HasReceipt", YesNo },
                { "IsDeleted", YesNo }, { "SignedAmount", Money }, { "DebtsAmount", Money }, { "MovementDate", Date },
                { "HowDonatPaid", Money }, { "RowBalance", Money }, { "MemberSubTitle", Text, 255 }, { "lng6", Long },
                { "MemberBalance", Money } } },
        { "AccountingSummaryReport",
            { { "ID", Long }, { "MemberID", Long }, { "TransMemberID", Text, 255 }, { "DonatDebit", Money },
                { "DonatPaid", Money }, { "DebitTax", Money }, { "TaxPaid", Money }, { "HowPaid", Money },
                { "HowSuspend", Money }, { "HowInvested", Money }, { "HowOutcome", Money }, { "HowIncome", Money },
                { "HowRestBefore", Money }, { "SignedBalance", Money }, { "ShowThisRow", YesNo },
                { "DisplayPriority", Long }, { "TransTransactionID", Text, 50 }, { "TransactionID", Long },
                { "HowDonatPaid", Money }, { "Balance", Money }, { "lng6", Long } } },
        { "AliaPretendersReport",
            { { "RecordID", Long }, { "PriorityID", Long }, { "MemberID", Long }, { "TransShevetID", Text, 50 },
                { "ShevetID", Long }, { "Family", Text, 50 }, { "FirstName", Text, 50 }, { "MidName", Text, 50 },
                { "NickName", Text, 50 }, { "FatherName", Text, 50 }, { "MotherName", Text, 50 },
                { "SpouseName", Text, 50 }, { "SpouseFatherName", Text, 50 }, { "Cause", Text, 255 },
                { "AliotTillNow", Long }, { "FutureAliotRest", Long }, { "FutureAliot", Long }, { "VIP", YesNo },
                { "TransVIP", Text, 50 }, { "ParashaID", Long }, { "AliyaYear", Long }, { "TransParashaID", Text, 50 },
                { "ParashaDate", Date }, { "FullName", Text, 150 }, { "EventType", Long },
                { "HowBeforeShabatotAlia", Long }, { "TransKoreTora", Text, 50 }, { "KoreTora", YesNo },
                { "TransKoreAftra", Text, 50 }, { "KoreAftra", YesNo }, { "TransHazan", Text, 50 }, { "Hazan", YesNo },
                { "TransFemilyHead", Text, 50 }, { "FemilyHead", YesNo }, { "FutureTillShabat", Long },
                { "IsShabatYorzeit", Long }, { "SpouseMidName", Text, 50 }, { "EventDate", Date },
                { "TransEventDate", Text, 50 }, { "TransEventWeekDay", Text, 50 } } },
        { "AliyotMgmtReport",
            { { "AliyotMgmtID", Long }, { "MemberID", Long }, { "MemberName", Text, 50 },
                { "TransParashaID", Text, 50 }, { "ParashaID", Long }, { "TransAliyaYear", Text, 50 },
                { "AliyaYear", Long }, { "TransAliyaTypeID", Text, 50 }, { "AliyaTypeID", Long },
                { "Comment", Text, 100 }, { "AliyaDate", Date }, { "MembershipTypeID", Long },
                { "TransMembershipTypeID", Text, 255 }, { "TransAliyaDate", Text, 255 } } },
        { "PersonalEventsReport",
            { { "RecordID", Long }, { "MemberID", Long }, { "FullName", Text, 255 }, { "TransEventDate", Text, 50 },
                { "EventDate", Date }, { "EventDescription", Text, 50 }, { "EventType", Long },
                { "TransEventWeekDay", Text, 50 }, { "TransBlessingString", Text, 50 }, { "ParashaID", Long },
                { "TransParashaID", Text, 50 }, { "ParashaDate", Date }, { "AliyaYear", Long },
                { "TransFemilyHead", Text, 50 }, { "FemilyHead", YesNo }, { "Comment", Text, 255 },
                { "ShevetID", Long }, { "TransShevetID", Text, 50 }, { "NickName", Text, 30 } } },
        { "ParashiotReport",
            { { "RecordID", Long }, { "AliyaYear", Long }, { "ParashaID", Long }, { "ParashaDate", Date },
                { "TransParashaDate", Text, 50 }, { "Comment", Text, 255 }, { "TransParashaID", Text, 50 },
                { "HebYear", Long } } },
        { "MoadimReport",
            { { "RecordID", Long }, { "AliyaYear", Long }, { "MoedID", Long }, { "MoedDate", Date },
                { "TransMoedDate", Text, 50 }, { "Comment", Text, 255 }, { "TransMoedID", Text, 50 },
                { "TransEventWeekDay", Text, 50 }, { "HebYear", Long } } },
        { "SeatReport",
            { { "SeatID", Long }, { "YearID", Long }, { "TransYearID", Text, 50 }, { "MinyanID", Long },
                { "TransMinyanID", Text, 150 }, { "Hall_ID", Long }, { "TransHall_ID", Text, 50 }, { "MemID", Long },
                { "MemberName", Text, 255 }, { "HolidayID", Long }, { "TransHolidayID", Text, 150 }, { "lng1", Long },
                { "lng2", Long }, { "lng3", Long }, { "text1", Text, 50 }, { "text2", Text, 50 } } },
    };
    std::vector<TableDef> out;
    for (const Table& t : tables) {
        // Made without a key name, so the fields are exactly those of the list and front() below
        // is the first listed column.
        TableDef def = makeTable(t);
        const QString name = def.name;
        // Indexes the first listed column, for example MemberID under the name
        // MembersReport_PrimaryKey. Despite the name it is added like the other indexes, through
        // addIndex. Moving another column to the front of a list would move this index with it.
        // The converted name lives until the call ends, and addIndex makes its own QString of it
        // before then.
        if (name != QLatin1String("SeatReport"))
            addIndex(def, (name + QStringLiteral("_PrimaryKey")).toLatin1().constData(), { def.fields.front().name });
        // These two are the report tables that have a HowDonatPaid column; adding another name
        // here requires that its list has the column too.
        if (name == QLatin1String("PersonalAccountancyReport") || name == QLatin1String("AccountingSummaryReport"))
            addIndex(def, (name + QStringLiteral("_HowDonatPaid")).toLatin1().constData(), { "HowDonatPaid" });
        // The names are compared with regard to case, so a table renamed in the list above must be
        // renamed here as well, else it loses its indexes without an error.
        if (name == QLatin1String("AccountingSummaryReport")) {
            addIndex(def, "AccountingSummaryReport_ID", { "ID" });
            addIndex(def, "AccountingSummaryReport_MemberID", { "MemberID" });
            addIndex(def, "AccountingSummaryReport_TransMemberID", { "TransMemberID" });
        }
        if (name == QLatin1String("memberDetailsSheetWithDataReport"))
            addIndex(def, "memberDetailsSheetWithDataReport_FatherID", { "FatherID" });
        out.push_back(def);
    }
    return out;
}

namespace {

// The engine's result code of an interrupted statement (DbError::code()'s low byte).
constexpr int kEngineInterrupted = 9;

// Whether a column of an existing table is of the type the program defines for it (a text of its
// size too: a value longer than the declared size is cut when stored).
bool sameType(const db::FieldInfo& column, const FieldDef& defined)
{
    // A difference of type settles the matter; the size is looked at only when both sides have the
    // same type.
    if (column.type != defined.type)
        return false;
    // A Text defined without a size counts as 255. So a stored width of 30 against a defined 50 is
    // a difference, as is 50 against 30, while a stored 255 matches a defined size of 0. For the
    // other types the size plays no part.
    return defined.type != FieldType::Text || column.size == (defined.size > 0 ? defined.size : 255);
}

} // namespace

// Compares by index name alone. An index whose columns or expressions change under the same name
// is therefore not made again in an existing file; a changed definition needs a new name to reach
// it.
void AddMissingMainIndexes(db::Database& main, const std::function<void(const QString&)>& log)
{
    // An empty log is allowed and sends the lines to the program's own log; calling an empty
    // std::function would throw instead.
    const auto writeLog = [&log](const QString& line) { log ? log(line) : mdlPublic::WriteLog(line); };
    // Holds copies of the names and definitions, because the list that MainDatabaseTables returns
    // lasts only until the end of the loop that fills this.
    std::vector<std::pair<QString, IndexDef>> missing;
    for (const TableDef& t : MainDatabaseTables()) {
        // A table the file lacks is passed over, not created, so its indexes are not tried either.
        if (!main.tableExists(t.name))
            continue;
        for (const IndexDef& index : t.indexes)
            if (main.objectKind(index.name).isEmpty()) // a name the file holds already is left as it is
                missing.emplace_back(t.name, index);
    }
    // Leaves before a write transaction is opened, so a database that has every index is only
    // read.
    if (missing.empty())
        return;
    // Encloses all the indexes, so the savepoints inside it become lasting together at the final
    // commit.
    db::WriteTransaction txn(main);
    for (const auto& [table, index] : missing) {
        try {
            // Each in a savepoint of its own: one that cannot be made leaves the others to be made.
            db::WriteTransaction one(main);
            // The savepoint is committed before the line is logged, so an index that failed is not
            // reported as added.
            main.createIndex(table, index);
            one.commit();
            writeLog(QStringLiteral("Main database: the index ") + index.name
                + QStringLiteral(" is added to the table ") + table);
        } catch (const db::DbError& e) {
            // An interrupted statement may have ended the whole transaction: nothing more is made.
            if ((e.code() & 0xff) == kEngineInterrupted)
                throw;
            writeLog(QStringLiteral("Main database: the index ") + index.name + QStringLiteral(" cannot be added: ")
                + e.description());
        }
    }
    // Reached also when some indexes could not be made: those that succeeded are kept, and the
    // failed ones are tried again at the next call, since their names are still absent.
    txn.commit();
}

// Opens a working table for adding rows and sets keepStoredValues before handing the recordset
// out, so a caller gets it with the setting already in force.
db::Recordset OpenWorkingTableForAppend(db::Database& reports, const QString& table)
{
    db::Recordset rows = reports.OpenAppendOnly(table);
    rows.keepStoredValues();
    return rows;
}

// Brings each report table to the program's definition in one of three ways: a table that is
// absent is created, one with a column of another type or text size is rebuilt, and one that only
// lacks columns has them added. Columns in the file that the definition does not name are not
// looked at.
void AddMissingReportColumns(db::Database& reports)
{
    // The reports database holds only working tables: adding what a newer program writes touches
    // nothing of the user's.
    for (const TableDef& t : ReportsDatabaseTables()) {
        if (!reports.tableExists(t.name)) {
            reports.createTable(t);
            continue;
        }
        // The condition is never true, so no row is fetched; the recordset serves only to tell the
        // names, types and sizes of the columns.
        const db::Recordset shape
            = reports.OpenSnapshot(QStringLiteral("Select * from ") + t.name + QStringLiteral(" where 1=2"));
        // Missing columns are collected first and added after the loop, because a column found
        // later may call for a rebuild, which makes single additions needless.
        std::vector<FieldDef> missing;
        bool retyped = false;
        for (const FieldDef& f : t.fields) {
            // A negative index means the table has no such column. Only a column that is there can
            // be compared, so sameType is called in the other branch alone.
            const int at = shape.fieldIndex(f.name);
            if (at < 0)
                missing.push_back(f);
            else
                retyped = retyped || !sameType(shape.fieldInfo(at), f);
        }
        // One differing column is enough, for example a sum stored as Long that is now defined as
        // Money.
        if (retyped) {
            // A column whose type changed (a sum that keeps its agorot where it kept whole
            // numbers) cannot be altered in place: the table is made anew, its rows kept.
            mdlPublic::WriteLog(QStringLiteral("Reports database: the table ") + t.name
                + QStringLiteral(" is rebuilt with the new types of its columns"));
            // Gets the whole definition, with any missing columns in it, so the list gathered
            // above is not used for this table.
            reports.rebuildTable(t);
            continue;
        }
        for (const FieldDef& f : missing)
            reports.addColumn(t.name, f);
    }
}

// Judges by the column name alone, whatever the table: a name counts when at least one main table
// has it as Text or Memo. Case and surrounding blanks are ignored, so " family " gives true, while
// ShevetID, a Long, gives false.
bool IsMainTextField(const QString& name)
{
    // Filled on the first call and then kept, so later calls cost one lookup instead of building
    // all the table definitions again.
    static const QSet<QString> names = [] {
        QSet<QString> set;
        for (const TableDef& t : MainDatabaseTables()) {
            for (const FieldDef& f : t.fields) {
                // The names go in as lower case to match the lowered argument below; both sides
                // must be folded alike.
                if (f.type == FieldType::Text || f.type == FieldType::Memo)
                    set.insert(f.name.toLower());
            }
        }
        return set;
    }();
    return names.contains(name.trimmed().toLower());
}

namespace {

// The engine's files beside a database file, which it makes and removes by their names.
const char* const kEngineSuffixes[] = { "", "-journal", "-wal", "-shm" };

// Makes an empty file under the first name "<path>.new-<pid>", "<path>.new-<pid>-1" ... at which
// nothing stands, nor beside it under the engine's names: made only there, never following a link,
// so that nothing that stood is opened, replaced or removed. Returns its name; throws db::DbError
// when the folder refuses a new file.
QString makeTemporaryFile(const QString& path)
{
    // The temporary name extends the full path and so lies in the same folder, which lets the
    // finished file be moved by a rename within one file system.
    const QString stem = path + QStringLiteral(".new-%1").arg(QCoreApplication::applicationPid());
    // For process 4321 the names tried end in .new-4321, then .new-4321-1, then .new-4321-2. The
    // loop has no upper limit; it ends with a file made or an error thrown.
    for (int n = 0;; ++n) {
        const QString temporary = n ? stem + QStringLiteral("-%1").arg(n) : stem;
        bool stands = false;
        // The companions matter as much as the file: SQLite finds a journal by its name, and one
        // left by an earlier run could be taken for that of the new database.
        for (const char* suffix : kEngineSuffixes)
            stands = stands || nameStands(temporary + QLatin1String(suffix));
        if (stands)
            continue;
        // O_EXCL makes the test for the name and the making of the file one step, so a file that
        // appears after the check above makes the call fail instead of being opened. The mode 0666
        // is narrowed by the process's umask.
        const int fd = ::open(
            QFile::encodeName(temporary).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        // Only the name has to be claimed, so the descriptor is closed at once; SQLite takes an
        // empty file for a new database.
        if (fd >= 0) {
            ::close(fd);
            return temporary;
        }
        // EEXIST means that the name was taken since the check, and the next number is tried. Any
        // other error, such as a folder without write permission, would come back for each name
        // and ends the loop.
        if (errno != EEXIST)
            throw db::DbError(QStringLiteral("The database file %1 cannot be made: %2")
                                  .arg(temporary, QString::fromLocal8Bit(std::strerror(errno))));
    }
}

// Builds the database under a temporary name, so that path never shows a half-made file. Returns
// true only when the finished file has been moved there, false when something already stands at
// path, either at the start or at the move; a failure while building throws.
bool createFile(const QString& path, const std::vector<TableDef>& tables, bool mainDatabase)
{
    // Whatever stands at the name, a link that leads nowhere included, is kept.
    if (nameStands(path))
        return false;
    // Stands before the try block because the handler needs the name; if this call throws, no file
    // has been made and there is nothing to remove.
    const QString temporary = makeTemporaryFile(path);
    try {
        auto database = db::Database::open(temporary);
        // One transaction covers the tables and the first rows, so they are stored together or not
        // at all.
        db::WriteTransaction txn(*database);
        for (const TableDef& t : tables)
            database->createTable(t);
        // The reports database starts empty, since its rows are working data.
        if (mainDatabase) {
            // A new installation has the one row of synagogue details and the five funds, 0 to 4.
            database->Execute(QStringLiteral("INSERT INTO SynagogueInfo (Logo) VALUES (NULL)"));
            // BankID is left out of the statement, so each row takes its number from the
            // autonumber key, and the names stay Null.
            for (int fund = 0; fund < 5; ++fund)
                database->Execute(QStringLiteral("INSERT INTO Banks (BankName) VALUES (NULL)"));
        }
        txn.commit();
        // Closed before the move, because SQLite ties its companion files to the database's name
        // and renaming an open database would part it from them.
        database->close();
    } catch (...) {
        // The database and transaction objects belong to the try block and are already destroyed
        // when this runs, so the file is no longer held by them. The exception then goes on to the
        // caller.
        QFile::remove(temporary);
        throw;
    }
    // Only where no name stands: a file or link made meanwhile is kept, and only the file made here goes.
    const bool moved = renameToNewName(temporary, path);
    if (!moved)
        QFile::remove(temporary);
    return moved;
}

} // namespace

// The last argument asks for the starting rows, which fit only these tables: the statements name
// SynagogueInfo and Banks.
bool CreateMainDatabaseFile(const QString& path) { return createFile(path, MainDatabaseTables(), true); }

// Passes false because the reports tables include neither SynagogueInfo nor Banks, and the
// starting rows would fail on them.
bool CreateReportsDatabaseFile(const QString& path) { return createFile(path, ReportsDatabaseTables(), false); }

} // namespace mdlDB
