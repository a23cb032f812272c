/*
 * Leads the user through five steps that fill one report request (type, sort and filter, titles,
 * columns, page layout) and then runs it. The controls write most choices into m_oReportParams as
 * they change, while the titles, paper size and column set are gathered when RunReport starts.
 * Picking a report type drives the rest: it reloads the default filter, sort list and columns, and
 * then applies that type's restrictions. Filling a list by code raises the same signals as the
 * user does, so the m_filling flags keep the handlers quiet until the list is complete. RunReport
 * hides the wizard during the run, and exec loops so that it comes back afterwards until the user
 * confirms Cancel.
 */
#include "reports/wizard/frmwizard.h"

#include "ui/windowkeys.h"

#include "config/clsappconf.h"
#include "core/db/mdldb.h"
#include "core/errortext.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/helptopic.h"
#include "core/msgbox.h"
#include "core/texts.h"
#include "core/vberror.h"
#include "platform/win/plaintext.h"
#include "reports/engine/reportlookups.h"
#include "reports/engine/reporttranslate.h"
#include "reports/run/reportkind.h"
#include "ui/controlhelpers.h"
#include "ui/frmmain.h"
#include "ui/mirror.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>

#include <functional>
#include <utility>

using mdlGUI::MsgBoxEx;
using mdlGUI::MsgBoxRtlFlags;
using mdlGUI::placeTwips;
using mdlParashot::GetResString;
using reportcatalog::CandidatesList;

namespace {

// What failed, in the UI language.
constexpr int kWindowNotReady = 4190;
constexpr int kReportFailed = 4196;

// The row of a report type.
const reportcatalog::ReportTypeRow& typeRow(ReportType type) { return reportcatalog::reportTypeRow(type); }

// The report type of an item of the types list, which holds the type's code.
ReportType typeOfItem(const QListWidgetItem* item)
{
    // A null item (no current row) and a code that belongs to no type both come out as
    // ReportType::None, so callers need no check of their own.
    return item ? reportTypeFromCode(item->data(Qt::UserRole).toInt()).value_or(ReportType::None) : ReportType::None;
}

QListWidgetItem* columnItem(QListWidget* list, int row) { return list->item(row); }
// The column's index in the catalog, stored with the item. It stays with the item when the user
// moves it, so it must not be confused with the row, which is just the present place in the list.
int columnIndexOf(const QListWidgetItem* item) { return item->data(Qt::UserRole).toInt(); }

} // namespace

