#include "seats/frmaddseat.h"

#include "ui/windowkeys.h"

#include "core/db/columns/seat.h"
#include "core/db/mdldb.h"
#include "core/globals.h"
#include "core/helptopic.h"
#include "core/msgbox.h"
#include "core/texts.h"
#include "platform/win/plaintext.h"
#include "ui/controlhelpers.h"
#include "ui/datectl/datetexts.h"
#include "ui/datectl/updown.h"
#include "ui/memberscombo.h"
#include "ui/mirror.h"
#include "ui/parashot/parashotcombo.h"

#include <QComboBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace seats;

namespace {
using mdlParashot::T;
// What failed, in the UI language: nothing was saved, and the dialog stays open.
constexpr int kNotSaved = 4192;
constexpr int kNotLoaded = 4191;

} // namespace

frmAddSeat::frmAddSeat(db::Database& database, SeatDialogServices services, QWidget* parent)
    : QDialog(parent)
    , m_db(database)
    , m_services(std::move(services))
{
    m_lblCaption = new platform::win::PlainLabel(this);
    m_lblHebYear = new platform::win::PlainLabel(this);
    m_upDownYear = newYearUpDown(this, m_lblHebYear);
    m_cboMembers = new QComboBox(this);
    m_cboHall = new QComboBox(this);
    m_cboMinian = new QComboBox(this);
    m_cboHoliday = new QComboBox(this);
    // Typing completes the member, hall and validity; the minyan has no completion.
    for (QComboBox* combo : { m_cboMembers, m_cboHall, m_cboHoliday })
        mdlGUI::InstallComboTypingHelp(combo);
    m_txtRow = newNumberBox(this);
    m_txtSeat = newNumberBox(this);
    m_cmdSave = new QPushButton(T(1911), this);
    m_cmdBack = new QPushButton(T(1976), this);
    m_cmdHelp = new QPushButton(T(1994), this);

    QFormLayout* form
        = layOutSeatDialog(this, QStringLiteral("frmAddSeat"), m_lblCaption, { m_cmdSave, m_cmdBack, m_cmdHelp });
    addYearRow(form, m_lblHebYear, m_upDownYear);
    platform::win::addPlainRow(form, T(672), m_cboMembers);
    platform::win::addPlainRow(form, T(3245), m_cboHall);
    platform::win::addPlainRow(form, T(1653), m_cboMinian);
    platform::win::addPlainRow(form, T(3243), m_cboHoliday);
    platform::win::addPlainRow(form, T(3246), m_txtRow);
    platform::win::addPlainRow(form, T(3241), m_txtSeat);
    setMinimumWidth(380);

    fillHallCombo(m_cboHall, 0);
    fillMinyanCombo(m_cboMinian, 0);
    connect(m_upDownYear, &UpDown::valueChanged, this, &frmAddSeat::yearChanged);
    connect(m_cmdSave, &QPushButton::clicked, this, &frmAddSeat::cmdSave_Click);
    connect(m_cmdBack, &QPushButton::clicked, this, &frmAddSeat::reject);
    connect(m_cmdHelp, &QPushButton::clicked, this, [this] {
        if (m_services.openHelp)
            m_services.openHelp(mdlGUI::HelpAddress(mdlGUI::HelpTopic::Seats));
    });
    mdlGUI::ApplyFormFonts(this);
}

void frmAddSeat::loadControls()
{
    m_lblCaption->setText(T(m_lngRecID >= 0 ? 3248 : 3247));
    try {
        mdlDB::FillMembersCombo(m_db, m_cboMembers, false, -1, false, -1, -1, 0, QString());
        m_cboMembers->setEditText(QString());
        // The controls and the row as read are one state of the row.
        db::ReadTransaction sameState(m_db);
        db::Recordset rs = m_db.OpenSnapshot(QStringLiteral("Select * from Seat where lng2=?"), { m_lngRecID });
        m_asRead = mdlDB::readRowAsRead(m_db, QStringLiteral("Seat"), QStringLiteral("lng2"), m_lngRecID);
        if (rs.Eof()) {
            // A new seat (or an edited row that is gone): the year of the last Saturday.
            setYear(hebrewYearOfShabbat(m_services.today(), false));
        } else {
            showStoredSeat(rs);
        }
    } catch (const std::exception& e) {
        mdlGUI::ShowFailure(kNotLoaded, e, QStringLiteral("frmAddSeat::loadControls"));
    }
    m_bIsChanged = false;
    m_loaded = true;
}

