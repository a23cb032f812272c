#pragma once

#include "core/msgbox.h"

#include <QStringList>

#include <deque>

// A message-box handler for tests: records every prompt shown, in order, and answers with the next
// scripted answer, or with the box's default button when none is left.
inline mdlGUI::MsgBoxHandler scriptedMsgBoxes(QStringList& prompts, std::deque<int>& answers)
{
    return [&prompts, &answers](const QString& prompt, int buttons, const QString&) {
        prompts << prompt;
        if (answers.empty())
            return mdlGUI::defaultButtonOf(buttons);
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    };
}
