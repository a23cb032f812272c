#include "honours/honourdialogs.h"

#include "ui/windowkeys.h"

#include "calendar/vemora.h"
#include "config/clsappconf.h"
#include "core/db/mdldb.h"
#include "core/globals.h"
#include "core/helptopic.h"
#include "core/msgbox.h"
#include "core/parashot/parashot.h"
#include "core/texts.h"
#include "core/vbconv.h"
#include "platform/db/database.h"
#include "platform/win/plaintext.h"
#include "ui/controlhelpers.h"
#include "ui/datectl/updown.h"
#include "ui/fieldlimit.h"
#include "ui/memberscombo.h"
#include "ui/parashot/parashotcombo.h"
#include "ui/storedtext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

#include <algorithm>

using namespace honours;

namespace {

constexpr int kFirstYear = 5000;
constexpr int kLastYear = 6500;
constexpr int kPortionCount = 60; // the portions' keys are 0-59
// What failed, in the UI language.
constexpr int kWindowNotReady = 4190;
constexpr int kListNotLoaded = 4191;
constexpr int kNotSaved = 4192;
constexpr int kPledgeNotRecorded = 4205;

QList<int> itemDataOf(const QComboBox* combo)
{
    QList<int> data;
    for (int i = 0; i < combo->count(); ++i)
        data << combo->itemData(i).toInt();
    return data;
}

QString yearText(int year) { return gblnRTL ? mdlParashot::GetHebNumber(year, false) : QString::number(year); }

} // namespace

HonourDialogBase::WantedReading HonourDialogBase::wantedReadingOf(const QComboBox* combo, int index)
{
    if (index < 0 || index >= combo->count())
        return {};
    const int key = combo->itemData(index).toInt();
    return { key, index - combo->findData(key) };
}

// The entry of the wanted reading in the list as filled now: its key, on the same day of a festival
// where the list has that day; -1 when the list does not hold the key.
int HonourDialogBase::entryOf(const QComboBox* combo, const WantedReading& wanted)
{
    if (!wanted.key)
        return -1;
    const int first = combo->findData(*wanted.key);
    if (first < 0)
        return -1;
    const int day = first + wanted.day;
    return day < combo->count() && combo->itemData(day).toInt() == *wanted.key ? day : first;
}

// ---- shared part ------------------------------------------------------------------------------

HonourDialogBase::HonourDialogBase(HonoursEnv env, QWidget* parent)
    : QDialog(parent)
    , m_env(std::move(env))
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowTitle(T(11));
    m_lblCaption = new platform::win::PlainLabel(this);
    m_upDownYear = new UpDown(this);
    m_upDownYear->setRange(kFirstYear, kLastYear);
    m_lblHebYear = new platform::win::PlainLabel(this);
    m_lblSedra = new QRadioButton(this);
    m_lblMoed = new QRadioButton(this);
    m_cboSedra = new QComboBox(this);
    m_cboMoed = new QComboBox(this);
    m_lblType = new platform::win::PlainLabel(this);
    m_cboType = new QComboBox(this);
    m_cboMembers = new QComboBox(this);
    m_txtComment = new QLineEdit(this);
    m_cmdSave = new QPushButton(this);
    m_cmdBack = new QPushButton(this);
    m_cboSedra->setObjectName("cboSedra");
    m_cboMoed->setObjectName("cboMoed");
    m_cboMembers->setObjectName("cboMembers");
    installTypingHelp(m_cboMembers);
    installTypingHelp(m_cboType);
    installTypingHelp(m_cboSedra);

    connect(m_upDownYear, &UpDown::valueChanged, this, [this](int year) { onYearChanged(year); });
    // A reading chosen in a list (not one the list shows after a change of year) is the one kept.
    for (auto [combo, wanted] : { std::pair { m_cboSedra, &m_wantedSedra }, { m_cboMoed, &m_wantedMoed } })
        connect(combo, &QComboBox::currentIndexChanged, this, [this, combo, wanted](int index) {
            if (!m_refillingReadings)
                *wanted = wantedReadingOf(combo, index);
        });
    connect(m_lblSedra, &QRadioButton::clicked, this, [this] { chooseByFestival(false); });
    connect(m_lblMoed, &QRadioButton::clicked, this, [this] { chooseByFestival(true); });
    connect(m_cmdBack, &QPushButton::clicked, this, &QDialog::reject);
}

