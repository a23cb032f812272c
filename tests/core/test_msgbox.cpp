#include "core/msgbox.h"

#include <gtest/gtest.h>

using namespace mdlGUI;

TEST(MsgBoxEx, UnansweredBoxReturnsItsDefaultButton)
{
    struct Case
    {
        int style;
        int expected;
    } cases[] = {
        { vbOKOnly, vbOK },
        { vbYesNo, vbYes },
        { vbYesNo | vbDefaultButton2, vbNo }, // 260: the deletes' confirmation
        { vbYesNo | vbDefaultButton2 | vbMsgBoxRight | vbMsgBoxRtlReading, vbNo },
        { vbCritical, vbOK },
        { vbYesNoCancel | vbDefaultButton3, vbCancel },
    };
    auto previous = setMsgBoxHandler(nullptr);
    for (const auto& c : cases)
        EXPECT_EQ(MsgBoxEx("q", c.style, "t"), c.expected) << c.style;
    setMsgBoxHandler(previous);
}

TEST(MsgBoxEx, InstalledHandlerSeesTheThreeValuesAndAnswers)
{
    QString seenPrompt, seenTitle;
    int seenStyle = -1;
    auto previous = setMsgBoxHandler([&](const QString& p, int s, const QString& t) {
        seenPrompt = p;
        seenStyle = s;
        seenTitle = t;
        return int(vbNo);
    });
    EXPECT_EQ(MsgBoxEx("Delete?", 260, "TheTamrel"), vbNo);
    EXPECT_EQ(seenPrompt, "Delete?");
    EXPECT_EQ(seenStyle, 260);
    EXPECT_EQ(seenTitle, "TheTamrel");
    setMsgBoxHandler(previous);
}
