/*
 * Runs a modal dialog in which a Hebrew date is picked for a date edit. PickDateFromJewishCalendar
 * hands the edit's limits and date to the dialog, waits in exec, and writes a date back only when
 * bIsSelected is set. The constructor places the controls; texts, fonts and mirroring wait for the
 * first show. The picker holds the date while the user works, and m_oDatePrivate takes it over on
 * OK.
 */
#include "frmjewishcalendar.h"

#include "ui/windowkeys.h"

#include "hebdatepicker.h"

#include "core/globals.h"
#include "core/msgbox.h"
#include "core/texts.h"
#include "core/vberror.h"
#include "platform/win/plaintext.h"
#include "ui/mirror.h"

#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace {
// What failed, in the UI language.
constexpr int kHebrewDateFailed = 4200;
} // namespace

frmJewishCalendar::frmJewishCalendar(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint)
    , m_lblCaption(new platform::win::PlainLabel(this))
    , m_dtHebDate(new HebDatePicker(this))
    , m_cmdOK(new QPushButton(this))
    , m_cmdCancel(new QPushButton(this))
{
    using mdlGUI::placeTwips;
    setObjectName(QStringLiteral("frmJewishCalendar"));
    setModal(true);
    setFixedSize(mdlGUI::twipsToPixels(3240), mdlGUI::twipsToPixels(2985));
    m_lblCaption->setObjectName(QStringLiteral("lblCaption"));
    m_dtHebDate->setObjectName(QStringLiteral("dtHebDate"));
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    placeTwips(m_lblCaption, 0, 0, 3240, 345);
    // The picker ends at 600 + 1935 = 2535, above the buttons at 2640, which end at 2940 within
    // the height of 2985.
    placeTwips(m_dtHebDate, 120, 600, 3015, 1935);
    placeTwips(m_cmdOK, 240, 2640, 1215, 300);
    placeTwips(m_cmdCancel, 1680, 2640, 1215, 300);
    m_lblCaption->setAlignment(Qt::AlignCenter);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then click
    // one of them.
    m_cmdOK->setAutoDefault(false);
    m_cmdCancel->setAutoDefault(false);
    m_dtHebDate->setShowHebDateToggle(false);
    connect(m_cmdOK, &QPushButton::clicked, this, &frmJewishCalendar::onOK);
    connect(m_cmdCancel, &QPushButton::clicked, this, &frmJewishCalendar::onCancel);
}

void frmJewishCalendar::setM_oDate(const QDateTime& value)
{
    m_oDatePrivate = value;
    m_dtHebDate->Initialize(value);
}

void frmJewishCalendar::setDateRange(const QDate& first, const QDate& last) { m_dtHebDate->setDateRange(first, last); }

bool frmJewishCalendar::ShowHebDateToggle() const { return m_dtHebDate->ShowHebDateToggle(); }

void frmJewishCalendar::setShowHebDateToggle(bool show) { m_dtHebDate->setShowHebDateToggle(show); }

void frmJewishCalendar::showEvent(QShowEvent* event)
{
    if (!m_loaded) {
        // Set before the load, so a load that fails is reported once and not tried again at the
        // next show.
        m_loaded = true;
        // An exception must not leave a Qt event handler; after a failure the dialog still opens
        // with whatever was set up by then.
        try {
            formLoad();
        } catch (const std::exception& e) {
            mdlGUI::ShowFailure(kHebrewDateFailed, e, QStringLiteral("frmJewishCalendar: load"), mdlGUI::vbCritical);
        }
    }
    QDialog::showEvent(event);
}

void frmJewishCalendar::formLoad()
{
    if (gblnRTL)
        mdlGUI::FlipControls(this); // lays the picker out through its FlipUserControl as well
    mdlGUI::ApplyFormFonts(this);
    setWindowTitle(mdlParashot::GetResString(11));
    m_lblCaption->setText(mdlParashot::GetResString(1534));
    m_dtHebDate->Initialize(m_oDatePrivate);
    // Needs both flags: the Israel setting alone, under a left-to-right UI, gives false.
    m_dtHebDate->setIsHebrew(g_bInIsrael && gblnRTL);
    m_dtHebDate->setYearCaption(mdlParashot::GetResString(1535));
    m_dtHebDate->setMonthCaption(mdlParashot::GetResString(1536));
    m_dtHebDate->setDayCaption(mdlParashot::GetResString(1537));
    m_dtHebDate->setCivDateCaption(mdlParashot::GetResString(1534));
    m_cmdCancel->setText(mdlParashot::GetResString(1529));
    m_cmdOK->setText(mdlParashot::GetResString(1911));
}

void frmJewishCalendar::onOK()
{
    // The picked date is read back only here, so after a cancel m_oDate still returns the date
    // that was passed in.
    m_oDatePrivate = m_dtHebDate->CivDate();
    bIsSelected = true;
    accept();
}

void frmJewishCalendar::onCancel()
{
    bIsSelected = false;
    reject();
}

void frmJewishCalendar::keyPressEvent(QKeyEvent* event)
{
    // The cancel action runs onCancel and so clears bIsSelected just as the button does; a key not
    // handled here goes on to QDialog.
    if (!mdlGUI::handleWindowKey(event, { [this] { onCancel(); }, {} }))
        QDialog::keyPressEvent(event);
}

namespace mdlPublic {
void PickDateFromJewishCalendar(QDateTimeEdit* dateControl)
{
    if (!dateControl)
        return;
    const QDateTime value = dateControl->dateTime();
    frmJewishCalendar dialog(dateControl->window());
    dialog.setDateRange(dateControl->minimumDate(), dateControl->maximumDate());
    // The time of day is cut to midnight for a valid value; without one the picker starts from the
    // present moment.
    dialog.setM_oDate(value.isValid() ? QDateTime(value.date(), QTime(0, 0)) : QDateTime::currentDateTime());
    dialog.exec();
    if (dialog.bIsSelected)
        dateControl->setDate(dialog.m_oDate().date());
}
} // namespace mdlPublic
