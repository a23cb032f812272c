// The address labels read back from the printed sheet: every member has one label, a married
// member's naming the spouse, and the couple's names read joined by "and" in the order of a
// right-to-left line.
#include "../renderedpage.h"
#include "tests/support/filterterms.h"
#include "tests/support/numbersasshown.h"

#include "core/db/mdldb.h"
#include "core/msgbox.h"
#include "core/texts.h"
#include "platform/win/msgboxdialog.h"
#include "reports/options/frmformatstickers.h"
#include "reports/options/optiondialogs.h"
#include "tests/support/writeprotection.h"
#include "tests/ui/screenshot.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

using mdlParashot::GetResString;
using pages::PrintedText;
using pages::RenderedReport;

namespace {

class RenderedLabels : public RenderedPageTest
{
protected:
    // The wizard's request of the labels with the type's default filter (active members).
    clsReportParams labelsRequest()
    {
        clsReportParams request = wizardRequest(ReportType::Stickers);
        request.setFilter(g_oAppConf->GetReportDefaultFilters(ReportType::Stickers, false, today()));
        return request;
    }

    // The labels of the sheet: for each label its lines, as drawn, keyed by the line's object.
    struct Label
    {
        int page = 0;
        QRectF box; // the union of its lines' boxes
        std::map<QString, const PrintedText*> lines;
        QString line(const char* object) const
        {
            const auto it = lines.find(QString::fromLatin1(object));
            return it == lines.end() ? QString() : it->second->drawn;
        }
    };