void HonourDialogBase::buildForm(int captionId, int typeLabelId, QWidget* extra)
{
    prepareDialog(this);
    m_lblCaption->setText(T(captionId));
    QFont bold = m_lblCaption->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    m_lblCaption->setFont(bold);
    m_lblType->setText(T(typeLabelId));
    m_lblSedra->setText(T(673));
    m_lblMoed->setText(T(2400));

    auto* form = new QFormLayout;
    auto* yearRow = new QHBoxLayout;
    auto* yearBox = new QGroupBox(this);
    auto* yearBoxLayout = new QHBoxLayout(yearBox);
    yearBoxLayout->setContentsMargins(6, 2, 6, 2);
    yearBoxLayout->addWidget(m_lblHebYear);
    m_upDownYear->setFixedSize(18, 26);
    m_lblHebYear->setMinimumWidth(80);
    m_lblHebYear->setAlignment(Qt::AlignCenter);
    yearRow->addWidget(yearBox);
    yearRow->addWidget(m_upDownYear);
    yearRow->addStretch();
    platform::win::addPlainRow(form, T(671), yearRow);

    auto* reading = new QGroupBox(this);
    auto* readingGrid = new QFormLayout(reading);
    readingGrid->addRow(m_lblSedra, m_cboSedra);
    readingGrid->addRow(m_lblMoed, m_cboMoed);
    form->addRow(reading);
    form->addRow(m_lblType, m_cboType);
    platform::win::addPlainRow(form, T(672), m_cboMembers);
    platform::win::addPlainRow(form, T(677), m_txtComment);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cmdSave);
    buttons->addWidget(m_cmdBack);

    auto* main = new QVBoxLayout(this);
    main->addWidget(m_lblCaption);
    main->addLayout(form);
    if (extra)
        main->addWidget(extra);
    main->addLayout(buttons);
    m_cboSedra->setMinimumWidth(200);
    m_cboMembers->setMinimumWidth(260);
    m_lblSedra->setChecked(true);
    chooseByFestival(false);
}

void HonourDialogBase::fillMembers()
{
    mdlDB::FillMembersCombo(m_env.db(), m_cboMembers, false, g_bWomenIncluded ? -1 : 1, false, -1, -1, 0, QString());
}

void HonourDialogBase::fillTypes(bool aliyot, bool kibudim)
{
    m_cboType->clear();
    if (aliyot)
        for (int code = 0; code < kFirstKibud; ++code)
            m_cboType->addItem(T(1100 + code), code);
    if (kibudim) {
        for (int code = kFirstKibud; code <= 38; ++code)
            m_cboType->addItem(T(1100 + code), code);
        for (const auto& [id, name] : m_env.conf().m_oKibuddimCust)
            m_cboType->addItem(name, id.toInt());
    }
    mdlGUI::FitComboToStoredTexts(m_cboType);
    m_cboType->setCurrentIndex(-1);
}

void HonourDialogBase::setYear(int year)
{
    if (m_upDownYear->value() == year)
        onYearChanged(year);
    else
        m_upDownYear->setValue(year);
}

