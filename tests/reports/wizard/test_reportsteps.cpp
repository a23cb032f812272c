// The design steps of a receipts run: a receipt preview of the ledger's receipts dialog goes
// through the shared field composer and style fixer, mirrored for the Hebrew interface and in the
// report fonts, with each receipt's payer, amount, number and date.
#include "../engine/enginefixture.h"
#include "tests/support/application.h"
#include "tests/support/globalsguard.h"

#include "config/clsappconf.h"
#include "core/inifilewrapper.h"
#include "core/parashot/parashot.h"
#include "ledger/frmproducereceipts.h"
#include "ledger/receipts.h"
#include "ledger/receiptsprint.h"
#include "platform/db/database.h"
#include "platform/db/jetdate.h"
#include "platform/report/reportengine.h"
#include "platform/report/widgets/reportviewercontrol.h"
#include "reports/composer/clsrepgenfldcomposer.h"
#include "reports/layout/clsrepstylefixer.h"
#include "reports/view/frmreportview.h"
#include "reports/wizard/frmwizard.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <optional>

namespace {

using mdlParashot::GetResString;

class ReportSteps : public EngineTest
{
protected:
    static void SetUpTestSuite()
    {
        testsupport::ensureApp();
        EngineTest::SetUpTestSuite();
    }

    void SetUp() override
    {
        EngineTest::SetUp();
        buildSynagogue();
        frmProduceReceipts::setClock([] { return today(); });
        m_fontName = g_sRepFontName;
    }

    void TearDown() override
    {
        frmProduceReceipts::setClock([] { return QDate::currentDate(); });
        g_sRepFontName = m_fontName;
        EngineTest::TearDown();
    }

    // Previews the receipts of every member in the receipts dialog and returns what the viewer
    // laid out; the viewer closes without printing, so nothing is numbered.
    rpt::LaidOutReport preview(ReportType type = ReportType::ProduceReceipts,
        QRadioButton* frmProduceReceipts::*size = nullptr, bool half = false)
    {
        rpt::LaidOutReport shown;
        m_firstNumber = 0;
        frmProduceReceipts dialog(*g_oAppConf, gdbMain, gdbReports);
        if (m_steps)
            dialog.runner().designSteps = *m_steps;
        dialog.m_eReceiptReportType = type;
        dialog.show();
        if (size)
            (dialog.*size)->setChecked(true);
        dialog.CheckHalfPage->setChecked(half);
        for (int i = 0; i < dialog.lslEventPerPersonal->count(); ++i)
            dialog.lslEventPerPersonal->item(i)->setSelected(true);
        bool answered = false;
        std::function<void(int)> answer = [&](int tries) {
            QTimer::singleShot(10, qApp, [&, tries] {
                auto* viewer = qobject_cast<frmReportView*>(QApplication::activeModalWidget());
                if (!viewer) {
                    if (tries > 0)
                        answer(tries - 1);
                    return;
                }
                shown = viewer->CRViewer1->laidOut();
                answered = true;
                viewer->close();
            });
        };
        answer(100);
        QTest::mouseClick(dialog.cmdPreview, Qt::LeftButton);
        EXPECT_TRUE(answered) << m_messages.join("\n").toStdString();
        m_firstNumber = dialog.lastFirstNumber();
        return shown;
    }

    static std::vector<const rpt::DrawItem*> textItems(const rpt::LaidOutReport& report)
    {
        std::vector<const rpt::DrawItem*> items;
        for (const rpt::LaidOutPage& page : report.pages)
            for (const rpt::DrawItem& item : page.items)
                if (item.type == rpt::DrawItem::Text && !item.text.trimmed().isEmpty())
                    items.push_back(&item);
        return items;
    }

    // The texts of a report as a reader compares two receipts: blanks folded, numbers as their
    // values to the cent (amounts in the program's money format), today's date in the short date
    // format as "today", and the empty mark of a blank column left out.
    static QStringList readTexts(const rpt::LaidOutReport& report)
    {
        QStringList texts;
        for (const rpt::DrawItem* item : textItems(report)) {
            QString text = item->text.simplified();
            if (text == QStringLiteral("-"))
                continue;
            bool number = false;
            const double value = QString(text).remove(u',').toDouble(&number);
            if (number)
                text = QString::number(value, 'f', 2);
            else if (text == db::shortDateText(today().startOfDay()))
                text = QStringLiteral("today");
            texts << text;
        }
        texts.sort();
        return texts;
    }

