/*
 * Builds three dialogs in which the user narrows an honours or yearly report; the third can also
 * serve as a plain year picker. The constructors lay out the controls, and the first showing fills
 * the lists and sets the defaults, so mode flags must be set before a dialog is shown. Turning the
 * year spinner updates the Hebrew year beside it and, in the first two dialogs, refills the list
 * of portions. Apply reads the controls into a fresh filter, replaces m_filter with it in one step
 * and accepts. The second and third dialogs also keep some choices in the shared configuration,
 * from which the next dialog takes its defaults.
 */
#include "honours/honourfilters.h"

#include "ui/windowkeys.h"

#include "calendar/vemora.h"
#include "config/clsappconf.h"
#include "core/db/mdldb.h"
#include "core/dictionary.h"
#include "core/globals.h"
#include "core/helptopic.h"
#include "core/msgbox.h"
#include "core/parashot/parashot.h"
#include "core/texts.h"
#include "honours/honourrecord.h"
#include "platform/db/database.h"
#include "platform/db/jetdate.h"
#include "platform/win/plaintext.h"
#include "ui/controlhelpers.h"
#include "ui/datectl/calendarpopup.h"
#include "ui/datectl/frmjewishcalendar.h"
#include "ui/datectl/updown.h"
#include "ui/mirror.h"
#include "ui/parashot/parashotcombo.h"
#include "ui/storedtext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSet>

using namespace honours;

namespace {

// Bounds of the year spinner, in Hebrew years: 5000 began in 1239 and 6500 begins in 2739 of the
// civil calendar.
constexpr int kFirstYear = 5000;
constexpr int kLastYear = 6500;
// What failed, in the UI language.
constexpr int kWindowNotReady = 4190;

// Writes a filter's options for the next run; the options, already in memory, apply for this run
// all the same.
void storeOptions(clsAppConf& conf, void (clsAppConf::*save)(), const char* place)
{
    // The member pointer lets two dialogs share this helper while each names its own save method.
    // The configuration is captured by reference, so what is saved is its state when the lambda
    // runs, and the new values must be in it before this call.
    mdlGUI::StoreSettingsForRun(QString::fromLatin1(place), { [&conf, save] { (conf.*save)(); } });
}

// The new control is a child of parent, which deletes it, so callers keep plain pointers.
// Positions are in twips (1440 to the inch, so 315 twips are 21 pixels at 96 dots per inch) and
// count from the parent's corner: a control in a group box is placed relative to that box, not to
// the window.
template <typename W> W* placed(QWidget* parent, int left, int top, int width, int height)
{
    auto* w = new W(parent);
    mdlGUI::placeTwips(w, left, top, width, height);
    return w;
}

QLabel* label(QWidget* parent, int textId, int left, int top, int width, int height)
{
    QLabel* l = placed<platform::win::PlainLabel>(parent, left, top, width, height);
    l->setText(T(textId));
    return l;
}

// The default size suits the buttons at the foot of a dialog; the calendar buttons beside the date
// boxes pass a smaller one.
QPushButton* button(QWidget* parent, int textId, int left, int top, int width = 1215, int height = 315)
{
    QPushButton* b = placed<QPushButton>(parent, left, top, width, height);
    b->setText(T(textId));
    return b;
}

// Right-to-left windows show the year as a Hebrew numeral, others as digits. The text matters
// beyond the label: Apply passes the label's text on as the display text of the year condition.
QString yearText(int year) { return gblnRTL ? mdlParashot::GetHebNumber(year, false) : QString::number(year); }

void heading(QWidget* dialog, int width)
{
    QLabel* caption = label(dialog, 679, 0, 0, width, 345);
    // font() gives a read-only reference, so a copy is made bold and then set back on the label.
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    caption->setAlignment(Qt::AlignCenter);
}

// The Hebrew year label lies inside the group box, so hebTop counts from the box, while the
// spinner is a child of the dialog and upDownLeft counts from the window. Callers connect
// valueChanged after this returns, so a value moved by setRange reaches no handler.
YearRow yearRow(QWidget* dialog, int labelHeight, int groupLeft, int groupWidth, int hebTop, int hebWidth,
    int hebHeight, int upDownLeft, int upDownHeight)
{
    YearRow row;
    row.lblYear = label(dialog, 671, 120, 450, 735, labelHeight);
    row.group = placed<QGroupBox>(dialog, groupLeft, 360, groupWidth, 405);
    row.lblHebYear = placed<platform::win::PlainLabel>(row.group, 120, hebTop, hebWidth, hebHeight);
    row.lblHebYear->setAlignment(Qt::AlignCenter);
    row.lblHebYear->setMinimumHeight(mdlGUI::twipsToPixels(hebHeight));
    row.upDown = placed<UpDown>(dialog, upDownLeft, 450, 240, upDownHeight);
    row.upDown->setRange(kFirstYear, kLastYear);
    return row;
}

// The Saturday after today, or on or after it when sameDayCounts.
QDate saturdayAfter(const QDate& today, bool sameDayCounts)
{
    // The two forms differ just when today is a Saturday: with sameDayCounts the result is today,
    // without it the Saturday seven days on. From a Wednesday both give the Saturday three days
    // later.
    return mdlParashot::GetShabbatOfWeek(QDateTime(today, QTime(0, 0)), true, sameDayCounts).date();
}

// A fixed dialog of the given size in twips.
void fixedDialog(QDialog* dialog, const char* name, int width, int height)
{
    dialog->setObjectName(QLatin1String(name));
    dialog->setWindowTitle(T(11)); // without it the title bar shows the program's Latin name
    // This replaces the whole set of window flags, so the title bar has a close button but no
    // maximise, minimise or context help button.
    dialog->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    // A starting size: two of the dialogs set another fixed size on first showing, once they know
    // which controls stay visible.
    dialog->setFixedSize(mdlGUI::twipsToPixels(width), mdlGUI::twipsToPixels(height));
}

// Joins the condition to the filter's conditions with And.
void andCondition(mdlDB::Filter& filter, const QString& field, mdlDB::FilterOp op, const mdlDB::FilterValue& value,
    const QString& display, mdlDB::FilterMeaning meaning = mdlDB::FilterMeaning::None)
{
    // An empty display is passed for a condition that has no text of its own, such as the date
    // that narrows a festival already named by the condition before it.
    filter.add(mdlDB::FilterLink::And, { field, op, value, display, meaning });
}

// The number a combo's chosen item holds.
mdlDB::FilterValue chosenNumber(const QComboBox* combo)
{
    // With nothing chosen currentData() is an invalid QVariant and the result is 0, which is also
    // a real honour type. Callers therefore check the index before they ask for the number.
    return mdlDB::FilterValue::number(combo->currentData().toLongLong());
}
void fillRelatives(QListWidget* list)
{
    list->clear();
    // Code 15 stands before 14, so a row is not its code: row 14 holds code 15 with text 1215, and
    // row 15 holds code 14 with text 1214. Read the code from UserRole, since the settings store
    // codes.
    for (int code : { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 14 }) {
        auto* item = new QListWidgetItem(T(1200 + code), list);
        item->setData(Qt::UserRole, code);
    }
}

// Selects the relatives whose codes the stored list names; parts that are not numbers are ignored.
void selectRelatives(QListWidget* list, const QString& stored)
{
    // A stored "3, 15" selects rows 3 and 14 of the relatives list. An empty text splits into one
    // empty part, which is no number, so nothing is selected.
    QSet<int> codes;
    for (const QString& part : stored.split(QLatin1Char(','))) {
        bool ok = false;
        const int code = part.trimmed().toInt(&ok);
        if (ok)
            codes.insert(code);
    }
    // Rows whose code is not in the list are deselected too, so the result does not depend on what
    // was selected before.
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setSelected(codes.contains(list->item(i)->data(Qt::UserRole).toInt()));
}

QString selectedRelatives(QListWidget* list)
{
    // The ids are what goes into the settings and comes back through selectRelatives, which splits
    // at commas, so the two must agree on the format. The names are not needed here.
    QString ids, names;
    mdlGUI::ListSelectedItems(list, ids, names, -99999, false);
    return ids;
}

// The date of a festival entry with a day offset in the year; none for the first day of a festival.
std::optional<QDate> laterFestivalDay(QComboBox* festivals, int year)
{
    // The festival's first day has offset 0 and gives no date, so the caller then filters by the
    // reading alone.
    const int offset = mdlGUI::GetMoedComboDayOffset(festivals, festivals->currentIndex());
    if (offset <= 0)
        return std::nullopt;
    // GetMoedDate moves the calendar to the festival and must run before IncreaseDay, which counts
    // on from there: an entry with offset 2 gives the civil date two days after the festival's
    // first. Israel and the diaspora keep different festival days, hence the flag.
    Vemora cal(g_bInIsrael);
    cal.GetMoedDate(year, festivals->currentData().toInt());
    cal.IncreaseDay(offset);
    return cal.civilDate();
}

} // namespace

