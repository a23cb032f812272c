/*
 * Runs the helpers that move data between the database and the controls against a test database:
 * filling the member list, writing typed text to a field, and showing a record set in a grid. Each
 * test adds its own members through the base fixture and compares by the ids it got back. The
 * expected order follows from the queries, so members are added in a different order on purpose of
 * the check.
 */
#include "tests/support/application.h"

#include "tests/core/db/datafixture.h"
#include "ui/controlhelpers.h"
#include "ui/gridcontrol.h"

#include <QListWidget>

namespace {
class MembersFiller : public DataTest
{
protected:
    // This static function hides the one of the base class, which googletest would then not call,
    // so it is called here by hand once the application exists.
    static void SetUpTestSuite()
    {
        testsupport::ensureApp();
        DataTest::SetUpTestSuite();
    }
};
} // namespace

TEST_F(MembersFiller, ListsMembersByFamilyWithTheirIdsAndDetails)
{
    const int levi = addMember("Levi", "Dan");
    const int cohen = addMember("Cohen", "Ruth", false);
    gdbMain->Execute("Update Members set Percent = 12, FemilyHead = True where MemberID = ?", { cohen });

    QListWidget list;
    QMap<int, mdlGUI::MemberListDetail> details;
    // A leftover entry under an id that no added member has, to show that filling replaces the
    // map.
    details.insert(999, {});
    mdlGUI::FillMembersList(*gdbMain, &list, &details, QString(), false);
    ASSERT_EQ(list.count(), 2);
    // Levi was added first, so Cohen in row 0 shows the order by family.
    EXPECT_EQ(list.item(0)->data(Qt::UserRole).toInt(), cohen);
    EXPECT_EQ(list.item(1)->data(Qt::UserRole).toInt(), levi);
    EXPECT_EQ(list.item(0)->text(), mdlGUI::FormatNameWithRelation("Ruth", "Cohen", -1));
    EXPECT_FALSE(details.contains(999)) << "the details start empty";
    EXPECT_DOUBLE_EQ(details.value(cohen).percent, 12);
    EXPECT_TRUE(details.value(cohen).familyHead);
    EXPECT_FALSE(details.value(levi).familyHead);

    // The details are optional: with null only the list is filled. This form takes the condition
    // as SQL text.
    mdlGUI::FillMembersList(*gdbMain, &list, nullptr, QStringLiteral(" WHERE Family = 'Levi'"), false);
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.item(0)->data(Qt::UserRole).toInt(), levi);

    // A filter's values are bound: a family named with a quote selects that family and no other.
    const int quoted = addMember("O'Brien", "Sean");
    // The second name contains SQL of its own. Pasted into the statement it would list everybody;
    // as a bound value it is just a family nobody has.
    for (const auto& [family, expected] : { std::pair { QStringLiteral("O'Brien"), QList<int> { quoted } },
             std::pair { QStringLiteral("Levi' Or 1=1 Or Family='"), QList<int> {} } }) {
        mdlDB::Filter filter;
        filter.add({ QStringLiteral("Family"), mdlDB::FilterOp::Equal, mdlDB::FilterValue::text(family), QString() });
        mdlGUI::FillMembersList(*gdbMain, &list, &details, filter, false);
        QList<int> listed;
        for (int i = 0; i < list.count(); ++i)
            listed << list.item(i)->data(Qt::UserRole).toInt();
        EXPECT_EQ(listed, expected) << family.toStdString();
    }
    mdlGUI::FillMembersList(*gdbMain, &list, nullptr, mdlDB::Filter(), false);
    // Levi, Cohen and O'Brien.
    EXPECT_EQ(list.count(), 3) << "an empty filter lists every member";
}

TEST_F(MembersFiller, FieldFromTextStoresNullForBlankAndRefusesOtherText)
{
    const int id = addMember("Levi", "Dan");
    db::Recordset rs = gdbMain->OpenRecordset("Select * from Members where MemberID = ?", { id });
    // The record has to be in edit mode before its fields are set.
    rs.Edit();
    mdlGUI::SetFieldFromText(rs.Fields("lng1"), "  ");
    EXPECT_FALSE(rs.value("lng1").isValid());
    // Blanks around the number are ignored, while text of blanks only becomes null and a word
    // throws.
    mdlGUI::SetFieldFromText(rs.Fields("lng1"), " 7 ");
    EXPECT_EQ(rs.value("lng1").toInt(), 7);
    EXPECT_THROW(mdlGUI::SetFieldFromText(rs.Fields("lng1"), "seven"), std::exception);
}

TEST_F(MembersFiller, GridTakesTheRowsOfARecordSet)
{
    addMember("Levi", "Dan");
    addMember("Cohen", "Ruth", false);
    db::Recordset rows = gdbMain->OpenSnapshot("Select MemberID, Family, FirstName from Members order by Family");
    GridControl grid;
    grid.setRecords(rows);
    grid.addColumn(1, "Family");
    grid.populate();
    // Field names are found without regard to case.
    EXPECT_EQ(grid.fieldIndex("firstname"), 2);
    ASSERT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(grid.rowText(0, 1), "Cohen");
    // FirstName has no grid column, yet its value can be read by its field index.
    EXPECT_EQ(grid.rowValue(1, 2).toString(), "Dan");

    db::Recordset none = gdbMain->OpenSnapshot("Select MemberID from Members where 1=2");
    grid.setRecords(none);
    // An empty record set replaces the two records that stood.
    EXPECT_EQ(grid.recordCount(), 0);
}
