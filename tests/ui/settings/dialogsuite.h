#pragma once

#include "core/texts.h"
#include "platform/win/module.h"
#include "tests/support/application.h"
#include "tests/support/scriptedmsgbox.h"

#include <gtest/gtest.h>

// A widget test suite of the settings dialogs: one application object, and the Hebrew language
// library of the installation folder loaded for the whole suite.
class DialogSuite : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        testsupport::ensureApp();
        g_hLangDll = platform::win::LoadLibrary(QStringLiteral(TAMREL_DIST_DIR "/bin/HEB.dll"));
    }
    static void TearDownTestSuite()
    {
        platform::win::FreeLibrary(g_hLangDll);
        g_hLangDll = nullptr;
    }

    testsupport::ScriptedMsgBox m_boxes; // the message boxes the dialog shows, answered by default
    QStringList& boxes = m_boxes.prompts;
    QStringList& titles = m_boxes.titles;
    QList<int>& styles = m_boxes.styles;
    std::deque<int>& answers = m_boxes.answers;
};