void HonourDialogBase::onYearChanged(int year)
{
    m_lblHebYear->setText(yearText(year));
    Vemora cal(g_bInIsrael);
    cal.SetHebrewDate(1, 7, year);
    const int yearType = cal.YearIndex();
    const QScopedValueRollback refilling(m_refillingReadings, true);
    mdlParashot::FillParashotCombobox(m_cboSedra, yearType, g_aParashotOfYearType[yearType][0], false, 0, false);
    if (const int kept = entryOf(m_cboSedra, m_wantedSedra); kept >= 0)
        m_cboSedra->setCurrentIndex(kept);
    mdlParashot::FillMoadimCombobox(m_cboMoed, year, -1, false, 0, true, true);
    const int keptFestival = entryOf(m_cboMoed, m_wantedMoed);
    m_cboMoed->setCurrentIndex(keptFestival >= 0 ? keptFestival : m_festivalSelectionAfterYear);
}

void HonourDialogBase::chooseByFestival(bool byFestival)
{
    m_lblSedra->setChecked(!byFestival);
    m_lblMoed->setChecked(byFestival);
    m_cboSedra->setEnabled(!byFestival);
    m_cboMoed->setEnabled(byFestival);
}

int HonourDialogBase::commentLimit()
{
    db::Recordset empty = m_env.db().OpenRecordset(QStringLiteral("Select * from AliyotMgmt where 1=2"));
    return empty.Fields(QStringLiteral("Comment")).Size();
}

HonourDraft HonourDialogBase::baseDraft() const
{
    HonourDraft d;
    d.memberId = selectedData(m_cboMembers);
    d.memberName = m_cboMembers->currentText();
    d.reading.year = m_upDownYear->value();
    d.reading.byFestival = m_lblMoed->isChecked();
    QComboBox* list = d.reading.byFestival ? m_cboMoed : m_cboSedra;
    d.parashaId = selectedData(list);
    d.readingText = list->currentText();
    if (d.reading.byFestival)
        d.reading.festivalDayOffset = festivalDayOffset(itemDataOf(m_cboMoed), selectedIndex(m_cboMoed), g_bInIsrael);
    d.typeId = selectedData(m_cboType);
    d.typeText = m_cboType->currentText();
    d.yearText = m_lblHebYear->text();
    d.comment = mdlGUI::TypedText(m_txtComment);
    return d;
}

void HonourDialogBase::showRefusal(const HonourRefusal& refusal, QWidget* focus)
{
    QString text = T(refusal.textId);
    if (refusal.field == HonourRefusal::Amount)
        text = mdlGUI::FillSubject(text, QString::number(m_env.conf().MaxAmount()), 1);
    mdlGUI::MsgBoxEx(text, mdlGUI::MsgBoxRtlFlags(mdlGUI::vbOKOnly), T(11));
    if (focus)
        focus->setFocus();
}

void HonourDialogBase::keyPressEvent(QKeyEvent* event)
{
    // F1 opens the honour editor's page from the add and the edit dialogs alike.
    if (!mdlGUI::handleWindowKey(event,
            { [this] { reject(); },
                [this] {
                    if (m_env.openHelp)
                        m_env.openHelp(mdlGUI::HelpAddress(mdlGUI::HelpTopic::HonourEditor));
                } }))
        QDialog::keyPressEvent(event);
}

// ---- add dialogs ------------------------------------------------------------------------------

frmAddHonour::frmAddHonour(HonoursEnv env, bool aliyot, QWidget* parent)
    : HonourDialogBase(std::move(env), parent)
    , m_aliyot(aliyot)
{
    setObjectName(aliyot ? "frmAddAliya" : "frmAddKibud");
    auto* pledge = new QWidget(this);
    auto* form = new QFormLayout(pledge);
    form->setContentsMargins(0, 0, 0, 0);
    m_txtAmount = new QLineEdit(pledge);
    m_cboSubType = new QComboBox(pledge);
    m_checkCommitFH = new QCheckBox(T(2542), pledge);
    m_cmdHelp = new QPushButton(T(1994), this);
    platform::win::addPlainRow(form, T(801), m_txtAmount);
    platform::win::addPlainRow(form, T(3183), m_cboSubType);
    form->addRow(m_checkCommitFH);
    m_festivalSelectionAfterYear = aliyot ? -1 : 0;
    buildForm(aliyot ? 670 : 703, aliyot ? 674 : 678, pledge);
    m_cmdSave->setText(T(3067));
    m_cmdBack->setText(T(1976));
    static_cast<QBoxLayout*>(layout()->itemAt(layout()->count() - 1)->layout())->addWidget(m_cmdHelp);

    connect(m_txtAmount, &QLineEdit::textChanged, this,
        [this](const QString& text) { m_cboSubType->setEnabled(pledgeAmount(text).has_value()); });
    connect(m_cboMembers, &QComboBox::currentIndexChanged, this, [this] { lookUpFamilyHead(); });
    connect(m_cmdSave, &QPushButton::clicked, this, [this] { save(); });
    connect(m_cmdHelp, &QPushButton::clicked, this,
        [this] { m_env.openHelp(mdlGUI::HelpAddress(mdlGUI::HelpTopic::HonourEditor)); });
    connect(this, &QDialog::rejected, this, [this] { m_presetMember = -1; });
}

