#include "layoutfixture.h"

#include "core/globals.h"
#include "core/inifilewrapper.h"
#include "core/msgbox.h"
#include "core/texts.h"
#include "honours/honourfilters.h"
#include "honours/honoursenv.h"
#include "reports/options/frmaccsumadvsettings.h"
#include "reports/options/frmformatstickers.h"
#include "reports/options/frmpersonalaccountingreportadvancedsettings.h"
#include "reports/options/frmstickersubtypes.h"
#include "reports/options/optiondialogs.h"
#include "reports/run/reportkind.h"
#include "tests/support/scriptedmsgbox.h"
#include "tests/support/writeprotection.h"
#include "tests/ui/screenshot.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

namespace {

using LayoutDialogsTest = LayoutTest;

// Runs act on the modal dialog of type D once its caller's exec() has begun; the dialog is closed
// after it if act left it open.
template <class D> void whenOpen(const std::function<void(D&)>& act)
{
    QTimer::singleShot(0, [act] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<D*>(modal))
            act(*dialog);
        else
            ADD_FAILURE() << "no dialog of the expected kind is open";
        if (auto* open = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            open->done(QDialog::Rejected);
    });
}

TEST_F(LayoutDialogsTest, LabelSubTypeAnswersTheChosenTypeAndTitles)
{
    for (bool rtl : { false, true }) {
        SCOPED_TRACE(rtl);
        gblnRTL = rtl;
        struct Case
        {
            int option;
            bool checkFirst;
            bool ok;
            int type;
            bool titles;
        } cases[] = {
            { 3, true, true, 3, !rtl }, // the box is hidden in the right-to-left interface
            { 3, false, true, 3, false },
            { 1, true, true, 1, false }, // checked under "all fields", then another option
            { 0, false, true, 0, false }, { 2, true, false, -1, false }, // Cancel
        };
        for (const Case& c : cases) {
            frmStickerSubTypes dialog;
            EXPECT_EQ(dialog.m_eSelectedReportType, -1);
            EXPECT_TRUE(dialog.Option(3)->isChecked()) << "every opening starts from all fields";
            EXPECT_EQ(dialog.chkDisplayTtls()->isHidden(), rtl);
            if (c.checkFirst && !rtl)
                dialog.chkDisplayTtls()->setChecked(true);
            dialog.Option(c.option)->setChecked(true);
            EXPECT_EQ(dialog.chkDisplayTtls()->isEnabled(), c.option == 3);
            dialog.show();
            if (c.ok)
                dialog.cmdOK()->click();
            else
                QTest::keyClick(&dialog, Qt::Key_Escape);
            EXPECT_FALSE(dialog.isVisible());
            EXPECT_EQ(dialog.m_eSelectedReportType, c.type) << c.option;
            EXPECT_EQ(dialog.m_bDisplayTitles, c.titles) << c.option;
        }
    }
}

