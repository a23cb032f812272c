// The ledger loop's match step: the member a movement belongs to and the name the ledger shows for
// it, on the fixture synagogue.
#include "enginefixture.h"

#include "reports/engine/engine_p.h"
#include "reports/engine/ledgerfill.h"

#include <cstring>
#include <string>

namespace {

using db::RawValue;

class LedgerMatch : public EngineTest
{
protected:
    // GoogleTest calls the most derived SetUp, so the base fixture has to be set up by hand here,
    // before the synagogue is built on it.
    void SetUp() override
    {
        EngineTest::SetUp();
        buildSynagogue();
    }
};

// A value as the test reads it: "Null", a number, or a text in quotes.
std::string shown(const RawValue& v)
{
    // The quotes in the default branch keep a text "5" apart from the number 5, and a text "Null"
    // apart from a real Null. Text is read by its byte count, so it needs no closing zero.
    switch (v.kind) {
    case RawValue::Kind::Null:
        return "Null";
    case RawValue::Kind::Integer:
        return std::to_string(v.integer);
    case RawValue::Kind::Real:
        return std::to_string(v.real);
    default:
        return '"' + std::string(v.text, size_t(v.bytes)) + '"';
    }
}

TEST_F(LedgerMatch, AMovementKeepsItsOwnTextOrShowsItsMembersName)
{
    static const QByteArray mark = reportengine::kEmptyMark.toUtf8();
    const auto text = [](const char* t) { return RawValue::ofText(t, int(std::strlen(t))); };
    const RawValue emptyMark = RawValue::ofText(mark);
    const RawValue levi = RawValue::of(qint64(m_levi));
    // The row's own text wins: Levi with "Cash" stays "Cash". Without one, be it the mark, Null or
    // "", the member's name steps in. When no name is found either, as for -1 or 9999, the member
    // turns to Null and the name to the mark, while -1 with a text keeps both.
    const struct
    {
        const char* what;
        RawValue member;
        RawValue name;
        std::string shownMember;
        std::string shownName;
    } cases[] = {
        { "no member: the source's text", RawValue::null(), text("Rent"), "Null", "\"Rent\"" },
        { "no member and no text", RawValue::null(), emptyMark, "Null", "\"  -  \"" },
        { "a transfer between funds keeps the fund it names", RawValue::of(qint64(-1)), text("Transfer to fund 2"),
            "-1", "\"Transfer to fund 2\"" },
        { "a transfer without a text has no member to name it", RawValue::of(qint64(-1)), emptyMark, "Null",
            "\"  -  \"" },
        { "a member's movement without a text", levi, emptyMark, std::to_string(m_levi), "\"Levi Moshe\"" },
        { "a member's movement with a Null text", levi, RawValue::null(), std::to_string(m_levi), "\"Levi Moshe\"" },
        { "a member's movement with an empty text", levi, text(""), std::to_string(m_levi), "\"Levi Moshe\"" },
        { "a member's movement with its own text", levi, text("Cash"), std::to_string(m_levi), "\"Cash\"" },
        { "a member that does not exist", RawValue::of(qint64(9999)), emptyMark, "Null", "\"  -  \"" },
    };
    // The second argument limits the length of a name; the ten characters of "Levi Moshe" fit well
    // within 50, so no case here is refused for its length.
    reportengine::LedgerMemberMatch match({ *gdbMain, *g_oAppConf }, 50);
    for (int round = 0; round < 2; ++round) { // the second round reads the names looked up in the first
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (round ? " (again)" : ""));
            const auto matched = match.match(c.member, c.name);
            // An empty optional must stop the test here, since the next lines dereference it.
            ASSERT_TRUE(matched.has_value());
            EXPECT_EQ(shown(matched->member), c.shownMember);
            EXPECT_EQ(shown(matched->name), c.shownName);
        }
    }
}

TEST_F(LedgerMatch, AMemberTheLoopCannotNameLeavesTheRowToTheRowCopier)
{
    const QByteArray mark = reportengine::kEmptyMark.toUtf8();
    const RawValue emptyMark = RawValue::ofText(mark);
    reportengine::LedgerMemberMatch match({ *gdbMain, *g_oAppConf }, 5); // shorter than "Levi Moshe"
    EXPECT_FALSE(match.match(RawValue::of(qint64(m_levi)), emptyMark).has_value()) << "a name longer than the column";
    // The number equals Levi's id, so the refusal comes from the value being of the Real kind and
    // not from an unknown member.
    EXPECT_FALSE(match.match(RawValue::of(double(m_levi)), emptyMark).has_value())
        << "a member that is no whole number";
    // An unknown id is still an answer, not a refusal: the limit of 5 stops a name that was found,
    // and 9999 finds none.
    EXPECT_TRUE(match.match(RawValue::of(qint64(9999)), emptyMark).has_value()) << "no name to fit";
}

} // namespace