    // Groups the printed lines into labels: a line belongs to the label whose family line lies
    // above it in the same column of the sheet.
    static std::vector<Label> labelsOf(const RenderedReport& report)
    {
        std::vector<Label> labels;
        for (const PrintedText* family : report.of(QStringLiteral("lblFieldData2")))
            labels.push_back({ family->page, family->box, { { family->object, family } } });
        for (const PrintedText& t : report.texts) {
            if (t.object == QLatin1String("lblFieldData2"))
                continue;
            Label* owner = nullptr;
            for (Label& l : labels)
                if (l.page == t.page && t.box.left() < l.box.right() && t.box.right() > l.box.left()
                    && t.box.top() >= l.box.top() - 20 && (!owner || l.box.top() > owner->box.top()))
                    owner = &l;
            if (owner)
                owner->lines[t.object] = &t;
        }
        return labels;
    }
};

// The default label (every field): one label per member. David and Sara Cohen, who are married,
// each have their own, which names the spouse after the joiner; Eli Dahan, who is single, has his
// own with no joiner; an empty field leaves no line of its own on a label.
TEST_F(RenderedLabels, EveryMemberHasOneLabelThatNamesTheSpouse)
{
    clsReportParams request = labelsRequest();
    const RenderedReport report = render(request, QStringLiteral("labels-couple"));
    ASSERT_FALSE(report.pdf.empty());
    expectSoundPages(report, dataWords());

    const std::vector<Label> labels = labelsOf(report);
    QStringList cohens, dahans;
    const Label* david = nullptr;
    const Label* sara = nullptr;
    for (const Label& l : labels) {
        if (l.line("lblFieldData2") == QLatin1String("Cohen")) {
            cohens << l.line("lblFieldData3");
            if (l.line("lblFieldData3") == QLatin1String("David"))
                david = &l;
            if (l.line("lblFieldData3") == QLatin1String("Sara"))
                sara = &l;
        }
        if (l.line("lblFieldData2") == QLatin1String("Dahan"))
            dahans << l.line("lblFieldData3");
    }
    cohens.sort();
    EXPECT_EQ(cohens.join(", ").toStdString(), "David, Sara, Yosef") << "one label per member";
    EXPECT_EQ(dahans.join(", ").toStdString(), "Eli");
    ASSERT_TRUE(david);
    ASSERT_TRUE(sara);
    EXPECT_EQ(david->line("lblFieldData4").toStdString(), "Sara");
    EXPECT_EQ(sara->line("lblFieldData4").toStdString(), "David");

    // The couple's line reads from the right: the first name, the joiner and the spouse's name,
    // the joiner beside the spouse's name as the prefix it is.
    const auto words = [](const PrintedText* t) {
        QRectF r;
        for (const pages::PdfWord& w : t->words)
            r = r.isNull() ? w.box : r.united(w.box);
        return r;
    };
    ASSERT_TRUE(david->lines.count("lblAnd")) << "no joiner between the names";
    const QRectF first = words(david->lines.at("lblFieldData3"));
    const QRectF joiner = words(david->lines.at("lblAnd"));
    const QRectF spouse = words(david->lines.at("lblFieldData4"));
    EXPECT_EQ(david->line("lblAnd").toStdString(), pages::simplified(GetResString(2551)).toStdString());
    EXPECT_GT(first.left(), joiner.right()) << "the first name stands right of the joiner";
    EXPECT_GT(joiner.left(), spouse.right()) << "the joiner stands right of the spouse's name";
    EXPECT_LT(joiner.left() - spouse.right(), 6) << "the joiner is apart from the spouse's name";

    // A label without a spouse has no joiner, and no line of a label is the empty mark alone.
    for (const Label& l : labels) {
        if (l.line("lblFieldData4").isEmpty()) {
            EXPECT_TRUE(l.line("lblAnd").isEmpty()) << l.line("lblFieldData2").toStdString();
        }
        for (const auto& [object, text] : l.lines)
            EXPECT_NE(text->drawn.toStdString(), "-")
                << object.toStdString() << " of " << l.line("lblFieldData3").toStdString() << "'s label";
    }
}

// A label of the family name only names no couple: each member has his own.
TEST_F(RenderedLabels, ALabelThatNamesOneMemberIsEveryMembers)
{
    clsReportParams request = labelsRequest();
    Dictionary chosen;
    chosen.Add(1, 1);
    chosen.Add(2, 2);
    request.setSelColumns(&chosen);
    const RenderedReport report = render(request, QStringLiteral("labels-names"));
    ASSERT_FALSE(report.pdf.empty());
    int cohens = 0;
    for (const PrintedText* family : report.of(QStringLiteral("lblFieldData1")))
        cohens += family->drawn == QLatin1String("Cohen");
    EXPECT_EQ(cohens, 3) << "David, Sara and Yosef Cohen each have a label";
}

// A wife whose husband the filter leaves off the sheet keeps her label, naming them both.
TEST_F(RenderedLabels, APartnerWhoseSpouseIsNotOnTheSheetKeepsHerLabel)
{
    clsReportParams request = labelsRequest();
    request.Filter().add(
        mdlDB::FilterLink::And, testCondition(QStringLiteral("FirstName"), "=", "Sara", "", TestValue::Quoted));
    const RenderedReport report = render(request, QStringLiteral("labels-wife"));
    ASSERT_FALSE(report.pdf.empty());
    expectSoundPages(report, dataWords());
    const std::vector<Label> labels = labelsOf(report);
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0].line("lblFieldData3").toStdString(), "Sara");
    EXPECT_EQ(labels[0].line("lblFieldData4").toStdString(), "David");
}