// mainDb is read for honoursEnv and then moved into m_runner. Members are initialised in the order
// the class declares them, whatever the order written here, so honoursEnv has to be declared
// before m_runner, or it would dereference an emptied pointer.
frmWizard::frmWizard(
    clsAppConf& conf, std::shared_ptr<db::Database> mainDb, std::shared_ptr<db::Database> reportsDb, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , honoursEnv(honours::programEnv(conf, *mainDb))
    , m_conf(conf)
    , m_runner(conf, std::move(mainDb), std::move(reportsDb), this)
{
    setObjectName(QStringLiteral("frmWizard"));
    // The way a dialog is run and the current date are replaceable functions. Code here that needs
    // either goes through these members, so a substitute set after construction takes effect.
    execDialog = [](QDialog& dialog) { return dialog.exec(); };
    today = [] { return QDate::currentDate(); };
    // The runner gets lambdas that look the members up at call time, not copies of them; a later
    // replacement of today or execDialog therefore reaches the runner too.
    m_runner.today = [this] { return today(); };
    m_runner.execDialog = [this](QDialog& dialog) { return execDialog(dialog); };
    // The controls and their connections must exist before Form_Load, which sets their texts and
    // relies on the signals of its first selections to fill the request.
    buildControls();
    Form_Load();
}

// Covers a wizard that is destroyed without passing through reject, which clears the flag as well;
// otherwise the program would go on believing that a report is in progress.
frmWizard::~frmWizard() { g_bReportInProgress = false; }

// Creates the controls at fixed places given in twips, then connects them. Texts are left to
// Form_Load, and no list is filled here, so the connections at the end raise no calls yet.
void frmWizard::buildControls()
{
    // With 1440 twips to the inch, a 96 dpi screen has 15 twips to the pixel, which makes this 399
    // by 241 pixels.
    setFixedSize(mdlGUI::twipsToPixels(5985), mdlGUI::twipsToPixels(3615));
    lblCaption = new platform::win::PlainLabel(this);
    lblCaption->setObjectName(QStringLiteral("lblCaption"));
    QFont captionFont = lblCaption->font();
    captionFont.setBold(true);
    lblCaption->setFont(captionFont);
    placeTwips(lblCaption, 0, 0, 6000, 345);
    lblCaption->setContentsMargins(8, 0, 8, 0);

    const QStyle::StandardPixmap pictures[5] = { QStyle::SP_FileDialogListView, QStyle::SP_FileDialogDetailedView,
        QStyle::SP_FileDialogInfoView, QStyle::SP_FileDialogContentsView, QStyle::SP_ComputerIcon };
    // The five frames lie on the same rectangle, and ShowStep makes one of them visible. Controls
    // placed in a frame count their position from the frame's corner, not the dialog's.
    for (int i = 0; i < 5; ++i) {
        fraStep[i] = new QGroupBox(this);
        fraStep[i]->setObjectName(QStringLiteral("fraStep%1").arg(i));
        placeTwips(fraStep[i], 0, 480, 6000, 2625);
        imgStep[i] = new platform::win::PlainLabel(fraStep[i]);
        placeTwips(imgStep[i], 120, 240, 1800, 2250);
        imgStep[i]->setAlignment(Qt::AlignCenter);
        imgStep[i]->setPixmap(style()->standardIcon(pictures[i]).pixmap(64, 64));
    }
    // Shorthands for the calls below, whose numbers are left, top, width and height in twips
    // within the parent.
    const auto label = mdlGUI::placedControl<platform::win::PlainLabel>;
    const auto button = mdlGUI::placedControl<QPushButton>;
    const auto check = mdlGUI::placedControl<QCheckBox>;
    const auto combo = mdlGUI::placedControl<QComboBox>;

    lblSelectReport = label(fraStep[0], "lblSelectReport", 2040, 240, 3255, 315);
    lstReportTypes = new QListWidget(fraStep[0]);
    lstReportTypes->setObjectName(QStringLiteral("lstReportTypes"));
    placeTwips(lstReportTypes, 2040, 600, 3855, 1500);
    chkOpenAsExcel = check(fraStep[0], "chkOpenAsExcel", 2040, 2160, 2415, 255);

    lblSortBy = label(fraStep[1], "lblSortBy", 2160, 120, 2655, 315);
    cboAscDesc = combo(fraStep[1], "cboAscDesc", 2160, 480, 1695, 315);
    cboSortingCriteria = combo(fraStep[1], "cboSortingCriteria", 3960, 480, 1935, 315);
    lblCurrentFilter = label(fraStep[1], "lblCurrentFilter", 2160, 840, 2655, 315);
    txtFilter = new QPlainTextEdit(fraStep[1]);
    txtFilter->setObjectName(QStringLiteral("txtFilter"));
    txtFilter->setReadOnly(true);
    placeTwips(txtFilter, 2160, 1200, 2685, 1215);
    cmdFilter = button(fraStep[1], "cmdFilter", 4920, 1200, 1005, 315);
    cmdClearFilter = button(fraStep[1], "cmdClearFilter", 4920, 1560, 1005, 315);

    lblReportSubTitle = label(fraStep[2], "lblReportSubTitle", 2040, 240, 2295, 255);
    txtReportSubTitle = new QLineEdit(fraStep[2]);
    txtReportSubTitle->setObjectName(QStringLiteral("txtReportSubTitle"));
    placeTwips(txtReportSubTitle, 2040, 480, 3735, 285);
    lblCustomizeFooterTitle = label(fraStep[2], "lblCustomizeFooterTitle", 2040, 840, 2055, 255);
    txtCustRepFooter = new QLineEdit(fraStep[2]);
    txtCustRepFooter->setObjectName(QStringLiteral("txtCustRepFooter"));
    placeTwips(txtCustRepFooter, 2040, 1080, 3735, 285);

    lblColumns = label(fraStep[3], "lblColumns", 2040, 240, 3255, 315);
    lstReportColumns = new QListWidget(fraStep[3]);
    lstReportColumns->setObjectName(QStringLiteral("lstReportColumns"));
    placeTwips(lstReportColumns, 2040, 600, 2655, 1860);
    cmdMoveUp = button(fraStep[3], "cmdMoveUp", 4800, 600, 1005, 375);
    cmdMoveDown = button(fraStep[3], "cmdMoveDown", 4800, 1080, 1005, 375);
    cmdReset = button(fraStep[3], "cmdReset", 4800, 1560, 1005, 315);
    cmdAdvanced = button(fraStep[3], "cmdAdvanced", 4800, 1920, 1005, 315);

    FramePageShape = new QGroupBox(fraStep[4]);
    FramePageShape->setObjectName(QStringLiteral("FramePageShape"));
    placeTwips(FramePageShape, 2040, 240, 2655, 855);
    optPortrait = mdlGUI::placedControl<QRadioButton>(FramePageShape, "optPortrait", 240, 240, 2055, 255);
    optLandscape = mdlGUI::placedControl<QRadioButton>(FramePageShape, "optLandscape", 240, 480, 2175, 255);
    cmdAdvFormat = button(fraStep[4], "cmdAdvFormat", 4800, 320, 1005, 315);
    chkVerLines = check(fraStep[4], "chkVerLines", 2040, 1200, 3615, 255);
    chkHorLines = check(fraStep[4], "chkHorLines", 2040, 1440, 3615, 255);
    chkGrayScale = check(fraStep[4], "chkGrayScale", 2040, 1680, 3615, 255);
    lblPaperSize = label(fraStep[4], "lblPaperSize", 2040, 2040, 1335, 315);
    cboPaperSize = combo(fraStep[4], "cboPaperSize", 3480, 2040, 2415, 315);

    for (int i = 0; i < 2; ++i) {
        auto* line = new QFrame(this);
        line->setFrameShape(QFrame::HLine);
        line->setStyleSheet(i == 0 ? QStringLiteral("color: rgb(128,128,128)") : QStringLiteral("color: white"));
        placeTwips(line, 120, 3120 + i * 15, 5760, 15);
    }
    // The index of a navigation button is its role throughout the class: 0 help, 1 cancel, 2
    // previous, 3 next, 4 run. The positions, texts and connections all follow this order.
    const int navLeft[5] = { 120, 1320, 2520, 3600, 4800 };
    const int navWidth[5] = { 1215, 1095, 1095, 1095, 1095 };
    for (int i = 0; i < 5; ++i) {
        cmdNav[i] = new QPushButton(this);
        cmdNav[i]->setObjectName(QStringLiteral("cmdNav%1").arg(i));
        // A push button in a QDialog is auto-default unless told otherwise, and Enter in a text
        // field could then press it. Turning that off keeps Enter from cancelling the wizard or
        // starting the run by this route.
        cmdNav[i]->setAutoDefault(false);
        placeTwips(cmdNav[i], navLeft[i], 3240, navWidth[i], 315);
    }
    cmdMoveUp->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    cmdMoveDown->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));

    connect(cmdNav[0], &QPushButton::clicked, this, &frmWizard::ShowWizardHelp);
    connect(cmdNav[1], &QPushButton::clicked, this, &frmWizard::reject);
    connect(cmdNav[2], &QPushButton::clicked, this, &frmWizard::goPrevious);
    connect(cmdNav[3], &QPushButton::clicked, this, &frmWizard::goNext);
    connect(cmdNav[4], &QPushButton::clicked, this, &frmWizard::RunReport);
    // Moving through the list by keyboard arrives here, and a click also arrives through
    // itemClicked below. A click on a new row thus calls onReportTypeClicked twice; the second
    // call finds the type unchanged and does not reload the filter or columns.
    connect(lstReportTypes, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_fillingTypes)
            onReportTypeClicked(row);
    });
    connect(lstReportTypes, &QListWidget::itemClicked, this,
        [this](QListWidgetItem* item) { onReportTypeClicked(lstReportTypes->row(item)); });
    connect(cboSortingCriteria, qOverload<int>(&QComboBox::currentIndexChanged), this, &frmWizard::onSortChosen);
    connect(cboAscDesc, qOverload<int>(&QComboBox::currentIndexChanged), this, &frmWizard::onDirectionChosen);
    connect(cmdFilter, &QPushButton::clicked, this, &frmWizard::openFilter);
    connect(cmdClearFilter, &QPushButton::clicked, this, &frmWizard::clearFilter);
    connect(lstReportColumns, &QListWidget::itemChanged, this, &frmWizard::onColumnChanged);
    connect(cmdMoveUp, &QPushButton::clicked, this, [this] { moveColumn(-1); });
    connect(cmdMoveDown, &QPushButton::clicked, this, [this] { moveColumn(1); });
    connect(cmdReset, &QPushButton::clicked, this, &frmWizard::resetColumns);
    connect(cmdAdvanced, &QPushButton::clicked, this, &frmWizard::showAdvanced);
    connect(cmdAdvFormat, &QPushButton::clicked, this, &frmWizard::showAdvancedFormat);
    // Switching the orientation toggles both radio buttons, one off and one on. Reacting to the
    // one that goes on makes the result independent of the order of the two signals.
    connect(optPortrait, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            m_oReportParams.m_ePageOrientation = rpt::Portrait;
    });
    connect(optLandscape, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            m_oReportParams.m_ePageOrientation = rpt::Landscape;
    });
    connect(chkHorLines, &QCheckBox::toggled, this, [this](bool on) { m_oReportParams.m_bShowHorizontalLines = on; });
    connect(chkVerLines, &QCheckBox::toggled, this, [this](bool on) { m_oReportParams.m_bShowVerticalLines = on; });
    connect(chkGrayScale, &QCheckBox::toggled, this, [this](bool on) { m_oReportParams.m_bGrayScale = on; });
}