    // The first text item that reads exactly text.
    static const rpt::DrawItem* itemOf(const rpt::LaidOutReport& report, const QString& text)
    {
        for (const rpt::DrawItem* item : textItems(report))
            if (item->text == text)
                return item;
        return nullptr;
    }

    // The text printed beside a caption on its reading side: on its row, the nearest text before
    // it in the reading direction (left of it right to left, right of it left to right).
    static const rpt::DrawItem* beside(const rpt::LaidOutPage& page, const rpt::DrawItem& caption, bool rtl)
    {
        const rpt::DrawItem* best = nullptr;
        for (const rpt::DrawItem& item : page.items) {
            if (item.type != rpt::DrawItem::Text || &item == &caption || item.text.trimmed().isEmpty())
                continue;
            if (std::abs(item.rect.center().y() - caption.rect.center().y()) > 80)
                continue;
            const int gap = rtl ? caption.rect.left() - item.rect.right() : item.rect.left() - caption.rect.right();
            if (gap < -30 || gap > 800)
                continue;
            if (!best
                || gap < (rtl ? caption.rect.left() - best->rect.right() : best->rect.left() - caption.rect.right()))
                best = &item;
        }
        return best;
    }

    // The text items of a page that read exactly text, top to bottom.
    static std::vector<const rpt::DrawItem*> itemsOf(const rpt::LaidOutPage& page, const QString& text)
    {
        std::vector<const rpt::DrawItem*> found;
        for (const rpt::DrawItem& item : page.items)
            if (item.type == rpt::DrawItem::Text && item.text.trimmed() == text.trimmed())
                found.push_back(&item);
        std::sort(found.begin(), found.end(), [](auto* a, auto* b) { return a->rect.top() < b->rect.top(); });
        return found;
    }

    QString m_fontName;
    qint64 m_firstNumber = 0; // the number the last preview's first receipt shows
    std::optional<DesignSteps> m_steps; // the steps of the previews, when not the dialog's own
};

TEST_F(ReportSteps, AReceiptPreviewGoesThroughTheSharedComposerAndStyleFixer)
{
    g_sRepFontName = QStringLiteral("DejaVu Serif");
    m_messages.clear();
    const rpt::LaidOutReport shared = preview();
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join("\n").toStdString(); // no step failed

    // One receipt a page for each unnumbered payment of the members, in AccountancyID order, each
    // with its payer, its amount and its number, dated today and captioned.
    ledger::ReceiptRun run;
    run.allMembers = true;
    const std::vector<qint64> rows = ledger::receiptRowIds(*gdbMain, run);
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(shared.recordCount, int(rows.size()));
    EXPECT_EQ(shared.pages.size(), rows.size());
    const QStringList texts = readTexts(shared);
    EXPECT_TRUE(texts.contains(QStringLiteral("today")));
    EXPECT_TRUE(texts.contains(GetResString(1810)));
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i]);
        db::Recordset row = gdbMain->OpenSnapshot(
            QStringLiteral("Select MemberName, Amount from Accountancy where AccountancyID = ?"), { rows[i] });
        const QString payer = row.value(0).toString().simplified();
        if (!payer.isEmpty()) {
            EXPECT_TRUE(texts.contains(payer)) << payer.toStdString();
        }
        EXPECT_TRUE(texts.contains(QString::number(row.value(1).toDouble(), 'f', 2)));
        const QString number = QStringLiteral("%1").arg(m_firstNumber + qint64(i), 9, 10, QLatin1Char('0'));
        const rpt::LaidOutPage& page = shared.pages[i];
        EXPECT_TRUE(std::any_of(
            page.items.begin(), page.items.end(), [&](const rpt::DrawItem& item) { return item.text == number; }))
            << "page " << i + 1 << " shows " << number.toStdString();
    }
    // In the report fonts.
    for (const rpt::DrawItem* item : textItems(shared))
        EXPECT_EQ(item->font.name, QStringLiteral("DejaVu Serif")) << item->text.toStdString();

    // Mirrored for the Hebrew interface: the receipt number stands where a left-to-right receipt
    // has it, mirrored about the design's mirroring axis; the texts are the same.
    const QString number = QStringLiteral("%1").arg(m_firstNumber, 9, 10, QLatin1Char('0'));
    const rpt::DrawItem* rtlNumber = itemOf(shared, number);
    gblnRTL = false;
    const rpt::LaidOutReport leftToRight = preview();
    const rpt::DrawItem* ltrNumber = itemOf(leftToRight, number);
    ASSERT_TRUE(rtlNumber && ltrNumber) << number.toStdString();
    const std::unique_ptr<rpt::ReportDesign> design = ledger::receiptsDesign(ledger::ReceiptSize::Small);
    const int axis = design->object(QStringLiteral("flipperPoint"))->right();
    const int margin = design->leftMargin;
    EXPECT_EQ(rtlNumber->rect.width(), ltrNumber->rect.width());
    EXPECT_EQ(rtlNumber->rect.left() - margin, axis - (ltrNumber->rect.left() - margin) - ltrNumber->rect.width());
    EXPECT_EQ(rtlNumber->rect.top(), ltrNumber->rect.top());
    EXPECT_EQ(readTexts(leftToRight).join(u'|').toStdString(), texts.join(u'|').toStdString());
}

