#pragma once

#include "core/msgbox.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>

// A message-box handler for tests: records every prompt shown, in order (and, when asked, each
// box's style and title), and answers with the next scripted answer, or with the box's default
// button when none is left.
inline mdlGUI::MsgBoxHandler scriptedMsgBoxes(
    QStringList& prompts, std::deque<int>& answers, QList<int>* styles = nullptr, QStringList* titles = nullptr)
{
    return [&prompts, &answers, styles, titles](const QString& prompt, int buttons, const QString& title) {
        prompts << prompt;
        if (styles)
            *styles << buttons;
        if (titles)
            *titles << title;
        if (answers.empty())
            return mdlGUI::defaultButtonOf(buttons);
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    };
}

namespace testsupport {

// The texts of failures kept for a window to show (mdlGUI::ShowFailures), in order.
inline QStringList textsOf(const QList<mdlGUI::UserText>& failures)
{
    QStringList texts;
    for (const mdlGUI::UserText& failure : failures)
        texts << failure.text();
    return texts;
}

// Answers every message box while it lives (see scriptedMsgBoxes); the handler that was installed
// before comes back when it ends.
class ScriptedMsgBox
{
public:
    ScriptedMsgBox()
        : m_previous(mdlGUI::setMsgBoxHandler([this](const QString& prompt, int buttons, const QString& title) {
            prompts << prompt;
            styles << buttons;
            titles << title;
            if (answers.empty() && answer)
                return answer(prompt, buttons);
            if (answers.empty())
                return unscripted < 0 ? mdlGUI::defaultButtonOf(buttons) : unscripted;
            const int answer = answers.front();
            answers.pop_front();
            return answer;
        }))
    {
    }
    ~ScriptedMsgBox() { mdlGUI::setMsgBoxHandler(m_previous); }
    ScriptedMsgBox(const ScriptedMsgBox&) = delete;
    ScriptedMsgBox& operator=(const ScriptedMsgBox&) = delete;

    int count() const { return int(prompts.size()); }

    QStringList prompts; // every box shown, in order
    QList<int> styles;
    QStringList titles;
    std::deque<int> answers; // answers to the next boxes
    int unscripted = -1; // the answer once no scripted answer is left; -1 the box's default button
    // When set, answers each box that no scripted answer is left for, by its prompt and buttons.
    std::function<int(const QString& prompt, int buttons)> answer;

private:
    mdlGUI::MsgBoxHandler m_previous;
};

} // namespace testsupport