// ---- honours filter ---------------------------------------------------------------------------------

frmFilterAliyotAndHonor::frmFilterAliyotAndHonor(HonoursEnv env, mdlDB::Filter& filter, QWidget* parent)
    : QDialog(parent)
    , m_env(std::move(env))
    , m_filter(filter)
{
    // Qt's tab order follows the order in which controls are created unless it is set otherwise,
    // so moving a line in this constructor also changes the keyboard's path through the window.
    m_sHelpUrl = mdlGUI::HelpAddress(mdlGUI::HelpTopic::HonoursFilter);
    fixedDialog(this, "frmFilterAliyotAndHonor", 5160, 7650);
    heading(this, 5160);
    year = yearRow(this, 255, 2040, 1095, 150, 735, 135, 3120, 345);
    // These two lines override the minimum height and the place that yearRow has just given the
    // label, so a change to its look belongs here and not in the arguments above.
    year.lblHebYear->setMinimumHeight(mdlGUI::twipsToPixels(200));
    mdlGUI::placeTwips(year.lblHebYear, 120, 120, 855, 240);
    chkAllYears = placed<QCheckBox>(this, 3480, 480, 1455, 255);
    // The boxes stand clear of both edges of the window, as the mirrored window shows them too.
    frameTimeRange = placed<QGroupBox>(this, 75, 840, 5010, 1080);
    lblFrom3 = label(frameTimeRange, 1564, 120, 240, 1800, 300);
    FromDate3 = placed<QDateEdit>(frameTimeRange, 2040, 240, 2055, 300);
    cmdJCFrom = button(frameTimeRange, 121, 4200, 240, 615, 300);
    lblTo3 = label(frameTimeRange, 1565, 120, 600, 1800, 300);
    ToDate3 = placed<QDateEdit>(frameTimeRange, 2040, 600, 2055, 300);
    cmdJCTo = button(frameTimeRange, 121, 4200, 600, 615, 300);
    entityFrame = placed<QGroupBox>(this, 75, 1920, 5010, 1080);
    lblSedra = placed<QRadioButton>(entityFrame, 120, 240, 2500, 315);
    cboSedra = placed<QComboBox>(entityFrame, 2760, 240, 2130, 315);
    lblMoed = placed<QRadioButton>(entityFrame, 120, 645, 2500, 315);
    cboMoed = placed<QComboBox>(entityFrame, 2760, 600, 2130, 315);
    lblKibud = placed<QGroupBox>(this, 75, 3120, 5010, 1080);
    optAliya = placed<QRadioButton>(lblKibud, 120, 240, 2500, 315);
    cboAliya = placed<QComboBox>(lblKibud, 2760, 240, 2175, 315);
    optKibud = placed<QRadioButton>(lblKibud, 120, 600, 2500, 315);
    cboKibud = placed<QComboBox>(lblKibud, 2760, 600, 2175, 315);
    lblMember = label(this, 672, 120, 4320, 2500, 315);
    txtSelMember = placed<QLineEdit>(this, 2760, 4320, 2175, 315);
    lslEventPerPersonal = placed<QListWidget>(this, 2760, 4680, 2175, 1410);
    lslEventPerPersonal->setSelectionMode(QAbstractItemView::MultiSelection);
    checkSelectGroup = placed<QCheckBox>(this, 2760, 6120, 1815, 255);
    lblMemverType = label(this, 1654, 120, 6360, 2500, 315);
    lstMemberType = placed<QListWidget>(this, 2760, 6405, 2175, 735);
    lstMemberType->setSelectionMode(QAbstractItemView::MultiSelection);
    cmdApply = button(this, 1911, 360, 7200);
    cmdClearAndClose = button(this, 1529, 1920, 7200);
    cmdHelp = button(this, 1994, 3600, 7200);
    datectl::useDateForm(FromDate3);
    datectl::useDateForm(ToDate3);
    // The honour-type radios start off: no type entry is written until one is chosen.
    for (QRadioButton* r : { optAliya, optKibud }) {
        // Qt would otherwise treat the two radios as an exclusive pair. Without that the click
        // handlers below must keep them exclusive themselves.
        r->setAutoExclusive(false);
        r->setChecked(false);
    }
    // setChecked does not emit clicked, so the handlers that switch the two reading boxes do not
    // run here; LoadGui disables the festival box to match.
    lblSedra->setChecked(true);

    connect(year.upDown, &UpDown::valueChanged, this, [this](int y) { onYearChanged(y); });
    connect(chkAllYears, &QCheckBox::clicked, this, [this](bool on) {
        // The year and the civil date range exclude each other, and Apply uses the date range just
        // when this box is ticked. The range's controls are disabled one by one, and a control
        // disabled that way stays so when its frame is enabled again, so a control added to the
        // range must join this list.
        year.upDown->setEnabled(!on);
        for (QWidget* w : std::initializer_list<QWidget*> {
                 frameTimeRange, FromDate3, ToDate3, lblFrom3, lblTo3, cmdJCFrom, cmdJCTo })
            w->setEnabled(on);
    });
    connect(lblSedra, &QRadioButton::clicked, this, [this] {
        cboSedra->setEnabled(true);
        cboMoed->setEnabled(false);
    });
    connect(lblMoed, &QRadioButton::clicked, this, [this] {
        cboSedra->setEnabled(false);
        cboMoed->setEnabled(true);
    });
    connect(optAliya, &QRadioButton::clicked, this, [this] {
        // With auto-exclusion off, a click on a radio that is already on would turn it off.
        // Setting both states here keeps the clicked one on, so once a kind is chosen the user can
        // change it but not go back to neither.
        optAliya->setChecked(true);
        optKibud->setChecked(false);
        cboAliya->setEnabled(true);
        cboKibud->setEnabled(false);
    });
    connect(optKibud, &QRadioButton::clicked, this, [this] {
        optKibud->setChecked(true);
        optAliya->setChecked(false);
        cboAliya->setEnabled(false);
        cboKibud->setEnabled(true);
    });
    connect(cmdJCFrom, &QPushButton::clicked, this, [this] { mdlPublic::PickDateFromJewishCalendar(FromDate3); });
    connect(cmdJCTo, &QPushButton::clicked, this, [this] { mdlPublic::PickDateFromJewishCalendar(ToDate3); });
    connect(txtSelMember, &QLineEdit::textEdited, this, [this](const QString& text) { searchMember(text); });
    connect(lslEventPerPersonal, &QListWidget::itemClicked, this, [this] { onMemberClicked(); });
    connect(cmdApply, &QPushButton::clicked, this, [this] { Apply(); });
    connect(cmdClearAndClose, &QPushButton::clicked, this, [this] { ClearAndClose(); });
    connect(cmdHelp, &QPushButton::clicked, this, [this] { m_env.openHelp(m_sHelpUrl); });
    // The boxes given typing help are read through selectedIndex in Apply; the festival box, which
    // has none, is read through currentIndex.
    installTypingHelp(cboSedra);
    installTypingHelp(cboAliya);
    installTypingHelp(cboKibud);
}

