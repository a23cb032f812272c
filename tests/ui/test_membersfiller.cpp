#include "qtapp.h"

#include "tests/core/db/datafixture.h"
#include "ui/controlhelpers.h"

#include <QListWidget>

namespace {
class MembersFiller : public DataTest
{
protected:
    static void SetUpTestSuite()
    {
        ensureApp();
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
    details.insert(999, {});
    mdlGUI::FillMembersList(&list, &details, QString(), false);
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.item(0)->data(Qt::UserRole).toInt(), cohen);
    EXPECT_EQ(list.item(1)->data(Qt::UserRole).toInt(), levi);
    EXPECT_EQ(list.item(0)->text(), mdlGUI::FormatNameWithRelation("Ruth", "Cohen", -1));
    EXPECT_FALSE(details.contains(999)) << "the details start empty";
    EXPECT_DOUBLE_EQ(details.value(cohen).percent, 12);
    EXPECT_TRUE(details.value(cohen).familyHead);
    EXPECT_FALSE(details.value(levi).familyHead);

    mdlGUI::FillMembersList(&list, nullptr, QStringLiteral(" WHERE Family = 'Levi'"), false);
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.item(0)->data(Qt::UserRole).toInt(), levi);
}

TEST_F(MembersFiller, FieldFromTextStoresNullForBlankAndRefusesOtherText)
{
    const int id = addMember("Levi", "Dan");
    db::Recordset rs = gdbMain->OpenRecordset("Select * from Members where MemberID = ?", { id });
    rs.Edit();
    mdlGUI::SetFieldFromText(rs.Fields("lng1"), "  ");
    EXPECT_FALSE(rs.value("lng1").isValid());
    mdlGUI::SetFieldFromText(rs.Fields("lng1"), " 7 ");
    EXPECT_EQ(rs.value("lng1").toInt(), 7);
    EXPECT_THROW(mdlGUI::SetFieldFromText(rs.Fields("lng1"), "seven"), std::exception);
}
