/*
 * Binds the honours windows to the running program: the environment gets the system clock, the
 * configuration's locked years and the help viewer, while the combo and dialog helpers pass on to
 * the shared mdlGUI functions.
 */
#include "honours/honoursenv.h"

#include "config/clsappconf.h"
#include "core/db/mdldb.h"
#include "core/globals.h"
#include "core/helptopic.h"
#include "core/texts.h"
#include "ui/controlhelpers.h"
#include "ui/mirror.h"

#include <QComboBox>

#include <optional>

namespace honours {

HonoursEnv programEnv(clsAppConf& conf, db::Database& mainDatabase)
{
    HonoursEnv env(conf, mainDatabase);
    env.today = [] { return QDate::currentDate(); };
    // Points into conf instead of copying, so neither the environment nor a copy of it may outlive
    // conf.
    env.lockedYears = &conf.m_oLockedYearsCache;
    env.openHelp = [](const QString& address) {
        if (!address.trimmed().isEmpty())
            mdlGUI::ShowHelp(address);
    };
    return env;
}

int selectedIndex(const QComboBox* combo) { return mdlGUI::TypedComboIndex(combo); }

std::optional<int> selectedData(const QComboBox* combo) { return mdlGUI::TypedComboData(combo); }

void installTypingHelp(QComboBox* combo) { mdlGUI::InstallComboTypingHelp(combo); }

void prepareDialog(QWidget* dialog)
{
    if (gblnRTL)
        dialog->setLayoutDirection(Qt::RightToLeft);
    mdlGUI::ApplyFormFonts(dialog);
}

} // namespace honours
