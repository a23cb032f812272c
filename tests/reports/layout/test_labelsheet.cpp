// The label-sheet settings and the ranges that the labels' sheet can hold, measured on the label
// design, and how a stored text of each becomes the value the labels layout takes.
#include "tests/support/guiapplication.h"

#include "core/texts.h"
#include "platform/report/reportdesign.h"
#include "platform/win/module.h"
#include "reports/designs/reportdesigns.h"
#include "reports/layout/labelsheet.h"

#include <QTextLayout>
#include <QTextOption>

#include <gtest/gtest.h>

using namespace reportlayout;

namespace {

// The table on the label sheets the program prints: three columns of 70 by 37 mm labels on A4, or
// on Letter, with no page margins and no page header. The first row starts at the paper's top
// edge and one row fits on the page; the lines keep 400 twips from their label's sides, so the
// labels move at most 400 twips left and, as far as the paper is wider than the three labels,
// right; a label keeps room for its 220-twip line; its first line at its top may come down until
// that line reaches the label's bottom.
TEST(LabelSheetSettings, EachSettingHoldsWhatTheSheetCanHold)
{
    const struct
    {
        const char* paper;
        int code;
        LabelSheetSetting rows[kLabelSheetSettings];
    } papers[] = {
        { "A4", rpt::PaperA4,
            { { "StickRepTopOffset", 301, 0, 14740 }, { "StickRepLeftOffset", 120, -400, 399 },
                { "StickRepHeight", 0.05, -1878, 14740 }, { "StickRepInternalTopOffset", 100, 0, 1878 } } },
        { "Letter", rpt::PaperLetter,
            { { "StickRepTopOffset", 301, 0, 13742 }, { "StickRepLeftOffset", 120, -400, 733 },
                { "StickRepHeight", 0.05, -1878, 13742 }, { "StickRepInternalTopOffset", 100, 0, 1878 } } },
    };
    for (const auto& p : papers) {
        SCOPED_TRACE(p.paper);
        auto design = reportdesigns::dsrStickersReport();
        design->PaperSize = p.code;
        const auto settings = labelSheetSettings(labelSheetOf(*design));
        for (int i = 0; i < kLabelSheetSettings; ++i) {
            SCOPED_TRACE(p.rows[i].key.toStdString());
            EXPECT_EQ(settings[i].key, p.rows[i].key);
            EXPECT_EQ(settings[i].fallback, p.rows[i].fallback);
            EXPECT_EQ(settings[i].minimum, p.rows[i].minimum);
            EXPECT_EQ(settings[i].maximum, p.rows[i].maximum);
        }
    }
}

// A stored text is taken as the number it is, within the setting's range (its edges too); a blank
// text takes the default without a word; a text that is no number, or a number that the sheet
// cannot hold, takes the default with a notice that names the setting.
TEST(LabelSheetSettings, AStoredTextOutsideTheRangeTakesTheDefaultWithANotice)
{
    const LabelSheetSetting pitch { QStringLiteral("StickRepHeight"), 0.05, -1878, 14740 };
    const struct
    {
        const char* text;
        double value;
        bool told;
    } cases[] = {
        { "", 0.05, false },
        { "  ", 0.05, false },
        { "128", 128, false },
        { "-1878", -1878, false },
        { "14740", 14740, false },
        { "12.5", 12.5, false },
        { "-1879", 0.05, true },
        { "14740.5", 0.05, true },
        { "-1000000", 0.05, true },
        { "1e400", 0.05, true },
        { "abc", 0.05, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        QString notice = QStringLiteral("left from before");
        EXPECT_EQ(labelSheetValue(pitch, QString::fromLatin1(c.text), &notice), c.value);
        EXPECT_EQ(!notice.isEmpty(), c.told) << notice.toStdString();
        if (c.told) {
            EXPECT_TRUE(notice.contains(QStringLiteral("StickRepHeight"))) << notice.toStdString();
            EXPECT_TRUE(notice.contains(QString::fromLatin1(c.text))) << notice.toStdString();
        }
    }
}

// A negative number in the right-to-left notice reads with its minus before its digits, at the
// digits' left, as the notice's lines are laid out.
TEST(LabelSheetSettings, ANegativeNumberInTheNoticeKeepsItsMinusAtTheLeft)
{
    testsupport::ensureGuiApp();
    ASSERT_EQ(g_hLangDll, nullptr);
    g_hLangDll = platform::win::LoadLibrary(QStringLiteral(TAMREL_DIST_DIR "/bin/HEB.dll"));
    ASSERT_NE(g_hLangDll, nullptr);
    const LabelSheetSetting pitch { QStringLiteral("StickRepHeight"), 0.05, -1878, 14740 };
    QString notice;
    labelSheetValue(pitch, QStringLiteral("-1000000"), &notice);
    platform::win::FreeLibrary(g_hLangDll);
    g_hLangDll = nullptr;
    for (const char* number : { "-1000000", "-1878" }) {
        SCOPED_TRACE(number);
        QTextLayout layout(notice, QFont());
        QTextOption option;
        option.setTextDirection(Qt::RightToLeft);
        layout.setTextOption(option);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        const int at = int(notice.indexOf(QLatin1String(number)));
        ASSERT_GE(at, 0) << notice.toStdString();
        const QTextLine line = layout.lineAt(0);
        EXPECT_LT(line.cursorToX(at), line.cursorToX(at + int(qstrlen(number)) - 1));
    }
}

} // namespace
