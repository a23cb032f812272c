/*
 * Lets the user accept or abandon a bit mask of report blocks. The caller's m_eResults reaches the
 * check boxes once, at the first show or, failing that, in confirm(). OK rebuilds the mask from
 * the boxes and sets m_bIsChanged; Cancel leaves both members as they were.
 */
#include "reports/options/frmaccsumadvsettings.h"

#include "core/globals.h"
#include "core/texts.h"
#include "platform/win/plaintext.h"
#include "ui/mirror.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

using mdlGUI::placeTwips;
using mdlParashot::GetResString;

namespace {
// These three tables run parallel: index i gives a box's bit, its caption's text number and its
// object name. A new entry goes into each, and m_check and the loops' bound of 4 grow with them.
constexpr int kBits[4] = { 1, 2, 4, 16 };
constexpr int kCaptions[4] = { 3047, 3048, 3049, 3134 };
const char* const kNames[4] = { "CheckActionsTot", "CheckSynActionsTot", "CheckKupActionsTot", "CheckActActionsTot" };
} // namespace

frmAccSumAdvSettings::frmAccSumAdvSettings(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmAccSumAdvSettings"));
    setModal(true);
    setFixedSize(mdlGUI::twipsToPixels(4200), mdlGUI::twipsToPixels(1200));
    m_lblCaption = mdlGUI::placedControl<platform::win::PlainLabel>(this, "lblCaption", 0, 0, 4200, 345);
    m_lblCaption->setAutoFillBackground(true);
    m_lblCaption->setStyleSheet(QStringLiteral("QLabel { background-color: #1f4e9c; }"));
    for (int i = 0; i < 4; ++i) {
        m_check[i] = new QCheckBox(this);
        m_check[i]->setObjectName(QLatin1String(kNames[i]));
        placeTwips(m_check[i], 240, 480 + i * 360, 3700, 315);
        m_check[i]->hide(); // the blocks are not offered for change
    }
    m_cmdOK = mdlGUI::placedControl<QPushButton>(this, "cmdOK", 720, 600, 1215, 360);
    m_cmdOK->setDefault(true);
    m_cmdCancel = mdlGUI::placedControl<QPushButton>(this, "cmdCancel", 2160, 600, 1215, 360);
    connect(m_cmdOK, &QPushButton::clicked, this, &frmAccSumAdvSettings::confirm);
    connect(m_cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    setWindowTitle(GetResString(3046).trimmed());
    m_cmdOK->setText(GetResString(1911));
    m_cmdCancel->setText(GetResString(1529));
    for (int i = 0; i < 4; ++i)
        m_check[i]->setText(GetResString(kCaptions[i]));
    if (gblnRTL)
        mdlGUI::FlipControls(this);
    mdlGUI::ApplyFormFonts(this);
}

void frmAccSumAdvSettings::showEvent(QShowEvent* event)
{
    // The caller sets the mask between creating the dialog and showing it.
    if (!m_loaded) {
        m_loaded = true;
        loadMask();
    }
    QDialog::showEvent(event);
}

void frmAccSumAdvSettings::loadMask()
{
    for (int i = 0; i < 4; ++i)
        m_check[i]->setChecked((m_eResults & kBits[i]) != 0);
}

void frmAccSumAdvSettings::confirm()
{
    // Without a show before it the boxes would still be unchecked, and OK would turn the mask into
    // 0.
    if (!m_loaded) {
        m_loaded = true;
        loadMask();
    }
    // Bits outside kBits drop out here: the default 127 checks all four boxes and comes back as 1
    // + 2 + 4 + 16 = 23.
    m_eResults = 0;
    for (int i = 0; i < 4; ++i)
        if (m_check[i]->isChecked())
            m_eResults += kBits[i];
    // Set by OK even when the mask comes out unchanged.
    m_bIsChanged = true;
    accept();
}