// Puts the wizard in its starting state. The order matters: the request is cleared first, the
// direction list is filled before a type is selected, and selecting the first type then loads its
// filter, sort list and columns through the connected handler.
void frmWizard::Form_Load()
{
    m_bApplyingLabelSubType = false;
    // Process-wide flag, held from here until reject or the destructor, not just while a report is
    // being made.
    g_bReportInProgress = true;
    m_oReportParams.Clear();
    if (gblnRTL)
        mdlGUI::FlipControls(this);
    mdlGUI::ApplyFormFonts(this);

    lblSelectReport->setText(GetResString(1530));
    chkOpenAsExcel->setText(GetResString(3272));
    lblSortBy->setText(GetResString(1538));
    lblCurrentFilter->setText(GetResString(1996));
    cmdFilter->setText(GetResString(1997));
    cmdClearFilter->setText(GetResString(1998));
    lblReportSubTitle->setText(GetResString(1995));
    lblCustomizeFooterTitle->setText(GetResString(2008));
    lblColumns->setText(GetResString(3123));
    cmdReset->setText(GetResString(1930));
    cmdAdvanced->setText(GetResString(2552));
    FramePageShape->setTitle(GetResString(2162));
    optPortrait->setText(GetResString(2163));
    optLandscape->setText(GetResString(2164));
    cmdAdvFormat->setText(GetResString(2552));
    chkVerLines->setText(GetResString(2169));
    chkHorLines->setText(GetResString(2168));
    chkGrayScale->setText(GetResString(2549));
    lblPaperSize->setText(GetResString(2521));
    const int navTexts[5] = { 1994, 1529, 1528, 1526, 1527 };
    for (int i = 0; i < 5; ++i)
        cmdNav[i]->setText(GetResString(navTexts[i]));
    lblCaption->setText(GetResString(1522));
    setWindowTitle(GetResString(1522));

    // Adding the first entry to an empty combo box makes it current and raises the signal; the
    // flag keeps onDirectionChosen out of that.
    m_fillingDirection = true;
    cboAscDesc->clear();
    cboAscDesc->addItem(GetResString(2000), 0);
    cboAscDesc->addItem(GetResString(2001), 1);
    m_fillingDirection = false;
    // Entry 0 is already current after the filling, and setting it again would raise no signal.
    // Going to -1 first makes the next line a real change, so onDirectionChosen(0) runs and the
    // request starts out ascending.
    cboAscDesc->setCurrentIndex(-1);
    cboAscDesc->setCurrentIndex(0);

    m_fillingTypes = true;
    lstReportTypes->clear();
    for (ReportType type : kAllReportTypes) {
        if (!typeRow(type).offeredByWizard)
            continue;
        auto* item = new QListWidgetItem(GetResString(reportTitleText(type)), lstReportTypes);
        // The code travels with the item, because rows do not match type codes: types that the
        // wizard does not offer are left out.
        item->setData(Qt::UserRole, reportTypeCode(type));
    }
    m_fillingTypes = false;
    // Done after the flag is cleared on purpose: this change of row calls onReportTypeClicked(0),
    // which sets up the request for the first type.
    lstReportTypes->setCurrentRow(0);

    cboPaperSize->clear();
    cboPaperSize->addItem(GetResString(2501), int(rpt::PaperA4));
    cboPaperSize->addItem(GetResString(2502), int(rpt::PaperLetter));
    mdlGUI::SelectComboByItemData(cboPaperSize, rpt::PaperA4, 0);

    ShowStep(0);
    txtCustRepFooter->setText(m_conf.ReportFooter());
    optPortrait->setChecked(true);
    chkHorLines->setChecked(true);
    // toggled is raised only when the state changes, so the request is also set directly.
    // Unchecking a box that is already unchecked raises nothing, and the request then keeps the
    // value it had.
    m_oReportParams.m_bShowHorizontalLines = true;
    chkVerLines->setChecked(false);
    chkGrayScale->setChecked(false);
    // Replaces the A4 preset made above with the stored paper size, and passes the preset's index
    // along as the entry to fall back on.
    mdlGUI::SelectComboByItemData(cboPaperSize, m_conf.ReportPaperSize(), cboPaperSize->currentIndex());
}