void frmAddHonour::load()
{
    try {
        fillTypes(m_aliyot, !m_aliyot);
        m_checkCommitFH->setEnabled(false);
        m_cboSubType->clear();
        mdlGUI::FillEntityTypesCombo(m_env.conf(), 1, m_cboSubType, -1);
        m_cboSubType->setCurrentIndex(-1);
        m_cboSubType->setEnabled(false);
    } catch (const std::exception& e) {
        mdlGUI::ShowFailure(kWindowNotReady, e, QStringLiteral("frmAddHonour::load"));
    }
    fillMembers();
    if (m_presetMember >= 0) {
        mdlGUI::SelectComboByItemData(m_cboMembers, m_presetMember, -1);
        if (selectedIndex(m_cboMembers) >= 0)
            m_cboMembers->setEnabled(false);
    }
    mdlGUI::LimitToColumn(m_txtComment, commentLimit(), T(677));
    // A comment the user typed stays for the next honour; one built for the last honour goes.
    if (mdlGUI::TypedText(m_txtComment).isEmpty())
        m_txtComment->clear();
    // The Hebrew year and reading of the Shabbat just past (today on a Saturday).
    const QDate shabbat
        = mdlParashot::GetShabbatOfWeek(QDateTime(m_env.currentDate(), QTime(0, 0)), false, true).date();
    Vemora cal(g_bInIsrael);
    cal.setCivilDate(shabbat);
    setYear(cal.HebrewYear());
    mdlParashot::FillParashotCombobox(
        m_cboSedra, cal.YearIndex(), mdlParashot::GetCurrentParashaID(cal), false, 0, false);
    mdlParashot::FillMoadimCombobox(m_cboMoed, cal.HebrewYear(), -1, false, 0, true, true);
    m_cboMoed->setCurrentIndex(-1);
    m_bIsChanged = false;
}

void frmAddHonour::showEvent(QShowEvent* event)
{
    load();
    if (bUseExternalInit) {
        bUseExternalInit = false;
        setYear(externalYear);
        chooseByFestival(!externalIsParasha);
        (externalIsParasha ? m_cboSedra : m_cboMoed)->setCurrentIndex(externalParashaListIndex);
    }
    QDialog::showEvent(event);
}

void frmAddHonour::keyPressEvent(QKeyEvent* event)
{
    if (!mdlGUI::handleWindowKey(event, { {}, [this] { m_cmdHelp->click(); } }))
        HonourDialogBase::keyPressEvent(event);
}

void frmAddHonour::lookUpFamilyHead()
{
    m_checkCommitFH->setEnabled(false);
    m_familyHead.reset();
    const std::optional<int> member = selectedData(m_cboMembers);
    if (!member)
        return;
    m_familyHead = familyHeadOf(m_env.db(), *member);
    m_checkCommitFH->setEnabled(m_familyHead.has_value());
}

