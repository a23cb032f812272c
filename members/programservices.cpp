/*
 * Connects the members windows to the running program. programContext fills a context from
 * globals, the configuration and callbacks, and useMembersFilter ties a filter to the list through
 * three callbacks. The callbacks hold references, so the configuration, the database and the
 * filter must live as long as they can be called.
 */
#include "programservices.h"

#include "calendar/vemora.h"
#include "config/clsappconf.h"
#include "core/db/mdldb.h"
#include "core/globals.h"
#include "core/helptopic.h"
#include "core/log.h"
#include "core/parashot/parashot.h"
#include "core/parashot/parashotlists.h"
#include "core/texts.h"
#include "core/vberror.h"
#include "frmfiltermemberslist.h"
#include "frmmemberslist.h"
#include "memberrecord.h"
#include "platform/db/database.h"
#include "ui/frmmain.h"
#include "vemoracalendar.h"

namespace membersview {

namespace {
// One calendar serves all contexts and is created on first use, so a later change of g_bInIsrael
// does not reach it. After a failure the pointer stays empty and the next call tries again;
// meanwhile the null makes MembersContext::cal() turn to its own fallback.
const members::HebrewCalendar* programCalendar()
{
    static std::unique_ptr<VemoraHebrewCalendar> calendar;
    if (!calendar) {
        try {
            calendar = std::make_unique<VemoraHebrewCalendar>(g_bInIsrael);
        } catch (const std::exception& e) {
            mdlPublic::WriteLog(QStringLiteral("Members: calendar object not created: ") + errorDescription(e));
            return nullptr; // the windows try again when they need the calendar
        }
    }
    return calendar.get();
}

QString programPicFolder() { return g_sProgramFolder + QStringLiteral("/pic"); }
} // namespace

members::MembersContext programContext(const clsAppConf& conf, db::Database& mainDatabase)
{
    members::MembersContext ctx(mainDatabase);
    ctx.calendar = programCalendar();
    ctx.picFolder = programPicFolder();
    // Reads the configuration at each call, so copies of the context see later changes; the
    // portions below are copied once.
    ctx.memberLists = [&conf] {
        members::MemberLists lists;
        for (const auto& [id, name] : conf.m_oRolesCust)
            lists.roles.append({ id, name });
        for (const auto& [id, name] : conf.m_oElCust)
            lists.mailingLists.append({ id, name });
        return lists;
    };
    for (const mdlParashot::ParashaListItem& item : mdlParashot::GetAllParashotArray(-1, true))
        ctx.portions.append({ item[0].toInt(), item[1] });
    // Creates a calendar for each call, so moving it to the Shabbat disturbs no shared object.
    ctx.portionOfShabbat = [](const QDate& shabbat) {
        Vemora calendar(g_bInIsrael);
        calendar.setCivilDate(shabbat);
        return int(mdlParashot::GetCurrentParashaID(calendar));
    };
    ctx.womenIncluded = g_bWomenInHonours;
    ctx.helpFile = g_sHelpFile;
    ctx.showHelp = [](const QString& topic) {
        // Tested when help is asked for, not when the context is built; without a main window the
        // request does nothing.
        if (g_frmMainForm)
            g_frmMainForm->showHelp(topic);
    };
    return ctx;
}

void settleProgramPictureCopies(db::Database& mainDatabase)
{
    try {
        const int removed = members::settlePictureCopies(mainDatabase, programPicFolder());
        if (removed > 0)
            mdlPublic::WriteLog(QStringLiteral("Removed %1 picture copies of unfinished member saves").arg(removed));
    } catch (const std::exception& e) {
        mdlPublic::WriteLog(QStringLiteral("Members: unfinished picture copies not settled: ") + errorDescription(e));
    }
}

void useProgramFilter(frmMembersList& list, clsAppConf& conf, db::Database& mainDatabase)
{
    // Passes the configuration's own filter by reference, so clearing it or editing it in the
    // dialog changes the configuration object itself.
    useMembersFilter(list, conf, mainDatabase, conf.m_oMembersFilter);
}

void useMembersFilter(frmMembersList& list, const clsAppConf& conf, db::Database& mainDatabase, mdlDB::Filter& filter)
{
    // The condition is built anew at each call, so it follows edits made in the dialog. An empty
    // filter yields no condition rather than an empty one.
    list.filterCondition = [&filter]() -> std::optional<mdlDB::SqlCondition> {
        if (filter.isEmpty())
            return std::nullopt;
        return mdlDB::sqlCondition(filter);
    };
    list.clearFilter = [&filter] { filter.clear(); };
    list.openFilterDialog = [&list, &conf, &mainDatabase, &filter] {
        frmFilterMembersList dialog(conf, mainDatabase, filter, &list);
        dialog.m_sHelpUrl = mdlGUI::HelpAddress(mdlGUI::HelpTopic::MembersFilter);
        dialog.m_bTableFilteringOnly = true;
        dialog.exec(); // edits the filter in place
    };
}

} // namespace membersview