TEST_F(LayoutDialogsTest, LabelOffsetsMoveThePreviewAndOkStoresThem)
{
    g_oAppConf->setLabelSheetText(labelsheet::kTopOffset, QStringLiteral("2"));
    g_oAppConf->setLabelSheetText(labelsheet::kLeftOffset, QStringLiteral("1"));
    g_oAppConf->setLabelSheetText(labelsheet::kVerticalPitch, QStringLiteral("-300"));
    g_oAppConf->setLabelSheetText(labelsheet::kInternalTopOffset, QStringLiteral("40"));
    g_oAppConf->setStickRepHorDist(QStringLiteral("77"));
    for (bool rtl : { false, true }) {
        SCOPED_TRACE(rtl);
        gblnRTL = rtl;
        frmFormatStickers dialog(*g_oAppConf);
        EXPECT_EQ(dialog.UpDownHeight()->value(), -300);
        EXPECT_EQ(dialog.UpDownIntHeight()->value(), 40);
        const QRect before = dialog.stickerTwips(0);
        EXPECT_EQ(before.height(), 300) << "a negative pitch is drawn by its size";
        EXPECT_EQ(dialog.intHeightTopTwips(0), before.top() + 40);
        for (int i = 0; i < 3; ++i) {
            dialog.cmdStickLeft()->click();
            dialog.cmdStickUp()->click();
        }
        EXPECT_EQ(dialog.leftOffset(), -2);
        EXPECT_EQ(dialog.topOffset(), -1);
        const QRect after = dialog.stickerTwips(0);
        // Subtracting from the left offset moves the preview left, or right in right-to-left.
        EXPECT_EQ(after.left() - before.left(), rtl ? 3 : -3);
        EXPECT_EQ(after.top() - before.top(), -3);
        dialog.show();
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_TRUE(dialog.isVisible()) << "only the buttons close it";
        dialog.CancelButton()->click();
        EXPECT_EQ(g_oAppConf->labelSheetText(labelsheet::kTopOffset), QStringLiteral("2"));
    }
    gblnRTL = true;

    // A preset then Cancel stores nothing; a preset then OK stores its four values and no other.
    {
        frmFormatStickers dialog(*g_oAppConf);
        dialog.cmdReset1()->click();
        dialog.CancelButton()->click();
        EXPECT_EQ(g_oAppConf->labelSheetText(labelsheet::kVerticalPitch), QStringLiteral("-300"));
    }
    frmFormatStickers dialog(*g_oAppConf);
    dialog.cmdReset2()->click();
    EXPECT_EQ(dialog.UpDownHeight()->value(), 128);
    dialog.cmdStickLeft()->click();
    dialog.OKButton()->click();
    EXPECT_EQ(ini("StickRepHeight"), QStringLiteral("128"));
    EXPECT_EQ(ini("StickRepTopOffset"), QStringLiteral("280"));
    EXPECT_EQ(ini("StickRepLeftOffset"), QStringLiteral("-1"));
    EXPECT_EQ(ini("StickRepInternalTopOffset"), QStringLiteral("174"));
    EXPECT_EQ(ini("StickRepWidth"), QString()) << "the dialog writes none but its own settings";
}

// A stored label value that the sheet cannot hold shows as the value the labels layout uses for it,
// its default, and the up-downs offer only what the sheet can hold; an OK without a change stores
// nothing.
TEST_F(LayoutDialogsTest, LabelOffsetsTheSheetCannotHoldShowTheirDefaults)
{
    g_oAppConf->setLabelSheetText(labelsheet::kTopOffset, QStringLiteral("-5"));
    g_oAppConf->setLabelSheetText(labelsheet::kLeftOffset, QStringLiteral("99999"));
    g_oAppConf->setLabelSheetText(labelsheet::kVerticalPitch, QStringLiteral("-1000000"));
    g_oAppConf->setLabelSheetText(labelsheet::kInternalTopOffset, QStringLiteral("abc"));
    frmFormatStickers dialog(*g_oAppConf);
    EXPECT_EQ(dialog.topOffset(), 301);
    EXPECT_EQ(dialog.leftOffset(), 120);
    EXPECT_EQ(dialog.UpDownHeight()->value(), 0);
    EXPECT_EQ(dialog.UpDownIntHeight()->value(), 100);
    EXPECT_EQ(dialog.UpDownHeight()->minimum(), -1878);
    EXPECT_EQ(dialog.UpDownHeight()->maximum(), 14740);
    EXPECT_EQ(dialog.UpDownIntHeight()->minimum(), 0);
    EXPECT_EQ(dialog.UpDownIntHeight()->maximum(), 1878);
    dialog.OKButton()->click();
    for (const char* key : { "StickRepHeight", "StickRepTopOffset", "StickRepLeftOffset", "StickRepInternalTopOffset" })
        EXPECT_EQ(ini(key), QString()) << key;
    EXPECT_EQ(g_oAppConf->labelSheetText(labelsheet::kVerticalPitch), QStringLiteral("-1000000"));
}