void frmAddHonour::save()
{
    HonourDraft d = baseDraft();
    d.amountText = m_txtAmount->text();
    d.subType = selectedData(m_cboSubType);
    if (m_familyHead) {
        d.familyHeadId = m_familyHead->id;
        d.familyHeadName = m_familyHead->name;
    }
    d.pledgeToFamilyHead = m_checkCommitFH->isChecked() && m_checkCommitFH->isEnabled();
    const int maxAmount = m_env.conf().MaxAmount();
    if (auto refusal = validateHonour(d, m_aliyot ? HonourKind::Aliya : HonourKind::Kibud, maxAmount)) {
        QWidget* focus = refusal->field == HonourRefusal::Amount ? m_txtAmount : nullptr;
        showRefusal(*refusal, focus);
        return;
    }
    bool withPledge = false;
    if (pledgeAmount(d.amountText))
        withPledge = mdlGUI::MsgBoxEx(T(2522), mdlGUI::MsgBoxRtlFlags(mdlGUI::vbYesNo), T(11)) == mdlGUI::vbYes;
    SavedHonour saved;
    try {
        saved = addHonour(m_env.db(), d, withPledge, g_bInIsrael, m_env.lockedYears);
    } catch (const std::exception& e) {
        mdlGUI::ShowFailure(kNotSaved, e, QStringLiteral("frmAddHonour::save"));
        return;
    }
    if (d.comment.isEmpty())
        mdlGUI::ShowBuiltText(m_txtComment, saved.comment);
    if (saved.lockedYearFailure)
        mdlGUI::ShowFailure(kPledgeNotRecorded, *saved.lockedYearFailure, QStringLiteral("frmAddHonour: pledge year"));
    if (saved.pledge == PledgeOutcome::LockedYear)
        mdlGUI::MsgBoxEx(T(3082), mdlGUI::MsgBoxRtlFlags(mdlGUI::vbOKOnly), T(11));
    m_bIsChanged = true;
    externalYear = m_upDownYear->value();
    externalIsParasha = m_lblSedra->isChecked();
    externalParashaListIndex = (externalIsParasha ? m_cboSedra : m_cboMoed)->currentIndex();
    accept();
}

// ---- editor -----------------------------------------------------------------------------------

frmEditAliaOrKibud::frmEditAliaOrKibud(HonoursEnv env, QWidget* parent)
    : HonourDialogBase(std::move(env), parent)
{
    setObjectName("frmEditAliaOrKibud");
    buildForm(1940, 1951, nullptr);
    m_cmdSave->setText(T(1911));
    m_cmdBack->setText(T(1529));
    connect(m_cmdSave, &QPushButton::clicked, this, [this] { save(); });
    // A year the user chooses replaces a stored one that the control could not show.
    connect(m_upDownYear, &UpDown::valueChanged, this, [this] { m_keptAsStored.remove(QStringLiteral("AliyaYear")); });
    // Back in the year read, a stored reading that year does not hold shows as no choice again, as the
    // editor opened, unless the user has chosen a reading since.
    connect(m_upDownYear, &UpDown::valueChanged, this, [this](int year) {
        if (!m_readingOutsideYear || year != m_readYear)
            return;
        const WantedReading& wanted = m_lblMoed->isChecked() ? m_wantedMoed : m_wantedSedra;
        if (wanted.key != m_readingOutsideYear)
            return;
        const QScopedValueRollback refilling(m_refillingReadings, true);
        m_cboSedra->setCurrentIndex(-1);
        m_cboMoed->setCurrentIndex(-1);
    });
}

void frmEditAliaOrKibud::showEvent(QShowEvent* event)
{
    if (!m_loaded)
        load();
    QDialog::showEvent(event);
}

