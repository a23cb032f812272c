#include "core/db/mdldb.h"

#include "core/db/columns/accountancy.h"
#include "core/db/ledgerrows.h"
#include "core/db/ledgerrule.h"
#include "core/log.h"
#include "core/vbconv.h"
#include "core/vberror.h"
#include "platform/db/jetdate.h"

#include <QMap>
#include <QSet>

#include <cmath>
#include <limits>
#include <optional>

namespace mdlDB {

namespace {

// The database a sum reads, refused when it is closed.
db::Database& opened(db::Database& database)
{
    if (!database.isOpen())
        throw db::DbError(QStringLiteral("The main database is not open."));
    return database;
}

// Rounds half to even to the cent, as vb::Round(value, 2) does, with its scale as a constant:
// balances round every sum, and a power computed per call costs more than the rounding itself.
double cents(double value)
{
    constexpr double scale = 100.0;
    const double scaled = value * scale;
    // Representation error must not decide the rounding of a value such as 2.675.
    if (std::fabs(std::fabs(scaled - std::trunc(scaled)) - 0.5) < 1e-9) {
        const double down = std::floor(scaled);
        const double even = std::fmod(down, 2.0) == 0.0 ? down : down + 1.0;
        return even / scale;
    }
    return std::nearbyint(scaled) / scale;
}

// The several sums of one balance read the same state of the file, and the file locking is paid
// once for all of them. Without it (no database, or it cannot begin) each sum reads on its own.
void beginReadBurst(db::Database& database, std::optional<db::ReadTransaction>& burst)
{
    if (!database.isOpen())
        return;
    try {
        burst.emplace(database);
    } catch (const db::DbError&) {
    }
}

// The types a member's balance counts (payments and commitments), for an SQL IN.
const QString& memberBalanceTypes()
{
    static const QString types = ledgerTypeList([](const LedgerMovement& m) { return m.memberBalanceDelta != 0.0; });
    return types;
}

} // namespace

double GetTransactionSum(
    db::Database& database, int memberID, TransactionType transactionType, int subType, int commitmentKind)
{
    try {
        // The member and type are bound so that one prepared statement serves every member.
        QString sql = QStringLiteral("SELECT SUM(Amount) FROM Accountancy ") + QStringLiteral("WHERE MemberID=? ")
            + QStringLiteral("AND Amount is not Null AND IsDeleted=0 AND TransactionID=?");
        QVariantList params { memberID, transactionCode(transactionType) };
        if (subType == 0) {
            sql += QStringLiteral(" And ") + Accountancy::SubType + QStringLiteral(" is NULL ");
        } else if (subType > 0) {
            sql += QStringLiteral(" And ") + Accountancy::SubType + QStringLiteral(" = ?");
            params << subType;
        }
        if (commitmentKind != 0)
            sql += QStringLiteral(" And HasReceipt = ")
                + (commitmentKind == 4 ? QStringLiteral("-1") : QStringLiteral("0"));
        const auto value = opened(database).lookup(sql, params);
        return value ? cents(dblClearNull(*value, 0)) : 0.0;
    } catch (const std::exception& e) {
        throw withContext(QStringLiteral("GetTransactionSum(): error happened: "), e);
    }
}

double GetMemberBalance(db::Database& database, int memberID, int subType)
{
    // The sums of GetTransactionSum of the types a member's balance counts (any commitment kind) in
    // one query.
    try {
        static const QString base
            = QStringLiteral("SELECT TransactionID, SUM(Amount) FROM Accountancy WHERE MemberID=? ")
            + QStringLiteral("AND Amount is not Null AND IsDeleted=0 AND TransactionID IN (") + memberBalanceTypes()
            + u')';
        static const QString anySubType = base + QStringLiteral(" GROUP BY TransactionID");
        static const QString noSubType = base + QStringLiteral(" And lng5 is NULL  GROUP BY TransactionID");
        static const QString oneSubType = base + QStringLiteral(" And lng5 = ? GROUP BY TransactionID");
        const QString& sql = subType < 0 ? anySubType : subType == 0 ? noSubType : oneSubType;
        QVariantList params { memberID };
        if (subType > 0)
            params << subType;
        db::Recordset sums = opened(database).OpenSnapshot(sql, params);
        double total = 0;
        for (; !sums.Eof(); sums.MoveNext()) {
            const double sum = cents(sums.value(1).toDouble());
            total += ledgerMovement(transactionTypeOf(sums.value(0).toInt()), sum).memberBalanceDelta;
        }
        return cents(total);
    } catch (const std::exception& e) {
        throw withContext(QStringLiteral("GetTransactionSum(): error happened: "), e);
    }
}

QHash<int, double> GetMemberBalances(db::Database& database)
{
    // The covering index by member and type gives each group's rows in the order the query of one
    // member reads them, so every sum is the same double.
    db::Recordset sums = opened(database).OpenSnapshot(
        QStringLiteral("SELECT MemberID, TransactionID, SUM(Amount) FROM Accountancy WHERE MemberID Is Not Null ")
        + QStringLiteral("AND Amount is not Null AND IsDeleted=0 AND TransactionID IN (") + memberBalanceTypes()
        + QStringLiteral(") ") + QStringLiteral("GROUP BY MemberID, TransactionID ORDER BY MemberID, TransactionID"));
    QHash<int, double> totals;
    for (; !sums.Eof(); sums.MoveNext()) {
        const double sum = cents(sums.value(2).toDouble());
        // A member key beyond a whole number names no member: its sums are kept apart from every
        // member's, where it was cut to the key of another.
        totals[codeClearNull(sums.value(0), -1)]
            += ledgerMovement(transactionTypeOf(sums.value(1).toInt()), sum).memberBalanceDelta;
    }
    for (double& total : totals)
        total = cents(total);
    return totals;
}

double GetTransactionSumByFilter(db::Database& database, const SqlCondition& condition, TransactionType transactionType)
{
    try {
        const SqlCondition where = condition.isBlank() ? SqlCondition { QStringLiteral("1=1"), {} } : condition;
        const QString sql = QStringLiteral("SELECT SUM(Amount) FROM Accountancy ") + QStringLiteral("WHERE (")
            + where.sql + QStringLiteral(") AND Amount is not Null AND TransactionID=?");
        const auto value = opened(database).lookup(sql, QVariantList(where.params) << transactionCode(transactionType));
        return value ? cents(dblClearNull(*value, 0)) : 0.0;
    } catch (const std::exception& e) {
        throw withContext(QStringLiteral("GetTransactionSumByFilter(): error happened: "), e);
    }
}

double GetBalanceByFilter(db::Database& database, const SqlCondition& condition)
{
    try {
        const SqlCondition where = condition.isBlank() ? SqlCondition { QStringLiteral("1=1"), {} } : condition;
        LedgerBalance balance;
        opened(database).readEachRow(QStringLiteral("SELECT TransactionID, Amount FROM Accountancy WHERE (") + where.sql
                + QStringLiteral(") AND Amount is not Null"),
            where.params, [&balance](const db::RowView& row) { balance.add(row.value(0), row.value(1)); });
        return balance.total();
    } catch (const std::exception& e) {
        throw withContext(QStringLiteral("GetBalanceByFilter(): error happened: "), e);
    }
}

namespace {

// Adds x to the partials exactly (each sum split into its double and the error of that double),
// as Shewchuk's summation does; a sum beyond the range of a double goes to unbounded.
void addExactly(std::vector<double>& partials, double& unbounded, double x)
{
    if (!std::isfinite(x)) {
        unbounded += x;
        return;
    }
    size_t kept = 0;
    for (size_t i = 0; i < partials.size(); ++i) {
        double y = partials[i];
        if (std::fabs(x) < std::fabs(y))
            std::swap(x, y);
        const double high = x + y;
        if (!std::isfinite(high)) {
            unbounded += high;
            x = 0;
            continue;
        }
        const double low = y - (high - x);
        if (low != 0.0)
            partials[kept++] = low;
        x = high;
    }
    partials.resize(kept);
    partials.push_back(x);
}

// The double nearest the exact sum of the partials (ties to even).
double exactValue(const std::vector<double>& partials, double unbounded)
{
    if (unbounded != 0 || std::isnan(unbounded))
        return unbounded;
    size_t n = partials.size();
    double high = 0, low = 0;
    if (n == 0)
        return 0;
    high = partials[--n];
    while (n > 0) {
        const double x = high, y = partials[--n];
        high = x + y;
        low = y - (high - x);
        if (low != 0.0)
            break;
    }
    // A half-way low rounds away from high when the partials below push it past the half.
    if (n > 0 && ((low < 0 && partials[n - 1] < 0) || (low > 0 && partials[n - 1] > 0))) {
        const double y = low * 2, x = high + y;
        if (y == x - high)
            high = x;
    }
    return high;
}

} // namespace

void LedgerBalance::add(const QVariant& type, const QVariant& amount)
{
    if (vb::IsNull(amount))
        return;
    const std::optional<qint32> code = storedCode(type);
    if (!code)
        return;
    auto it = m_types.find(*code);
    if (it == m_types.end())
        it = m_types.emplace(*code, TypeSum { ledgerSign(transactionTypeOf(*code)), {}, 0 }).first;
    if (it->second.sign != 0)
        addExactly(it->second.partials, it->second.unbounded, amountClearNull(amount, 0));
}

double LedgerBalance::total() const
{
    double total = 0;
    for (const auto& [code, sum] : m_types)
        if (sum.sign != 0)
            total += sum.sign * cents(exactValue(sum.partials, sum.unbounded));
    return cents(total);
}

double GetBankTransactionSum(
    db::Database& database, int fund, TransactionType transactionType, const QDateTime& dateLimit)
{
    // Rows paid any time on the limit's day count; rows of the next day do not.
    const qint64 nextDay = static_cast<qint64>(std::floor(db::toSerial(QDateTime(dateLimit.date(), QTime(0, 0))))) + 1;
    static const QString sql = QStringLiteral("Select Sum(Amount) from Accountancy where TransactionID=?")
        + QStringLiteral(" And IsDeleted=False") + QStringLiteral(" And bankID=?") + QStringLiteral(" And (PayDate<?")
        + QStringLiteral(" Or PayDate is NULL)");
    const auto value = opened(database).lookup(sql, { transactionCode(transactionType), fund, nextDay });
    return value ? cents(dblClearNull(*value, 0)) : 0.0;
}

double GetBankBalance(db::Database& database, int fund, const QDateTime& now)
{
    std::optional<db::ReadTransaction> burst;
    beginReadBurst(database, burst);
    double total = 0;
    for (const TransactionType type : kTransactionTypes)
        if (const int sign = ledgerSign(type))
            total += sign * GetBankTransactionSum(database, fund, type, now);
    return cents(total);
}

QString freeTextSourceRowsSql()
{
    return QStringLiteral("MemberID Is Null And TransactionID IN (")
        + ledgerTypeList([](const LedgerMovement& m) { return m.freeTextSource; }) + u')';
}

QStringList GetLedgerSourceTexts(db::Database& database)
{
    // Each stored form once, in the order of its first row among the source rows by type, deleted
    // mark, amount and id. By the index of sources: the next form after the last one found, one seek
    // a form, and the first row of each; without that index, by every source row.
    const QString rows = freeTextSourceRowsSql();
    const QString byIndex = QStringLiteral(" FROM Accountancy INDEXED BY Accountancy_Source WHERE ") + rows;
    const QString firstRows = QStringLiteral("WITH RECURSIVE forms(form) AS (SELECT (SELECT MemberName") + byIndex
        + QStringLiteral(" AND MemberName IS NOT NULL ORDER BY MemberName COLLATE BINARY LIMIT 1) UNION ALL "
                         "SELECT (SELECT MemberName")
        + byIndex
        + QStringLiteral(" AND MemberName COLLATE BINARY > form ORDER BY MemberName COLLATE BINARY LIMIT 1) FROM "
                         "forms WHERE form IS NOT NULL), firsts(form, id) AS (SELECT form, (SELECT AccountancyID")
        + byIndex
        + QStringLiteral(" AND MemberName COLLATE BINARY = form ORDER BY TransactionID, IsDeleted, Amount, "
                         "AccountancyID LIMIT 1) FROM forms WHERE form IS NOT NULL) SELECT f.form FROM firsts f "
                         "JOIN Accountancy a ON a.AccountancyID = f.id ORDER BY a.TransactionID, a.IsDeleted, "
                         "a.Amount, a.AccountancyID");
    const QString everyRow = QStringLiteral("Select MemberName from Accountancy where ") + rows
        + QStringLiteral(" ORDER BY TransactionID, IsDeleted, Amount, AccountancyID");
    QStringList texts;
    QSet<QString> seen;
    const auto take = [&](const db::RowView& row) {
        const QString stored = strClearNull(row.value(0));
        if (!stored.trimmed().isEmpty() && !seen.contains(stored)) {
            seen.insert(stored);
            texts << stored;
        }
    };
    db::Database& db = opened(database);
    try {
        db.readEachRow(firstRows, {}, take);
    } catch (const db::DbError&) {
        // No such index, or one of the file's own under its name that the query cannot use.
        texts.clear();
        seen.clear();
        db.readEachRow(everyRow, {}, take);
    }
    return texts;
}

qint32 GetFirstReceiptNumber(db::Database& database)
{
    try {
        // The numeric maximum: a stored number of another length cannot hide a larger one.
        const auto value = opened(database).lookup(QStringLiteral(
            "Select MAX(CAST(AutoReceiptID AS INTEGER)) As ID from Accountancy where AutoReceiptID Is Not Null "
            "And length(AutoReceiptID) > 0 And length(AutoReceiptID) <= 18 And AutoReceiptID NOT GLOB '*[^0-9]*'"));
        if (!value || vb::IsNull(*value))
            return 1;
        const qint64 largest = value->toLongLong();
        if (largest >= std::numeric_limits<qint32>::max())
            throw VbError(6, QStringLiteral("Overflow"));
        return static_cast<qint32>(largest + 1);
    } catch (const std::exception& e) {
        throw withContext(QStringLiteral("GetFirstReceiptNumber(): error happened: "), e);
    }
}

QString GetFormattedReceiptNumber(qint32 number)
{
    if (number < 0)
        return u'-' + QStringLiteral("%1").arg(-qint64(number), 9, 10, QLatin1Char('0'));
    return QStringLiteral("%1").arg(number, 9, 10, QLatin1Char('0'));
}

// ---- locked years ---------------------------------------------------------------------------

bool IsRecordInLockedYear(const db::Recordset* row, const Dictionary* lockedYears)
{
    if (!row || !row->isOpen())
        return false;
    try {
        const Dictionary* cache = lockedYears;
        if (!cache)
            throw VbError(91, QStringLiteral("The locked years are not loaded."));
        const QDateTime none(QDate(1890, 1, 1), QTime(0, 0));
        for (const char* field : { "TransactionDate", "CheckExpirationDate", "payDate" }) {
            const QDateTime date = dateClearNull(row->value(QString::fromLatin1(field)), none);
            const QString year = QString::number(date.date().year());
            if (cache->Exists(year) && vb::CBool(cache->Item(year)))
                return true;
        }
        return false;
    } catch (const std::exception& e) {
        // A test that cannot be made refuses the write: the failure leaves before anything is stored.
        throw withContext(QStringLiteral("IsRecordInLockedYear(): error happened: "), e);
    }
}

bool IsAdoRecordInLockedYear(const db::Recordset* row, const Dictionary* lockedYears)
{
    return IsRecordInLockedYear(row, lockedYears);
}

// ---- the scratch table ----------------------------------------------------------------------

namespace {

// True when the table exists with exactly the definition's columns, names and types.
bool hasColumnsOf(db::Database* database, const db::TableDef& definition)
{
    if (!database)
        return false;
    try {
        if (!database->tableExists(definition.name))
            return false;
        const db::Recordset shape = database->OpenSnapshot(
            QStringLiteral("Select * from [") + definition.name + QStringLiteral("] where 1=2"));
        if (shape.fieldCount() != int(definition.fields.size()))
            return false;
        for (int i = 0; i < shape.fieldCount(); ++i) {
            const db::FieldInfo& field = shape.fieldInfo(i);
            if (field.name.compare(definition.fields[i].name, Qt::CaseInsensitive) != 0
                || field.type != definition.fields[i].type)
                return false;
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

void ClearTmpReportTables(db::Database& database)
{
    mdlPublic::WriteLog(QStringLiteral("Clear Temporal Report Tables"));
    const std::optional<db::TableDef> definition = CreateTmpTables();
    mdlPublic::WriteLog(QStringLiteral("Create Temporal Table ") + g_sReportTmpTable);
    if (!definition)
        return;
    // A scratch table of the right columns is emptied where it holds rows and otherwise left as
    // it is: dropping and making it anew would write the main database twice before every report.
    if (hasColumnsOf(&database, *definition)) {
        const QString table = u'[' + g_sReportTmpTable + u']';
        try {
            if (database.lookup(QStringLiteral("Select 1 from ") + table + QStringLiteral(" LIMIT 1")))
                database.Execute(QStringLiteral("Delete * from ") + table);
            return;
        } catch (const std::exception&) {
            // made anew below
        }
    }
    RecreateTable(g_sReportTmpTable, &database, *definition);
}

std::optional<db::TableDef> CreateTmpTables()
{
    db::TableDef def;
    def.name = g_sReportTmpTable;
    for (const QString& field : { g_sReportTmpTableKeyFld, g_sReportTmpTableValue1Fld, g_sReportTmpTableValue2Fld })
        def.fields.push_back({ field, db::FieldType::Long, 0, false });
    return def;
}

void RecreateTable(const QString& tblName, db::Database* dbHandler, const db::TableDef& tblDef)
{
    QString step = QStringLiteral("check table");
    try {
        if (!dbHandler)
            throw db::DbError(QStringLiteral("Object variable not set."));
        if (TableExists(tblName, dbHandler)) {
            mdlPublic::WriteLog(QStringLiteral("Delete Table ") + tblName);
            step = QStringLiteral("delete table");
            dbHandler->dropTable(tblName);
        }
        step = QStringLiteral("append table");
        dbHandler->createTable(tblDef);
        step = QStringLiteral("empty table");
        dbHandler->Execute(QStringLiteral("Delete * from ") + u'[' + tblName + u']');
    } catch (const std::exception& e) {
        throw withContext(QStringLiteral("mdlDB::CreateTmpTables error, step ") + step + QStringLiteral(": "), e);
    }
}

bool TableExists(const QString& tblName, db::Database* dbHandler)
{
    if (!dbHandler)
        return false;
    try {
        return dbHandler->tableExists(tblName);
    } catch (const std::exception& e) {
        throw withContext(QStringLiteral("mdlDB::TableExists error "), e);
    }
}

} // namespace mdlDB
