/*
 * Creates the two database files, fills the main one with invented members, memorial days, money
 * rows, honours and seats, and offers small helpers for program arguments and system figures.
 * generateSynagogue runs the add functions in turn inside one transaction; members come first,
 * because the others draw their people from that list. One Random passes through them all, so a
 * draw added or dropped changes what is generated after it. Rows are written through Insert, and
 * dates are kept as serial days counted from kSerialZero. A failed statement ends the program.
 */
#include "bench/common/synagogue.h"

#include "calendar/hebdateh.h"
#include "core/db/schema.h"

#include <QDate>
#include <QDir>
#include <QFile>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace bench {

namespace {

#include "bench/common/names.inc"

template <typename T, std::size_t N> constexpr int countOf(const T (&)[N]) { return int(N); }

// Day 0 of the stored dates: 1 January 1900 is 2 and 1 January 2000 is 36526. The time of day is
// the fraction, so 23:00 adds 23/24.
const QDate kSerialZero(1899, 12, 30);

[[noreturn]] void fail(const char* what, sqlite3* db)
{
    std::fprintf(stderr, "synagogue generator: %s: %s\n", what, db ? sqlite3_errmsg(db) : "");
    std::exit(1);
}

// One prepared INSERT whose values are bound by position, from 1.
class Insert
{
public:
    Insert(sqlite3* db, const char* sql)
        : m_db(db)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK)
            fail(sql, db);
    }
    ~Insert() { sqlite3_finalize(m_stmt); }
    Insert(const Insert&) = delete;
    Insert& operator=(const Insert&) = delete;

    Insert& text(int i, const std::string& v)
    {
        // SQLITE_TRANSIENT makes SQLite copy the text at once, since v is often a temporary that
        // is gone before run(). An empty string is stored as an empty text, which is not the same
        // as null().
        sqlite3_bind_text(m_stmt, i, v.c_str(), int(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Insert& integer(int i, std::int64_t v)
    {
        sqlite3_bind_int64(m_stmt, i, v);
        return *this;
    }
    Insert& real(int i, double v)
    {
        sqlite3_bind_double(m_stmt, i, v);
        return *this;
    }
    Insert& null(int i)
    {
        sqlite3_bind_null(m_stmt, i);
        return *this;
    }
    // True is stored as -1, not 1, so a query on such a column must not compare it with 1.
    Insert& flag(int i, bool v) { return integer(i, v ? -1 : 0); }
    void run()
    {
        if (sqlite3_step(m_stmt) != SQLITE_DONE)
            fail("insert", m_db);
        // The reset makes the statement ready for new values, but it keeps the old ones. Clearing
        // them as well means that a position left unbound in the next row becomes NULL instead of
        // repeating this row's value.
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

// The one source of chance: a seeded engine whose draws follow each other in a fixed sequence, so
// equal seeds and equal calls give equal values within one build.
class Random
{
public:
    explicit Random(std::uint32_t seed)
        : m_rng(seed)
    {
    }
    // Both ends are included, and lo must not be above hi; an empty list must therefore be ruled
    // out before an index is drawn from it.
    int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_rng); }
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(m_rng) < p; }
    template <typename T, std::size_t N> const char* pick(const T (&list)[N]) { return list[between(0, int(N) - 1)]; }
    // An amount in shekels and agorot, mostly round, with a long tail of large sums.
    double amount(int typical)
    {
        // A log-normal draw whose median is the typical sum. For 360, one standard deviation
        // upwards is 360 * e^0.9, about 885, and the same step downwards about 146.
        const double base = std::exp(std::normal_distribution<double>(std::log(double(typical)), 0.9)(m_rng));
        // Six in ten are rounded to tens, the others to hundredths: 884.7 becomes 880 or stays
        // 884.70. A base below 5 would round to 0, so the lower bound lifts it to 1.
        if (chance(0.6))
            return std::max(1.0, std::round(base / 10) * 10);
        return std::max(0.01, std::round(base * 100) / 100);
    }
    // Kept as text, so that leading zeros survive.
    std::string digits(int n)
    {
        std::string s;
        for (int i = 0; i < n; ++i)
            s.push_back(char('0' + between(0, 9)));
        return s;
    }

private:
    std::mt19937 m_rng;
};

int serialOf(const QDate& date) { return int(kSerialZero.daysTo(date)); }

// The floor drops the time of day: 36526.96 is still 1 January 2000.
QDate dateOfSerial(double serial) { return kSerialZero.addDays(std::int64_t(std::floor(serial))); }

HebDate hebrewOf(const QDate& date) { return HebDate(date.day(), date.month(), date.year()); }

// The stored Hebrew month: Nisan = 1 ... Adar II = 13, the Adar of a common year as 13.
int storedMonth(const HebDate& d)
{
    return d.hebrewMonth == 12 && !d.IsHebrewLeapYear(d.hebrewYear) ? 13 : d.hebrewMonth;
}

struct Member
{
    // Numbered from 1 without gaps, so the member with this id stands at index id - 1 of the list.
    int id = 0;
    bool man = true;
    std::string name; // "Family First", as money rows copy it
};

struct Saturday
{
    int serial;
    int parashaId;
    int hebrewYear;
};

// Every Saturday of the Hebrew years with the reading's id: a weekly portion, or 100 plus the
// festival index when a festival's reading replaces it.
std::vector<Saturday> saturdaysOf(int firstYear, int lastYear)
{
    std::vector<Saturday> out;
    HebDateH day;
    // Months count from Nisan, so 1 of month 7 is 1 Tishri, the New Year.
    day.SetHebrew(1, 7, firstYear);
    // Moves on to the first Saturday: a weekday of 1 goes 6 days ahead, and 7 stays where it is,
    // so a New Year on a Saturday is itself included.
    day.NextDays((7 - day.weekday) % 7);
    while (day.hebrewYear <= lastYear) {
        const int parsha = day.ParshaIndex();
        // A negative portion index marks a festival's reading; a festival index of 2 gives 102,
        // out of the way of the weekly portions.
        const int id = parsha >= 0 ? parsha : 100 + day.MoedIndex();
        out.push_back({ serialOf(QDate(day.civilYear, day.civilMonth, day.civilDay)), id, day.hebrewYear });
        day.NextDays(7);
    }
    return out;
}

void exec(sqlite3* db, const char* sql)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(sql, db);
}

