/*
 * Drives the ledger filter dialog through one table of named choices and writes down what comes
 * out, so that the text files of two builds can be compared. The helpers at the top select items
 * and type text in an open dialog; the test fills the database, then runs the table once through
 * the ledger list and three times through the bare dialog. Both runs queue a zero timer before the
 * modal call, and its lambda makes the choice, clicks Apply and notes the state. The test itself
 * judges no result: its assertions cover only finding the dialog and opening the output file.
 */
#include "windowfixture.h"

#include "core/db/filter.h"
#include "core/texts.h"
#include "ledger/filter/frmfilteraccountancy.h"
#include "ledger/frmaccountacy.h"
#include "ledger/frmmoneyrecord.h"
#include "platform/db/database.h"
#include "tests/support/boundsql.h"
#include "ui/gridcontrol.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

using LedgerFilterDifferential = LedgerWindowTest;
using Choose = std::function<void(frmFilterAccountancy&)>;

// Selects by the code stored under UserRole, not by the shown text. A code that the list lacks
// selects nothing and raises no error. Earlier selections are not cleared here, so a case that
// wants them gone calls clearSelection() itself.
void pickType(frmFilterAccountancy& d, int code)
{
    for (int i = 0; i < d.lstActionType->count(); ++i)
        if (d.lstActionType->item(i)->data(Qt::UserRole).toInt() == code)
            d.lstActionType->item(i)->setSelected(true);
}
void pickSource(frmFilterAccountancy& d, const QString& name)
{
    // The comparison is exact, so case and outer blanks count. A spelling that the list does not
    // show is passed over silently.
    for (int i = 0; i < d.lstSources->count(); ++i)
        if (d.lstSources->item(i)->text() == name)
            d.lstSources->item(i)->setSelected(true);
}
void pickMember(frmFilterAccountancy& d, int id)
{
    for (int i = 0; i < d.lslEventPerPersonal->count(); ++i)
        if (d.lslEventPerPersonal->item(i)->data(Qt::UserRole).toInt() == id)
            d.lslEventPerPersonal->item(i)->setSelected(true);
}
void books(frmFilterAccountancy& d, const QString& from, const QString& to)
{
    // The mouse click lands on the centre of the widget, which can miss the indicator and its
    // label when the box is wide. The check below then ticks it directly, so the range is on
    // either way.
    QTest::mouseClick(d.chkBookNumberRange, Qt::LeftButton);
    if (!d.chkBookNumberRange->isChecked())
        d.chkBookNumberRange->setChecked(true);
    // Each box is emptied and filled through the widget, as a user would do it. An empty text
    // counts as ASCII and types nothing, which leaves the box blank.
    for (auto [box, text] : { std::pair { d.txtFromBookNumber, from }, { d.txtToBookNumber, to } }) {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Delete);
        bool ascii = true;
        for (QChar ch : text)
            ascii = ascii && ch.unicode() < 128;
        // QTest::keyClicks can only send ASCII characters. A text such as the Hebrew letter U+05D0
        // (1488, not below 128) goes in through insert() instead.
        if (ascii)
            QTest::keyClicks(box, text);
        else
            box->insert(text);
    }
}

} // namespace

