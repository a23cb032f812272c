// Receipts of every size printed from the ledger's receipts dialog as its Print prints them, and
// read back from the PDF: each text stands beside its own caption, the original reads as the
// original and every copy as a copy, and the synagogue, the payer and the payment means are there.
#include "../renderedpage.h"

#include "tests/support/globalsguard.h"

#include "config/clsappconf.h"
#include "core/globals.h"
#include "core/mdlmain.h"
#include "core/msgbox.h"
#include "core/texts.h"
#include "ledger/frmproducereceipts.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using mdlParashot::GetResString;
using pages::PrintedText;
using pages::RenderedReport;

namespace {

const QString kSynagogue = QStringLiteral("קהילת אהל משה");

// One size of receipt as the dialog offers it.
struct ReceiptCase
{
    const char* name;
    QRadioButton* frmProduceReceipts::*size;
    bool halfPage;
    bool hasCopy; // a copy half beside the original (a large receipt on a whole page has none)
};

void PrintTo(const ReceiptCase& c, std::ostream* out) { *out << c.name; }

// The receipts of the distinctive members, in their print order, as the ledger holds them.
struct ReceiptRow
{
    qint64 id = 0;
    QString payer, number, comment;
    double amount = 0;
    int paymentType = 0;
    QString cheque;
    QDate payDate;
};

class RenderedReceipts : public RenderedPageTest, public ::testing::WithParamInterface<ReceiptCase>
{
protected:
    void SetUp() override
    {
        RenderedPageTest::SetUp();
        // Receipts go through the shared composer and style fixer, the dialog's own steps.
        frmProduceReceipts::setClock([] { return today(); });
        m_source = frmProduceReceipts::setPrinterSource([this] {
            auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(m_pdfFolder.filePath(QStringLiteral("receipts.pdf")));
            return printer;
        });
        m_printer = frmProduceReceipts::setDirectPrinter(
            [this](const rpt::LaidOutReport& laidOut, QPrinter&, rpt::PrintFailure*) {
                m_printed = laidOut;
                return true;
            });
        // The payer's name as the money window stores it with the row.
        for (const int member : { m_longName, m_noEmail })
            gdbMain->Execute("Update Accountancy set MemberName = (Select Family & ' ' & FirstName from Members "
                             "where Members.MemberID = Accountancy.MemberID) where MemberID = ?",
                { member });
        // The synagogue's name, an installation setting.
        m_ini.bSetValue(QStringLiteral("Installation"), QStringLiteral("SynagogueName"), kSynagogue);
        mdlMain::LoadInstallationTexts(m_ini);
        g_oAppConf->Initialize(); // as start-up reads the installation's texts before the settings
    }

    void TearDown() override
    {
        frmProduceReceipts::setDirectPrinter(m_printer);
        frmProduceReceipts::setPrinterSource(m_source);
        frmProduceReceipts::setClock([] { return QDate::currentDate(); });
        RenderedPageTest::TearDown();
    }

    // Prints the receipts of the two distinctive members from the receipts dialog, produced (and
    // numbered, the print confirmed) or reprinted, and reads the printed pages back.
    RenderedReport print(ReportType type, const ReceiptCase& size, const QString& name)
    {
        m_printed = {};
        frmProduceReceipts dialog(*g_oAppConf, gdbMain, gdbReports);
        dialog.m_eReceiptReportType = type;
        dialog.show();
        (dialog.*size.size)->setChecked(true);
        dialog.CheckHalfPage->setChecked(size.halfPage);
        dialog.optSelAll->setChecked(false);
        for (int i = 0; i < dialog.lslEventPerPersonal->count(); ++i) {
            QListWidgetItem* item = dialog.lslEventPerPersonal->item(i);
            const int member = item->data(Qt::UserRole).toInt();
            item->setSelected(member == m_longName || member == m_noEmail);
        }
        m_boxes.answers = { mdlGUI::vbYes, mdlGUI::vbYes }; // print now; the printing succeeded
        QTest::mouseClick(dialog.cmdSubmit, Qt::LeftButton);
        m_boxes.answers.clear();
        EXPECT_FALSE(m_printed.pages.empty()) << "nothing printed: " << m_messages.join("\n").toStdString();
        return render(m_printed, name);
    }

    // The printed receipts in print order, as the ledger holds them after the run.
    std::vector<ReceiptRow> receipts(const QString& order)
    {
        std::vector<ReceiptRow> out;
        db::Recordset rs = gdbMain->OpenSnapshot(
            QStringLiteral("Select * from Accountancy where MemberID In (%1, %2) And TransactionID In (3,4,9) "
                           "Order By %3")
                .arg(m_longName)
                .arg(m_noEmail)
                .arg(order));
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
            ReceiptRow r;
            r.id = rs.value("AccountancyID").toLongLong();
            r.payer = rs.value("MemberName").toString();
            r.number = rs.value("AutoReceiptID").toString();
            r.comment = rs.value("Comment").toString();
            r.amount = rs.value("Amount").toDouble();
            r.paymentType = rs.value("PaymentTypeID").toInt();
            r.cheque = rs.value("CheckNumber").toString();
            r.payDate = rs.value("PayDate").toDate();
            out.push_back(r);
        }
        return out;
    }