// A receipts run takes its columns from the settings it is given, not from the program's: the
// columns chosen there, or, when none are, the catalog's selectable columns of the type.
TEST_F(ReportSteps, AReceiptsRunTakesItsColumnsFromTheSettingsItIsGiven)
{
    IniFileWrapper ini;
    ini.Initialize(m_dir.filePath("Own.ini"), true, true);
    clsAppConf own(ini, gdbMain);
    own.Initialize();
    const ReportType type = ReportType::ProduceReceipts;
    bool defaults = false;
    *g_oAppConf->GetReportColSelection(type, defaults) = ColumnList::fromText("7");
    ledger::ReceiptsChoice choice;
    choice.run.reportType = type;
    const auto columnsOf = [&] {
        clsReportParams request;
        ledger::fillReceiptsRequest(request, own, choice, 1, {});
        QList<int> columns;
        for (const QVariant& key : request.SelColumns().Keys())
            columns << key.toInt();
        return columns;
    };
    QList<int> selectable;
    for (const auto& [index, def] : own.GetReportFields(type))
        if (def.bSelectable)
            selectable << index;
    ASSERT_FALSE(selectable.isEmpty());
    EXPECT_EQ(columnsOf(), selectable);
    *own.GetReportColSelection(type, defaults) = ColumnList::fromText("2,4");
    EXPECT_EQ(columnsOf(), (QList<int> { 2, 4 }));
}

