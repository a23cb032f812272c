#include "seats/frmaddseat.h"

#include "ui/windowkeys.h"

#include "core/db/columns/seat.h"
#include "core/db/mdldb.h"
#include "core/globals.h"
#include "core/helptopic.h"
#include "core/msgbox.h"
#include "core/texts.h"
#include "core/vbconv.h"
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

#include <algorithm>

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
    // Enter presses OK wherever the user typed, as in the other editors.
    m_cmdSave->setDefault(true);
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
    m_lblCaption->setText(T(m_lngRecID >= 0 || m_storedKey.isValid() ? 3248 : 3247));
    const QVariant key = m_storedKey.isValid() ? m_storedKey : QVariant(m_lngRecID);
    try {
        mdlDB::FillMembersCombo(m_db, m_cboMembers, false, -1, false, -1, -1, 0, QString());
        m_cboMembers->setEditText(QString());
        // The controls and the row as read are one state of the row.
        db::ReadTransaction sameState(m_db);
        db::Recordset rs = m_db.OpenSnapshot(QStringLiteral("Select * from Seat where lng2=?"), { key });
        m_asRead = mdlDB::readRowAsRead(m_db, QStringLiteral("Seat"), QStringLiteral("lng2"), key);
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
    // Each field is read by itself. One that the editor cannot show (a number beyond its field, a
    // text that holds no number, a year beyond the year control) shows as no choice, is kept as
    // stored until the user chooses another, and is told with the others in one notice.
    mdlDB::StoredNumbers stored(rs);
    m_keptAsStored.clear();
    m_unnamedCodes.clear();
    // A year, hall, minyan or validity stored as none (Null) is kept and told so too: the editor shows
    // none in its place (the year: this year's), where it stored this year, the regular validity, or
    // refused the OK over the first hall and minyan that it showed.
    const auto read = [&](const QString& column, bool nullKept = false) {
        const std::optional<qint32> number = stored(column);
        const QVariant value = rs.value(column);
        if (!number && (nullKept || !vb::IsNull(value)))
            m_keptAsStored.insert(column, value);
        return number;
    };
    // A code that names no entry (a member without a row, a hall or festival no list offers) shows
    // as its number, is told with the values kept, and is stored as it was unless the user chooses
    // another.
    const auto showCode = [&](QComboBox* combo, const QString& column, int code) {
        if (!mdlGUI::SelectStoredCode(combo, code))
            m_unnamedCodes.insert(column, rs.value(column));
    };
    if (const auto member = read(QStringLiteral("MemID")); member && *member > 0)
        showCode(m_cboMembers, QStringLiteral("MemID"), *member);
    if (const auto seat = read(QStringLiteral("SeatID")))
        m_txtSeat->setText(QString::number(*seat));
    if (const auto row = read(Seat::RowNumber))
        m_txtRow->setText(QString::number(*row));
    if (const auto minyan = read(QStringLiteral("MinyanID"), true))
        showCode(m_cboMinian, QStringLiteral("MinyanID"), *minyan);
    else if (m_keptAsStored.contains(QStringLiteral("MinyanID")))
        m_cboMinian->setCurrentIndex(-1);
    if (const auto hall = read(QStringLiteral("Hall_ID"), true))
        showCode(m_cboHall, QStringLiteral("Hall_ID"), *hall);
    else if (m_keptAsStored.contains(QStringLiteral("Hall_ID")))
        m_cboHall->setCurrentIndex(-1);
    const std::optional<qint32> year = read(QStringLiteral("YearID"));
    if (year && (*year < m_upDownYear->minimum() || *year > m_upDownYear->maximum())) {
        setYear(std::clamp(*year, m_upDownYear->minimum(), m_upDownYear->maximum()));
        m_keptAsStored.insert(QStringLiteral("YearID"), rs.value(QStringLiteral("YearID")));
    } else {
        setYear(year ? *year : hebrewYearOfShabbat(m_services.today(), false));
        if (vb::IsNull(rs.value(QStringLiteral("YearID"))))
            m_keptAsStored.insert(QStringLiteral("YearID"), QVariant());
    }
    // Two items can carry one festival identifier: the first of them is chosen.
    if (const auto holiday = read(QStringLiteral("HolidayID"), true))
        showCode(m_cboHoliday, QStringLiteral("HolidayID"), *holiday);
    else if (m_keptAsStored.contains(QStringLiteral("HolidayID")))
        m_cboHoliday->setCurrentIndex(-1);
    if (m_cboHoliday->currentIndex() < 0)
        m_cboHoliday->setEditText(QString());
    tellKeptAsStored();
}