void frmFilterAliyotAndHonor::showEvent(QShowEvent* event)
{
    // Loading waits for the first showing because LoadGui and FillControls depend on
    // m_bFilterParashiotReport. Later showings skip it and so keep the user's earlier choices.
    if (!m_loaded) {
        // Must be set before FillControls, since onYearChanged does no more than write the year
        // label while the flag is off.
        m_loaded = true;
        bIsChanged = false;
        LoadGui();
        FillControls();
    }
    QDialog::showEvent(event);
    txtSelMember->setFocus();
    txtSelMember->selectAll();
}

void frmFilterAliyotAndHonor::LoadGui()
{
    // A failure while the window is prepared is reported and not passed on, so FillControls still
    // runs afterwards.
    try {
        chkAllYears->setText(T(3105));
        lblSedra->setText(T(673));
        lblMoed->setText(T(2400));
        lblKibud->setTitle(T(1951));
        optAliya->setText(T(3107));
        optKibud->setText(T(3106));
        checkSelectGroup->setText(T(2540));
        // In this mode the year is the one thing to choose. Hiding the controls does more than
        // tidy the window: Apply tests isHidden and leaves out the conditions of the members, the
        // date range and the membership types.
        if (m_bFilterParashiotReport) {
            chkAllYears->hide();
            for (QWidget* w : std::initializer_list<QWidget*> { lslEventPerPersonal, txtSelMember, lblMember,
                     checkSelectGroup, entityFrame, lblKibud, frameTimeRange, lblMemverType, lstMemberType })
                w->hide();
            lblMoed->setEnabled(false);
            cboMoed->setEnabled(false);
            // The buttons move up to 935 twips, just below the year row, and keep their horizontal
            // place; the window shrinks to 1750.
            const int top = 345 + 150 + 240 + 200;
            for (QPushButton* b : { cmdApply, cmdClearAndClose, cmdHelp })
                b->move(b->x(), mdlGUI::twipsToPixels(top));
            setFixedSize(mdlGUI::twipsToPixels(5160), mdlGUI::twipsToPixels(345 + 390 + 315 + 700));
        } else {
            setFixedSize(mdlGUI::twipsToPixels(5160), mdlGUI::twipsToPixels(6405 + 735 + 100 + 315 + 300));
        }
        // The starting state matches an unticked date range box, a checked portion radio and no
        // member selected.
        frameTimeRange->setEnabled(false);
        cboMoed->setEnabled(false);
        cboKibud->setEnabled(false);
        checkSelectGroup->setEnabled(false);
        if (gblnRTL)
            mdlGUI::FlipControls(this);
        mdlGUI::ApplyFormFonts(this);
    } catch (const std::exception& e) {
        mdlGUI::ShowFailure(kWindowNotReady, e, QStringLiteral("honour filter: load"));
    }
}