std::string latinLocal(Random& rnd)
{
    std::string s = std::string(rnd.pick(kLatinMen)) + "." + rnd.pick(kLatinFamilies);
    // The cast is needed because std::tolower is undefined for a negative char.
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    if (rnd.chance(0.5))
        s += std::to_string(rnd.between(1, 99));
    return s;
}

std::string phone(Random& rnd, bool mobile)
{
    static const char* const areas[] = { "02", "03", "04", "08", "09" };
    static const char* const mobiles[] = { "050", "052", "053", "054", "055", "058" };
    return mobile ? std::string(rnd.pick(mobiles)) + "-" + rnd.digits(7)
                  : std::string(rnd.pick(areas)) + "-" + rnd.digits(7);
}

std::string flags(Random& rnd, double p)
{
    std::string s(10, '0');
    for (char& c : s)
        c = rnd.chance(p) ? '1' : '0';
    return s;
}

// Members in families: about half belong to one, with a head, often a spouse and children.
std::vector<Member> addMembers(sqlite3* db, Random& rnd, int count, int lastHebrewYear)
{
    // The numbers bound below are positions in this list of columns, so a column added in the
    // middle shifts each number after it. Position 33 is SpouseID, 35 FatherID and 36 lng1.
    Insert insert(db,
        "INSERT INTO Members (MemberID, Family, FirstName, MidName, NickName, ID, Gender, AmotaMember, ShevetID, VIP, "
        "MinyanIndex, BirthdayDate, HebBirthdayDay, HebBirthdaymonth, HebBirthdayYear, Parasha, MembershipTypeID, "
        "KoreTora, KoreAftra, DevarTora, Hazan, TelHome, TelWork, MobilePhone, Email, Address, City, Zip, "
        "MarriageDate, HebMarriageDay, HebMarriageMonth, HebMarriageYear, SpouseID, FemilyHead, FatherID, lng1, lng2, "
        "FatherName, Marrid, Percent, BlessedList, text60_1, text60_3) VALUES "
        "(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    std::vector<Member> members;
    members.reserve(count);
    // The New Year that follows the last generated year; a birth drawn after it is moved to a year
    // before it.
    const QDate lastDay = dateOfSerial(serialOfNewYear(lastHebrewYear + 1));
    int id = 0;
    while (id < count) {
        // Drawn once for a household, so its family name and first names come from the same
        // script; the city, address and home telephone are shared too.
        const bool latin = rnd.chance(0.25);
        const std::string family = latin ? rnd.pick(kLatinFamilies) : rnd.pick(kHebrewFamilies);
        const std::string city = rnd.pick(kCities);
        const std::string address = std::string(rnd.pick(kStreets)) + " "
            + std::to_string(rnd.between(1, 120))
            // Appended rather than prefixed: GCC 12 at -O3 warns of a false overlap in "/" + string.
            + (rnd.chance(0.3) ? std::string("/").append(std::to_string(rnd.between(1, 30))) : "");
        const std::string home = phone(rnd, false);
        // The second draw happens only when the first one misses: 8% get 0, about 7.4% get 1 and
        // the rest 2.
        const int shevet = rnd.chance(0.08) ? 0 : (rnd.chance(0.08) ? 1 : 2);
        const int household = rnd.chance(0.5) ? 1 : rnd.between(2, 7);
        const int headId = id + 1;
        const bool married = household > 1 && rnd.chance(0.85);
        const QDate marriage = QDate(rnd.between(1960, 2022), rnd.between(1, 12), rnd.between(1, 28));
        // The second condition cuts the last household short, so that exactly count members are
        // written.
        for (int k = 0; k < household && id < count; ++k) {
            ++id;
            const bool head = k == 0;
            const bool spouse = k == 1 && married;
            const bool man = head ? rnd.chance(0.85) : (spouse ? false : rnd.chance(0.5));
            const std::string first = latin ? (man ? rnd.pick(kLatinMen) : rnd.pick(kLatinWomen))
                                            : (man ? rnd.pick(kHebrewMen) : rnd.pick(kHebrewWomen));
            QDate born = head || spouse ? QDate(rnd.between(1935, 1995), rnd.between(1, 12), rnd.between(1, 28))
                                        : QDate(rnd.between(1990, 2020), rnd.between(1, 12), rnd.between(1, 28));
            if (born > lastDay)
                born = lastDay.addYears(-1);
            // About one birth in eight was after nightfall: stored at 23:00.
            const double bornSerial = serialOf(born) + (rnd.chance(0.125) ? 23.0 / 24.0 : 0.0);
            // The Hebrew day begins at nightfall, so a birth at 23:00 (a fraction of about 0.96)
            // takes the Hebrew date of the next civil day, while its serial stays on the civil
            // day.
            HebDate heb = hebrewOf(bornSerial - std::floor(bornSerial) > 0.5 ? born.addDays(1) : born);
            insert.integer(1, id).text(2, family).text(3, first);
            if (rnd.chance(0.2))
                insert.text(4, latin ? rnd.pick(kLatinMen) : rnd.pick(kHebrewMen));
            else
                insert.null(4);
            if (rnd.chance(0.1))
                insert.text(5, first.substr(0, 4));
            else
                insert.null(5);
            insert.text(6, rnd.digits(9)).flag(7, man).flag(8, rnd.chance(0.7)).integer(9, shevet);
            insert.flag(10, rnd.chance(0.05)).integer(11, rnd.between(0, 3));
            insert.real(12, bornSerial).integer(13, heb.hebrewDay).integer(14, storedMonth(heb));
            insert.integer(15, heb.hebrewYear).integer(16, rnd.between(0, 53));
            // 82% get 0, and the remaining 18% are split evenly between 1 and 2.
            const int membership = rnd.chance(0.82) ? 0 : (rnd.chance(0.5) ? 1 : 2);
            insert.integer(17, membership);
            insert.flag(18, man && rnd.chance(0.15)).flag(19, man && rnd.chance(0.1));
            insert.flag(20, man && rnd.chance(0.1)).flag(21, man && rnd.chance(0.05));
            insert.text(22, home);
            if (rnd.chance(0.3))
                insert.text(23, phone(rnd, false));
            else
                insert.null(23);
            insert.text(24, phone(rnd, true));
            // Most adults have an address; some are empty texts, some never set.
            if (rnd.chance(0.7))
                insert.text(25, latinLocal(rnd) + "@" + rnd.pick(kMailDomains));
            else if (rnd.chance(0.5))
                insert.text(25, "");
            else
                insert.null(25);
            insert.text(26, address).text(27, city).text(28, rnd.digits(7));
            // Only the head's row carries the marriage and the spouse's number. The other rows of
            // the household leave both NULL and point back to the head through position 35.
            if (head && married) {
                const HebDate m = hebrewOf(marriage);
                insert.real(29, serialOf(marriage)).integer(30, m.hebrewDay).integer(31, storedMonth(m));
                insert.integer(32, m.hebrewYear).integer(33, headId + 1);
            } else {
                insert.null(29).null(30).null(31).null(32);
                if (head)
                    insert.integer(33, rnd.chance(0.3) ? -1 : 0);
                else
                    insert.null(33);
            }
            insert.flag(34, head);
            if (head) {
                insert.null(35).null(36);
            } else {
                // Relation to the head: 1 spouse, 2 son or daughter.
                insert.integer(35, headId).integer(36, spouse ? 1 : 2);
            }
            insert.integer(37, rnd.chance(0.8) ? 0 : rnd.between(1, 2));
            insert.text(38, latin ? rnd.pick(kLatinMen) : rnd.pick(kHebrewMen));
            insert.integer(39, head || spouse ? (married ? 1 : rnd.between(0, 3)) : 0);
            insert.integer(40, rnd.chance(0.9) ? 100 : rnd.between(10, 90));
            if (head && household > 1)
                insert.text(41, std::string(rnd.pick(kHebrewWomen)) + ", " + rnd.pick(kHebrewMen));
            else
                insert.null(41);
            insert.text(42, flags(rnd, 0.2)).text(43, flags(rnd, 0.05));
            insert.run();
            // The id and the joined name are kept in memory, so that the later tables can copy
            // them without reading Members again.
            members.push_back({ id, man, family + " " + first });
        }
    }
    return members;
}

// Memorial days (RelationID 0-15) and private events (RelationID 20), with their Hebrew dates.
void addEvents(sqlite3* db, Random& rnd, const std::vector<Member>& members, int memorials, int events, Synagogue& out)
{
    Insert insert(db,
        "INSERT INTO Yortzite (MemberID, RelationID, YDate, HebDay, HebMonth, HebYear, Comment) VALUES "
        "(?,?,?,?,?,?,?)");
    // Writes one row of either kind. The kinds share the table and differ in the range of years,
    // the RelationID and the list the comment comes from.
    auto add = [&](bool memorial) {
        const Member& m = members[std::size_t(rnd.between(0, int(members.size()) - 1))];
        QDate day(rnd.between(memorial ? 1920 : 1970, 2024), rnd.between(1, 12), rnd.between(1, 28));
        HebDate heb = hebrewOf(day);
        // A share of the memorial days fall on the days some years lack: 30 Heshvan, 30 Kislev,
        // and Adar I of a leap year.
        if (memorial && rnd.chance(0.06)) {
            static const int monthOf[] = { 8, 9, 12 };
            HebDate probe = heb;
            // A drawn year may lack the day asked for, so up to 40 pairs of month and year are
            // tried. If none fits, the ordinary date drawn above stays.
            for (int tries = 0; tries < 40; ++tries) {
                const int month = monthOf[rnd.between(0, 2)];
                const int year = rnd.between(5690, 5784);
                probe.SetHebrew(month == 12 ? rnd.between(1, 29) : 30, month, year);
                // A date counts only if its month is still the one asked for, as 30 Heshvan does
                // not exist in a year where that month has 29 days. Month 12 also needs a leap
                // year, since in a common year it is the only Adar.
                if (probe.hebrewMonth == month && (month != 12 || probe.IsHebrewLeapYear(year))) {
                    heb = probe;
                    day = QDate(probe.civilYear, probe.civilMonth, probe.civilDay);
                    break;
                }
            }
        }
        const bool evening = rnd.chance(0.2);
        const double serial = serialOf(day) + (evening ? 23.0 / 24.0 : 0.0);
        // After nightfall the Hebrew date is that of the next civil day; the serial keeps the
        // evening's own date.
        if (evening)
            heb = hebrewOf(day.addDays(1));
        insert.integer(1, m.id).integer(2, memorial ? rnd.between(0, 15) : 20).real(3, serial);
        insert.integer(4, heb.hebrewDay).integer(5, storedMonth(heb)).integer(6, heb.hebrewYear);
        insert.text(7, memorial ? rnd.pick(kMemorialRemarks) : rnd.pick(kPrivateEvents));
        insert.run();
    };
    for (int i = 0; i < memorials; ++i)
        add(true);
    for (int i = 0; i < events; ++i)
        add(false);
    out.memorials = memorials;
    out.privateEvents = events;
}

// Money movements of every type, entered roughly in date order over the years.
void addMovements(
    sqlite3* db, Random& rnd, const std::vector<Member>& members, const SynagogueSize& size, Synagogue& out)
{
    Insert insert(db,
        "INSERT INTO Accountancy (MemberID, MemberName, TransactionID, Amount, TransactionDate, Comment, PayDate, "
        "PaymentTypeID, CheckNumber, CheckExpirationDate, ManualReceiptID, AutoReceiptID, BankID, Proof, HasReceipt, "
        "IsDeleted, lng1, lng2, lng3, lng4, lng5, lng6, banking, bank) "
        "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    // The span runs from the first year's New Year to the day before the New Year after the last
    // one.
    const int first = int(serialOfNewYear(size.lastHebrewYear - size.years + 1));
    const int last = int(serialOfNewYear(size.lastHebrewYear + 1)) - 1;
    // Weights of the types: commitments, member payments, dues, offerings, income, expenses,
    // investments and transfer pairs.
    const int weights[] = { 0, 7, 12, 20, 18, 25, 2, 3, 0, 8 };
    int totalWeight = 0;
    for (int w : weights)
        totalWeight += w;
    std::int64_t receipt = 0;
    int written = 0;
    int receiptBook = 1;
    while (written < size.movements) {
        int roll = rnd.between(1, totalWeight);
        int type = 1;
        // Walks along the weights, taking each off the roll until the rest fits. With a roll of
        // 30, type 1 takes 7 and leaves 23, type 2 takes 12 and leaves 11, and 11 fits into the 20
        // of type 3. The roll is at most the total, so the walk ends inside the array.
        while (roll > weights[type])
            roll -= weights[type++];
        // The day advances with the share of rows written: after 100,000 of 200,000 rows over
        // 3,650 days it is first + 1,825, plus up to six days that mix neighbouring rows. The
        // product is taken in 64 bits because a large count would overflow an int.
        const int day = first + int(std::int64_t(last - first) * written / size.movements) + rnd.between(0, 6);
        const QDate date = dateOfSerial(day);
        const HebDate heb = hebrewOf(date);
        // Exactly these types reach the default branch of the switch below, the one place that
        // uses m; for the others it stays null.
        const bool memberRow = type == 3 || type == 4 || type == 5 || type == 9;
        const Member* m = memberRow ? &members[std::size_t(rnd.between(0, int(members.size()) - 1))] : nullptr;
        const int fund = rnd.chance(0.6) ? 0 : rnd.between(1, 4);
        const bool deleted = rnd.chance(0.02);

        // Writes one row and counts it. The sign of memberId chooses the owner: above 0 a member,
        // below 0 a stored -1 for transfers, and 0 a NULL for rows that belong to no member. Day,
        // Hebrew date and deleted mark come from the enclosing pass, so both halves of a transfer
        // share them.
        auto writeRow = [&](int rowType, int rowFund, const std::string& name, std::int64_t memberId, double amount) {
            if (memberId > 0)
                insert.integer(1, memberId);
            else if (memberId < 0)
                insert.integer(1, -1);
            else
                insert.null(1);
            insert.text(2, name).integer(3, rowType).real(4, amount);
            // Type 5 is a debt and not a payment: it has a TransactionDate but no PayDate, means
            // of payment or expiry date. The other types are the reverse.
            const bool debit = rowType == 5;
            if (debit)
                insert.real(5, day).null(7).null(8);
            else
                insert.null(5).real(7, day);
            insert.text(
                6, memberId > 0 ? rnd.pick(kMemberComments) : (rnd.chance(0.3) ? "" : rnd.pick(kMemberComments)));
            // The -1 is not stored; it only keeps a debit out of the tests on means further down.
            const int means = debit ? -1 : (rnd.chance(0.45) ? 0 : rnd.between(1, 3));
            if (!debit)
                insert.integer(8, means);
            // Cheques and cards carry a number; a share of the cheques are deferred.
            if (means == 1 || means == 3)
                insert.text(9, rnd.digits(means == 1 ? 7 : 4));
            else
                insert.null(9);
            if (debit)
                insert.null(10);
            else if (means == 1 && rnd.chance(0.3))
                insert.real(10, day + 30 * rnd.between(1, 12));
            else
                insert.real(10, day);
            const bool paidByMember = rowType == 3 || rowType == 4 || rowType == 9;
            if (paidByMember && rnd.chance(0.15)) {
                insert.text(11, std::to_string(rnd.between(1, 9999)));
                // The book number creeps up as rows are written, and a row may take the current
                // one or any of the next three.
                insert.integer(22, receiptBook + rnd.between(0, 3));
                if (rnd.chance(0.01))
                    ++receiptBook;
            } else {
                insert.null(11).null(22);
            }
            if (paidByMember && rnd.chance(0.6)) {
                char text[24];
                // Padded to nine digits, so the first receipt is 000000001 and the texts sort as
                // their numbers do. The counter rises only here, so at the end it equals the last
                // number given out.
                std::snprintf(text, sizeof text, "%09lld", static_cast<long long>(++receipt));
                insert.text(12, text);
            } else {
                insert.null(12);
            }
            insert.integer(13, rowFund);
            if ((rowType == 2 || rowType == 6) && rnd.chance(0.5))
                insert.text(14, "INV-" + rnd.digits(5));
            else
                insert.null(14);
            insert.flag(15, debit && rnd.chance(0.45)).flag(16, deleted);
            if (debit || memberId < 0) {
                insert.null(17).null(18).null(19);
            } else {
                insert.integer(17, heb.hebrewYear).integer(18, storedMonth(heb)).integer(19, heb.hebrewDay);
            }
            if (means == 1 || means == 2)
                insert.integer(20, std::stoll(rnd.digits(6)) + 100000)
                    .integer(23, rnd.between(100, 999))
                    .integer(24, rnd.between(10, 99));
            else
                insert.null(20).null(23).null(24);
            if ((rowType >= 3 && rowType <= 5) && rnd.chance(0.1))
                insert.integer(21, rnd.between(1, 5));
            else
                insert.null(21);
            insert.run();
            ++written;
        };

        switch (type) {
        case 1:
            writeRow(1, fund, rnd.pick(kIncomeSources), 0, rnd.amount(1500));
            break;
        case 2:
            writeRow(2, fund, rnd.pick(kPayees), 0, rnd.amount(800));
            break;
        case 6:
            writeRow(6, fund, rnd.pick(kPayees), 0, rnd.amount(20000));
            break;
        case 7: {
            // A transfer: money leaves one fund and enters another, the same amount, one day.
            const int target = (fund + rnd.between(1, 4)) % 5;
            const double amount = rnd.amount(5000);
            writeRow(8, fund, "-> " + std::to_string(target), -1, amount);
            writeRow(7, target, "<- " + std::to_string(fund), -1, amount);
            break;
        }
        default:
            writeRow(type, fund, m->name, m->id, rnd.amount(type == 4 ? 1200 : 360));
            break;
        }
    }
    // The real count, which may be one above the size asked for, because a transfer begun on the
    // last free place still writes both rows.
    out.movements = written;
    out.lastReceipt = receipt;
}

// Aliyot and other honours on every Saturday of the years, and on a few festival days.
void addHonours(sqlite3* db, Random& rnd, const std::vector<Member>& members, const SynagogueSize& size, Synagogue& out)
{
    std::vector<const Member*> men;
    for (const Member& m : members)
        if (m.man)
            men.push_back(&m);
    // Honours go to men only. Without any, the draw below would have no valid range, so no rows
    // are written.
    if (men.empty())
        return;
    Insert insert(db,
        "INSERT INTO AliyotMgmt (MemberID, MemberName, ParashaID, AliyaYear, AliyaTypeID, Comment, AliyaDate) "
        "VALUES (?,?,?,?,?,?,?)");
    int count = 0;
    for (const Saturday& s : saturdaysOf(size.lastHebrewYear - size.years + 1, size.lastHebrewYear)) {
        for (int k = 0; k < size.honoursPerSaturday; ++k) {
            const Member* m = men[std::size_t(rnd.between(0, int(men.size()) - 1))];
            // The seven aliyot and maftir first, then honours of the service.
            const int type = k < 8 ? k : rnd.between(10, 38);
            insert.integer(1, m->id).text(2, m->name).integer(3, s.parashaId).integer(4, s.hebrewYear);
            insert.integer(5, type);
            if (rnd.chance(0.1))
                insert.text(6, rnd.pick(kMemberComments));
            else
                insert.null(6);
            insert.real(7, s.serial).run();
            ++count;
        }
    }
    out.honours = count;
}

// Seat assignments: each year's seats in a few halls and rows, mostly for the whole year.
void addSeats(sqlite3* db, Random& rnd, const std::vector<Member>& members, const SynagogueSize& size, Synagogue& out)
{
    Insert insert(db,
        "INSERT INTO Seat (SeatID, YearID, MinyanID, Hall_ID, MemID, HolidayID, lng1, lng2) VALUES (?,?,?,?,?,?,?,?)");
    // Never 0, so a size with fewer seats than years still places one seat a year until they run
    // out. The division drops a remainder: 100 seats over 7 years make 14 a year, 98 in all.
    const int perYear = std::max(1, size.seats / std::max(1, size.years));
    // A festival seat stores 100 plus the festival's code: Pesach, Shavuot, Rosh Hashanah, Yom
    // Kippur, Sukkot, Shemini Atzeret.
    static const int festivals[] = { 102, 108, 113, 116, 118, 121 };
    int id = 0;
    for (int y = 0; y < size.years && id < size.seats; ++y) {
        const int year = size.lastHebrewYear - size.years + 1 + y;
        for (int k = 0; k < perYear && id < size.seats; ++k) {
            // Seats are dealt to the three halls in turn, in rows of 20. For k = 64 the hall is 1
            // and k / 3 is 21, which gives row 2, seat 2.
            const int hall = k % 3;
            const int row = 1 + (k / 3) / 20;
            const int seat = 1 + (k / 3) % 20;
            insert.integer(1, seat).integer(2, year).integer(3, rnd.between(0, 3)).integer(4, hall);
            insert.integer(5, members[std::size_t(rnd.between(0, int(members.size()) - 1))].id);
            // -1 stands for the whole year. The running id goes up here, so it numbers the
            // assignments from 1 across all years, while the seat number repeats.
            insert.integer(6, rnd.chance(0.9) ? -1 : festivals[rnd.between(0, 5)]).integer(7, row).integer(8, ++id);
            insert.run();
        }
    }
    // The rows really written, not the number asked for.
    out.seats = id;
}

} // namespace

// For 5,000 members this gives 200,000 movements and 3,000 seats. A small synagogue keeps at least
// 100 seats: 50 members would come to only 30. The other sizes keep their defaults.
SynagogueSize SynagogueSize::scaled(int members)
{
    SynagogueSize size;
    size.members = members;
    size.movements = members * 40;
    size.seats = std::max(100, members * 3 / 5);
    return size;
}

double serialOfNewYear(int hebrewYear)
{
    HebDate d;
    d.SetHebrew(1, 7, hebrewYear);
    return serialOf(QDate(d.civilYear, d.civilMonth, d.civilDay));
}

// Looks at the civil day alone, so an hour after nightfall does not move the date into the next
// Hebrew year.
int hebrewYearOfSerial(double serial) { return hebrewOf(dateOfSerial(serial)).hebrewYear; }

QString loadAverageText()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    // The file exists on Linux; elsewhere the open fails and the text says so instead of ending
    // the program.
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("load average unknown");
    const QList<QByteArray> parts = file.readAll().split(' ');
    if (parts.size() < 3)
        return QStringLiteral("load average unknown");
    return QStringLiteral("load average %1 %2 %3")
        .arg(QString::fromLatin1(parts[0]), QString::fromLatin1(parts[1]), QString::fromLatin1(parts[2]));
}