// A label-sheet setting that no sheet can hold is refused: the sheet prints as it prints with the
// setting's default, read back from its PDF word by word, and the user is told once which setting
// of the settings file it is, what it holds, what it may hold and what was used. A vertical pitch
// of -1000000 would print every label on one spot of one page.
TEST_F(RenderedLabels, ASettingNoSheetCanHoldIsRefusedAndItsDefaultUsed)
{
    const auto setSheet = [](const QString& top, const QString& left, const QString& pitch, const QString& internal) {
        g_oAppConf->setLabelSheetText(labelsheet::kTopOffset, top);
        g_oAppConf->setLabelSheetText(labelsheet::kLeftOffset, left);
        g_oAppConf->setLabelSheetText(labelsheet::kVerticalPitch, pitch);
        g_oAppConf->setLabelSheetText(labelsheet::kInternalTopOffset, internal);
        g_oAppConf->SaveStickersReportSettings();
    };
    // Where every word stands: page, text and box.
    const auto placed = [](const RenderedReport& report) {
        QStringList words;
        for (const pages::PdfPage& page : report.pdf)
            for (const pages::PdfWord& word : page.words)
                words << QStringLiteral("%1 %2 %3,%4")
                             .arg(&page - report.pdf.data())
                             .arg(word.text)
                             .arg(word.box.left(), 0, 'f', 1)
                             .arg(word.box.top(), 0, 'f', 1);
        return words;
    };
    setSheet(QString(), QString(), QString(), QString());
    clsReportParams standardRequest = labelsRequest();
    const RenderedReport standard = render(standardRequest, QStringLiteral("labels-standard"));
    ASSERT_FALSE(standard.pdf.empty());
    EXPECT_TRUE(standard.told.isEmpty()) << standard.told.join(u'\n').toStdString();
    const QStringList standardWords = placed(standard);

    const auto isolated = [](const QString& text) { return QStringLiteral("\u2066\u200E") + text + QChar(0x2069); };
    const struct
    {
        const char* key;
        const char* stored;
        const char* minimum; // the range an A4 sheet of the labels holds
        const char* maximum;
        const char* fallback;
    } cases[] = {
        { "StickRepHeight", "-1000000", "-1878", "14740", "0" },
        { "StickRepHeight", "1e400", "-1878", "14740", "0" },
        { "StickRepTopOffset", "20000", "0", "14740", "301" },
        { "StickRepLeftOffset", "-401", "-400", "399", "120" },
        { "StickRepInternalTopOffset", "1879", "0", "1878", "100" },
        { "StickRepInternalTopOffset", "twelve", "0", "1878", "100" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " " << c.stored);
        const QString stored = QString::fromLatin1(c.stored);
        const QString key = QString::fromLatin1(c.key);
        setSheet(key == QLatin1String("StickRepTopOffset") ? stored : QString(),
            key == QLatin1String("StickRepLeftOffset") ? stored : QString(),
            key == QLatin1String("StickRepHeight") ? stored : QString(),
            key == QLatin1String("StickRepInternalTopOffset") ? stored : QString());
        clsReportParams request = labelsRequest();
        const RenderedReport report = render(request, QStringLiteral("labels-refused-%1").arg(&c - cases));
        ASSERT_FALSE(report.pdf.empty());
        EXPECT_EQ(placed(report).join(u'\n').toStdString(), standardWords.join(u'\n').toStdString());
        QString notice = GetResString(4164);
        // The stored text as a notice shows a stored value (left to right, letter for letter).
        for (const auto& [n, value] :
            { std::pair { 1, c.key }, { 2, c.stored }, { 3, c.minimum }, { 4, c.maximum }, { 5, c.fallback } })
            notice = mdlGUI::FillTemplate(notice,
                n == 2 ? mdlGUI::IsolatedStoredValue(QString::fromLatin1(value)) : isolated(QString::fromLatin1(value)),
                n);
        EXPECT_EQ(report.told.join(u'\n').toStdString(), notice.toStdString());
        if (&c == cases) {
            // The notice as the window that ran the report shows it.
            QMessageBox box;
            platform::win::setUpMessageBox(
                box, notice, mdlGUI::vbOKOnly | mdlGUI::vbMsgBoxRight | mdlGUI::vbMsgBoxRtlReading, QString());
            box.show();
            // Each number reads on the screen as it is written: a minus drawn at its digits' left.
            EXPECT_EQ(testsupport::numbersAsShown(box), QStringList({ "-1000000", "-1878", "14740", "0" }));
            screenshot(box, QStringLiteral("label-setting-refused"));
        }
    }
    setSheet(QString(), QString(), QString(), QString());
}