void frmFilterAliyotAndHonor::FillControls()
{
    // The year-only mode leaves the reading, honour and member lists empty, and Apply relies on
    // that for the reading.
    if (!m_bFilterParashiotReport) {
        mdlGUI::FillMembersList(m_env.db(), lslEventPerPersonal, nullptr, QString(), false);
        cboAliya->clear();
        cboAliya->addItem(T(1936), -1);
        // Codes 0 to 9 go into one box and 10 and up, with the custom honours after them, into the
        // other. Apply depends on this split at 10 when the user picks a kind without picking one
        // honour. The leading entry holds -1 and stands for the whole kind.
        for (int code = 0; code <= 9; ++code)
            cboAliya->addItem(T(1100 + code), code);
        cboKibud->clear();
        cboKibud->addItem(T(1936), -1);
        for (int code = 10; code <= 38; ++code)
            cboKibud->addItem(T(1100 + code), code);
        for (const auto& [id, name] : m_env.conf().m_oKibuddimCust)
            cboKibud->addItem(name, id.toInt());
        mdlGUI::FitComboToStoredTexts(cboKibud);
        cboAliya->setCurrentIndex(0);
        cboKibud->setCurrentIndex(0);
    }
    const QDate saturday
        = mdlParashot::GetShabbatOfWeek(QDateTime(m_env.currentDate(), QTime(0, 0)), true, true).date();
    Vemora cal(g_bInIsrael);
    cal.setCivilDate(saturday);
    // When the spinner already holds the year, setting it again need not signal a change, so the
    // handler is called directly to write the year label.
    if (year.upDown->value() == cal.HebrewYear())
        onYearChanged(cal.HebrewYear());
    else
        year.upDown->setValue(cal.HebrewYear());
    // The range starts as one week, both Saturdays included. It is filled even though it is
    // disabled, so that it is ready when the user ticks the box.
    FromDate3->setDate(saturday);
    ToDate3->setDate(saturday.addDays(7));
    if (!m_bFilterParashiotReport) {
        mdlParashot::FillParashotCombobox(cboSedra, cal.YearIndex(), -1, true, 1932, false);
        cboSedra->setCurrentIndex(0);
        mdlParashot::FillMoadimCombobox(cboMoed, cal.HebrewYear(), -1, true, 3001, true, true);
        cboMoed->setCurrentIndex(0);
        lstMemberType->clear();
        for (int type = 0; type <= 2; ++type) {
            auto* item = new QListWidgetItem(T(1710 + type), lstMemberType);
            item->setData(Qt::UserRole, type);
            // Types 0 and 1 start selected and 2 does not, so an untouched dialog still writes a
            // condition that leaves type 2 out. The item must already be in the list, as the
            // constructor above arranges, for setSelected to have an effect.
            item->setSelected(type < 2);
        }
    }
}

void frmFilterAliyotAndHonor::onYearChanged(int y)
{
    year.lblHebYear->setText(yearText(y));
    // Before loading, and in the mode without readings, the label is all that follows the year.
    if (m_bFilterParashiotReport || !m_loaded)
        return;
    Vemora cal(g_bInIsrael);
    // Puts the calendar on a day of year y, so that YearIndex describes that year and the list
    // gets its portions. The refill drops the chosen portion and returns to the leading entry,
    // which sets no condition.
    cal.SetHebrewDate(1, 7, y);
    mdlParashot::FillParashotCombobox(cboSedra, cal.YearIndex(), -1, true, 1932, false);
    cboSedra->setCurrentIndex(0);
}

void frmFilterAliyotAndHonor::searchMember(const QString& text)
{
    mdlGUI::ScrollToTypedText(lslEventPerPersonal, text);
}

void frmFilterAliyotAndHonor::onMemberClicked()
{
    // A click withdraws the family choice first, because it belonged to the earlier selection. It
    // is offered again just when exactly one member is selected and his record marks him as a
    // family head; no member, several, a missing record or a null mark leave it off.
    checkSelectGroup->setChecked(false);
    checkSelectGroup->setEnabled(false);
    const QList<QListWidgetItem*> selected = lslEventPerPersonal->selectedItems();
    if (selected.size() != 1)
        return;
    db::Recordset row = m_env.db().OpenSnapshot(
        QStringLiteral("Select * from members where memberID=?"), { selected.first()->data(Qt::UserRole).toInt() });
    if (row.Eof())
        return;
    checkSelectGroup->setEnabled(mdlDB::boolClearNull(row.value(QStringLiteral("FemilyHead")), false));
}