// The key is given without its colon, and the figure is taken to be in kB: "VmRSS:   20480 kB"
// read with "VmRSS" gives 20. A key that is not found gives 0, as does a file that cannot be
// opened.
double statusMegabytes(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(std::strlen(key)) + 1).trimmed().split(' ').front().toDouble() / 1024.0;
    return 0;
}

// A given folder is returned as it is, without a look inside. Otherwise the synagogue is generated
// in scratch, whose object the caller must keep for as long as the folder is in use.
QString synagogueFolder(const QString& folder, const QTemporaryDir& scratch, int members)
{
    if (!folder.isEmpty()) {
        std::printf("synagogue: %s\n", qPrintable(folder));
        return folder;
    }
    const Synagogue synagogue = generateSynagogue(scratch.path(), SynagogueSize::scaled(members));
    std::printf("synagogue: %d members, %d movements\n", synagogue.members, synagogue.movements);
    return scratch.path();
}

void printFigure(const char* work, double ours, double baseline, const char* unit)
{
    // Separated by tabs behind a fixed first word, so that a script can pick these lines out of
    // the other output.
    std::printf("figure\t%s\t%.3f\t%.3f\t%s\n", work, ours, baseline, unit);
}

// Removes the option by moving the other arguments down in place: "prog --members=200 30" leaves
// argc at 2 with "30" as argv[1]. The last of several wins, and a value that is no number counts
// as 1.
int takeMemberCount(int& argc, char** argv, int members)
{
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--members=", 10) == 0)
            members = std::max(1, std::atoi(argv[i] + 10));
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    return members;
}

