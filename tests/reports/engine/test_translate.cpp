// The display texts of coded report values.
#include "enginefixture.h"
#include "tests/support/thrownfailure.h"

#include "calendar/vemora.h"
#include "core/parashot/parashot.h"
#include "core/texts.h"
#include "reports/engine/reporttranslate.h"

namespace {

using mdlParashot::GetResString;
using mdlReportFunctionality::TranslateMoedFieldValueForSeatsReport;

// The text of a coded value as a report run on the test's databases and settings words it.
QVariant textOf(const QString& field, const QVariant& value, const QString& defaultText,
    ReportDisplayMode mode = ReportDisplayMode::Normal)
{
    // The translator is built anew at each call from the current globals, so settings that a test
    // changes beforehand count in the next call.
    return mdlReportFunctionality::FieldTranslator(*gdbMain, *g_oAppConf)(field, value, defaultText, mode);
}

class Translation : public EngineTest
{
protected:
    // Words an expected date with the calendar and formatter directly. The time of day is dropped,
    // so a caller that expects the move after nightfall adds the day itself.
    QString hebrewDate(const QDateTime& when, bool withYear)
    {
        Vemora cal(g_bInIsrael);
        cal.setCivilDate(when.date());
        // The formatter's flag leaves the year out, hence the negation: withYear false passes
        // true.
        return mdlGUI::FormatHebrewDate(cal.HebrewDay(), cal.HebrewMonth(), cal.HebrewYear(), !withYear, false);
    }
};

// One table row per coded value, each translated with the same default text. Field names count by
// case: "Marrid" gives Null where "marrid" gives a text. Most codes are an offset into the texts,
// as 20 gives 1220 and 38 gives 1138; festival portions have their own, as 102 gives 2302, with
// 113 apart at 3004.
TEST_F(Translation, CodedValuesByFieldName)
{
    // A text that no coded value words itself with, so a row that expects it shows that the
    // default was taken.
    const QString d = "  -  ";
    struct Case
    {
        const char* field;
        QVariant value;
        QVariant expected; // invalid: Null
    };
    // Stored before the rows run: without this entry 10001 would have no "Kiddush" to give.
    g_oAppConf->m_oKibuddimCust.set("10001", "Kiddush");
    // The two parts of a bank's own name, one blank in each entry. The blank part is left out
    // together with its comma, and a part of spaces counts as blank: bank 3 shows just ", 12-345"
    // after its text.
    g_oAppConf->m_oBanksCustomNames.set(2, { "Building", "" });
    g_oAppConf->m_oBanksCustomNames.set(3, { "   ", "12-345" });
    const std::vector<Case> cases = {
        { "Marrid", 1, QVariant() },
        { "marrid", 1, GetResString(1621) },
        { "RelationID", QVariant(), QVariant() },
        { "RelationID", -1, QVariant() },
        { "RelationID", 20, GetResString(1220) },
        // A ledger code that names nothing (a type, a payment means, a fund) as stored, as the ledger
        // list and the receipt show it; a Null as the empty text.
        { "TransactionID", 0, "0" },
        { "TransactionID", 10, "10" },
        { "TransactionID", 2.6, "2.6" },
        { "TransactionID", QVariant(), d },
        { "PaymentTypeID", 3, GetResString(1503) },
        { "PaymentTypeID", 99, "99" },
        { "PaymentTypeID", 2.6, "2.6" },
        { "PaymentTypeID", 3.0, GetResString(1503) },
        { "PaymentTypeID", QString("2.6"), "2.6" },
        { "PaymentTypeID", QString("cash"), "cash" },
        { "PaymentTypeID", QVariant(), d },
        { "BankID", 5, "5" },
        { "BankID", 5000000000LL, "5000000000" },
        { "TransactionID", 5, GetResString(1904) },
        { "AliyaTypeID", 38, GetResString(1138) },
        { "AliyaTypeID", 39, d },
        { "AliyaTypeID", 10001, "Kiddush" },
        { "BankID", 2, GetResString(1722) + ", Building" },
        { "BankID", 3, GetResString(1723) + ", 12-345" },
        { "BankID", -1, "-1" },
        { "ParashaID", 53, GetResString(1053) },
        { "ParashaID", 99, d },
        { "ParashaID", 113, GetResString(3004) },
        { "ParashaID", 102, GetResString(2302) },
        { "ParashaID", 124, QString() },
        { "Gender", true, GetResString(111) },
        { "Gender", QVariant(), GetResString(112) },
        { "ShevetID", 1, GetResString(1617) },
        { "ShevetID", 5, d },
        // A code held as a text that is no number (another program's, or an empty one) names no entry.
        { "ShevetID", QString("garbage"), d },
        { "TransactionID", QString(""), d },
        { "MemberID", QString("garbage"), d },
        // So do bytes (a blob), whatever they hold.
        { "RelationID", QByteArray("abc"), QVariant() },
        { "BankID", QByteArray("2"), d },
        { "AliyaYear", QByteArray("\x01"), d },
        { "MemberID", QByteArray("1"), d },
        { "VIP", QByteArray("abc"), GetResString(1943) },
        { "MinyanID", 3, GetResString(1703) },
        { "Hall_ID", 9, GetResString(3238) },
        { "MembershipTypeID", 2, GetResString(1712) },
        { "VIP", true, GetResString(1942) },
        { "KoreTora", false, GetResString(1943) },
        { "AliyaYear", 0, d },
        { "AliyaYear", 5785, mdlParashot::GetHebNumber(5785, false) },
        { "BirthdayDate", QVariant(), d },
        { "EventWeekDay", QDateTime(QDate(2024, 11, 2), QTime()), GetResString(1456) },
        { "HolidayID", -1, GetResString(3252) },
        { "HolidayID", 118, GetResString(2318) },
        { "HolidayID", 113, GetResString(3004) },
        // A seat's festival code that names no festival prints as stored, never as the regular
        // validity it printed as.
        { "HolidayID", 99999, QString("99999") },
        { "HolidayID", 0, QString("0") },
        { "HolidayID", 5000000000LL, QString("5000000000") },
        { "HolidayID", 2.6, QString("2.6") },
        { "HolidayID", QString("abc"), QString("abc") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.value.toString().toStdString());
        const QVariant got = textOf(c.field, c.value, d);
        // Validity is compared apart from the text, because an invalid value also converts to an
        // empty string. Without this check the Null rows and the row of portion 124, a valid empty
        // text, could not be told apart.
        EXPECT_EQ(got.isValid(), c.expected.isValid());
        EXPECT_EQ(got.toString(), c.expected.toString());
    }
    // Codes that name nothing are ordinary input: they take the default or print as stored, and no
    // message is shown.
    EXPECT_TRUE(m_messages.isEmpty());
}

TEST_F(Translation, HebrewDatesMoveAfterNightfallExceptPortionDates)
{
    const QDateTime evening(QDate(2010, 3, 10), QTime(23, 0));
    const QDateTime morning(QDate(2010, 3, 10), QTime(10, 0));
    // 23:00 on 10 March already belongs to the Hebrew date of 11 March, while 10:00 below still
    // gives that of the 10th.
    EXPECT_EQ(textOf("EventDate", evening, "").toString(), hebrewDate(morning.addDays(1), false));
    EXPECT_EQ(textOf("EventDate", morning, "").toString(), hebrewDate(morning, false));
    EXPECT_EQ(textOf("ParashaDate", evening, "").toString(), hebrewDate(morning, false));
    EXPECT_EQ(textOf("BirthdayDate", evening, "").toString(), hebrewDate(morning.addDays(1), true));
    // Checks the separator in the form with a year by itself: the comparison above would still
    // pass if both of its sides lost it.
    EXPECT_TRUE(hebrewDate(morning, true).contains(" , "));
}

TEST_F(Translation, SpousesAndMembers)
{
    buildSynagogue();
    // A member without a first name. The separating space after the family name stays, hence "Katz
    // " below.
    const int nameless = member({ { "Family", "Katz" }, { "Gender", true } });
    QString husband = GetResString(2452);
    // The innermost call runs first: David in place 1, nothing in place 2, Avraham in place 3. The
    // empty text is filled in too, as the expected text must have its three places replaced.
    husband
        = mdlGUI::FillTemplate(mdlGUI::FillTemplate(mdlGUI::FillTemplate(husband, "David", 1), "", 2), "Avraham", 3);
    EXPECT_EQ(textOf("SpouseID", m_cohen, "-").toString(), husband);
    // This mode bypasses the template and leaves the first name alone.
    EXPECT_EQ(textOf("SpouseID", m_cohen, "-", ReportDisplayMode::SpouseWithoutFather).toString(), "David");
    EXPECT_TRUE(textOf("SpouseID", m_sara, "-").toString().contains("Yaakov"));
    // An ID that belongs to no member is no failure; it takes the default text.
    EXPECT_EQ(textOf("SpouseID", 99999, "-").toString(), "-");
    EXPECT_EQ(textOf("MemberID", nameless, "-").toString(), "Katz ");
    EXPECT_EQ(textOf("MemberID", m_levi, "-").toString(), "Levi Moshe");
}

TEST_F(Translation, AFailureThrowsWithTheFieldItFailedOn)
{
    // A member's name that cannot be read: the main database has lost its members table.
    gdbMain->Execute("Alter Table Members Rename To MembersLost");
    // Just the start of the text is compared: the rest comes from the database and is not fixed
    // here.
    EXPECT_TRUE(testsupport::loggedFailure([] {
        textOf("MemberID", 1, "-");
    }).startsWith("TranslateRepFieldValue() Translating field 'MemberID' Exception: "));
    // A Null fails in this function, whereas the field translator words Nulls without throwing.
    // The two spaces before "Exception" are part of the expected text.
    EXPECT_TRUE(testsupport::loggedFailure([] {
        TranslateMoedFieldValueForSeatsReport(QVariant());
    }).startsWith("TranslateMoedFieldValueForSeatsReport() Translating moedID field  Exception: "));
    EXPECT_TRUE(m_messages.isEmpty()) << "the window that started the work shows it";
}

} // namespace
