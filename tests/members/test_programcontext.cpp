/*
 * Checks that a member card shows roles and mailing lists entered in the settings after its
 * context was made. The context is built while only the first role exists, and the card made from
 * it later must list the additions too, so the context may not hold a copy of the lists from the
 * moment it was made.
 */
#include "programfixture.h"

#include "config/clsappconf.h"
#include "core/inifilewrapper.h"
#include "members/frmenrollment.h"
#include "members/programservices.h"

#include <QFile>
#include <QListWidget>

class ProgramContextTest : public MembersProgramTest
{
protected:
    static QStringList captions(const QListWidget* list)
    {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts;
    }
};

TEST_F(ProgramContextTest, RolesAndMailingListsAddedInTheSettingsReachTheNextCardAtOnce)
{
    const QString iniPath = m_dir.filePath("Tamrel.ini");
    // Creates an empty settings file; the temporary QFile closes it at the end of the statement.
    QFile(iniPath).open(QIODevice::WriteOnly);
    IniFileWrapper ini;
    ini.Initialize(iniPath, false, true);
    clsAppConf conf(ini, nullptr);
    conf.m_oRolesCust.set(1, "Gabbai");
    // The members list takes its context once, when it is made.
    const members::MembersContext context = membersview::programContext(conf, *gdbMain);
    conf.m_oRolesCust.set(2, "Treasurer");
    conf.m_oElCust.set(3, "News");

    frmEnrollment card(context);
    card.show();
    EXPECT_EQ(captions(card.findChild<QListWidget*>("lstRoles")), (QStringList { "Gabbai", "Treasurer" }));
    EXPECT_EQ(captions(card.findChild<QListWidget*>("lstEl")), QStringList { "News" });
}