// ---- steps
// ---------------------------------------------------------------------------------------

void frmWizard::ShowStep(int step)
{
    // Hides and disables all the frames before turning one on, so the caller need not know which
    // step was showing. The step must be 0 to 4, since it indexes fraStep unchecked.
    for (int i = 0; i < 5; ++i) {
        fraStep[i]->setEnabled(false);
        fraStep[i]->setVisible(false);
    }
    fraStep[step]->setEnabled(true);
    fraStep[step]->setVisible(true);
    m_lCurrentStep = step;
    // All five buttons are enabled first and the exceptions taken back after, so nothing left over
    // from the previous step survives: Previous is off on step 0, Next on step 4.
    for (QPushButton* b : cmdNav)
        b->setEnabled(true);
    if (step == 0)
        cmdNav[2]->setEnabled(false);
    if (step == 4)
        cmdNav[3]->setEnabled(false);
    cmdReset->setVisible(step == 3);
}

// goNext and goPrevious both ask this, which keeps the two directions in line: a type that skips
// goes 0, 1, 4 and back 4, 1, 0, passing over the titles (step 2) and the columns (step 3).
bool frmWizard::skipsTitleSteps() const { return typeRow(m_oReportParams.CurrentReportType()).skipsTitleSteps; }

void frmWizard::goNext()
{
    switch (m_lCurrentStep) {
    case 0:
        ShowStep(1);
        break;
    case 1:
        ShowStep(skipsTitleSteps() ? 4 : 2);
        break;
    case 2:
        ShowStep(3);
        break;
    case 3:
        // Step 4 holds page settings, so with spreadsheet output chosen the columns are the last
        // step, and Next does nothing here.
        if (!chkOpenAsExcel->isChecked())
            ShowStep(4);
        break;
    default:
        break;
    }
}

void frmWizard::goPrevious()
{
    switch (m_lCurrentStep) {
    case 1:
        ShowStep(0);
        break;
    case 2:
        ShowStep(1);
        break;
    case 3:
        ShowStep(2);
        break;
    case 4:
        ShowStep(skipsTitleSteps() ? 1 : 3);
        break;
    default:
        break;
    }
}

// ---- report types
// --------------------------------------------------------------------------------

ReportType frmWizard::selectedType() const { return typeOfItem(lstReportTypes->currentItem()); }

// Works in three stages: bring the controls back to their unrestricted state, reload the request
// if the type really changed, then let applyTypeRules restrict what this type does not allow. The
// first stage is needed because applyTypeRules does not lift the restrictions of the type chosen
// before.
void frmWizard::onReportTypeClicked(int row)
{
    if (row < 0 || row >= lstReportTypes->count())
        return;
    const ReportType type = typeOfItem(lstReportTypes->item(row));
    // Runs on a click on the current type too, so the spreadsheet choice has to be made again
    // after any click in the list.
    chkOpenAsExcel->setChecked(false);
    chkOpenAsExcel->setEnabled(false);
    lstReportColumns->setEnabled(true);
    cmdReset->setEnabled(true);
    cmdReset->setVisible(false);
    cmdAdvanced->setVisible(false);
    cmdAdvFormat->setVisible(false);
    for (QWidget* w : std::initializer_list<QWidget*> { cmdMoveUp, cmdMoveDown, cboSortingCriteria, cboAscDesc,
             FramePageShape, optPortrait, optLandscape, chkHorLines, chkVerLines })
        w->setEnabled(true);
    cboAscDesc->setCurrentIndex(0);
    chkOpenAsExcel->setEnabled(typeRow(type).spreadsheet);
    // Takes back the button-coloured background that applyTypeRules gives a column list without
    // choice.
    lstReportColumns->setPalette(lstReportTypes->palette());

    // Clicking the type that is already chosen stops short of this block, so a filter, sort column
    // or column choice the user has made is not lost.
    if (type != m_oReportParams.CurrentReportType()) {
        optPortrait->setChecked(true);
        optLandscape->setChecked(false);
        // Set directly as well, because Portrait may already be checked, in which case setChecked
        // raises no toggled signal.
        m_oReportParams.m_ePageOrientation = rpt::Portrait;
        // Must come before the calls below: the filter, sort list and columns are all looked up by
        // the request's current type.
        m_oReportParams.setCurrentReportType(type);
        LoadDefaultFilter(false);
        lblCaption->setText(GetResString(1522) + QStringLiteral(" - ") + lstReportTypes->item(row)->text());
        rebuildSortList();
        FillColumnsList(false);
    }
    // Has to follow rebuildSortList, which can set the direction to ascending; a type that sorts
    // descending gets its direction here.
    applyTypeRules();
    cmdReset->setVisible(m_lCurrentStep == 3);
}