void frmAddSeat::tellKeptAsStored()
{
    // In the editor's order.
    const std::pair<QString, int> captions[] = { { QStringLiteral("YearID"), 671 }, { QStringLiteral("MemID"), 672 },
        { QStringLiteral("Hall_ID"), 3245 }, { QStringLiteral("MinyanID"), 1653 },
        { QStringLiteral("HolidayID"), 3243 }, { Seat::RowNumber, 3246 }, { QStringLiteral("SeatID"), 3241 } };
    QList<mdlDB::KeptField> kept;
    for (const auto& [column, caption] : captions) {
        if (const auto value = m_keptAsStored.constFind(column); value != m_keptAsStored.cend())
            kept.append({ T(caption), *value });
        else if (const auto code = m_unnamedCodes.constFind(column); code != m_unnamedCodes.cend())
            kept.append({ T(caption), *code });
    }
    // The row's own key, which the editor shows nowhere, stays as stored.
    if (m_storedKey.isValid())
        kept.append({ T(3251), m_storedKey });
    if (!kept.isEmpty())
        mdlGUI::ShowFailure(mdlGUI::UserText::composed(mdlDB::keptFieldsNotice(kept)),
            QStringLiteral("frmAddSeat::loadControls: stored values kept"), mdlGUI::vbExclamation);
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
        m_keptAsStored.remove(QStringLiteral("YearID"));
    m_lblHebYear->setText(datectl::hebrewYearText(year, true));
    // The festival list of the Hebrew year that 1 Tishrei of the chosen year falls in, with the
    // regular validity selected again.
    mdlParashot::FillMoadimCombobox(m_cboHoliday, hebrewYearOfTishrei(year), -1, true, 3252, true, true);
}

SeatDraft frmAddSeat::draft() const
{
    SeatDraft d;
    d.recId = m_lngRecID;
    d.storedKey = m_storedKey;
    // A typed text counts only when it is the selected entry's.
    d.memberId = mdlGUI::TypedComboData(m_cboMembers);
    d.year = m_upDownYear->value();
    d.holidayId = mdlGUI::TypedComboData(m_cboHoliday);
    const std::optional<int> minyan = mdlGUI::TypedComboData(m_cboMinian);
    d.minyanId = minyan.value_or(0);
    d.hallId = mdlGUI::TypedComboData(m_cboHall);
    d.row = m_txtRow->text();
    d.seat = m_txtSeat->text();
    d.asRead = m_asRead;
    // A kept value stays while its control shows no choice (the year: until the user chooses one).
    const std::pair<QString, bool> unchanged[] = { { QStringLiteral("MemID"), !d.memberId },
        { QStringLiteral("YearID"), true }, { QStringLiteral("HolidayID"), !d.holidayId },
        { QStringLiteral("MinyanID"), !minyan }, { QStringLiteral("Hall_ID"), !d.hallId },
        { Seat::RowNumber, d.row.trimmed().isEmpty() }, { QStringLiteral("SeatID"), d.seat.trimmed().isEmpty() } };
    for (const auto& [column, showsNoChoice] : unchanged)
        if (showsNoChoice && m_keptAsStored.contains(column))
            d.keptAsStored.insert(column, m_keptAsStored.value(column));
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