void frmFilterAliyotAndHonor::Apply()
{
    using mdlDB::FilterMeaning;
    using mdlDB::FilterOp;
    using mdlDB::FilterValue;
    // Conditions are gathered in a local filter, so an exception on the way, for instance from the
    // database, leaves m_filter as it was.
    mdlDB::Filter f;
    // 1: members, with a family head's family behind him.
    if (!lslEventPerPersonal->isHidden() && mdlGUI::CountSelected(lslEventPerPersonal) > 0) {
        QString names;
        std::vector<qint64> ids = mdlGUI::SelectedItemIds(lslEventPerPersonal, names, -1);
        // Adds the members whose FatherID is the selected head; he stays in the list himself. Head
        // 12 with children 40 and 41 gives MemberID In (12, 40, 41), and their names join the
        // display text.
        if (checkSelectGroup->isChecked() && mdlGUI::CountSelected(lslEventPerPersonal) == 1) {
            db::Recordset family = m_env.db().OpenSnapshot(
                QStringLiteral("Select * from Members where FatherID IN (?)"), { ids.empty() ? 0 : ids.front() });
            for (; !family.Eof(); family.MoveNext()) {
                ids.push_back(mdlDB::lngClearNull(family.value(QStringLiteral("MemberID")), 0));
                names += QStringLiteral(", ") + mdlDB::GetGullName(family, true);
            }
        }
        andCondition(f, QStringLiteral("MemberID"), FilterOp::In, FilterValue::numbers(ids), names);
    }
    // 2: the reading.
    if (lblSedra->isChecked()) {
        // Index 0 is the entry for all portions and needs no condition. isHidden is true for a
        // widget hidden itself, not for one inside a hidden frame, so in the year-only mode it is
        // the unfilled list that keeps this condition out.
        if (!cboSedra->isHidden() && selectedIndex(cboSedra) > 0)
            andCondition(f, QStringLiteral("ParashaID"), FilterOp::Equal, chosenNumber(cboSedra),
                cboSedra->currentText(), FilterMeaning::Portion);
    } else if (cboMoed->isEnabled() && !cboMoed->isHidden() && cboMoed->currentIndex() > 0) {
        andCondition(f, QStringLiteral("ParashaID"), FilterOp::Equal, chosenNumber(cboMoed), cboMoed->currentText(),
            FilterMeaning::Portion);
        // The days of one festival can share a ParashaID, so a later day also needs its date. For
        // an entry with offset 1 the filter asks for the reading and for the day after the
        // festival's first.
        if (const auto day = laterFestivalDay(cboMoed, year.upDown->value()))
            andCondition(f, QStringLiteral("AliyaDate"), FilterOp::Equal, FilterValue::date(*day), QString());
    }
    // 3: the honour type.
    if (optAliya->isChecked() && !cboAliya->isHidden()) {
        // Without a single honour picked, the whole kind is meant: codes below 10 here, 10 and up
        // in the branch below, each shown under its radio's caption. With neither radio on, no
        // type condition is written and both kinds pass.
        if (selectedIndex(cboAliya) <= 0)
            andCondition(f, QStringLiteral("AliyaTypeID"), FilterOp::Less, FilterValue::number(10), optAliya->text());
        else
            andCondition(
                f, QStringLiteral("AliyaTypeID"), FilterOp::Equal, chosenNumber(cboAliya), cboAliya->currentText());
    } else if (!optAliya->isChecked() && optKibud->isChecked() && !cboKibud->isHidden()) {
        if (selectedIndex(cboKibud) <= 0)
            andCondition(
                f, QStringLiteral("AliyaTypeID"), FilterOp::GreaterOrEqual, FilterValue::number(10), optKibud->text());
        else
            andCondition(
                f, QStringLiteral("AliyaTypeID"), FilterOp::Equal, chosenNumber(cboKibud), cboKibud->currentText());
    }
    // 4: civil dates or the Hebrew year.
    if (!chkAllYears->isHidden() && chkAllYears->isChecked()) {
        // The range is half open so that a value with a time of day on the last day still counts:
        // 1 to 8 March becomes from 1 March and before 9 March, which takes in 8 March at 18:00.
        andCondition(f, QStringLiteral("AliyaDate"), FilterOp::GreaterOrEqual, FilterValue::date(FromDate3->date()),
            lblFrom3->text() + db::shortDateText(FromDate3->date()));
        // The condition ends before the day after the last day; the text names the last day chosen.
        andCondition(f, QStringLiteral("AliyaDate"), FilterOp::Less, FilterValue::date(ToDate3->date().addDays(1)),
            lblTo3->text() + db::shortDateText(ToDate3->date()));
    } else {
        // In the year-only mode this is the sole condition written.
        andCondition(f, QStringLiteral("AliyaYear"), FilterOp::Equal, FilterValue::number(year.upDown->value()),
            year.lblHebYear->text(), FilterMeaning::HebrewYear);
    }
    // 5: membership types.
    if (!lstMemberType->isHidden() && mdlGUI::CountSelected(lstMemberType) > 0) {
        // With no type selected the condition is left out, so members of any type pass.
        std::vector<qint64> ids;
        QStringList names;
        for (int row : mdlGUI::SelectedRows(lstMemberType)) {
            ids.push_back(lstMemberType->item(row)->data(Qt::UserRole).toLongLong());
            names << lstMemberType->item(row)->text();
        }
        andCondition(f, QStringLiteral("MembershipTypeID"), FilterOp::In, FilterValue::numbers(ids),
            names.join(QStringLiteral(", ")));
    }
    m_filter = f;
    bIsChanged = true;
    accept();
}

void frmFilterAliyotAndHonor::ClearAndClose()
{
    // This does not restore the filter the dialog was opened with but empties it. The result is
    // still Rejected, so a caller must not take Rejected to mean that the filter is unchanged.
    m_filter.clear();
    reject();
}

void frmFilterAliyotAndHonor::keyPressEvent(QKeyEvent* event)
{
    // The first action closes and the second opens help. A key that is not taken goes on to
    // QDialog, which has its own handling of Enter and Escape.
    if (!mdlGUI::handleWindowKey(event, { [this] { ClearAndClose(); }, [this] { m_env.openHelp(m_sHelpUrl); } }))
        QDialog::keyPressEvent(event);
}

// ---- candidates report filter -------------------------------------------------------------------

