#pragma once

#include "fixture.h"

#include "members/memberscontext.h"
#include "tests/support/testconf.h"

#include <QStringList>

#include <deque>

// A members database plus what the windows need: the application, calendar objects for the date
// controls and scripted answers to message boxes.
class MembersWidgetTest : public MembersDb
{
protected:
    void SetUp() override;
    void TearDown() override;

    members::MembersContext context() const;

    QStringList m_prompts; // every message box shown, in order
    std::deque<int> m_answers; // answers to the next boxes; the default button when empty
    testsupport::TestConf m_conf; // what the windows are given
};