// Every receipt size, produced and reprinted, read from the rendered page as the program prints
// it: the amount stands beside its caption, the original is marked as the original and the copy as
// a copy without an empty mark beside them, and the synagogue's name heads both halves.
TEST_F(ReportSteps, EveryReceiptSizeShowsItsAmountMarksAndSynagogueWhereTheyBelong)
{
    const testsupport::GlobalsGuard keepName(g_sSynagogueName);
    g_sSynagogueName = QStringLiteral("קהילת אהל משה");
    g_oAppConf->Initialize();
    const QString folder = qEnvironmentVariable("TAMREL_SCREENSHOTS");
    const struct
    {
        const char* name;
        ReportType type;
        QRadioButton* frmProduceReceipts::*size;
        bool half;
    } cases[] = {
        { "small", ReportType::ProduceReceipts, &frmProduceReceipts::OptionSmall, false },
        { "medium", ReportType::ProduceReceipts, &frmProduceReceipts::OptionMedium, false },
        { "large-half", ReportType::ProduceReceipts, &frmProduceReceipts::OptionLarge, true },
        { "small-reprint", ReportType::ReprintReceipts, &frmProduceReceipts::OptionSmall, false },
        { "large-half-reprint", ReportType::ReprintReceipts, &frmProduceReceipts::OptionLarge, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_messages.clear();
        const rpt::LaidOutReport shown = preview(c.type, c.size, c.half);
        EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join("\n").toStdString();
        ASSERT_FALSE(shown.pages.empty());
        if (!folder.isEmpty()) {
            QString error;
            QDir().mkpath(folder);
            EXPECT_TRUE(rpt::writePdf(
                shown, folder + QStringLiteral("/receipt-%1.pdf").arg(QString::fromLatin1(c.name)), &error));
        }
        const rpt::LaidOutPage& page = shown.pages.front();
        // The original above, its copy below.
        const auto amountCaptions = itemsOf(page, GetResString(1810));
        ASSERT_EQ(amountCaptions.size(), 2u);
        for (const rpt::DrawItem* caption : amountCaptions) {
            const rpt::DrawItem* value = beside(page, *caption, true);
            ASSERT_TRUE(value) << "nothing beside the amount caption";
            bool number = false;
            QString(value->text).remove(u',').remove(g_oAppConf->CurrencySign()).trimmed().toDouble(&number);
            EXPECT_TRUE(number) << value->text.toStdString();
        }
        for (const rpt::DrawItem* caption : itemsOf(page, GetResString(1803))) {
            const rpt::DrawItem* value = beside(page, *caption, true);
            EXPECT_FALSE(value && value->text.contains(u'.')) << "an amount beside the manual receipt's caption";
        }
        const auto originals = itemsOf(page, GetResString(2180));
        const auto copies = itemsOf(page, GetResString(2181));
        if (c.type == ReportType::ProduceReceipts) {
            ASSERT_EQ(originals.size(), 1u);
            ASSERT_EQ(copies.size(), 1u);
            EXPECT_LT(originals[0]->rect.top(), copies[0]->rect.top()) << "the original above its copy";
        } else {
            EXPECT_TRUE(originals.empty()) << "a reprint is a copy";
            EXPECT_EQ(copies.size(), 2u);
        }
        for (const auto& mark : { originals, copies })
            for (const rpt::DrawItem* item : mark) {
                const rpt::DrawItem* next = beside(page, *item, true);
                EXPECT_FALSE(next && next->text.trimmed() == QStringLiteral("-")) << "an empty mark beside the mark";
            }
        EXPECT_EQ(itemsOf(page, g_sSynagogueName).size(), 2u) << "the synagogue's name on both halves";
    }
}

// A style step that fails lets the receipts run go on: the fixer itself shows nothing, the
// failure is told once with its own text, and the receipts are still shown mirrored and in the
// report fonts.
TEST_F(ReportSteps, AFailingStyleStepIsToldOnceAndTheReceiptsAreStillShown)
{
    QStringList shownDuringTheFix;
    m_steps = DesignSteps { [](clsReportParams& request, rpt::ReportDesign& design) {
                               reportcomposer::composeDesign(request, design, *gdbReports, *g_oAppConf,
                                   [] { return frmProduceReceipts::today(); });
                           },
        [&](clsReportParams& request, rpt::ReportDesign& design) {
            // Greys that meet a title box of the wrong kind.
            design.areas().front()->sections().front()->add(rpt::ObjectKind::Field, QStringLiteral("TitlesBox"));
            request.m_bGrayScale = true;
            reportlayout::FixReportStyle(request, design, *g_oAppConf);
            request.m_bGrayScale = false;
            shownDuringTheFix = m_messages;
        } };
    g_sRepFontName = QStringLiteral("DejaVu Serif");
    m_messages.clear();
    m_titles.clear();
    const rpt::LaidOutReport shown = preview();
    EXPECT_TRUE(shownDuringTheFix.isEmpty()) << shownDuringTheFix.join("\n").toStdString();
    ASSERT_EQ(m_messages.size(), 1) << m_messages.join("\n").toStdString();
    EXPECT_EQ(m_messages[0],
        mdlParashot::GetResString(4197) + QStringLiteral("\r\nObject doesn't support this property or method"));
    EXPECT_EQ(m_titles[0], mdlParashot::GetResString(11));
    ASSERT_FALSE(shown.pages.empty());
    for (const rpt::DrawItem* item : textItems(shown))
        EXPECT_EQ(item->font.name, QStringLiteral("DejaVu Serif")) << item->text.toStdString();
}

} // namespace