frmFilterAliyotPret::frmFilterAliyotPret(HonoursEnv env, mdlDB::Filter& filter, QWidget* parent)
    : QDialog(parent)
    , m_env(std::move(env))
    , m_filter(filter)
{
    fixedDialog(this, "frmFilterAliyotPret", 5130, 7860);
    heading(this, 5160);
    year = yearRow(this, 375, 2805, 1215, 160, 975, 200, 4005, 315);
    auto* entityFrame = placed<QGroupBox>(this, 75, 840, 4980, 1095); // clear of both edges
    lblSedra = placed<QRadioButton>(entityFrame, 120, 240, 1815, 255);
    lblMoed = placed<QRadioButton>(entityFrame, 120, 600, 1815, 255);
    cboSedra = placed<QComboBox>(entityFrame, 2760, 240, 2130, 315);
    cboMoed = placed<QComboBox>(entityFrame, 2760, 600, 2130, 315);
    label(this, 2165, 120, 2040, 2535, 375);
    txtCohenPretNum = placed<QLineEdit>(this, 2760, 2040, 615, 315);
    label(this, 2166, 120, 2400, 2535, 375);
    txtLeviPretNum = placed<QLineEdit>(this, 2760, 2400, 615, 315);
    label(this, 2167, 120, 2760, 2535, 375);
    txtIsrPretNum = placed<QLineEdit>(this, 2760, 2760, 615, 315);
    label(this, 2200, 120, 3120, 2535, 375);
    txtIsrNoFHPretNum = placed<QLineEdit>(this, 2760, 3120, 615, 315);
    cmdReset = button(this, 1930, 3840, 3120, 1095, 315);
    label(this, 1653, 120, 3480, 2535, 375);
    lstMinyans = placed<QListWidget>(this, 2760, 3480, 2175, 975);
    auto* birthday = placed<QGroupBox>(this, 120, 4560, 4815, 615);
    birthday->setTitle(T(3212));
    // Qt makes radio buttons exclusive among those with the same parent. The separate group boxes
    // keep the reading, birthday and memorial pairs from switching one another off.
    optBarMizva = placed<QRadioButton>(birthday, 120, 240, 2055, 255);
    optBirthday = placed<QRadioButton>(birthday, 2400, 240, 2295, 255);
    label(this, 3215, 120, 5280, 2175, 375);
    lstRelatives = placed<QListWidget>(this, 2760, 5280, 2175, 975);
    auto* memorial = placed<QGroupBox>(this, 120, 6360, 4815, 735);
    memorial->setTitle(T(3263));
    optTillFriday = placed<QRadioButton>(memorial, 120, 240, 2055, 255);
    optTillSaturday = placed<QRadioButton>(memorial, 2400, 240, 2295, 255);
    cmdApply = button(this, 1911, 435, 7320);
    cmdClearAndClose = button(this, 1529, 1920, 7320);
    cmdHelp = button(this, 1994, 3480, 7320);
    lstMinyans->setSelectionMode(QAbstractItemView::MultiSelection);
    lstRelatives->setSelectionMode(QAbstractItemView::MultiSelection);
    lblSedra->setText(T(673));
    lblMoed->setText(T(2400));
    optBarMizva->setText(T(3213));
    optBirthday->setText(T(3214));
    optTillFriday->setText(T(3264));
    optTillSaturday->setText(T(3265));
    lblSedra->setChecked(true);
    cboMoed->setEnabled(false);
    installTypingHelp(cboSedra);
    for (QLineEdit* box : { txtCohenPretNum, txtLeviPretNum, txtIsrPretNum, txtIsrNoFHPretNum }) {
        // An empty box is allowed while typing and becomes 0 in Apply; the highest number is 999.
        box->setMaxLength(3);
        // Digits only; a pasted text that is not one is refused the same way.
        box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), box));
    }

    connect(year.upDown, &UpDown::valueChanged, this, [this](int y) { onYearChanged(y); });
    connect(lblSedra, &QRadioButton::clicked, this, [this] {
        cboSedra->setEnabled(true);
        cboMoed->setEnabled(false);
    });
    connect(lblMoed, &QRadioButton::clicked, this, [this] {
        cboSedra->setEnabled(false);
        cboMoed->setEnabled(true);
    });
    connect(cmdReset, &QPushButton::clicked, this, [this] {
        // Fills in fixed numbers, not the stored ones. They reach the configuration when the user
        // applies, so leaving the dialog afterwards keeps the stored ones.
        txtCohenPretNum->setText(QStringLiteral("5"));
        txtLeviPretNum->setText(QStringLiteral("5"));
        txtIsrPretNum->setText(QStringLiteral("15"));
        txtIsrNoFHPretNum->setText(QStringLiteral("10"));
    });
    connect(cmdApply, &QPushButton::clicked, this, [this] { Apply(); });
    connect(cmdClearAndClose, &QPushButton::clicked, this, [this] {
        // Empties the filter, as in the honours filter, and leaves the stored options alone
        // because Apply has not run.
        m_filter.clear();
        reject();
    });
    connect(cmdHelp, &QPushButton::clicked, this, [this] { m_env.openHelp(m_helpAddress); });
}

void frmFilterAliyotPret::showEvent(QShowEvent* event)
{
    if (!m_loaded) {
        m_loaded = true;
        bIsChanged = false;
        m_helpAddress = mdlGUI::HelpAddress(mdlGUI::HelpTopic::CandidatesFilter);
        // The m_loaded test also limits the mirroring to one run; mirroring again would turn the
        // layout back.
        if (gblnRTL)
            mdlGUI::FlipControls(this);
        mdlGUI::ApplyFormFonts(this);
        FillControls();
    }
    QDialog::showEvent(event);
}

void frmFilterAliyotPret::FillControls()
{
    lstMinyans->clear();
    for (int minyan = 0; minyan <= 3; ++minyan)
        (new QListWidgetItem(T(1700 + minyan), lstMinyans))->setData(Qt::UserRole, minyan);
    fillRelatives(lstRelatives);
    Vemora cal(g_bInIsrael);
    cal.setCivilDate(saturdayAfter(m_env.currentDate(), true));
    year.upDown->setValue(cal.HebrewYear());
    // Called directly as well, because setValue brings no change of value when the spinner already
    // holds the year, and the portions must be filled before a default is chosen among them.
    onYearChanged(cal.HebrewYear());
    mdlParashot::FillMoadimCombobox(cboMoed, cal.HebrewYear(), -1, false, 0, true, true);
    cboMoed->setCurrentIndex(0);
    InitFilterDefaults();
}

void frmFilterAliyotPret::InitFilterDefaults()
{
    Vemora cal(g_bInIsrael);
    // On a Saturday this looks to the following one, while FillControls takes today. If that
    // Saturday falls in a new Hebrew year, setting the spinner refills the portions, so the year
    // has to be set before the portion is selected further down.
    cal.setCivilDate(saturdayAfter(m_env.currentDate(), false));
    year.upDown->setValue(cal.HebrewYear());
    const clsAppConf& conf = m_env.conf();
    QLineEdit* boxes[] = { txtCohenPretNum, txtLeviPretNum, txtIsrPretNum, txtIsrNoFHPretNum };
    // The position in this array is the group number in the configuration. Apply has an array of
    // its own, which must keep the same order, or numbers would be stored under another group.
    for (int g = 0; g < 4; ++g)
        boxes[g]->setText(QString::number(conf.PretendersWithoutHiuv(g)));
    mdlGUI::SelectComboByItemData(cboSedra, mdlParashot::GetCurrentParashaID(cal), -1);
    // Checked first as the default, so a stored value other than 1 shows this choice. Checking the
    // second radio then switches this one off, since the two share a group box.
    optBarMizva->setChecked(true);
    if (conf.m_eAliaPretBirthdayOption == 1)
        optBirthday->setChecked(true);
    selectRelatives(lstRelatives, conf.m_sAliaPretRelativesList);
    const bool tillSaturday = conf.m_bAliaPretYorzTillSaturday;
    optTillSaturday->setChecked(tillSaturday);
    optTillFriday->setChecked(!tillSaturday);
}