// The label sheet settings as the file holds them, opened by the wizard's command and closed with OK
// from a timer: a value the sheet cannot hold or no number is told in Hebrew, naming the setting and
// its range, once the dialog shows; an OK without a change leaves the file byte for byte (a number not
// whole, or written with leading zeros, as well), and a value the user changes is written alone.
TEST_F(LayoutDialogsTest, StoredLabelOffsetsAreToldAndAnOkWithoutAChangeWritesNothing)
{
    gblnRTL = true;
    const QString file = m_ini.filePath();
    const auto bytes = [&file] {
        QFile read(file);
        return read.open(QIODevice::ReadOnly) ? read.readAll() : QByteArray();
    };
    {
        QFile write(file);
        ASSERT_TRUE(write.open(QIODevice::WriteOnly));
        write.write("[ReportCustomization]\nStickRepTopOffset='12.75'\nStickRepLeftOffset='0042'\n"
                    "StickRepHeight='99999'\nStickRepInternalTopOffset='abc'\n");
    }
    m_ini.Initialize(file, true, true);
    g_oAppConf->ReInitializeStickersReportSettings();
    const QByteArray before = bytes();
    testsupport::ScriptedMsgBox boxes;
    const auto run = [](const std::function<void(frmFormatStickers&)>& act) {
        whenOpen<frmFormatStickers>([act](frmFormatStickers& dialog) {
            // Once the dialog's own notice has been told.
            QTimer::singleShot(0, &dialog, [act, &dialog] {
                act(dialog);
                dialog.OKButton()->click();
            });
            EXPECT_TRUE(QTest::qWaitFor([&dialog] { return !dialog.isVisible(); }));
        });
        reportlayout::showLabelOffsets(nullptr, *g_oAppConf);
    };
    run([](frmFormatStickers& dialog) {
        EXPECT_EQ(dialog.topOffset(), 13);
        EXPECT_EQ(dialog.leftOffset(), 42);
        EXPECT_EQ(dialog.UpDownHeight()->value(), 0);
        EXPECT_EQ(dialog.UpDownIntHeight()->value(), 100);
    });
    ASSERT_EQ(boxes.prompts.size(), 1) << boxes.prompts.join(" | ").toStdString();
    const QString told = boxes.prompts[0];
    for (const char* named :
        { "StickRepHeight", "99999", "-1878", "14740", "StickRepInternalTopOffset", "abc", "1878" })
        EXPECT_TRUE(told.contains(QLatin1String(named))) << named << ": " << told.toStdString();
    EXPECT_FALSE(told.contains(QLatin1String("StickRepTopOffset"))) << "a number not whole is no fault";
    EXPECT_TRUE(told.endsWith(mdlParashot::GetResString(4760)));
    EXPECT_TRUE(told.contains(QRegularExpression(QStringLiteral("[א-ת]")))) << "the notice is Hebrew";
    screenshotMessage(told, mdlGUI::MsgBoxRtlFlags(mdlGUI::vbOKOnly), mdlParashot::GetResString(11),
        QStringLiteral("label-sheet-settings-shown-as-default"));
    EXPECT_EQ(bytes(), before);
    // A value the user changes is written alone.
    run([](frmFormatStickers& dialog) { dialog.UpDownIntHeight()->setValue(150); });
    EXPECT_EQ(ini("StickRepInternalTopOffset"), QStringLiteral("150"));
    EXPECT_EQ(ini("StickRepTopOffset"), QStringLiteral("12.75"));
    EXPECT_EQ(ini("StickRepLeftOffset"), QStringLiteral("0042"));
    EXPECT_EQ(ini("StickRepHeight"), QStringLiteral("99999"));
    EXPECT_FALSE(bytes().contains("StickRepWidth"));
}