    frmProduceReceipts::DirectPrinter m_printer;
    frmProduceReceipts::PrinterSource m_source;
    QTemporaryDir m_pdfFolder;
    rpt::LaidOutReport m_printed;
    testsupport::GlobalsGuard<QString> m_name { g_sSynagogueName };
};

// The printed extent of a text: the union of its words' boxes.
QRectF extent(const PrintedText& t)
{
    QRectF r;
    for (const pages::PdfWord& w : t.words)
        r = r.isNull() ? w.box : r.united(w.box);
    return r;
}

// Two printed extents on one line: they overlap by half the lower one's height.
bool sameLine(const QRectF& a, const QRectF& b)
{
    return std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top()) > std::min(a.height(), b.height()) / 2;
}

// One receipt as printed: the texts of one half of a page (the original above, its copy below).
struct Half
{
    std::vector<const PrintedText*> texts;

    std::vector<const PrintedText*> reading(const QString& text) const
    {
        std::vector<const PrintedText*> found;
        for (const PrintedText* t : texts)
            if (t->drawn == pages::simplified(text))
                found.push_back(t);
        return found;
    }
    bool has(const QString& text) const { return !reading(text).empty(); }
    bool contains(const QString& text) const
    {
        return std::any_of(texts.begin(), texts.end(), [&](const PrintedText* t) { return t->drawn.contains(text); });
    }

    // The text a reader finds beside a caption: on its line, the nearest text on its reading side
    // (left of a right-to-left caption). Empty when nothing stands there.
    const PrintedText* besideCaption(const QString& caption) const
    {
        const auto captions = reading(caption);
        if (captions.size() != 1)
            return nullptr;
        const QRectF c = extent(*captions.front());
        const PrintedText* best = nullptr;
        double bestGap = 0;
        for (const PrintedText* t : texts) {
            if (t == captions.front() || t->words.empty())
                continue;
            const QRectF e = extent(*t);
            if (!sameLine(e, c))
                continue;
            const double gap = c.left() - e.right();
            if (gap < -1 || (best && gap >= bestGap))
                continue;
            best = t;
            bestGap = gap;
        }
        return best;
    }

    // The caption a value belongs to as a reader sees it: of the captions on its line, the one
    // whose words lie nearest to the value's, on either side.
    QString captionOf(const PrintedText& value, const QStringList& captions) const
    {
        const QRectF v = extent(value);
        QString best;
        double bestGap = 0;
        for (const QString& caption : captions)
            for (const PrintedText* t : reading(caption)) {
                const QRectF c = extent(*t);
                if (!sameLine(c, v))
                    continue;
                const double gap = std::max(c.left() - v.right(), v.left() - c.right());
                if (best.isEmpty() || gap < bestGap) {
                    best = caption;
                    bestGap = gap;
                }
            }
        return best;
    }
};

// The halves of one page: the copy starts at the top of its heading (its date and synagogue).
std::vector<Half> halvesOf(const RenderedReport& report, int page)
{
    double copyTop = std::numeric_limits<double>::max();
    for (const PrintedText& t : report.texts)
        if (t.page == page
            && (t.object == QLatin1String("lblTodaysDate2") || t.object == QLatin1String("lblSynagogue1")
                || t.object == QLatin1String("lblOrgName1")))
            copyTop = std::min(copyTop, t.box.top());
    std::vector<Half> halves(copyTop == std::numeric_limits<double>::max() ? 1 : 2);
    for (const PrintedText& t : report.texts)
        if (t.page == page && !t.words.empty())
            halves[t.box.top() >= copyTop - 1 ? 1 : 0].texts.push_back(&t);
    return halves;
}

// A date as the office reads it: day, month and a four-digit year, in numbers only.
bool readsAsDate(const QString& text, const QDate& date)
{
    static const QRegularExpression numeric(QStringLiteral("^(\\d{1,2})[./-](\\d{1,2})[./-](\\d{4})$"));
    const QRegularExpressionMatch m = numeric.match(text);
    return m.hasMatch() && QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt()) == date;
}