void frmFilterAliyotPret::onYearChanged(int y)
{
    year.lblHebYear->setText(yearText(y));
    Vemora cal(g_bInIsrael);
    cal.SetHebrewDate(1, 7, y);
    // The new list starts at its first portion, so a portion chosen before the year changed has to
    // be chosen again.
    mdlParashot::FillParashotCombobox(cboSedra, cal.YearIndex(), -1, false, 0, false);
    cboSedra->setCurrentIndex(0);
}

void frmFilterAliyotPret::Apply()
{
    using mdlDB::FilterMeaning;
    using mdlDB::FilterOp;
    using mdlDB::FilterValue;
    mdlDB::Filter f;
    // Reset at each Apply, so a festival chosen in an earlier run does not carry over to a portion
    // chosen now.
    m_bMoedInFilterForAliyaPret = false;
    if (lblSedra->isChecked()) {
        // Index 0 is a real reading here: the lists are filled without the leading entry for all
        // that the honours filter has, hence the test for 0 and up.
        if (selectedIndex(cboSedra) >= 0)
            andCondition(f, QStringLiteral("ParashaID"), FilterOp::Equal, chosenNumber(cboSedra),
                cboSedra->currentText(), FilterMeaning::Portion);
    } else if (cboMoed->isEnabled() && !cboMoed->isHidden() && cboMoed->currentIndex() >= 0) {
        andCondition(f, QStringLiteral("ParashaID"), FilterOp::Equal, chosenNumber(cboMoed), cboMoed->currentText(),
            FilterMeaning::Portion);
        m_bMoedInFilterForAliyaPret = true;
        if (const auto day = laterFestivalDay(cboMoed, year.upDown->value()))
            andCondition(f, QStringLiteral("AliyaDate"), FilterOp::Equal, FilterValue::date(*day), QString());
    }
    clsAppConf& conf = m_env.conf();
    QLineEdit* boxes[] = { txtCohenPretNum, txtLeviPretNum, txtIsrPretNum, txtIsrNoFHPretNum };
    for (int g = 0; g < 4; ++g) {
        // The 0 is written into the box too, so what the user sees agrees with what is stored. The
        // boxes hold at most three digits, so the conversion cannot overflow.
        if (boxes[g]->text().trimmed().isEmpty())
            boxes[g]->setText(QStringLiteral("0"));
        conf.setPretendersWithoutHiuv(g, boxes[g]->text().trimmed().toInt());
    }
    conf.m_bAliaPretYorzTillSaturday = optTillSaturday->isChecked();
    conf.m_eAliaPretBirthdayOption = optBarMizva->isChecked() ? 0 : optBirthday->isChecked() ? 1 : -1;
    // Selecting no relative stores an empty list and so drops the earlier choice, unlike the
    // yearly filter below, which keeps it.
    conf.m_sAliaPretRelativesList
        = mdlGUI::CountSelected(lstRelatives) > 0 ? selectedRelatives(lstRelatives) : QString();
    storeOptions(conf, &clsAppConf::SaveCandidatesOptions, "frmFilterAliyotPret :: cmdApply");
    // No minyan selected means no condition, so the rows are not narrowed by minyan.
    if (mdlGUI::CountSelected(lstMinyans) > 0) {
        QString names;
        const std::vector<qint64> ids = mdlGUI::SelectedItemIds(lstMinyans, names, -99999);
        andCondition(
            f, QStringLiteral("MinyanIndex"), FilterOp::In, FilterValue::numbers(ids), names, FilterMeaning::Minyanim);
    }
    andCondition(f, QStringLiteral("AliyaYear"), FilterOp::Equal, FilterValue::number(year.upDown->value()),
        year.lblHebYear->text(), FilterMeaning::HebrewYear);
    m_filter = f;
    bIsChanged = true;
    accept();
}

void frmFilterAliyotPret::keyPressEvent(QKeyEvent* event)
{
    // Clicking the button in code gives the key the same path as the mouse, so the filter is
    // emptied here too.
    if (!mdlGUI::handleWindowKey(
            event, { [this] { cmdClearAndClose->click(); }, [this] { m_env.openHelp(m_helpAddress); } }))
        QDialog::keyPressEvent(event);
}

// ---- yearly-portions report filter and year picker -------------------------------------------------

frmFilterYearlyParashiot::frmFilterYearlyParashiot(HonoursEnv env, QWidget* parent)
    : frmFilterYearlyParashiot(std::move(env), m_pickerFilter, parent)
{
}

// The constructor without a filter passes the dialog's own m_pickerFilter, which does not exist
// yet at that moment. Binding a reference to it is allowed, but nothing may read or write through
// that reference until the members are initialised.
frmFilterYearlyParashiot::frmFilterYearlyParashiot(HonoursEnv env, mdlDB::Filter& filter, QWidget* parent)
    : QDialog(parent)
    , m_env(std::move(env))
    , m_filter(filter)
{
    fixedDialog(this, "frmFilterYearlyParashiot", 4065, 4725);
    heading(this, 4080);
    year = yearRow(this, 375, 2040, 1215, 120, 975, 200, 3240, 315);
    lblEventType = label(this, 2116, 120, 840, 1815, 255);
    lslEventPerPersonal = placed<QListWidget>(this, 2040, 840, 1935, 960);
    lslEventPerPersonal->setSelectionMode(QAbstractItemView::MultiSelection);
    auto* birthday = placed<QGroupBox>(this, 120, 1800, 3855, 615);
    birthday->setTitle(T(3212));
    optBarMizva = placed<QRadioButton>(birthday, 120, 240, 1815, 285);
    optBirthday = placed<QRadioButton>(birthday, 2040, 240, 1695, 255);
    optBarMizva->setText(T(3213));
    optBirthday->setText(T(3214));
    lblMinian = label(this, 1653, 120, 2520, 1815, 255);
    cboMinian = placed<QComboBox>(this, 2040, 2520, 1935, 315);
    label(this, 3215, 120, 2880, 1815, 255);
    lstRelatives = placed<QListWidget>(this, 2040, 2880, 1935, 1185);
    lstRelatives->setSelectionMode(QAbstractItemView::MultiSelection);
    cmdApply = button(this, 1911, 120, 4200);
    cmdClearAndClose = button(this, 1529, 1440, 4200);
    cmdHelp = button(this, 1994, 2760, 4200);
    // This dialog has no list of readings, so the label is all that depends on the year.
    connect(year.upDown, &UpDown::valueChanged, this, [this](int y) { year.lblHebYear->setText(yearText(y)); });
    connect(cmdApply, &QPushButton::clicked, this, [this] { Apply(); });
    // Unlike in the other two dialogs, leaving here does not empty the filter.
    connect(cmdClearAndClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdHelp, &QPushButton::clicked, this, [this] { m_env.openHelp(m_sHelpLink); });
}