// A label sheet value longer than the settings file reads back whole is not judged by its beginning (a
// number of the range followed by blanks and a letter): it is told once the dialog shows, naming the
// setting, the default is shown, and an OK without a change leaves the file byte for byte.
TEST_F(LayoutDialogsTest, ALabelOffsetLongerThanTheFileReadsBackIsToldAndKept)
{
    const QString file = m_ini.filePath();
    const auto bytes = [&file] {
        QFile read(file);
        return read.open(QIODevice::ReadOnly) ? read.readAll() : QByteArray();
    };
    {
        QFile write(file);
        ASSERT_TRUE(write.open(QIODevice::WriteOnly));
        write.write("[ReportCustomization]\nStickRepTopOffset='120"
            + QByteArray(IniFileWrapper::kLongestValue + 100, ' ') + "x'\n");
    }
    m_ini.Initialize(file, true, true);
    g_oAppConf->ReInitializeStickersReportSettings();
    const QByteArray before = bytes();
    testsupport::ScriptedMsgBox boxes;
    int shown = 0;
    whenOpen<frmFormatStickers>([&shown](frmFormatStickers& dialog) {
        QTimer::singleShot(0, &dialog, [&shown, &dialog] {
            shown = dialog.topOffset();
            dialog.OKButton()->click();
        });
        EXPECT_TRUE(QTest::qWaitFor([&dialog] { return !dialog.isVisible(); }));
    });
    reportlayout::showLabelOffsets(nullptr, *g_oAppConf);
    ASSERT_EQ(boxes.prompts.size(), 1) << boxes.prompts.join(" | ").toStdString();
    EXPECT_TRUE(boxes.prompts[0].contains(QLatin1String("StickRepTopOffset"))) << boxes.prompts[0].toStdString();
    EXPECT_EQ(shown, 301) << "the default, not the 120 the beginning reads";
    EXPECT_EQ(bytes(), before);
}

TEST_F(LayoutDialogsTest, AccountingSummaryOptionsKeepOnlyTheFourBlocks)
{
    struct Case
    {
        int mask;
        bool ok;
        int result;
        bool changed;
    } cases[] = { { 127, true, 23, true }, { 127 & ~4, true, 19, true }, { 127, false, 127, false } };
    for (const Case& c : cases) {
        frmAccSumAdvSettings dialog;
        EXPECT_EQ(dialog.m_eResults, 127);
        dialog.m_eResults = c.mask;
        dialog.show();
        EXPECT_TRUE(dialog.CheckActionsTot()->isHidden());
        if (c.ok)
            dialog.cmdOK()->click();
        else
            QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_EQ(dialog.m_eResults, c.result) << c.mask;
        EXPECT_EQ(dialog.m_bIsChanged, c.changed) << c.mask;
    }
}

TEST_F(LayoutDialogsTest, PersonalAccountancyOptionsAreStoredOnOkOnly)
{
    struct Case
    {
        int stored;
        bool hide;
        bool fullAddress; // what the user picks
        bool ok;
        int option;
        const char* iniOption;
    } cases[] = {
        { -1, false, false, true, 0, "" }, // any stored value but 1 opens as regular; left so, not written
        { 1, true, true, true, 1, "1" }, { 7, false, true, false, 7, "" }, // Cancel: nothing changes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        m_ini.bSetValue(
            QStringLiteral("ReportCustomization"), QStringLiteral("PersAccountancy_TitleOption"), QString());
        g_oAppConf->m_ePersAccTitleOption = c.stored;
        g_oAppConf->m_bPersAccHideSubtotals = c.hide;
        frmPersonalAccountingReportAdvancedSettings dialog(*g_oAppConf);
        EXPECT_EQ(dialog.optFullAddress()->isChecked(), c.stored == 1);
        EXPECT_EQ(dialog.optRegular()->isChecked(), c.stored != 1);
        EXPECT_EQ(dialog.chkHideSubtotals()->isChecked(), c.hide);
        if (c.fullAddress)
            dialog.optFullAddress()->setChecked(true);
        dialog.show();
        if (c.ok)
            dialog.cmdOK()->click();
        else
            QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(g_oAppConf->m_ePersAccTitleOption, c.option);
        EXPECT_EQ(ini("PersAccountancy_TitleOption"), QLatin1String(c.iniOption));
        if (c.ok && *c.iniOption) {
            EXPECT_EQ(ini("PersAccountancy_HideSubtotals"), c.hide ? QStringLiteral("True") : QStringLiteral("False"));
        }
    }
}