// The ledger filter of a differential run (see tests/reports/wizard/test_differential.cpp): each
// choice of the dialog as the ledger list runs it and as each report runs it, with the typed book
// numbers and dates a user may type, on sources written with blanks, in other cases, with quotes,
// semicolons and Hebrew; each run writes the refusal and the box it puts the focus on, the filter's
// text and SQL, the rows the list shows, and the sources the money editor offers, into
// ledger-filter.txt in the folder that TAMREL_DIFF_OUT names. Without it the test is skipped.
TEST_F(LedgerFilterDifferential, WritesEachChoiceOfEachUse)
{
    const QString folder = qEnvironmentVariable("TAMREL_DIFF_OUT");
    if (folder.isEmpty())
        GTEST_SKIP() << "TAMREL_DIFF_OUT names no folder";
    // Pins the dialog's idea of today before any dialog is built, so that dates derived from it
    // are the same on whichever day the test runs.
    frmFilterAccountancy::setToday([] { return QDate(2024, 6, 15); });
    const int cohen = addMember("Cohen", "Avi");
    // Cohen becomes a family head and Dan's FatherID points to him, so the cases that click
    // checkSelectGroup have a family with a second member.
    gdbMain->Execute(QStringLiteral("Update Members set FemilyHead=-1 where MemberID=?"), { cohen });
    const int son = addMember("Cohen", "Dan");
    gdbMain->Execute(QStringLiteral("Update Members set FatherID=? where MemberID=?"), { cohen, son });
    const int levi = addMember("Levi", "Moshe");
    const int israel = addMember(QString::fromUtf8("\u05d9\u05e9\u05e8\u05d0\u05dc"), "Yossi");
    // The texts are UTF-8 and must be read with fromUtf8. Several differ only in case or outer
    // blanks, two hold the LIKE wildcards % and _, and one would close a quoted SQL literal if it
    // were written in as it stands.
    const char* sources[] = { "Kiddush club", "kiddush club ", " KIDDUSH CLUB", "Kiddush clubs", "Caf\u00e9",
        "CAF\u00c9", "\u05e7\u05d9\u05d3\u05d5\u05e9", "\u05e7\u05d9\u05d3\u05d5\u05e9 ", "Levi's \"fund\"",
        " levi's \"FUND\"", "O'Hara, Ltd.", "a;b", "a; b", "", "   ", "Rent", "x' or '1'='1", "100%", "_under" };
    // n runs on through both loops and every varying value is derived from it, so the data is
    // identical in each run. The 19 sources with 3 types use 0 to 56, and the member rows go on
    // from 57.
    int n = 0;
    for (const char* name : sources)
        for (TransactionType type :
            { TransactionType::Income, TransactionType::Outcome, TransactionType::Investment }) {
            // Days stay within 1 to 27, so each date is valid in any month. For n = 3 the amount
            // is 13, the date 4 April, the row is deleted (3 % 7 == 3) and the fund is 3. Funds
            // run from 0 to 4, which covers both fund cases below.
            const int id = addMoney(QVariant(), type, 10 + n, QDateTime(QDate(2024, 1 + n % 12, 1 + n % 27), QTime()),
                n % 7 == 3, n % 5, QVariant());
            // lng6 holds the book number. n * 3 - 5 starts at -5, -2, 1, 4, so the negative ranges
            // have rows to find. The factors 5 and 7 share no divisor with 12, so both dates pass
            // through all twelve months, out of step with the payment date.
            gdbMain->Execute(QStringLiteral("Update Accountancy set MemberName=?, lng6=?, CheckExpirationDate=?, "
                                            "TransactionDate=? where AccountancyID=?"),
                { QString::fromUtf8(name), n * 3 - 5, QDateTime(QDate(2024, 1 + (n * 5) % 12, 10), QTime()),
                    QDateTime(QDate(2024, 1 + (n * 7) % 12, 2), QTime()), id });
            ++n;
        }
    for (int member : { cohen, son, levi, israel })
        for (TransactionType type : kTransactionTypes) {
            // Here every ninth row is deleted and every fourth has a receipt number. For n = 58
            // the amount is 63, the date 5 November, the row is deleted (58 % 9 == 4) and has no
            // number (58 % 4 == 2).
            const int id = addMoney(member, type, 5 + n, QDateTime(QDate(2024, 1 + n % 12, 1 + n % 27), QTime()),
                n % 9 == 4, n % 5, n % 4 == 0 ? QVariant(n) : QVariant(), QVariant(), n % 2 == 0);
            gdbMain->Execute(QStringLiteral("Update Accountancy set lng6=?, TransactionDate=? where AccountancyID=?"),
                { n % 40, QDateTime(QDate(2024, 1 + (n * 7) % 12, 2), QTime()), id });
            ++n;
        }

    // Each entry pairs a heading for the output with the actions on an open dialog. Both runs
    // below walk the table in this order, so renaming, moving or adding an entry changes the
    // output file and makes it differ from one written earlier.
    const struct
    {
        const char* name;
        Choose choose;
    } cases[] = {
        { "as it opens", [](frmFilterAccountancy&) {} },
        { "income", [](frmFilterAccountancy& d) { pickType(d, 1); } },
        { "every type",
            [](frmFilterAccountancy& d) {
                for (int t = 1; t <= 9; ++t)
                    pickType(d, t);
            } },
        { "kiddush",
            [](frmFilterAccountancy& d) {
                pickType(d, 1);
                pickSource(d, "Kiddush club");
            } },
        { "kiddush expenses investments",
            [](frmFilterAccountancy& d) {
                pickType(d, 2);
                pickType(d, 6);
                pickSource(d, "Kiddush club");
                pickSource(d, "Kiddush clubs");
            } },
        { "cafe",
            [](frmFilterAccountancy& d) {
                pickType(d, 1);
                // Both spellings are tried because pickSource compares exactly; whichever of them
                // the list shows gets selected.
                pickSource(d, QString::fromUtf8("Caf\u00e9"));
                pickSource(d, QString::fromUtf8("CAF\u00c9"));
            } },
        { "hebrew",
            [](frmFilterAccountancy& d) {
                pickType(d, 6);
                pickSource(d, QString::fromUtf8("\u05e7\u05d9\u05d3\u05d5\u05e9"));
            } },
        { "quotes",
            [](frmFilterAccountancy& d) {
                pickType(d, 1);
                pickSource(d, "Levi's \"fund\"");
                pickSource(d, "O'Hara, Ltd.");
                pickSource(d, "x' or '1'='1");
            } },
        { "semicolons",
            [](frmFilterAccountancy& d) {
                pickType(d, 2);
                // The text "a; b" contains the same "; " that DescribeFilter is given as its
                // separator, so the output shows how a value and a separator look side by side.
                pickSource(d, "a;b");
                pickSource(d, "a; b");
                pickSource(d, "100%");
                pickSource(d, "_under");
            } },
        { "every source",
            [](frmFilterAccountancy& d) {
                pickType(d, 1);
                for (int i = 0; i < d.lstSources->count(); ++i)
                    d.lstSources->item(i)->setSelected(true);
            } },
        { "sources then types off",
            [](frmFilterAccountancy& d) {
                pickType(d, 1);
                pickSource(d, "Rent");
                // Drops the type after a source was chosen under it, then picks another. The
                // output shows what becomes of the source selection, and the list run also notes
                // whether lstSources is still enabled.
                d.lstActionType->clearSelection();
                pickType(d, 3);
            } },
        { "sources without type",
            [](frmFilterAccountancy& d) {
                // setSelected() works on a disabled list too, so this case can reach a state that
                // the mouse might not.
                for (int i = 0; i < d.lstSources->count(); ++i)
                    d.lstSources->item(i)->setSelected(true);
            } },
        { "tax",
            [](frmFilterAccountancy& d) {
                pickType(d, 5);
                // click() does nothing on a disabled button, so the option is clicked after the
                // type it goes with. Setting the state directly would hide whether a user could
                // reach it.
                d.OptionTax->click();
            } },
        { "donation",
            [](frmFilterAccountancy& d) {
                pickType(d, 5);
                d.OptionDonation->click();
            } },
        { "tax with income and payments",
            [](frmFilterAccountancy& d) {
                pickType(d, 1);
                pickType(d, 5);
                pickType(d, 3);
                d.OptionTax->click();
            } },
        { "tax then commitments off",
            [](frmFilterAccountancy& d) {
                pickType(d, 5);
                d.OptionTax->click();
                d.lstActionType->clearSelection();
                pickType(d, 4);
            } },
        { "commitments no kind", [](frmFilterAccountancy& d) { pickType(d, 5); } },
        { "fund 0", [](frmFilterAccountancy& d) { d.cboTargetBank->setCurrentIndex(1); } },
        { "fund 4", [](frmFilterAccountancy& d) { d.cboTargetBank->setCurrentIndex(5); } },
        { "member", [=](frmFilterAccountancy& d) { pickMember(d, levi); } },
        { "hebrew member", [=](frmFilterAccountancy& d) { pickMember(d, israel); } },
        { "family",
            [=](frmFilterAccountancy& d) {
                pickMember(d, cohen);
                // Clicked only once a member is selected, since a click on a disabled box would be
                // lost.
                d.checkSelectGroup->click();
            } },
        { "family then second",
            [=](frmFilterAccountancy& d) {
                pickMember(d, cohen);
                d.checkSelectGroup->click();
                pickMember(d, levi);
            } },
        { "three members",
            [=](frmFilterAccountancy& d) {
                pickMember(d, cohen);
                pickMember(d, levi);
                pickMember(d, israel);
            } },
        { "dates",
            [](frmFilterAccountancy& d) {
                d.chkTakeCommDate->click();
                d.FromDate3->setDate(QDate(2024, 3, 1));
                d.ToDate3->setDate(QDate(2024, 5, 31));
            } },
        { "dates one day",
            [](frmFilterAccountancy& d) {
                d.chkTakeCommDate->click();
                // A single day as both ends shows whether the range includes its limits.
                // TransactionDate is 2 March where n % 12 is 2: for n = 2, (2 * 7) % 12 = 2 gives
                // month 3.
                d.FromDate3->setDate(QDate(2024, 3, 2));
                d.ToDate3->setDate(QDate(2024, 3, 2));
            } },
        { "dates reversed",
            [](frmFilterAccountancy& d) {
                d.chkTakeCommDate->click();
                d.FromDate3->setDate(QDate(2024, 5, 1));
                d.ToDate3->setDate(QDate(2024, 3, 1));
            } },
        { "dates reversed unchecked",
            [](frmFilterAccountancy& d) {
                // The date box is left unclicked here, so the output shows whether reversed dates
                // matter while the range is not asked for.
                d.FromDate3->setDate(QDate(2024, 5, 1));
                d.ToDate3->setDate(QDate(2024, 3, 1));
            } },
        { "cheques",
            [](frmFilterAccountancy& d) {
                d.chkTakeCommDate->click();
                d.cboRangeType->setCurrentIndex(1);
                d.FromDate3->setDate(QDate(2024, 1, 1));
                d.ToDate3->setDate(QDate(2024, 6, 30));
            } },
        { "deleted", [](frmFilterAccountancy& d) { d.chkShowDeletedRecords->click(); } },
        { "books 1 99999", [](frmFilterAccountancy& d) { books(d, "1", "99999"); } },
        { "books empty from", [](frmFilterAccountancy& d) { books(d, "", "5"); } },
        { "books empty to", [](frmFilterAccountancy& d) { books(d, "1", ""); } },
        { "books negative", [](frmFilterAccountancy& d) { books(d, "-5", "3"); } },
        { "books both negative", [](frmFilterAccountancy& d) { books(d, "-10", "-1"); } },
        { "books huge", [](frmFilterAccountancy& d) { books(d, "1", "2147483647"); } },
        { "books huger", [](frmFilterAccountancy& d) { books(d, "1", "2147483648"); } },
        { "books min", [](frmFilterAccountancy& d) { books(d, "-2147483648", "0"); } },
        { "books text", [](frmFilterAccountancy& d) { books(d, "abc", "5"); } },
        { "books text to", [](frmFilterAccountancy& d) { books(d, "1", "x"); } },
        { "books from > to", [](frmFilterAccountancy& d) { books(d, "20", "10"); } },
        { "books equal", [](frmFilterAccountancy& d) { books(d, "7", "7"); } },
        { "books decimals", [](frmFilterAccountancy& d) { books(d, "2.5", "7.5"); } },
        { "books decimals2", [](frmFilterAccountancy& d) { books(d, "3.5", "3.4"); } },
        { "books blanks", [](frmFilterAccountancy& d) { books(d, " 3 ", " 9"); } },
        { "books exp", [](frmFilterAccountancy& d) { books(d, "1e1", "2E1"); } },
        { "books hex", [](frmFilterAccountancy& d) { books(d, "&H5", "&HFF"); } },
        { "books comma", [](frmFilterAccountancy& d) { books(d, "1,000", "2"); } },
        { "books plus", [](frmFilterAccountancy& d) { books(d, "+3", "(9)"); } },
        { "books hebrew", [](frmFilterAccountancy& d) { books(d, QString::fromUtf8("\u05d0"), "9"); } },
        { "books semicolon", [](frmFilterAccountancy& d) { books(d, "1;2", "9"); } },
        { "books unchecked garbage", [](frmFilterAccountancy& d) { d.txtFromBookNumber->setText("zz"); } },
        { "books and dates reversed",
            [](frmFilterAccountancy& d) {
                // Two bad entries at once: the prompts and the focus show which of them is
                // reported and in what order.
                books(d, "x", "9");
                d.chkTakeCommDate->click();
                d.FromDate3->setDate(QDate(2024, 5, 1));
                d.ToDate3->setDate(QDate(2024, 3, 1));
            } },
        { "all together",
            [=](frmFilterAccountancy& d) {
                // The order matters: the member comes before the family box, and the types come
                // before the option and the source that belong to them.
                pickMember(d, cohen);
                d.checkSelectGroup->click();
                pickType(d, 1);
                pickType(d, 5);
                d.OptionDonation->click();
                pickSource(d, "Rent");
                d.cboTargetBank->setCurrentIndex(2);
                books(d, "-100", "100");
                d.chkTakeCommDate->click();
                d.FromDate3->setDate(QDate(2024, 1, 1));
                d.ToDate3->setDate(QDate(2024, 12, 31));
                d.chkShowDeletedRecords->click();
            } },
        { "no transfers off", [](frmFilterAccountancy& d) { d.chkNoKupotTransfer->setChecked(false); } },
    };

    QStringList lines;
    // The square brackets make outer blanks visible, so " Rent" would read as [ Rent]. The string
    // list stored under UserRole follows, joined with "|".
    const auto dialogLines = [&](frmFilterAccountancy& d) {
        QStringList l;
        l << "sources listed:";
        for (int i = 0; i < d.lstSources->count(); ++i)
            l << "  [" + d.lstSources->item(i)->text() + "] "
                    + d.lstSources->item(i)->data(Qt::UserRole).toStringList().join("|");
        return l;
    };
    // The ledger list's own dialog.
    for (const auto& c : cases) {
        // A new window for each case, so that no filter is carried over from the one before.
        frmAccountacy list(*m_conf, *gdbMain);
        list.LoadData(false);
        // Cleared after loading, so that only prompts raised by the filter dialog are written for
        // this case.
        m_boxes.prompts.clear();
        lines << QStringLiteral("=== list: ") + c.name;
        QString focus, describe, sql, after;
        bool open = false;
        QStringList listed;
        // viewFilters() below blocks while the dialog is up, so the work has to be queued first;
        // the timer fires inside the dialog's own event loop. The lambda captures by reference,
        // which holds because the locals outlive that call.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<frmFilterAccountancy*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            c.choose(*dialog);
            listed = dialogLines(*dialog);
            QTest::mouseClick(dialog->cmdApply, Qt::LeftButton);
            // A dialog still visible after Apply means that the choice was refused. The focus must
            // be read now, before reject() closes the dialog.
            open = dialog->isVisible();
            focus = dialog->focusWidget() ? dialog->focusWidget()->objectName() : QString("none");
            describe = mdlDB::DescribeFilter(*list.CurrentFilter(), "; ", false);
            // With its values written in, so that builds that bind them and builds that did not compare.
            sql = literalForm(mdlDB::sqlCondition(*list.CurrentFilter()));
            after = QString("FrameCType=%1 lstSources=%2 group=%3")
                        .arg(dialog->FrameCType->isEnabled())
                        .arg(dialog->lstSources->isEnabled())
                        .arg(dialog->checkSelectGroup->isEnabled());
            // Without this a refused dialog would stay up and viewFilters() would never return.
            if (open)
                dialog->reject();
        });
        list.viewFilters(false);
        // Wrapping one side in QString compares the text rather than two pointers. The sources are
        // written for this case alone, where nothing has been chosen.
        if (c.name == QString("as it opens"))
            lines << listed;
        lines << "prompts: " + m_boxes.prompts.join(" / ")
              << QString("open: %1 focus: %2").arg(open).arg(open ? focus : "-") << "describe: " + describe
              << "sql: " + sql << after << QString("filtered: %1").arg(list.IsFiltered());
        QStringList shown;
        for (int row = 0; row < list.grid()->rowCount(); ++row)
            shown << list.grid()->rowValue(row, 0).toString();
        // Sorted as text, so "100" comes before "99". That is enough here, since only a fixed
        // order is needed for comparing; the order in the grid is not recorded.
        std::sort(shown.begin(), shown.end());
        lines << "rows: " + shown.join(",");
        // isVisibleTo() tells whether a label would show if the list were shown, so the answer
        // does not depend on the window being on screen.
        for (QLabel* label : list.findChildren<QLabel*>())
            if (label->isVisibleTo(&list) && !label->text().isEmpty())
                lines << "label " + label->objectName() + ": " + label->text();
    }
    // The report modes, run by exec() as the wizard runs them.
    for (int mode = 0; mode < 3; ++mode)
        for (const auto& c : cases) {
            // The dialog works on this filter, which is read after exec(). It is declared first so
            // that it outlives the dialog.
            mdlDB::Filter f;
            frmFilterAccountancy dialog(*m_conf, *gdbMain, f);
            // The flags are set before exec(). Mode 0 leaves both special uses off, mode 1 turns
            // on the first and mode 2 the second.
            dialog.m_bIsReportFilter = true;
            dialog.m_bIsUsedForPersonalAccRep = mode == 1;
            dialog.m_bIsUsedForAccSumRep = mode == 2;
            m_boxes.prompts.clear();
            lines << QString("=== report mode %1: %2").arg(mode).arg(c.name);
            QString focus;
            bool open = false;
            QStringList listed;
            // Queued ahead of exec() for the same reason as in the list run. The dialog is a local
            // here, so it need not be looked up.
            QTimer::singleShot(0, [&] {
                c.choose(dialog);
                listed = dialogLines(dialog);
                QTest::mouseClick(dialog.cmdApply, Qt::LeftButton);
                open = dialog.isVisible();
                focus = dialog.focusWidget() ? dialog.focusWidget()->objectName() : QString("none");
                if (open)
                    dialog.reject();
            });
            const int result = dialog.exec();
            if (c.name == QString("as it opens"))
                lines << listed;
            // A refused choice is closed by reject(), so it shows result 0 with open 1. The focus
            // is written only for a dialog that stayed open; otherwise a dash takes its place.
            lines << QString("result %1 open %2 focus %3 notransfers %4 balance %5 changed %6")
                         .arg(result)
                         .arg(open)
                         .arg(open ? focus : "-")
                         .arg(dialog.m_bNoKupotTransfers)
                         .arg(dialog.ShowPersonalAccBalance())
                         .arg(dialog.bIsChanged)
                  << "prompts: " + m_boxes.prompts.join(" / ") << "describe: " + mdlDB::DescribeFilter(f, "; ", false)
                  << "describe2: " + mdlDB::DescribeFilter(f, "\n", true)
                  << "sql: " + literalForm(mdlDB::sqlCondition(f));
        }
    {
        // Built on the same rows, so its source list can be held against the one that the filter
        // dialog offers.
        frmMoneyRecord editor(*m_conf, *gdbMain);
        editor.Load();
        lines << "=== money editor sources";
        // The combo box is found by its object name; if that name changes, the section holds its
        // heading and no entries.
        for (QComboBox* combo : editor.findChildren<QComboBox*>())
            if (combo->objectName() == "cboSourcefreeString")
                for (int i = 0; i < combo->count(); ++i)
                    lines << "  [" + combo->itemText(i) + "]";
    }
    // Opening with WriteOnly replaces an earlier file. Without the Text flag, line ends stay "\n"
    // on every platform, so files from different systems compare byte for byte.
    QFile file(folder + QStringLiteral("/ledger-filter.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(lines.join('\n').toUtf8());
    // setToday() is static, so the pinned date would otherwise stay in force for later tests in
    // the same process.
    frmFilterAccountancy::setToday(nullptr);
}