// Takes away what the current type does not allow and shows the option buttons it has. Apart from
// the two navigation buttons it does not re-enable controls, so it counts on onReportTypeClicked
// having done that first.
void frmWizard::applyTypeRules()
{
    const ReportType type = m_oReportParams.CurrentReportType();
    if (!typeRow(type).columnChoice) {
        lstReportColumns->setEnabled(false);
        QPalette face = lstReportColumns->palette();
        face.setColor(QPalette::Base, face.color(QPalette::Button));
        lstReportColumns->setPalette(face);
        cmdReset->setEnabled(false);
        cmdMoveUp->setEnabled(false);
        cmdMoveDown->setEnabled(false);
        // With no current row, moveColumn finds row -1 and returns.
        lstReportColumns->setCurrentRow(-1);
    }
    const reportrun::ReportKind& kind = reportrun::reportKind(type);
    if (kind.hasOptions())
        cmdAdvanced->setVisible(true);
    if (kind.hasFormatOptions()) {
        // The label kind chosen in the options chooses the columns.
        lstReportColumns->setEnabled(false);
        // The list is closed to the user, but ApplyLabelSubType can still change the checks by
        // code, since disabling a widget does not block that.
        cmdMoveUp->setEnabled(false);
        cmdMoveDown->setEnabled(false);
        lstReportColumns->setCurrentRow(-1);
        cmdAdvFormat->setVisible(true);
    }
    if (typeRow(type).fixedSortOrder) {
        // Disabling the boxes fixes the order without removing it: the sort that rebuildSortList
        // selected stays in the request.
        cboSortingCriteria->setEnabled(false);
        cboAscDesc->setEnabled(false);
    }
    cmdNav[3]->setEnabled(m_lCurrentStep != 4);
    cmdNav[4]->setEnabled(true);
    if (typeRow(type).fixedPageOptions) {
        for (QWidget* w :
            std::initializer_list<QWidget*> { FramePageShape, optPortrait, optLandscape, chkHorLines, chkVerLines })
            w->setEnabled(false);
    }
    // The change of entry calls onDirectionChosen(1), which makes the request descending.
    if (typeRow(type).descendingSort)
        cboAscDesc->setCurrentIndex(1);
}

// ---- sort
// ----------------------------------------------------------------------------------------

void frmWizard::rebuildSortList()
{
    // Keeps onSortChosen from running while the list is half built, when m_oSortColumns does not
    // yet match the entries.
    m_fillingSort = true;
    cboSortingCriteria->clear();
    m_oSortColumns.RemoveAll();
    int defaultEntry = -1;
    for (const auto& [index, def] : reportcatalog::reportColumns(m_oReportParams.CurrentReportType())) {
        if (!def.bSortable)
            continue;
        const int position = cboSortingCriteria->count();
        cboSortingCriteria->addItem(GetResString(def.lCaptionID), index);
        // Maps the place in the combo box to the catalog index, which differ as soon as a column
        // is left out. With columns 0, 1 and 2, of which 1 is not sortable, position 1 stands for
        // column 2.
        m_oSortColumns.Add(position, index);
        if (def.bDefaultSort) {
            defaultEntry = position;
            cboAscDesc->setCurrentIndex(0); // a column sorts ascending by default
        }
    }
    // The first entry became current while signals were ignored. Clearing the selection makes the
    // choice below a change even for position 0, so that onSortChosen runs and writes the
    // request's sort criteria.
    cboSortingCriteria->setCurrentIndex(-1);
    m_fillingSort = false;
    // Without a default column the first entry is taken; with several marked as default, the last
    // one wins. An empty list selects nothing.
    if (cboSortingCriteria->count() > 0)
        cboSortingCriteria->setCurrentIndex(defaultEntry >= 0 ? defaultEntry : 0);
}

// Turns the chosen position into a catalog column and rewrites the request's sort criteria in
// place, leading with that column. The Exists test also stops position -1, which means no
// selection.
void frmWizard::onSortChosen(int index)
{
    if (m_fillingSort || !m_oSortColumns.Exists(index))
        return;
    const ReportType type = m_oReportParams.CurrentReportType();
    const int c = m_oSortColumns.Item(index).toInt();
    const ReportColumns& catalog = reportcatalog::reportColumns(type);
    // An index the catalog does not have gives an empty name, which add then drops.
    const auto F = [&catalog](int n) {
        const ReportColumnDef* def = catalog.find(n);
        return def ? def->sFieldName : QString();
    };
    Dictionary& sort = m_oReportParams.SortCriteria();
    sort.RemoveAll();
    // A field enters once, with the direction given first. A chosen column that also appears among
    // the type's next columns therefore keeps its -1.
    const auto add = [&sort](const QString& field, int direction) {
        if (!field.isEmpty() && !sort.Exists(field))
            sort.Add(field, direction);
    };
    // The chosen column in the chosen direction (-1), then the type's next
    // columns.
    add(F(c), -1);
    // Column 0 sorts alone, without the type's further columns.
    if (c == 0)
        return;
    const reportcatalog::ReportSortRule& rule = typeRow(type).sortRule;
    // Suppose column 3 is chosen, thenBy holds 3, 5 and -1, and thenDescending is false: 3 is
    // already there, 5 is added with -1, and the negative entry is passed over. With
    // thenDescending true, 5 would get 0.
    for (int next : rule.thenBy)
        if (next >= 0)
            add(F(next), rule.thenDescending ? 0 : -1);
}

void frmWizard::onDirectionChosen(int index)
{
    if (m_fillingDirection)
        return;
    // Entry 0 is ascending. Anything else, including -1 for no selection, counts as not ascending.
    m_oReportParams.m_bIsAscendingSort = index == 0;
}

// ---- filter
// --------------------------------------------------------------------------------------