// The label sheet's offsets chosen in their dialog while the settings file cannot be written: OK
// tells once that they are in force until the program closes and closes, and the labels then print
// where the chosen offsets put them, as when they are stored, not where the stored ones would.
TEST_F(RenderedLabels, OffsetsTheSettingsFileDoesNotTakePrintForTheRun)
{
    // Where every word stands: page, text and box.
    const auto placed = [](const RenderedReport& report) {
        QStringList words;
        for (const pages::PdfPage& page : report.pdf)
            for (const pages::PdfWord& word : page.words)
                words << QStringLiteral("%1 %2 %3,%4")
                             .arg(&page - report.pdf.data())
                             .arg(word.text)
                             .arg(word.box.left(), 0, 'f', 1)
                             .arg(word.box.top(), 0, 'f', 1);
        return words;
    };
    const QString folder = m_dir.filePath(QStringLiteral("conf"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = QDir(folder).filePath(QStringLiteral("Tamrel.ini"));
    m_ini.Initialize(file, true, true);
    const auto setSheet = [](const char* top, const char* left, const char* pitch, const char* internal) {
        g_oAppConf->setLabelSheetText(labelsheet::kTopOffset, QLatin1String(top));
        g_oAppConf->setLabelSheetText(labelsheet::kLeftOffset, QLatin1String(left));
        g_oAppConf->setLabelSheetText(labelsheet::kVerticalPitch, QLatin1String(pitch));
        g_oAppConf->setLabelSheetText(labelsheet::kInternalTopOffset, QLatin1String(internal));
        g_oAppConf->SaveStickersReportSettings();
    };
    setSheet("301", "120", "0", "100");
    clsReportParams storedRequest = labelsRequest();
    const QStringList stored = placed(render(storedRequest, QStringLiteral("labels-stored-offsets")));
    QString chosen[4];
    {
        testsupport::WriteProtection shut(folder);
        if (!shut.holds())
            GTEST_SKIP() << "this file system cannot refuse the superuser a write";
        m_messages.clear();
        bool closed = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<frmFormatStickers*>(QApplication::activeModalWidget());
            if (!dialog) {
                ADD_FAILURE() << "the offsets dialog is not open";
                if (auto* open = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                    open->reject();
                return;
            }
            dialog->cmdReset2()->click(); // a sheet of another make
            for (int i = 0; i < 150; ++i)
                dialog->cmdStickLeft()->click();
            chosen[0] = QString::number(dialog->topOffset());
            chosen[1] = QString::number(dialog->leftOffset());
            chosen[2] = QString::number(dialog->UpDownHeight()->value());
            chosen[3] = QString::number(dialog->UpDownIntHeight()->value());
            dialog->OKButton()->click();
            closed = !dialog->isVisible();
            if (!closed)
                dialog->CancelButton()->click();
        });
        reportlayout::showLabelOffsets(nullptr, *g_oAppConf);
        EXPECT_TRUE(closed) << "OK closes the dialog";
        ASSERT_EQ(m_messages.size(), 1) << m_messages.join(u'\n').toStdString();
        EXPECT_TRUE(m_messages[0].startsWith(GetResString(4202) + QStringLiteral("\r\n")))
            << m_messages[0].toStdString();
        EXPECT_TRUE(m_messages[0].contains(file)) << "the cause names the settings file";
        screenshotMessage(m_messages[0], m_buttons[0], m_titles[0], QStringLiteral("label-offsets-not-stored"));
    }
    QString inFile;
    m_ini.bGetValue(QStringLiteral("ReportCustomization"), QStringLiteral("StickRepTopOffset"), inFile);
    EXPECT_EQ(inFile, QStringLiteral("301")) << "nothing was stored";
    clsReportParams runRequest = labelsRequest();
    const RenderedReport run = render(runRequest, QStringLiteral("labels-chosen-offsets-unstored"));
    EXPECT_TRUE(run.told.isEmpty()) << run.told.join(u'\n').toStdString();
    const QStringList printed = placed(run);
    EXPECT_NE(printed, stored) << "the chosen offsets move the labels";

    // The same offsets stored, as a writable settings file takes them.
    const QByteArray c[4] = { chosen[0].toLatin1(), chosen[1].toLatin1(), chosen[2].toLatin1(), chosen[3].toLatin1() };
    setSheet(c[0].constData(), c[1].constData(), c[2].constData(), c[3].constData());
    clsReportParams storedChoiceRequest = labelsRequest();
    const QStringList storedChoice = placed(render(storedChoiceRequest, QStringLiteral("labels-chosen-offsets")));
    EXPECT_EQ(printed.join(u'\n').toStdString(), storedChoice.join(u'\n').toStdString());
}

} // namespace