// The personal statement's options as the settings file holds them, the dialog opened by the wizard's
// command and closed with OK from a timer: an OK without a change leaves the file byte for byte (a
// value out of range or unreadable, shown as its default, as well as -1 and 1 for a choice and a flag),
// and an option the user changes is written alone.
TEST_F(LayoutDialogsTest, PersonalAccountancyOptionsLeftAsShownAreNotWritten)
{
    gblnRTL = true;
    const QString file = m_ini.filePath();
    const auto bytes = [&file] {
        QFile read(file);
        return read.open(QIODevice::ReadOnly) ? read.readAll() : QByteArray();
    };
    const auto run = [](const std::function<void(frmPersonalAccountingReportAdvancedSettings&)>& act) {
        whenOpen<frmPersonalAccountingReportAdvancedSettings>(
            [act](frmPersonalAccountingReportAdvancedSettings& dialog) {
                act(dialog);
                dialog.cmdOK()->click();
                EXPECT_FALSE(dialog.isVisible());
            });
        reportlayout::showPersonalAccountancyOptions(nullptr, *g_oAppConf);
    };
    struct Case
    {
        const char* title;
        const char* hide;
        bool shownFullAddress;
        bool shownHidden;
    } cases[] = { { "'5'", "'yes'", false, false }, { "'-1'", "'1'", false, true }, { "'1'", "'True'", true, true },
        { "'0'", "'False'", false, false }, { nullptr, nullptr, false, false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title ? c.title : "none stored");
        {
            QFile write(file);
            ASSERT_TRUE(write.open(QIODevice::WriteOnly));
            write.write("[ReportCustomization]\nBottomTitle='x'\n");
            if (c.title)
                write.write(QByteArray("PersAccountancy_TitleOption=") + c.title
                    + "\nPersAccountancy_HideSubtotals=" + c.hide + "\n");
        }
        m_ini.Initialize(file, true, true);
        g_oAppConf->Initialize();
        const QByteArray before = bytes();
        run([&c](frmPersonalAccountingReportAdvancedSettings& dialog) {
            EXPECT_EQ(dialog.optFullAddress()->isChecked(), c.shownFullAddress);
            EXPECT_EQ(dialog.chkHideSubtotals()->isChecked(), c.shownHidden);
        });
        EXPECT_EQ(bytes(), before);
        // The user changes the flag only: it is written alone, the choice kept as stored.
        run([](frmPersonalAccountingReportAdvancedSettings& dialog) { dialog.chkHideSubtotals()->click(); });
        EXPECT_EQ(
            ini("PersAccountancy_HideSubtotals"), c.shownHidden ? QStringLiteral("False") : QStringLiteral("True"));
        EXPECT_EQ(ini("PersAccountancy_TitleOption"), c.title ? QString::fromLatin1(c.title).remove(u'\'') : QString());
        // And back as it was shown: written again, as the user chose it.
        run([](frmPersonalAccountingReportAdvancedSettings& dialog) { dialog.chkHideSubtotals()->click(); });
        EXPECT_EQ(
            ini("PersAccountancy_HideSubtotals"), c.shownHidden ? QStringLiteral("True") : QStringLiteral("False"));
        // The choice changed only.
        run([&c](frmPersonalAccountingReportAdvancedSettings& dialog) {
            (c.shownFullAddress ? dialog.optRegular() : dialog.optFullAddress())->click();
        });
        EXPECT_EQ(ini("PersAccountancy_TitleOption"), c.shownFullAddress ? QStringLiteral("0") : QStringLiteral("1"));
        EXPECT_EQ(g_oAppConf->m_ePersAccTitleOption, c.shownFullAddress ? 0 : 1);
    }
}