void frmWizard::LoadDefaultFilter(bool bReset)
{
    // Emptied before the new filter is fetched, so that if the fetch throws, the request is left
    // with no filter rather than that of the previous type. The user sees the failure and the
    // wizard stays usable.
    m_oReportParams.Filter().clear();
    try {
        m_oReportParams.setFilter(m_conf.GetReportDefaultFilters(m_oReportParams.CurrentReportType(), bReset, today(),
            mdlReportFunctionality::repFieldTranslator(m_runner.generator().translator())));
    } catch (const std::exception& e) {
        mdlGUI::ShowFailure(kWindowNotReady, e, QStringLiteral("frmWizard::LoadDefaultFilter"));
    }
    m_oReportParams.m_bIsEmptySheet = false;
    refreshFilterText();
    m_oReportParams.setShowPersonalAccBalance(false);
}

void frmWizard::refreshFilterText()
{
    // An empty filter shows a fixed text instead of a blank box. The description is built with CR
    // LF between its parts, then changed to the single newlines used by the text box.
    const mdlDB::Filter& filter = m_oReportParams.Filter();
    txtFilter->setPlainText(filter.isEmpty()
            ? GetResString(1999)
            : mdlDB::DescribeFilter(filter, QStringLiteral("\r\n"), false).replace(QStringLiteral("\r\n"), "\n"));
}

// Does not leave the filter empty: it loads the type's default filter again, with the reset
// argument true, where a change of type passes false.
void frmWizard::clearFilter() { LoadDefaultFilter(true); }

void frmWizard::openFilter()
{
    // A filter dialog edits a copy of the request's filter, which the request takes back, with the
    // choices the dialog offers beside it, when the dialog applied it.
    mdlDB::Filter filter = m_oReportParams.Filter();
    // A copy of the environment is given the wizard's own date function, so the dialog works from
    // the same current date as the default filter.
    honours::HonoursEnv env = honoursEnv;
    env.today = today;
    const reportrun::FilterServices services { m_conf, env.db(), today, env };
    // The editor works on the local filter, which is declared earlier and so outlives it. Null
    // means that the type has no filter dialog, and the request is then left alone.
    const std::unique_ptr<reportrun::FilterEditor> editor
        = reportrun::reportKind(selectedType()).filterEditor(services, filter, this);
    if (editor) {
        execDialog(editor->dialog());
        // The dialog's return code is not used; applied() decides. If the dialog was left without
        // applying, the edited copy is dropped and the request keeps its filter.
        if (editor->applied()) {
            editor->takeChoices(m_oReportParams);
            m_oReportParams.setFilter(filter);
        }
    }
    refreshFilterText();
}

// ---- columns
// -------------------------------------------------------------------------------------

void frmWizard::FillColumnsList(bool bDefault)
{
    // Lists the chosen columns first, checked and in their stored order, then the other selectable
    // columns unchecked in catalog order. The flag is needed because setting an item's data, flags
    // and check state each raises itemChanged, and onColumnChanged would judge a list that is
    // still being filled.
    m_fillingColumns = true;
    lstReportColumns->clear();
    m_oSelColumns.RemoveAll();
    m_oReportParams.m_eAccSumTotalsShowHideConf = 127;
    const ReportType type = m_oReportParams.CurrentReportType();
    const ReportColumns& catalog = reportcatalog::reportColumns(type);
    bool defaults = bDefault;
    std::shared_ptr<ColumnList> choice = m_conf.GetReportColSelection(type, defaults);
    if (!choice || choice->keys().isEmpty()) {
        // The user has chosen no columns of this type yet: the default choice.
        defaults = true;
        choice = m_conf.GetReportColSelection(type, defaults);
    }
    QSet<int> chosen;
    // The item joins the list in its constructor, so the order of the calls to addItem is the
    // order the user sees.
    const auto addItem = [&](int index, const ReportColumnDef& def, bool checked) {
        auto* item = new QListWidgetItem(GetResString(def.lCaptionID), lstReportColumns);
        item->setData(Qt::UserRole, index);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    };
    if (choice) {
        // The keys are text from the stored choice. Those that are not numbers, that name an
        // unknown or unselectable column, or that repeat are skipped: 3, x, 3, 5 gives the rows 3
        // and 5, if both are selectable.
        for (const QString& key : choice->keys()) {
            bool isNumber = false;
            const int index = key.trimmed().toInt(&isNumber);
            const ReportColumnDef* def = isNumber ? catalog.find(index) : nullptr;
            if (!def || !def->bSelectable || chosen.contains(index))
                continue;
            addItem(index, *def, true);
            // Filled by hand alongside the items, since the handler that normally follows the
            // checks is held off.
            m_oSelColumns.Add(index, index);
            chosen.insert(index);
        }
    }
    for (const auto& [index, def] : catalog)
        if (def.bSelectable && !chosen.contains(index))
            addItem(index, def, false);
    lstReportColumns->setCurrentRow(-1);
    m_fillingColumns = false;
}

// Makes m_oSelColumns match the checked rows from top to bottom. Adding in list order matters,
// because the column order chosen by the user has no other record that RunReport passes on.
void frmWizard::rebuildSelColumns()
{
    m_oSelColumns.RemoveAll();
    for (int row = 0; row < lstReportColumns->count(); ++row) {
        const QListWidgetItem* item = columnItem(lstReportColumns, row);
        if (item->checkState() == Qt::Checked)
            m_oSelColumns.Add(columnIndexOf(item), columnIndexOf(item));
    }
}

