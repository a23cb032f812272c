// Every report type printed and read back: under each column title stand the values of its field,
// every text is printed whole inside its box and on the paper, every total agrees with the rows,
// and the page reads right to left with no English outside the data.
#include "../renderedpage.h"

#include <QRegularExpression>

using mdlParashot::GetResString;
using pages::RenderedReport;

namespace {

// The check itself: a page made by hand with a text that fits, one too long for its box, one off
// the paper and an English word, printed and read back, shows each fault and nothing more.
TEST_F(RenderedPageTest, TheCheckSeesWhatThePageDoesWrong)
{
    rpt::LaidOutReport laidOut;
    laidOut.pages.resize(1);
    const auto text = [&laidOut](const QString& object, const QString& value, const QRect& rect) {
        rpt::DrawItem item;
        item.object = object;
        item.text = value;
        item.rect = rect;
        item.align = rpt::AlignRight;
        laidOut.pages[0].items.push_back(item);
    };
    text("fits", kLongEmail, QRect(2000, 2000, 6000, 300));
    text("cut", kLongEmail, QRect(2000, 3000, 1500, 300));
    text("off", "Dahan", QRect(-400, 4000, 800, 300));
    text("english", "Shalom", QRect(2000, 5000, 2000, 300));
    const RenderedReport report = render(laidOut, "check");
    ASSERT_EQ(report.pdf.size(), 1u);
    EXPECT_EQ(report.first("fits").toStdString(), kLongEmail.toStdString());

    const QStringList cut = pages::cutTexts(report);
    ASSERT_EQ(cut.size(), 2) << cut.join("\n").toStdString();
    EXPECT_TRUE(cut[0].contains("cut")) << cut[0].toStdString();
    EXPECT_TRUE(cut[1].contains("off")) << cut[1].toStdString();
    const QStringList off = pages::wordsOffPaper(report);
    ASSERT_EQ(off.size(), 1) << off.join("\n").toStdString();
    EXPECT_TRUE(off[0].contains("Dahan") || off[0].contains("han")) << off[0].toStdString();
    const QStringList english = pages::foreignWords(report, dataWords());
    ASSERT_EQ(english.size(), 1) << english.join("\n").toStdString();
    EXPECT_TRUE(english[0].contains("Shalom"));
    EXPECT_EQ(pages::money(-1234567.891).toStdString(), "1,234,567.89");
    EXPECT_EQ(pages::money(36).toStdString(), "36.0");
    EXPECT_EQ(pages::signedMoney(-250.5).toStdString(), "(250.5)");
}

class RenderedPages : public RenderedPageTest, public ::testing::WithParamInterface<PageCase>
{
};

TEST_P(RenderedPages, PrintTheTruth)
{
    const PageCase& row = GetParam();
    clsReportParams request = wizardRequest(row.type);
    if (row.choose)
        row.choose(*this, request);
    const RenderedReport report = row.layOut ? render(row.layOut(*this), row.name) : render(request, row.name);
    ASSERT_FALSE(report.pdf.empty());
    expectSoundPages(report, dataWords());
    if (row.check)
        row.check(*this, report);
}

// A table still being filled may hold no row yet.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(RenderedPages);

INSTANTIATE_TEST_SUITE_P(
    Reports, RenderedPages, ::testing::ValuesIn(pageCases()), [](const ::testing::TestParamInfo<PageCase>& info) {
        QString name = info.param.name;
        name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QStringLiteral("_"));
        return name.toStdString();
    });

} // namespace
