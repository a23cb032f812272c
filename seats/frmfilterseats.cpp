/*
 * Lets the user choose criteria for seats and turns them into the filter object the caller passed
 * in. loadControls() fills the controls, draft() gathers them into a plain SeatFilterDraft, and
 * cmdApply_Click() checks that draft, composes a filter from it and overwrites the caller's.
 * Leaving without applying goes through reject(), which clears the caller's filter unless the
 * close box was used. bIsChanged is set once a filter has been applied, and m_closeBox tells
 * reject() which way the user left.
 */
#include "seats/frmfilterseats.h"

#include "ui/windowkeys.h"

#include "config/clsappconf.h"
#include "core/db/mdldb.h"
#include "core/globals.h"
#include "core/helptopic.h"
#include "core/msgbox.h"
#include "core/texts.h"
#include "platform/win/plaintext.h"
#include "ui/controlhelpers.h"
#include "ui/datectl/datetexts.h"
#include "ui/datectl/updown.h"
#include "ui/mirror.h"
#include "ui/parashot/parashotcombo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using namespace seats;

namespace {
using mdlParashot::T;
// What failed, in the UI language.
constexpr int kFilterNotApplied = 4194;
} // namespace

// The filter is kept by address and written when the dialog ends, so it must outlive the dialog.
frmFilterSeats::frmFilterSeats(
    db::Database& database, mdlDB::Filter& filter, SeatDialogServices services, QWidget* parent)
    : QDialog(parent)
    , m_db(database)
    , m_services(std::move(services))
    , m_filter(&filter)
{
    m_sHelpUrl = mdlGUI::HelpAddress(mdlGUI::HelpTopic::SeatsFilter);
    auto* caption = new platform::win::PlainLabel(T(3257), this);
    m_lblHebYear = new platform::win::PlainLabel(this);
    m_upDownYear = newYearUpDown(this, m_lblHebYear);
    m_txtSelMember = new QLineEdit(this);
    m_members = new QListWidget(this);
    // In this mode each click toggles one member, so several can be picked without holding Ctrl.
    m_members->setSelectionMode(QAbstractItemView::MultiSelection);
    m_members->setMinimumHeight(160);
    m_checkSelectGroup = new QCheckBox(T(2540), this);
    m_cboHall = new QComboBox(this);
    m_cboMinian = new QComboBox(this);
    m_cboHoliday = new QComboBox(this);
    // Typing completes the hall and the validity; the minyan has no completion.
    mdlGUI::InstallComboTypingHelp(m_cboHall);
    mdlGUI::InstallComboTypingHelp(m_cboHoliday);
    m_txtRow = newNumberBox(this);
    m_txtSeat = newNumberBox(this);
    m_lblRow = new platform::win::PlainLabel(T(3246), this);
    m_lblSeat = new platform::win::PlainLabel(T(3241), this);
    m_cmdApply = new QPushButton(T(1911), this);
    m_cmdClearAndClose = new QPushButton(T(1529), this);
    m_cmdHelp = new QPushButton(T(1994), this);

    QFormLayout* form = layOutSeatDialog(
        this, QStringLiteral("frmFilterSeats"), caption, { m_cmdApply, m_cmdClearAndClose, m_cmdHelp });
    addYearRow(form, m_lblHebYear, m_upDownYear);
    platform::win::addPlainRow(form, T(672), m_txtSelMember);
    form->addRow(static_cast<QWidget*>(nullptr), m_members);
    form->addRow(static_cast<QWidget*>(nullptr), m_checkSelectGroup);
    platform::win::addPlainRow(form, T(3245), m_cboHall);
    platform::win::addPlainRow(form, T(1653), m_cboMinian);
    platform::win::addPlainRow(form, T(3243), m_cboHoliday);
    // These two labels are members because draft() passes their captions along with the typed
    // numbers.
    form->addRow(m_lblRow, m_txtRow);
    form->addRow(m_lblSeat, m_txtSeat);
    setMinimumWidth(400);

    fillHallCombo(m_cboHall, 1936);
    fillMinyanCombo(m_cboMinian, 1935);
    connect(m_upDownYear, &UpDown::valueChanged, this, &frmFilterSeats::yearChanged);
    connect(m_members, &QListWidget::itemSelectionChanged, this, &frmFilterSeats::memberSelectionChanged);
    // The typed name only scrolls the list; draft() takes its members from the selected rows and
    // ignores this text.
    connect(m_txtSelMember, &QLineEdit::textChanged, this,
        [this](const QString& text) { mdlGUI::ScrollToTypedText(m_members, text); });
    connect(m_cmdApply, &QPushButton::clicked, this, &frmFilterSeats::cmdApply_Click);
    connect(m_cmdClearAndClose, &QPushButton::clicked, this, &frmFilterSeats::reject);
    connect(m_cmdHelp, &QPushButton::clicked, this, [this] {
        if (!m_sHelpUrl.trimmed().isEmpty() && m_services.openHelp)
            m_services.openHelp(m_sHelpUrl);
    });
    mdlGUI::ApplyFormFonts(this);
}