// Accepts or undoes a change of a check. Until rebuildSelColumns runs, m_oSelColumns still holds
// the last accepted choice, and comparing it with the list shows which item was just changed. With
// a limit of 10 and 10 accepted columns, an 11th check is the one missing from m_oSelColumns, and
// it is unchecked again.
void frmWizard::onColumnChanged(QListWidgetItem*)
{
    if (m_fillingColumns)
        return;
    const int top = lstReportColumns->verticalScrollBar()->value();
    int checked = 0;
    for (int row = 0; row < lstReportColumns->count(); ++row)
        if (columnItem(lstReportColumns, row)->checkState() == Qt::Checked)
            ++checked;
    const int limit = std::max(typeRow(m_oReportParams.CurrentReportType()).maxColumns, 0);
    // Undoing a check raises itemChanged once more; without the flag this method would call
    // itself.
    m_fillingColumns = true;
    // Neither the limit nor the minimum of one column applies while ApplyLabelSubType sets the
    // checks for a label kind.
    if (!m_bApplyingLabelSubType && checked > limit) {
        MsgBoxEx(GetResString(2009), MsgBoxRtlFlags(mdlGUI::vbOKOnly), GetResString(11));
        for (int row = 0; row < lstReportColumns->count(); ++row) {
            QListWidgetItem* item = columnItem(lstReportColumns, row);
            if (item->checkState() == Qt::Checked && !m_oSelColumns.Exists(columnIndexOf(item))) {
                item->setCheckState(Qt::Unchecked);
                break;
            }
        }
    } else if (!m_bApplyingLabelSubType && checked == 0) {
        // The last checked column cannot be unchecked. It is found the other way round, as the
        // item that is in m_oSelColumns but no longer checked, and gets its check back.
        MsgBoxEx(GetResString(3037), MsgBoxRtlFlags(mdlGUI::vbOKOnly), GetResString(11));
        for (int row = 0; row < lstReportColumns->count(); ++row) {
            QListWidgetItem* item = columnItem(lstReportColumns, row);
            if (item->checkState() != Qt::Checked && m_oSelColumns.Exists(columnIndexOf(item))) {
                item->setCheckState(Qt::Checked);
                break;
            }
        }
    } else {
        rebuildSelColumns();
    }
    m_fillingColumns = false;
    lstReportColumns->verticalScrollBar()->setValue(top);
}

// Moves the current column one row up (-1) or down (1). Nothing happens without a current row or
// at either end: row 0 moved up gives -1 and returns.
void frmWizard::moveColumn(int delta)
{
    const int row = lstReportColumns->currentRow();
    const int other = row + delta;
    if (row < 0 || other < 0 || other >= lstReportColumns->count())
        return;
    m_fillingColumns = true;
    lstReportColumns->setUpdatesEnabled(false);
    // takeItem hands the item to the caller and insertItem gives it back to the list. The target
    // row counts after the removal: in A B C D, moving B from row 1 to 2 leaves A C D and then
    // gives A C B D.
    QListWidgetItem* item = lstReportColumns->takeItem(row);
    lstReportColumns->insertItem(other, item);
    for (int r = 0; r < lstReportColumns->count(); ++r) {
        QListWidgetItem* each = columnItem(lstReportColumns, r);
        each->setCheckState(m_oSelColumns.Exists(columnIndexOf(each)) ? Qt::Checked : Qt::Unchecked);
    }
    // Called directly because the flag holds off onColumnChanged. The same columns stay chosen,
    // but their order in m_oSelColumns now follows the move.
    rebuildSelColumns();
    // The selection goes with the moved column, so pressing the button again moves the same one
    // on.
    lstReportColumns->setCurrentRow(other);
    lstReportColumns->setUpdatesEnabled(true);
    m_fillingColumns = false;
}

// Changes the list and m_oSelColumns, while the column choice is stored when a report is run.
void frmWizard::resetColumns() { FillColumnsList(true); }

// Replaces the column checks with those of a label kind; -1 means that no kind was chosen and
// leaves them alone. To be called with m_bApplyingLabelSubType set, as showAdvanced does, so that
// onColumnChanged does not apply its limits to the steps in between.
void frmWizard::ApplyLabelSubType(int subType)
{
    if (subType == -1)
        return;
    m_fillingColumns = true;
    for (int row = 0; row < lstReportColumns->count(); ++row)
        columnItem(lstReportColumns, row)->setCheckState(Qt::Unchecked);
    // Lifted before the checks below, which depend on onColumnChanged to bring m_oSelColumns up to
    // date. The explicit rebuild covers the unchecking that was done quietly, and empties the
    // selection.
    m_fillingColumns = false;
    rebuildSelColumns();
    const auto checkColumn = [this](int index) {
        for (int row = 0; row < lstReportColumns->count(); ++row) {
            QListWidgetItem* item = columnItem(lstReportColumns, row);
            if (columnIndexOf(item) == index)
                item->setCheckState(Qt::Checked); // the check handler follows in list order
        }
    };
    switch (subType) {
    case 3:
        FillColumnsList(true);
        break;
    case 0:
        checkColumn(1);
        break;
    case 1:
        // The order of these two calls does not decide the column order: after each check the
        // selection is rebuilt from the top of the list down.
        checkColumn(2);
        checkColumn(1);
        break;
    case 2:
        checkColumn(2);
        break;
    default:
        break;
    }
    lstReportColumns->setCurrentRow(-1);
}

// ---- option dialogs
// ------------------------------------------------------------------------------

void frmWizard::showAdvanced()
{
    const reportrun::ReportKind& kind = reportrun::reportKind(m_oReportParams.CurrentReportType());
    if (!kind.hasOptions())
        return;
    // Stays set until the label kind has been applied, so that the checks are not refused on the
    // way.
    m_bApplyingLabelSubType = true;
    const reportrun::OptionsOutcome outcome = kind.showOptions(this, m_conf, m_oReportParams);
    // The label kind chosen chooses the columns.
    ApplyLabelSubType(outcome.labelSubType);
    m_bApplyingLabelSubType = false;
}