// Works on argv in the same way. An empty result means that no folder was named, which
// synagogueFolder answers by generating one.
QString takeSynagogueFolder(int& argc, char** argv)
{
    QString folder;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--synagogue=", 12) == 0)
            folder = QString::fromLocal8Bit(argv[i] + 12);
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    return folder;
}

// Writes a whole synagogue and returns its paths and the counts of rows written. The folder must
// not hold the databases yet; any failure ends the program, so a returned value stands for a
// finished file.
Synagogue generateSynagogue(const QString& folder, const SynagogueSize& size, std::uint32_t seed)
{
    Synagogue out;
    out.folder = folder;
    QDir(folder).mkpath(QStringLiteral("db"));
    out.mainDb = QDir(folder).filePath(QStringLiteral("db/info1.tmr"));
    out.reportsDb = QDir(folder).filePath(QStringLiteral("db/info2.tmr"));
    try {
        // A false result is reported as files that are already there, while an exception brings
        // its own message. The reports file is tried only once the main one has been made.
        if (!mdlDB::CreateMainDatabaseFile(out.mainDb) || !mdlDB::CreateReportsDatabaseFile(out.reportsDb))
            fail("the databases exist already", nullptr);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "synagogue generator: %s\n", e.what());
        std::exit(1);
    }

    sqlite3* db = nullptr;
    if (sqlite3_open(out.mainDb.toUtf8().constData(), &db) != SQLITE_OK)
        fail("open", db);
    // One transaction spares a commit for each row, and with synchronous off SQLite does not wait
    // for the disk. A crash could leave a damaged file, but it can be generated again.
    exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=OFF; BEGIN");
    Random rnd(seed);
    const std::vector<Member> members = addMembers(db, rnd, size.members, size.lastHebrewYear);
    out.members = int(members.size());
    // Multiplied before dividing, so that small sizes are not rounded away: 10 per hundred of 50
    // members is 5, while 50 / 100 would already be 0.
    addEvents(db, rnd, members, size.members * size.memorialsPerHundredMembers / 100,
        size.members * size.privateEventsPerHundredMembers / 100, out);
    addMovements(db, rnd, members, size, out);
    addHonours(db, rnd, members, size, out);
    addSeats(db, rnd, members, size, out);
    // ANALYZE comes after the rows, because it stores statistics about them that SQLite's query
    // planner uses to choose indexes.
    exec(db, "COMMIT; ANALYZE");
    // Each Insert was finalized when its add function returned; with a statement still open,
    // sqlite3_close would refuse.
    sqlite3_close(db);
    return out;
}

} // namespace bench