// The candidates and the yearly portions filters as the wizard opens them (the report kind's filter
// editor, exec(), OK from a timer) over their options as the settings file holds them: an OK without a
// change leaves the file byte for byte (-1 or a value out of range for the choice, 1 for the flag, an
// unreadable flag, a list of relatives with blanks or a code no filter offers), and an option the user
// changes is written alone.
TEST_F(LayoutDialogsTest, FilterOptionsLeftAsShownAreNotWritten)
{
    gblnRTL = true;
    const QString file = m_ini.filePath();
    const auto bytes = [&file] {
        QFile read(file);
        return read.open(QIODevice::ReadOnly) ? read.readAll() : QByteArray();
    };
    const auto run = [](ReportType type, const std::function<void(QDialog&)>& act) {
        honours::HonoursEnv env(*g_oAppConf, *gdbMain);
        env.today = [] { return QDate(2025, 1, 6); };
        const reportrun::FilterServices services { *g_oAppConf, *gdbMain, env.today, env };
        mdlDB::Filter filter;
        const auto editor = reportrun::reportKind(type).filterEditor(services, filter, nullptr);
        ASSERT_TRUE(editor);
        QDialog& dialog = editor->dialog();
        QTimer::singleShot(0, &dialog, [&dialog, act, type] {
            act(dialog);
            QPushButton* apply = type == ReportType::AliaPretenders
                ? static_cast<frmFilterAliyotPret&>(dialog).cmdApply
                : static_cast<frmFilterYearlyParashiot&>(dialog).cmdApply;
            apply->click();
        });
        dialog.exec();
        EXPECT_TRUE(editor->applied());
    };
    struct Case
    {
        const char* stored;
        bool shownBirthday;
        bool shownTillSaturday;
    } cases[] = {
        { "AliayPret_BirthdayOption='-1'\nAliayPret_YorziteOption='1'\nAliayPret_FilteredRelativesList='1, 2'\n"
          "YearlyPar_BirthdayOption='-1'\nYearlyPar_FilteredRelativesList=' 3,1'\n",
            false, true },
        { "AliayPret_BirthdayOption='5'\nAliayPret_YorziteOption='abc'\nAliayPret_FilteredRelativesList='2,99'\n"
          "YearlyPar_BirthdayOption='7'\n",
            false, false },
        { "AliayPret_BirthdayOption='1'\nAliayPret_YorziteOption='-1'\nYearlyPar_BirthdayOption='1'\n", true, true },
        { "", false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        {
            QFile write(file);
            ASSERT_TRUE(write.open(QIODevice::WriteOnly));
            write.write(QByteArray("[ReportCustomization]\nBottomTitle='x'\n") + c.stored);
        }
        m_ini.Initialize(file, true, true);
        g_oAppConf->Initialize();
        const QByteArray before = bytes();
        run(ReportType::AliaPretenders, [&c](QDialog& d) {
            auto& dialog = static_cast<frmFilterAliyotPret&>(d);
            EXPECT_EQ(dialog.optBirthday->isChecked(), c.shownBirthday);
            EXPECT_EQ(dialog.optTillSaturday->isChecked(), c.shownTillSaturday);
        });
        EXPECT_EQ(bytes(), before);
        run(ReportType::YearlyParashiot, [&c](QDialog& d) {
            EXPECT_EQ(static_cast<frmFilterYearlyParashiot&>(d).optBirthday->isChecked(), c.shownBirthday);
        });
        EXPECT_EQ(bytes(), before);
        // The user changes one option of each: it alone is written.
        const QString birthday = ini("AliayPret_BirthdayOption"), list = ini("AliayPret_FilteredRelativesList");
        run(ReportType::AliaPretenders, [&c](QDialog& d) {
            auto& dialog = static_cast<frmFilterAliyotPret&>(d);
            (c.shownTillSaturday ? dialog.optTillFriday : dialog.optTillSaturday)->click();
        });
        EXPECT_EQ(ini("AliayPret_YorziteOption"), c.shownTillSaturday ? QStringLiteral("0") : QStringLiteral("-1"));
        EXPECT_EQ(ini("AliayPret_BirthdayOption"), birthday);
        EXPECT_EQ(ini("AliayPret_FilteredRelativesList"), list);
        const QString yearlyList = ini("YearlyPar_FilteredRelativesList");
        run(ReportType::YearlyParashiot, [&c](QDialog& d) {
            auto& dialog = static_cast<frmFilterYearlyParashiot&>(d);
            (c.shownBirthday ? dialog.optBarMizva : dialog.optBirthday)->click();
        });
        EXPECT_EQ(ini("YearlyPar_BirthdayOption"), c.shownBirthday ? QStringLiteral("0") : QStringLiteral("1"));
        EXPECT_EQ(ini("YearlyPar_FilteredRelativesList"), yearlyList);
    }
}

// A settings file that can be read but not written: OK in an options dialog tells once that its
// settings were applied but not stored, in force until the program closes, with the cause, instead of
// closing as if they were stored; the dialog closes and the configuration holds what the user chose.
TEST_F(LayoutDialogsTest, OptionsThatCannotBeStoredAreToldAsNotStored)
{
    const QString folder = m_dir.filePath(QStringLiteral("conf"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = QDir(folder).filePath(QStringLiteral("Tamrel.ini"));
    m_ini.Initialize(file, true, true);
    g_oAppConf->setLabelSheetText(labelsheet::kVerticalPitch, QStringLiteral("-300"));
    g_oAppConf->setLabelSheetText(labelsheet::kTopOffset, QStringLiteral("2"));
    g_oAppConf->SaveStickersReportSettings();
    g_oAppConf->m_ePersAccTitleOption = 1;
    g_oAppConf->SavePersonalAccountancyOptions();
    ASSERT_EQ(ini("StickRepHeight"), QStringLiteral("-300"));
    ASSERT_EQ(ini("PersAccountancy_TitleOption"), QStringLiteral("1"));
    // The settings file is replaced by a new file made beside it: a folder that takes no new file
    // refuses every write of it.
    testsupport::WriteProtection shut(folder);
    if (!shut.holds())
        GTEST_SKIP() << "this file system cannot refuse the superuser a write";
    testsupport::ScriptedMsgBox boxes;

    whenOpen<frmFormatStickers>([](frmFormatStickers& dialog) {
        dialog.cmdReset2()->click();
        dialog.OKButton()->click();
        EXPECT_FALSE(dialog.isVisible()) << "the choice is in force: the dialog closes";
    });
    reportlayout::showLabelOffsets(nullptr, *g_oAppConf);
    ASSERT_EQ(boxes.prompts.size(), 1);
    EXPECT_TRUE(boxes.prompts[0].startsWith(mdlParashot::GetResString(4202) + "\r\n"))
        << boxes.prompts[0].toStdString();
    EXPECT_TRUE(boxes.prompts[0].contains(file)) << "the cause names the settings file";
    EXPECT_FALSE(QString(boxes.prompts[0]).remove(file).contains(QRegularExpression(QStringLiteral("[A-Za-z]"))))
        << "the notice is Hebrew but for the file's name: " << boxes.prompts[0].toStdString();
    screenshotMessage(boxes.prompts[0], mdlGUI::MsgBoxRtlFlags(mdlGUI::vbOKOnly), mdlParashot::GetResString(11),
        QStringLiteral("label-sheet-settings-not-stored"));
    EXPECT_EQ(ini("StickRepHeight"), QStringLiteral("-300"));
    EXPECT_EQ(g_oAppConf->labelSheetText(labelsheet::kVerticalPitch), QStringLiteral("128")) << "applied for this run";
    EXPECT_EQ(g_oAppConf->labelSheetText(labelsheet::kTopOffset), QStringLiteral("280"));

    whenOpen<frmPersonalAccountingReportAdvancedSettings>([](frmPersonalAccountingReportAdvancedSettings& dialog) {
        dialog.optRegular()->setChecked(true);
        dialog.cmdOK()->click();
        EXPECT_FALSE(dialog.isVisible());
    });
    reportlayout::showPersonalAccountancyOptions(nullptr, *g_oAppConf);
    ASSERT_EQ(boxes.prompts.size(), 2);
    EXPECT_TRUE(boxes.prompts[1].startsWith(mdlParashot::GetResString(4202))) << boxes.prompts[1].toStdString();
    EXPECT_TRUE(boxes.prompts[1].contains(file));
    EXPECT_EQ(g_oAppConf->m_ePersAccTitleOption, 0) << "applied for this run";
    EXPECT_EQ(ini("PersAccountancy_TitleOption"), QStringLiteral("1"));
}

} // namespace
