/*
 * Builds a small modal dialog of four radio buttons and one check box, and turns what is marked
 * into two public fields. The constructor makes and places the controls, then loads their texts
 * and the starting state. From there a newly marked button goes through optionChosen, which sets
 * whether the check box can be used, and OK goes through confirm, which writes the fields. Cancel
 * leaves them at -1 and false.
 */
#include "reports/options/frmstickersubtypes.h"

#include "core/globals.h"
#include "core/texts.h"
#include "platform/win/plaintext.h"
#include "ui/mirror.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

using mdlGUI::placeTwips;
using mdlParashot::GetResString;

frmStickerSubTypes::frmStickerSubTypes(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmStickerSubTypes"));
    setModal(true);
    setFixedSize(mdlGUI::twipsToPixels(5400), mdlGUI::twipsToPixels(3240));
    m_lblCaption = mdlGUI::placedControl<platform::win::PlainLabel>(this, "lblCaption", 0, 0, 5400, 345);
    m_lblCaption->setAutoFillBackground(true);
    m_lblCaption->setStyleSheet(QStringLiteral("QLabel { background-color: #1f4e9c; }"));
    // Tops run 540, 900, 1260 and 1620 twips, so the check box at 2000 sits under the last button.
    // Sharing one parent makes the buttons exclude each other.
    for (int i = 0; i < 4; ++i) {
        m_option[i] = new QRadioButton(this);
        m_option[i]->setObjectName(QStringLiteral("Option1_%1").arg(i));
        placeTwips(m_option[i], 360, 540 + i * 360, 4800, 315);
        connect(m_option[i], &QRadioButton::toggled, this, [this, i](bool on) {
            // A switch fires toggled twice, for the button cleared and the one marked; only the
            // latter counts.
            if (on)
                optionChosen(i);
        });
    }
    m_chkDisplayTtls = mdlGUI::placedControl<QCheckBox>(this, "chkDisplayTtls", 720, 2000, 4440, 315);
    m_cmdOK = mdlGUI::placedControl<QPushButton>(this, "cmdOK", 1320, 2640, 1215, 360);
    m_cmdOK->setDefault(true);
    m_cmdCancel = mdlGUI::placedControl<QPushButton>(this, "cmdCancel", 2760, 2640, 1215, 360);
    connect(m_cmdOK, &QPushButton::clicked, this, &frmStickerSubTypes::confirm);
    connect(m_cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Load.
    m_eSelectedReportType = -1;
    setWindowTitle(GetResString(2553));
    m_cmdOK->setText(GetResString(1911));
    m_cmdCancel->setText(GetResString(1529));
    m_chkDisplayTtls->setText(GetResString(3129));
    if (gblnRTL) {
        m_chkDisplayTtls->hide();
        mdlGUI::FlipControls(this);
    } else {
        m_chkDisplayTtls->show();
    }
    mdlGUI::ApplyFormFonts(this);
    m_bDisplayTitles = false;
    for (int i = 0; i < 4; ++i)
        m_option[i]->setText(GetResString(2555 + i));
    m_option[3]->setChecked(true);
    optionChosen(3);
}

void frmStickerSubTypes::optionChosen(int index) { m_chkDisplayTtls->setEnabled(index == 3); }

void frmStickerSubTypes::confirm()
{
    for (int i = 0; i < 4; ++i)
        if (m_option[i]->isChecked())
            m_eSelectedReportType = i;
    // Disabling the box does not clear its mark, so the index is tested too: marked under option
    // 3, then option 1 chosen, gives 1 and false.
    m_bDisplayTitles = m_eSelectedReportType == 3 && m_chkDisplayTtls->isChecked();
    accept();
}
