/*
 * Sets up the process-wide state, the test database and scripted message boxes around each window
 * test, and builds the context its windows work on.
 */
#include "widgetfixture.h"
#include "tests/support/application.h"

#include "calendar/testing/kadrix_test_registry.h"
#include "core/msgbox.h"
#include "core/texts.h"
#include "members/hebrewcalendar.h"
#include "platform/win/module.h"
#include "tests/support/scriptedmsgbox.h"

#include <QApplication>

namespace {
void ensureApplication()
{
    testsupport::ensureApp();
    // The windows show the Hebrew texts, as under the Hebrew UI.
    if (!g_hLangDll)
        g_hLangDll = platform::win::LoadLibrary(QStringLiteral(TAMREL_DIST_DIR "/bin/HEB.dll"));
    // Registration is tried once per process; a failure is remembered, so every later test's
    // set-up throws too.
    static const bool registered = kadrix::testing::useTestRegistry();
    if (!registered)
        throw std::runtime_error("the calendar library cannot be registered for the tests");
}
} // namespace

void MembersWidgetTest::SetUp()
{
    ensureApplication();
    MembersDb::SetUp();
    mdlGUI::setMsgBoxHandler(scriptedMsgBoxes(m_prompts, m_answers));
}

void MembersWidgetTest::TearDown()
{
    // The handler works on this fixture's prompts and answers, so it must not outlive them.
    mdlGUI::setMsgBoxHandler(nullptr);
    MembersDb::TearDown();
}

members::MembersContext MembersWidgetTest::context() const
{
    // Dereferences m_db, so the database must already be open.
    members::MembersContext ctx(*m_db);
    ctx.picFolder = m_dir.filePath("pic");
    // Captures nothing, so the callback does not depend on the fixture's lifetime.
    ctx.memberLists = [] {
        return members::MemberLists { { { 1, "Gabbai" }, { 5, "Treasurer" } }, { { 2, "News" } } };
    };
    ctx.portions = { { 0, "Bereshit" }, { 12, "Vayechi" }, { 20, "Terumah" } };
    return ctx;
}