void frmFilterSeats::loadControls()
{
    bIsChanged = false;
    mdlGUI::FillMembersList(m_db, m_members, nullptr, QString(), false);
    m_members->clearSelection();
    m_members->scrollToTop();
    m_checkSelectGroup->setChecked(false);
    // Set here as well as in memberSelectionChanged(), because clearing a list that has no
    // selection emits no signal.
    m_checkSelectGroup->setEnabled(false);
    // The year of the coming Saturday; the change of the year runs as the user's would, then the
    // validity list of the opening is filled with the regular entry selected.
    const int year = hebrewYearOfShabbat(m_services.today(), true);
    // yearChanged() has to run even when the control already holds this year and setting it would
    // change nothing.
    if (m_upDownYear->value() == year)
        yearChanged(year);
    else
        m_upDownYear->setValue(year);
    // This must follow the setting of the year, since yearChanged() leaves the validity empty.
    mdlParashot::FillMoadimCombobox(m_cboHoliday, hebrewYearOfTishrei(year), -1, true, 3252, true, false);
    m_loaded = true;
    m_txtSelMember->setFocus();
    m_txtSelMember->selectAll();
}

void frmFilterSeats::yearChanged(int year)
{
    m_lblHebYear->setText(datectl::hebrewYearText(year, true));
    mdlParashot::FillMoadimCombobox(m_cboHoliday, hebrewYearOfTishrei(year), -1, true, 3252, true, true);
    // A validity picked from the previous year's list is not carried over: after a change of year
    // none is chosen until the user picks one again.
    m_cboHoliday->setCurrentIndex(-1);
    m_cboHoliday->setEditText(QString());
}

// The group box can be ticked only while exactly one member is selected and that member's
// FemilyHead is set. Each change of selection first unticks it, so a tick given for one member
// never passes to another; with two members selected it stays disabled.
void frmFilterSeats::memberSelectionChanged()
{
    m_checkSelectGroup->setChecked(false);
    m_checkSelectGroup->setEnabled(false);
    const QList<QListWidgetItem*> selected = m_members->selectedItems();
    if (selected.size() != 1)
        return;
    const auto head = m_db.lookup(QStringLiteral("Select FemilyHead from Members where MemberID=?"),
        { selected.first()->data(Qt::UserRole).toInt() });
    // An empty lookup result also leaves the box disabled, as head is tested before it is read.
    m_checkSelectGroup->setEnabled(head && mdlDB::boolClearNull(*head));
}

SeatFilterDraft frmFilterSeats::draft() const
{
    SeatFilterDraft d;
    // Id and name are appended together, so the same position in both lists means the same member.
    for (int row : mdlGUI::SelectedRows(m_members)) {
        const QListWidgetItem* item = m_members->item(row);
        d.memberIds << item->data(Qt::UserRole).toInt();
        d.memberNames << item->text();
    }
    d.withFamily = m_checkSelectGroup->isChecked();
    // Index 0 counts as a choice here, but not for the hall and minyan below: their first entry,
    // like index -1, leaves the criterion unset.
    if (const int validity = mdlGUI::TypedComboIndex(m_cboHoliday); validity >= 0)
        d.holiday
            = SeatFilterDraft::Choice { m_cboHoliday->itemData(validity).toInt(), m_cboHoliday->itemText(validity) };
    if (const int hall = mdlGUI::TypedComboIndex(m_cboHall); hall > 0)
        d.hall = SeatFilterDraft::Choice { m_cboHall->itemData(hall).toInt(), m_cboHall->itemText(hall) };
    if (m_cboMinian->currentIndex() > 0)
        d.minyan = SeatFilterDraft::Choice { m_cboMinian->currentData().toInt(), m_cboMinian->currentText() };
    // Row and seat go in as typed; validateSeatFilter() judges them before anything is composed.
    d.row = m_txtRow->text();
    d.rowCaption = m_lblRow->text();
    d.seat = m_txtSeat->text();
    d.seatCaption = m_lblSeat->text();
    d.year = m_upDownYear->value();
    d.yearText = m_lblHebYear->text();
    return d;
}

void frmFilterSeats::cmdApply_Click()
{
    const SeatFilterDraft d = draft();
    // The input is checked before the filter is touched: a refused number keeps the filter in force.
    if (const auto field = validateSeatFilter(d)) {
        mdlGUI::MsgBoxEx(T(1971), mdlGUI::MsgBoxRtlFlags(mdlGUI::vbOKOnly), T(11));
        (*field == SeatField::Row ? m_txtRow : m_txtSeat)->setFocus();
        return;
    }
    // Composed into a local first, so an exception leaves the caller's filter as it was and the
    // dialog open.
    mdlDB::Filter composed;
    try {
        composed = composeSeatFilter(m_db, d);
    } catch (const std::exception& e) {
        mdlGUI::ShowFailure(kFilterNotApplied, e, QStringLiteral("frmFilterSeats::cmdApply_Click"));
        return;
    }
    *m_filter = composed;
    bIsChanged = true;
    accept();
}

int frmFilterSeats::exec()
{
    // Loading happens once: after an earlier call of loadControls(), choices made before exec()
    // are kept.
    if (!m_loaded)
        loadControls();
    return QDialog::exec();
}

// The clear button ends here, and so does the close box, by way of QDialog::closeEvent(). Only the
// close box keeps the filter that was in force; the button empties it.
void frmFilterSeats::reject()
{
    if (!bIsChanged && !m_closeBox)
        m_filter->clear();
    QDialog::reject();
}

void frmFilterSeats::keyPressEvent(QKeyEvent* event)
{
    // Keys not handled here go on to QDialog, which gives Enter and Esc their usual effect.
    if (!mdlGUI::handleWindowKey(event, { {}, [this] { m_cmdHelp->click(); } }))
        QDialog::keyPressEvent(event);
}

void frmFilterSeats::closeEvent(QCloseEvent* event)
{
    // QDialog::closeEvent() calls reject() before it returns, so the flag must be up around that
    // call, and down again afterwards so that a later use of the clear button still clears the
    // filter.
    m_closeBox = true;
    QDialog::closeEvent(event);
    m_closeBox = false;
}