void frmEditAliaOrKibud::load()
{
    m_loaded = true;
    try {
        fillTypes(true, true);
        // The Hebrew year and reading of the coming Shabbat (today on a Saturday): the year is the
        // Shabbat's own, so that the week before a new year opens on that year's first reading.
        const QDate shabbat
            = mdlParashot::GetShabbatOfWeek(QDateTime(m_env.currentDate(), QTime(0, 0)), true, true).date();
        Vemora cal(g_bInIsrael);
        cal.setCivilDate(shabbat);
        setYear(cal.HebrewYear());
        const int current = mdlParashot::GetCurrentParashaID(cal);
        mdlParashot::FillParashotCombobox(m_cboSedra, cal.YearIndex(), current, false, 0, false);
        mdlParashot::FillMoadimCombobox(m_cboMoed, cal.HebrewYear(), current, false, 0, true, true);
        m_cboType->setCurrentIndex(0);
    } catch (const std::exception& e) {
        mdlGUI::ShowFailure(kWindowNotReady, e, QStringLiteral("frmEditAliaOrKibud::load"));
    }
    try {
        LoadHonourRecord();
    } catch (const std::exception& e) {
        mdlGUI::ShowFailure(kListNotLoaded, e, QStringLiteral("frmEditAliaOrKibud::LoadHonourRecord"));
    }
    m_bIsChanged = false;
}

void frmEditAliaOrKibud::LoadHonourRecord()
{
    mdlGUI::LimitToColumn(m_txtComment, commentLimit(), T(677));
    fillMembers();
    bool ok = false;
    const int id = m_sRecordID.toInt(&ok);
    if (!ok)
        return;
    // The controls and the row as read are one state of the row.
    db::ReadTransaction sameState(m_env.db());
    db::Recordset row
        = m_env.db().OpenSnapshot(QStringLiteral("SELECT * from AliyotMgmt where AliyotMgmtID=?"), { id });
    m_asRead = mdlDB::readRowAsRead(m_env.db(), QStringLiteral("AliyotMgmt"), QStringLiteral("AliyotMgmtID"), id);
    if (row.Eof()) {
        mdlGUI::ShowFailure(kListNotLoaded, HonourMissing(), QStringLiteral("frmEditAliaOrKibud::LoadHonourRecord"));
        return;
    }
    // Each number is read by itself. One that the editor cannot show (a number beyond its field, a
    // text that holds no number, a year beyond the year control) shows as no choice, is kept as
    // stored until the user chooses another, and is told with the others in one notice.
    mdlDB::StoredNumbers numbers(row);
    m_keptAsStored.clear();
    m_unnamedCodes.clear();
    // A year, reading or type stored as none (Null) is kept and told so too: the editor shows none in
    // its place (the year: the coming Shabbat's), where it stored that year or refused the OK.
    const auto read = [&](const char* column, bool nullKept = true) {
        const QString name = QString::fromLatin1(column);
        const std::optional<qint32> number = numbers(name);
        const QVariant stored = row.value(name);
        if (!number && (nullKept || !vb::IsNull(stored)))
            m_keptAsStored.insert(name, stored);
        return number;
    };
    const auto member = read("MemberID", false);
    mdlGUI::SelectComboByItemData(m_cboMembers, member.value_or(-1), -1);
    if (!member)
        m_cboMembers->setCurrentIndex(-1);
    // A type that no entry names (a custom honour since removed) shows as its number, is told with
    // the values kept, and is stored as it was unless the user chooses another.
    if (const auto type = read("AliyaTypeID")) {
        if (!mdlGUI::SelectStoredCode(m_cboType, *type))
            m_unnamedCodes.insert(QStringLiteral("AliyaTypeID"), row.value(QStringLiteral("AliyaTypeID")));
    } else
        m_cboType->setCurrentIndex(-1);
    m_storedComment = row.value(QStringLiteral("Comment"));
    mdlGUI::ShowStoredText(m_txtComment, mdlDB::strClearNull(m_storedComment));
    // Without a stored year the editor shows the coming Shabbat's, as load() set it.
    const std::optional<qint32> year = read("AliyaYear");
    if (year)
        setYear(std::clamp(*year, m_upDownYear->minimum(), m_upDownYear->maximum()));
    if (year && (*year < m_upDownYear->minimum() || *year > m_upDownYear->maximum()))
        m_keptAsStored.insert(QStringLiteral("AliyaYear"), row.value(QStringLiteral("AliyaYear")));
    const std::optional<qint32> parasha = read("ParashaID");
    // A year or a reading kept as stored keeps the date stored with them: the editor computes a date
    // for no other.
    m_storedDate = row.value(QStringLiteral("AliyaDate"));
    const QDate stored
        = mdlDB::dateClearNull(row.value(QStringLiteral("AliyaDate")), QDateTime(m_env.currentDate(), QTime(0, 0)))
              .date();
    m_storedYear = row.value(QStringLiteral("AliyaYear"));
    FillFromHonourRecord(m_upDownYear->value(), parasha.value_or(-1), stored);
    m_readingOutsideYear.reset();
    if (parasha && baseDraft().parashaId != parasha) {
        // Neither list shows the stored reading (or a list shows another that its key reads as): both
        // show no choice, and a year the user steps to that holds the reading shows it again.
        m_readingOutsideYear = *parasha;
        m_keptAsStored.insert(QStringLiteral("ParashaID"), row.value(QStringLiteral("ParashaID")));
        const QScopedValueRollback refilling(m_refillingReadings, true);
        m_cboSedra->setCurrentIndex(-1);
        m_cboMoed->setCurrentIndex(-1);
        // The key may be a Saturday's or a festival's (their keys overlap): each list shows it in a year
        // that holds it.
        m_wantedSedra = m_wantedMoed = WantedReading { *parasha, 0 };
    }
    const HonourDraft shown = baseDraft();
    m_readTypeId = shown.typeId;
    m_readParashaId = shown.parashaId;
    m_readByFestival = shown.reading.byFestival;
    m_readFestivalDayOffset = shown.reading.festivalDayOffset;
    m_readYear = m_upDownYear->value();
    tellKeptAsStored();
}