void frmAddSeat::showStoredSeat(const db::Recordset& rs)
{
    // Each field is read by itself: one that cannot be read is told once, and the others are shown.
    mdlDB::StoredNumbers stored(rs);
    // A code that names no entry (a member without a row, a hall or festival no list offers) shows
    // as its number and is stored as it was unless the user chooses another.
    if (const auto member = stored(QStringLiteral("MemID")); member && *member > 0)
        mdlGUI::SelectStoredCode(m_cboMembers, *member);
    if (const auto seat = stored(QStringLiteral("SeatID")))
        m_txtSeat->setText(QString::number(*seat));
    if (const auto row = stored(Seat::RowNumber))
        m_txtRow->setText(QString::number(*row));
    if (const auto minyan = stored(QStringLiteral("MinyanID")))
        mdlGUI::SelectStoredCode(m_cboMinian, *minyan);
    if (const auto hall = stored(QStringLiteral("Hall_ID")))
        mdlGUI::SelectStoredCode(m_cboHall, *hall);
    std::optional<qint64> year = stored(QStringLiteral("YearID"));
    if (!year) {
        // A year beyond a whole number cannot be read as one (told above) but is kept as stored.
        const QVariant value = rs.value(QStringLiteral("YearID"));
        bool whole = false;
        const qint64 storedYear = value.toLongLong(&whole);
        if (!value.isNull() && whole)
            year = storedYear;
    }
    if (year && (*year < m_upDownYear->minimum() || *year > m_upDownYear->maximum())) {
        // A year the control cannot show is told, and stored again as it was unless the user
        // chooses a year.
        stored.outOfRange(*year);
        setYear(int(std::clamp<qint64>(*year, m_upDownYear->minimum(), m_upDownYear->maximum())));
        m_storedYear = *year;
    } else {
        setYear(year ? int(*year) : hebrewYearOfShabbat(m_services.today(), false));
    }
    // Two items can carry one festival identifier: the first of them is chosen.
    if (const auto holiday = stored(QStringLiteral("HolidayID")))
        mdlGUI::SelectStoredCode(m_cboHoliday, *holiday);
    if (m_cboHoliday->currentIndex() < 0)
        m_cboHoliday->setEditText(QString());
    stored.throwFirstFailure();
}

void frmAddSeat::setYear(int year)
{
    if (m_upDownYear->value() == year)
        yearChanged(year);
    else
        m_upDownYear->setValue(year);
}

void frmAddSeat::yearChanged(int year)
{
    if (m_loaded)
        m_storedYear.reset();
    m_lblHebYear->setText(datectl::hebrewYearText(year, true));
    // The festival list of the Hebrew year that 1 Tishrei of the chosen year falls in, with the
    // regular validity selected again.
    mdlParashot::FillMoadimCombobox(m_cboHoliday, hebrewYearOfTishrei(year), -1, true, 3252, true, true);
}

SeatDraft frmAddSeat::draft() const
{
    SeatDraft d;
    d.recId = m_lngRecID;
    // A typed text counts only when it is the selected entry's.
    d.memberId = mdlGUI::TypedComboData(m_cboMembers);
    d.year = m_storedYear.value_or(m_upDownYear->value());
    d.holidayId = mdlGUI::TypedComboData(m_cboHoliday);
    d.minyanId = mdlGUI::TypedComboData(m_cboMinian).value_or(0);
    d.hallId = mdlGUI::TypedComboData(m_cboHall);
    d.row = m_txtRow->text();
    d.seat = m_txtSeat->text();
    d.asRead = m_asRead;
    return d;
}

void frmAddSeat::cmdSave_Click()
{
    const SeatDraft d = draft();
    const int flags = mdlGUI::MsgBoxRtlFlags(mdlGUI::vbOKOnly);
    try {
        if (const auto refusal = validateSeat(m_db, d)) {
            mdlGUI::MsgBoxEx(refusal->message, flags, T(11));
            if (refusal->field == SeatField::Row)
                m_txtRow->setFocus();
            else if (refusal->field == SeatField::Seat)
                m_txtSeat->setFocus();
            return;
        }
        m_lngRecID = saveSeat(m_db, d);
    } catch (const SeatTaken& taken) {
        mdlGUI::MsgBoxEx(taken.message(), flags, T(11));
        return;
    } catch (const std::exception& e) {
        mdlGUI::ShowFailure(kNotSaved, e, QStringLiteral("frmAddSeat::cmdSave_Click"));
        return;
    }
    m_bIsChanged = true;
    accept();
}

int frmAddSeat::exec()
{
    if (!m_loaded)
        loadControls();
    return QDialog::exec();
}

void frmAddSeat::reject()
{
    if (!m_bIsChanged)
        m_lngRecID = -1;
    QDialog::reject();
}

void frmAddSeat::keyPressEvent(QKeyEvent* event)
{
    if (!mdlGUI::handleWindowKey(event, { {}, [this] { m_cmdHelp->click(); } }))
        QDialog::keyPressEvent(event);
}
