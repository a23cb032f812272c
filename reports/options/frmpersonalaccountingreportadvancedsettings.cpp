/*
 * Edits two print options held in the configuration object: the style of the group titles and the
 * hiding of subtotals. The constructor copies them into the controls, and nothing goes back until
 * OK runs confirm(), which writes both fields, requests the save and closes the dialog. Cancel
 * goes straight to reject().
 */
#include "reports/options/frmpersonalaccountingreportadvancedsettings.h"

#include "config/clsappconf.h"
#include "core/globals.h"
#include "core/msgbox.h"
#include "core/texts.h"
#include "core/vberror.h"
#include "platform/win/plaintext.h"
#include "ui/mirror.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

using mdlGUI::placeTwips;
using mdlParashot::GetResString;

frmPersonalAccountingReportAdvancedSettings::frmPersonalAccountingReportAdvancedSettings(
    clsAppConf& conf, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
    , m_conf(conf)
{
    setObjectName(QStringLiteral("frmPersonalAccountingReportAdvancedSettings"));
    setModal(true);
    setFixedSize(mdlGUI::twipsToPixels(4800), mdlGUI::twipsToPixels(2940));
    m_lblCaption = mdlGUI::placedControl<platform::win::PlainLabel>(this, "lblCaption", 0, 0, 4800, 345);
    m_lblCaption->setAutoFillBackground(true);
    m_lblCaption->setStyleSheet(QStringLiteral("QLabel { background-color: #1f4e9c; color: white; }"));
    m_grpTitleOptions = mdlGUI::placedControl<QGroupBox>(this, "grpTitleOptions", 240, 480, 4320, 1080);
    // Both radio buttons are children of the group box, which makes them exclusive: checking one
    // unchecks the other.
    m_optRegular = mdlGUI::placedControl<QRadioButton>(m_grpTitleOptions, "optRegular", 240, 300, 3900, 315);
    m_optFullAddress = mdlGUI::placedControl<QRadioButton>(m_grpTitleOptions, "optFullAddress", 240, 660, 3900, 315);
    m_chkHideSubtotals = mdlGUI::placedControl<QCheckBox>(this, "chkHideSubtotals", 480, 1680, 4080, 315);
    m_cmdOK = mdlGUI::placedControl<QPushButton>(this, "cmdOK", 1080, 2340, 1215, 360);
    m_cmdOK->setDefault(true);
    m_cmdCancel = mdlGUI::placedControl<QPushButton>(this, "cmdCancel", 2520, 2340, 1215, 360);
    connect(m_cmdOK, &QPushButton::clicked, this, &frmPersonalAccountingReportAdvancedSettings::confirm);
    connect(m_cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Load: texts, direction, fonts, then the stored values.
    setWindowTitle(GetResString(3206));
    m_lblCaption->setText(GetResString(3206));
    m_grpTitleOptions->setTitle(GetResString(3207));
    m_optRegular->setText(GetResString(3208));
    m_optFullAddress->setText(GetResString(3209));
    m_chkHideSubtotals->setText(GetResString(3267));
    m_cmdOK->setText(GetResString(1911));
    m_cmdCancel->setText(GetResString(1529));
    if (gblnRTL)
        mdlGUI::FlipControls(this);
    mdlGUI::ApplyFormFonts(this);
    // Regular is the starting choice, so a stored option other than 1, such as -1, opens as
    // regular instead of leaving both buttons empty.
    m_optRegular->setChecked(true);
    if (m_conf.m_ePersAccTitleOption == 1)
        m_optFullAddress->setChecked(true);
    m_chkHideSubtotals->setChecked(m_conf.m_bPersAccHideSubtotals);
}

void frmPersonalAccountingReportAdvancedSettings::confirm()
{
    // Stores 1 for the full address, 0 for regular and -1 if neither button is checked.
    m_conf.m_ePersAccTitleOption = m_optFullAddress->isChecked() ? 1 : (m_optRegular->isChecked() ? 0 : -1);
    m_conf.m_bPersAccHideSubtotals = m_chkHideSubtotals->isChecked();
    // The save call takes no values, so both fields are set in the configuration before it.
    mdlGUI::StoreSettingsForRun(QStringLiteral("frmPersonalAccountingReportAdvancedSettings :: cmdOK"),
        { [this] { m_conf.SavePersonalAccountancyOptions(); } });
    accept();
}