void frmEditAliaOrKibud::tellKeptAsStored()
{
    // In the editor's order: year, reading, type, member.
    const std::pair<const char*, QString> captions[] = { { "AliyaYear", T(671) }, { "ParashaID", T(673) },
        { "AliyaTypeID", m_lblType->text() }, { "MemberID", T(672) } };
    QList<mdlDB::KeptField> kept;
    for (const auto& [column, caption] : captions) {
        if (const auto value = m_keptAsStored.constFind(QString::fromLatin1(column)); value != m_keptAsStored.cend())
            kept.append({ caption,
                m_readingOutsideYear && value.key() == QLatin1String("ParashaID") ? readingOutsideYearText()
                                                                                  : *value });
        else if (const auto code = m_unnamedCodes.constFind(QString::fromLatin1(column)); code != m_unnamedCodes.cend())
            kept.append({ caption, *code });
    }
    if (!kept.isEmpty())
        mdlGUI::ShowFailure(mdlGUI::UserText::composed(mdlDB::keptFieldsNotice(kept)),
            QStringLiteral("frmEditAliaOrKibud::LoadHonourRecord: stored values kept"), mdlGUI::vbExclamation);
}

QVariant frmEditAliaOrKibud::readingOutsideYearText() const
{
    // A key of a portion or a festival is named with the year that does not hold it; any other key is
    // told as stored.
    const int key = *m_readingOutsideYear;
    const bool named = (key >= 0 && key < kPortionCount) || mdlParashot::IsHagID(key);
    const QString name = named ? mdlParashot::GetParashaName(key) : QString();
    if (name.isEmpty())
        return m_keptAsStored.value(QStringLiteral("ParashaID"));
    return mdlGUI::FillSubject(
        mdlGUI::FillSubject(mdlParashot::GetResString(4820), name, 1), yearText(m_upDownYear->value()), 2);
}