void frmFilterYearlyParashiot::showEvent(QShowEvent* event)
{
    if (!m_loaded) {
        m_loaded = true;
        bIsChanged = false;
        if (gblnRTL)
            mdlGUI::FlipControls(this);
        mdlGUI::ApplyFormFonts(this);
        FillControls();
        // The birthday box and the relatives are not hidden, but they start at 1800 twips and
        // below, outside the 1400 that the window keeps. The buttons move to 925 and end at 1240.
        if (m_bSelectingYearOnly) {
            for (QWidget* w :
                std::initializer_list<QWidget*> { lblMinian, lblEventType, lslEventPerPersonal, cboMinian })
                w->hide();
            const int top = mdlGUI::twipsToPixels(450 + 375 + 100);
            for (QPushButton* b : { cmdApply, cmdHelp, cmdClearAndClose })
                b->move(b->x(), top);
            setFixedSize(width(), mdlGUI::twipsToPixels(1400));
        }
    }
    QDialog::showEvent(event);
}

void frmFilterYearlyParashiot::FillControls()
{
    // Stays -1 unless Apply runs in the year-only mode, so a caller can tell that no year was
    // picked.
    selectedYear = -1;
    lslEventPerPersonal->clear();
    // The flag changes the second entry's wording alone; its stored kind stays 1 either way.
    const int texts[] = { 2100, m_bLoadBarMizvaTitle ? 2142 : 2101, 2102, 2103 };
    for (int kind = 0; kind < 4; ++kind)
        (new QListWidgetItem(T(texts[kind]), lslEventPerPersonal))->setData(Qt::UserRole, kind);
    Vemora cal(g_bInIsrael);
    cal.setCivilDate(saturdayAfter(m_env.currentDate(), true));
    year.upDown->setValue(cal.HebrewYear());
    // Written directly because the spinner may already hold this year and then signals nothing.
    year.lblHebYear->setText(yearText(cal.HebrewYear()));
    cboMinian->clear();
    cboMinian->addItem(T(1935), -1);
    for (int minyan = 0; minyan <= 3; ++minyan)
        cboMinian->addItem(T(1700 + minyan), minyan);
    cboMinian->setCurrentIndex(0);
    fillRelatives(lstRelatives);
    optBarMizva->setChecked(true);
    if (m_env.conf().m_eYearlyParBirthdayOption == 1)
        optBirthday->setChecked(true);
    selectRelatives(lstRelatives, m_env.conf().m_sYearlyParRelativesList);
}

void frmFilterYearlyParashiot::Apply()
{
    using mdlDB::FilterLink;
    using mdlDB::FilterMeaning;
    using mdlDB::FilterOp;
    using mdlDB::FilterValue;
    // The picker returns the year in selectedYear and leaves before the filter, the stored options
    // and bIsChanged are touched.
    if (m_bSelectingYearOnly) {
        selectedYear = year.upDown->value();
        accept();
        return;
    }
    mdlDB::Filter f;
    if (mdlGUI::CountSelected(lslEventPerPersonal) > 0) {
        // The kinds are joined with Or in a filter of their own and added as one group, so the
        // conditions that follow apply to the group as a whole. Kinds 0 and 2 in 5784 give
        // (EventType = 0 Or EventType = 2) And AliyaYear = 5784 And the rest.
        mdlDB::Filter events;
        for (int row : mdlGUI::SelectedRows(lslEventPerPersonal)) {
            const QListWidgetItem* item = lslEventPerPersonal->item(row);
            events.add(FilterLink::Or,
                { QStringLiteral("EventType"), FilterOp::Equal,
                    FilterValue::number(item->data(Qt::UserRole).toLongLong()), item->text() });
        }
        f.group(events);
    }
    andCondition(f, QStringLiteral("AliyaYear"), FilterOp::Equal, FilterValue::number(year.upDown->value()),
        year.lblHebYear->text(), FilterMeaning::HebrewYear);
    // The rows of a portion only.
    andCondition(f, QStringLiteral("ParashaID"), FilterOp::IsNotNull, FilterValue(), QString());
    // Index 0 is the entry for all minyanim and writes no condition.
    if (cboMinian->currentIndex() > 0)
        andCondition(f, QStringLiteral("MinyanIndex"), FilterOp::Equal, chosenNumber(cboMinian),
            cboMinian->currentText(), FilterMeaning::Minyanim);
    clsAppConf& conf = m_env.conf();
    // An empty choice keeps the stored list, so the previous choice stays in force.
    if (mdlGUI::CountSelected(lstRelatives) > 0)
        conf.m_sYearlyParRelativesList = selectedRelatives(lstRelatives);
    conf.m_eYearlyParBirthdayOption = optBarMizva->isChecked() ? 0 : optBirthday->isChecked() ? 1 : -1;
    storeOptions(conf, &clsAppConf::SaveYearlyPortionsOptions, "frmFilterYearlyParashiot :: cmdApply");
    m_filter = f;
    bIsChanged = true;
    accept();
}

void frmFilterYearlyParashiot::keyPressEvent(QKeyEvent* event)
{
    // The key leaves the filter as it was, like the close button of this dialog.
    if (!mdlGUI::handleWindowKey(event, { [this] { reject(); }, [this] { m_env.openHelp(m_sHelpLink); } }))
        QDialog::keyPressEvent(event);
}