void frmWizard::showAdvancedFormat()
{
    // Unlike showOptions, this call is given the settings and not the request, so m_oReportParams
    // is not passed to the format dialog.
    const reportrun::ReportKind& kind = reportrun::reportKind(m_oReportParams.CurrentReportType());
    if (kind.hasFormatOptions())
        kind.showFormatOptions(this, m_conf);
}

// ---- the run
// -------------------------------------------------------------------------------------

void frmWizard::RunReport()
{
    // Completes the request with the values that no handler writes, stores the choices, and runs
    // the report with the wizard hidden and the main window disabled. Both are put back whether
    // the run succeeds or throws a std::exception.
    clsReportParams& request = m_oReportParams;
    const ReportType type = request.CurrentReportType();
    request.m_sReportBottomTitle = txtCustRepFooter->text();
    request.m_sReportSubTitle = txtReportSubTitle->text();
    // The request gets a pointer to the wizard's own selection, a member that lives on through the
    // run.
    request.setSelColumns(&m_oSelColumns);
    const int paper = cboPaperSize->currentData().toInt();
    request.m_ePaperSize = rpt::PaperSize(paper);
    // The choices are kept for the next run. Each is in force for this run even
    // when the settings file does not take it; the user hears that once, over the
    // wizard, and the report runs.
    std::vector<std::function<void()>> stores { [&] {
        m_conf.SaveReportPageSettings(txtCustRepFooter->text(), paper);
    } };
    // Types whose columns are fixed store nothing, as there is no choice of the user's to keep.
    // The functions capture local variables by reference and so must be called before this method
    // returns.
    if (typeRow(type).columnChoice)
        stores.push_back([&] {
            // The keys are joined in selection order, so columns 3, 1 and 5 are stored as 3,1,5.
            // FillColumnsList brings them back in that order.
            m_conf.SaveRepColumnsSel(mdlPublic::JoinDictionaryKeys(&m_oSelColumns, QStringLiteral(",")), type);
        });
    // The numbers in turn that the candidates filter set.
    if (typeRow(type).candidates == CandidatesList::Week)
        stores.push_back([&] { m_conf.SavePretendersWithoutHiuv(); });
    // Comes before hide(), while the wizard can still stand behind a message.
    mdlGUI::StoreSettingsForRun(QStringLiteral("frmWizard :: RunReport"), stores);

    // With the wizard hidden, the main window would be open to input and could start other work
    // during the run, so it is disabled until the run has ended. It may be absent, and the
    // wizard's parent then takes its place as owner.
    QWidget* mainForm = g_frmMainForm.data();
    if (mainForm)
        mainForm->setEnabled(false);
    // Has to be read before hide(), which would make the answer false. Hiding also ends the event
    // loop of QDialog::exec, which is why exec below has to loop.
    const bool wasVisible = isVisible();
    hide();
    request.m_bShowInsraelStateHolidays = m_conf.m_bShowIsraelStateHolidays;

    try {
        m_runner.run(request, chkOpenAsExcel->isChecked() ? reportrun::Output::Spreadsheet : reportrun::Output::Pages,
            mainForm ? mainForm : parentWidget());
    } catch (const std::exception& e) {
        // The run failed: nothing is shown or opened, and the wizard keeps every
        // choice.
        mdlGUI::ShowFailures(request.takeFailures());
        mdlGUI::ShowFailure(kReportFailed, e, QStringLiteral("frmWizard: run"));
    }

    if (mainForm)
        mainForm->setEnabled(true);
    // Inside exec the hidden wizard is shown again by exec's own loop; a wizard
    // shown without it shows itself again here.
    if (m_inExec)
        m_showAgain = true;
    else if (wasVisible)
        show();
}

// A run hides the wizard and so makes QDialog::exec return; m_showAgain tells this return from a
// real close and starts another pass, which shows the wizard again. Two runs followed by a
// confirmed Cancel make three passes, and the caller gets the result of the last.
int frmWizard::exec()
{
    m_inExec = true;
    int result = QDialog::Rejected;
    do {
        // Cleared before each pass, so a pass without a run ends the loop.
        m_showAgain = false;
        result = QDialog::exec();
    } while (m_showAgain && !m_closing);
    m_inExec = false;
    return result;
}

// ---- help and closing
// ----------------------------------------------------------------------------

void frmWizard::ShowWizardHelp()
{
    // The topic follows the report type now chosen, so the help can differ as the user moves
    // through the list.
    const QString topic = reportcatalog::reportHelpTopic(m_oReportParams.CurrentReportType());
    mdlGUI::ShowHelp(mdlGUI::HelpAddress(topic));
}

bool frmWizard::ConfirmCancel()
{
    // No is the default button, so a hasty Enter keeps the wizard open. An answer other than Yes
    // counts as No.
    return MsgBoxEx(GetResString(1993), MsgBoxRtlFlags(mdlGUI::vbYesNo | mdlGUI::vbDefaultButton2), GetResString(11))
        == mdlGUI::vbYes;
}

void frmWizard::keyPressEvent(QKeyEvent* event)
{
    // Keys that the shared handler does not take must still go to QDialog, or the dialog would
    // lose its own keyboard handling.
    if (!mdlGUI::handleWindowKey(event, { {}, [this] { ShowWizardHelp(); } }))
        QDialog::keyPressEvent(event); // Esc reaches reject()
}

// Cancel, Esc, the close box and Alt+F4 all come here (the dialog's close turns
// into reject): one question, and No leaves the wizard as it was.
void frmWizard::reject()
{
    if (!ConfirmCancel())
        return;
    // Set before QDialog::reject ends the event loop, so that exec does not show the wizard again.
    m_closing = true;
    // Cleared here and not just in the destructor, because the wizard object can live on after it
    // is closed.
    g_bReportInProgress = false;
    QDialog::reject();
}