void frmEditAliaOrKibud::FillFromHonourRecord(int year, int parashaId, const QDate& stored)
{
    mdlGUI::SelectComboByItemData(m_cboSedra, parashaId, -1);
    if (selectedIndex(m_cboSedra) >= 0) {
        Vemora cal(g_bInIsrael);
        if (!cal.GetParashaDate(year, parashaId) || cal.civilDate() == stored)
            return;
    }
    const int first = m_cboMoed->findData(parashaId);
    if (first < 0)
        return;
    chooseByFestival(true);
    m_cboMoed->setCurrentIndex(first);
    Vemora cal(g_bInIsrael);
    if (!cal.GetMoedDate(year, parashaId))
        return;
    qint64 span = cal.civilDate().daysTo(stored);
    if (parashaId == kPesachReading && span > 1)
        span -= g_bInIsrael ? 5 : 4;
    const qint64 position = first + span;
    if (position >= 0 && position < m_cboMoed->count())
        m_cboMoed->setCurrentIndex(int(position));
}

void frmEditAliaOrKibud::save()
{
    HonourDraft d = baseDraft();
    d.asRead = m_asRead;
    // A kept value stays while its control shows no choice (the year: until the user chooses one).
    // A reading that the stored year does not hold is kept in that year only: in a year the user
    // chooses, a reading is to be chosen.
    const bool yearAsRead = m_upDownYear->value() == m_readYear;
    const std::pair<const char*, bool> unchanged[]
        = { { "MemberID", !d.memberId }, { "ParashaID", !d.parashaId && (!m_readingOutsideYear || yearAsRead) },
              { "AliyaTypeID", !d.typeId }, { "AliyaYear", true } };
    for (const auto& [column, showsNoChoice] : unchanged) {
        const QString name = QString::fromLatin1(column);
        if (showsNoChoice && m_keptAsStored.contains(name))
            d.keptAsStored.insert(name, m_keptAsStored.value(name));
    }
    // With it the year stays as stored too, also a year stored in another form than the control's.
    if (m_readingOutsideYear && d.keptAsStored.contains(QStringLiteral("ParashaID")))
        d.keptAsStored.insert(QStringLiteral("AliyaYear"), m_storedYear);
    if (d.keptAsStored.contains(QStringLiteral("AliyaYear")) || d.keptAsStored.contains(QStringLiteral("ParashaID")))
        d.keptDate = m_storedDate;
    // The default comment is made of the type and the reading the editor shows: where either is kept
    // as stored, a blank comment is kept as stored too, and so is a comment stored blank while the
    // type and the reading are the ones read. A comment the user empties gets the default.
    const bool readingAsRead = d.parashaId == m_readParashaId && d.reading.byFestival == m_readByFestival
        && d.reading.festivalDayOffset == m_readFestivalDayOffset;
    const bool typeAndReadingAsRead = d.typeId == m_readTypeId && readingAsRead;
    // The year and the reading the editor read leave the date as stored: its time of day, and a day
    // that is not the reading's. A year or a reading the user changes stores the reading's day.
    if (readingAsRead && m_upDownYear->value() == m_readYear) {
        d.keptDate = m_storedDate;
        d.dateAsRead = true;
    }
    if (d.comment.isEmpty()
        && (d.keptAsStored.contains(QStringLiteral("AliyaTypeID"))
            || d.keptAsStored.contains(QStringLiteral("ParashaID"))
            || (typeAndReadingAsRead && mdlDB::strClearNull(m_storedComment).trimmed().isEmpty())))
        d.keptAsStored.insert(QStringLiteral("Comment"), m_storedComment);
    if (auto refusal = validateHonour(d, HonourKind::Any, 0)) {
        showRefusal(*refusal, nullptr);
        return;
    }
    try {
        const SavedHonour saved = updateHonour(m_env.db(), m_sRecordID.toInt(), d, g_bInIsrael);
        m_txtComment->setText(saved.comment);
    } catch (const std::exception& e) {
        mdlGUI::ShowFailure(kNotSaved, e, QStringLiteral("frmEditAliaOrKibud::save"));
        return;
    }
    m_bIsChanged = true;
    accept();
}