// The checks of one printed receipt against its ledger row.
void expectReceipt(const Half& half, const ReceiptRow& row, bool copy, const QDate& today)
{
    const QString original = GetResString(2180), copyMark = GetResString(2181);
    // The original reads as the original, a copy as a copy, each mark once.
    EXPECT_EQ(half.reading(original).size(), copy ? 0u : 1u) << "the mark \"" << original.toStdString() << "\"";
    EXPECT_EQ(half.reading(copyMark).size(), copy ? 1u : 0u) << "the mark \"" << copyMark.toStdString() << "\"";

    // A value stands beside its caption: it is the text nearest the caption on the caption's
    // reading side, and no other caption stands nearer to it.
    QStringList captions;
    for (int id : { 2180, 2181, 2182, 2183, 1810, 1803, 2543, 2184, 2185, 1807, 1805 })
        captions << GetResString(id);
    const auto valueBeside = [&half, &captions](int caption) {
        const PrintedText* t = half.besideCaption(GetResString(caption));
        if (!t)
            return QStringLiteral("<nothing beside %1>").arg(GetResString(caption));
        const QString nearest = half.captionOf(*t, captions);
        if (nearest != GetResString(caption))
            return QStringLiteral("<%1 stands nearer to %2>").arg(t->drawn, nearest);
        return t->drawn;
    };
    // The amount beside its caption in the column's signed money form, not beside the manual
    // receipt's; the amount in its frame to the cent, with the same sign.
    const QString amount = pages::signedMoney(row.amount);
    EXPECT_EQ(valueBeside(1810).toStdString(), amount.toStdString()) << "beside the amount caption";
    EXPECT_NE(valueBeside(1803).toStdString(), amount.toStdString()) << "the amount beside the manual receipt";
    QString framed = QString::number(std::abs(row.amount), 'f', 2);
    framed.replace(QRegularExpression(QStringLiteral("(\\d)(?=(\\d{3})+\\.)")), QStringLiteral("\\1,"));
    if (row.amount < 0)
        framed = u'(' + framed + u')';
    const auto frame = std::find_if(half.texts.begin(), half.texts.end(),
        [](const PrintedText* t) { return t->object.startsWith(QLatin1String("fldAmount")); });
    ASSERT_NE(frame, half.texts.end()) << "no amount in the frame";
    EXPECT_EQ((*frame)->drawn.toStdString(), framed.toStdString()) << "the framed amount";
    EXPECT_EQ(valueBeside(2543).toStdString(), row.number.toStdString()) << "the receipt number";
    EXPECT_TRUE(readsAsDate(valueBeside(1807), row.payDate))
        << "the payment date " << valueBeside(1807).toStdString() << " for " << row.payDate.toString().toStdString();
    EXPECT_EQ(valueBeside(2182).toStdString(), pages::simplified(row.payer).toStdString()) << "the payer";
    EXPECT_TRUE(std::any_of(half.texts.begin(), half.texts.end(), [&](const PrintedText* t) {
        return readsAsDate(t->drawn, today);
    })) << "the date of printing";
    // The payment means, and a cheque's number.
    EXPECT_TRUE(half.has(GetResString(804))) << "the payment means caption";
    EXPECT_TRUE(half.has(GetResString(1500 + row.paymentType))) << "the payment means " << row.paymentType;
    if (!row.cheque.isEmpty()) {
        EXPECT_EQ(valueBeside(1805).toStdString(), row.cheque.toStdString()) << "the cheque's number";
        EXPECT_TRUE(half.contains(row.cheque)) << "the cheque's number with its means";
    }
    EXPECT_TRUE(half.has(kSynagogue)) << "the synagogue's name";
}

// Every page of a run: each receipt of the rows in order, its copy below it when the size has one.
void expectReceipts(
    const RenderedReport& report, const std::vector<ReceiptRow>& rows, bool hasCopy, bool reprint, const QDate& today)
{
    ASSERT_EQ(report.pdf.size(), rows.size()) << "one receipt a page";
    for (int p = 0; p < int(rows.size()); ++p) {
        SCOPED_TRACE(QStringLiteral("page %1, receipt %2").arg(p + 1).arg(rows[p].number).toStdString());
        const std::vector<Half> halves = halvesOf(report, p);
        ASSERT_EQ(halves.size(), hasCopy ? 2u : 1u);
        expectReceipt(halves[0], rows[p], reprint, today);
        if (hasCopy)
            expectReceipt(halves[1], rows[p], true, today);
    }
}

TEST_P(RenderedReceipts, ReadAsTheirRowsAndMarks)
{
    const ReceiptCase& size = GetParam();
    const RenderedReport produced = print(ReportType::ProduceReceipts, size, QString::fromLatin1(size.name));
    ASSERT_FALSE(produced.pdf.empty());
    expectSoundPages(produced, dataWords());
    // The numbers the print confirmed are the numbers printed.
    const std::vector<ReceiptRow> rows = receipts(QStringLiteral("AccountancyID"));
    ASSERT_EQ(rows.size(), 3u);
    for (const ReceiptRow& r : rows)
        ASSERT_EQ(r.number.size(), 9) << "receipt " << r.id << " was not numbered";
    expectReceipts(produced, rows, size.hasCopy, false, today());

    const RenderedReport reprinted
        = print(ReportType::ReprintReceipts, size, QString::fromLatin1(size.name) + QStringLiteral("-reprint"));
    ASSERT_FALSE(reprinted.pdf.empty());
    expectSoundPages(reprinted, dataWords());
    expectReceipts(reprinted, receipts(QStringLiteral("AutoReceiptID")), size.hasCopy, true, today());
}

// The receipts of the distinctive members printed with stored values no window of the program
// writes: the payment means a receipt names is the one the movement holds (a code the program does
// not know as stored, none as nothing, never another means), and a text in the amount column is
// printed as stored, in the frame as beside its caption.
class ReceiptsOfStoredValues : public RenderedReceipts
{
protected:
    // The texts printed by the objects whose names start with the prefix, in one half.
    static QStringList printedBy(const Half& half, const QString& prefix)
    {
        QStringList out;
        for (const PrintedText* t : half.texts)
            if (t->object.startsWith(prefix))
                out << t->drawn;
        return out;
    }
};

TEST_F(ReceiptsOfStoredValues, NameOnlyTheMeansAndAmountStored)
{
    struct Stored
    {
        QVariant paymentType;
        QString means; // printed beside the payment means caption; empty for nothing
        QVariant amount; // invalid: the row's own
    };
    const QString card = GetResString(1503);
    // The first run produces the receipts, the others reprint them.
    const std::vector<std::vector<Stored>> runs {
        { { QStringLiteral("pp"), QStringLiteral("pp"), {} }, { QString(""), QString(), {} },
            { 99, QStringLiteral("99"), {} } },
        { { QVariant(), QString(), QStringLiteral("garbage") }, { 3, card, {} },
            { qint64(5000000000), QStringLiteral("5000000000"), {} } },
        // A real that is not whole names no means, never the one it rounds to (2.6 a credit card).
        { { 2.6, QStringLiteral("2.6"), {} }, { 2.5, QStringLiteral("2.5"), {} }, { 3.9, QStringLiteral("3.9"), {} } },
    };
    const ReceiptCase size { "medium", &frmProduceReceipts::OptionMedium, false, true };
    for (size_t run = 0; run < runs.size(); ++run) {
        SCOPED_TRACE(run == 0 ? "produced" : "reprinted");
        const std::vector<ReceiptRow> rows
            = receipts(run == 0 ? QStringLiteral("AccountancyID") : QStringLiteral("AutoReceiptID"));
        ASSERT_EQ(rows.size(), runs[run].size());
        for (size_t i = 0; i < rows.size(); ++i) {
            const Stored& v = runs[run][i];
            gdbMain->Execute("Update Accountancy set PaymentTypeID = ?, Amount = ? where AccountancyID = ?",
                { v.paymentType, v.amount.isValid() ? v.amount : QVariant(rows[i].amount), rows[i].id });
        }
        const RenderedReport report = print(run == 0 ? ReportType::ProduceReceipts : ReportType::ReprintReceipts, size,
            QStringLiteral("stored-values-%1").arg(run));
        ASSERT_EQ(report.pdf.size(), rows.size());
        for (int p = 0; p < int(rows.size()); ++p) {
            const Stored& v = runs[run][p];
            SCOPED_TRACE(
                QStringLiteral("page %1, payment means %2").arg(p + 1).arg(v.paymentType.toString()).toStdString());
            const std::vector<Half> halves = halvesOf(report, p);
            ASSERT_EQ(halves.size(), 2u);
            for (const Half& half : halves) {
                EXPECT_EQ(printedBy(half, QStringLiteral("lblPaymentTypeData")).join(u'|').toStdString(),
                    v.means.toStdString());
                EXPECT_EQ(half.has(card), v.means == card) << "the credit card named";
                if (v.amount.isValid()) {
                    EXPECT_EQ(printedBy(half, QStringLiteral("fldAmount")).join(u'|').toStdString(),
                        v.amount.toString().toStdString())
                        << "the framed amount";
                    EXPECT_TRUE(half.has(v.amount.toString())) << "the amount beside its caption";
                    EXPECT_EQ(half.reading(v.amount.toString()).size(), 2u) << "in its frame and beside its caption";
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, RenderedReceipts,
    ::testing::Values(ReceiptCase { "small", &frmProduceReceipts::OptionSmall, false, true },
        ReceiptCase { "medium", &frmProduceReceipts::OptionMedium, false, true },
        ReceiptCase { "large", &frmProduceReceipts::OptionLarge, false, false },
        ReceiptCase { "large_half_page", &frmProduceReceipts::OptionLarge, true, true }),
    [](const ::testing::TestParamInfo<ReceiptCase>& info) { return std::string(info.param.name); });

} // namespace
