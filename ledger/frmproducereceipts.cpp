#include "ledger/frmproducereceipts.h"

#include "ui/windowkeys.h"

#include "config/clsappconf.h"
#include "core/db/ledgerrule.h"
#include "core/db/mdldb.h"
#include "core/errortext.h"
#include "core/globals.h"
#include "core/helptopic.h"
#include "core/log.h"
#include "core/msgbox.h"
#include "core/texts.h"
#include "core/vberror.h"
#include "platform/db/database.h"
#include "platform/db/jetdate.h"
#include "platform/db/readmemory.h"
#include "platform/report/reportengine.h"
#include "platform/report/widgets/reportviewercontrol.h"
#include "platform/win/plaintext.h"
#include "ui/controlhelpers.h"
#include "ui/frmmain.h"
#include "ui/frmprogressdlg.h"
#include "ui/gridcontrol.h"
#include "ui/gridtranslate.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

using mdlPublic::WriteLog;

namespace {

using mdlParashot::T;
int rtl(int flags) { return mdlGUI::MsgBoxRtlFlags(flags); }

const QString kGridKey = QStringLiteral("PRRE");
const QString kLog = QStringLiteral("frmProduceReceipts::CloseReceipts>");
// What failed, in the UI language.
constexpr int kListNotLoaded = 4191;
constexpr int kReportFailed = 4196;
constexpr int kNumberingFailed = 4198;
constexpr int kPrintedOtherCount = 4217;
constexpr int kNumberedSoFar = 4710; // %%%1 receipts numbered of %%%2
// How often a long step lets the window events run.
constexpr qint64 kEventsEveryMs = 30;

constexpr int kChosenSoFar = 4711; // %%%1 receipts chosen so far
constexpr int kRowsReadSoFar = 4660; // %%%1 rows read so far
// The rows of the others grid read at a time: each read takes a few dozen milliseconds.
constexpr int kOthersWindow = 5000;
// The engine's steps between two calls of a long read's progress handler.
constexpr int kStepsBetweenProgress = 1000;

QString numberedSoFar(int done, int total)
{
    return mdlGUI::FillTemplate(
        mdlGUI::FillTemplate(T(kNumberedSoFar), QString::number(done), 1), QString::number(total), 2);
}

QString chosenSoFar(std::size_t chosen) { return mdlGUI::FillTemplate(T(kChosenSoFar), QString::number(chosen), 1); }
QString rowsReadSoFar(int read) { return mdlGUI::FillTemplate(T(kRowsReadSoFar), QString::number(read), 1); }

// The wait dialog of a step that cannot stop half-way (the choice of a run's rows, the numbering of
// its printed receipts): it shows painted over the windows, which it keeps from the user's input,
// without Cancel; its words and bar are brought up to date, and the window events other than the
// user's input (paints, timers) run, a few dozen times a second, so that no window stays frozen
// while thousands of rows are read or numbered.
class StepWait
{
public:
    StepWait(QWidget* owner, const QString& text, int maximum)
        : m_dialog(owner)
    {
        m_dialog.setWindowModality(Qt::ApplicationModal);
        m_dialog.cmdCancel()->hide();
        m_dialog.ProgressBar1()->setMaximum(std::max(maximum, 1));
        m_dialog.lblWaitMessage()->setText(text);
        m_dialog.show();
        m_dialog.repaint();
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        m_sinceEvents.start();
    }
    ~StepWait() { m_dialog.close(); }
    StepWait(const StepWait&) = delete;
    StepWait& operator=(const StepWait&) = delete;

    // True when the dialog is to be brought up to date: at the step's first word, then a few dozen
    // times a second.
    bool due() const { return !m_told || m_sinceEvents.elapsed() >= kEventsEveryMs; }
    void tell(const QString& text, int value)
    {
        m_told = true;
        m_dialog.ProgressBar1()->setValue(value);
        m_dialog.lblWaitMessage()->setText(text);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        m_sinceEvents.start();
    }

private:
    frmProgressDlg m_dialog;
    QElapsedTimer m_sinceEvents;
    bool m_told = false;
};

QWidget* waitOwner(QWidget* dialog) { return g_frmMainForm ? static_cast<QWidget*>(g_frmMainForm.data()) : dialog; }

std::optional<qint64> wholeNumber(const QString& text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

frmProduceReceipts::PrinterSource& printerSource()
{
    static frmProduceReceipts::PrinterSource source
        = [] { return std::make_unique<QPrinter>(QPrinter::HighResolution); };
    return source;
}

frmProduceReceipts::DirectPrinter& directPrinter()
{
    static frmProduceReceipts::DirectPrinter printer = rpt::printLaidOutReport;
    return printer;
}

std::function<QDate()>& todayClock()
{
    static std::function<QDate()> today = [] { return QDate::currentDate(); };
    return today;
}

} // namespace

frmProduceReceipts::PrinterSource frmProduceReceipts::setPrinterSource(PrinterSource source)
{
    return std::exchange(printerSource(), std::move(source));
}

frmProduceReceipts::DirectPrinter frmProduceReceipts::setDirectPrinter(DirectPrinter printer)
{
    DirectPrinter old = directPrinter();
    directPrinter() = std::move(printer);
    return old;
}

void frmProduceReceipts::setClock(std::function<QDate()> today) { todayClock() = std::move(today); }
QDate frmProduceReceipts::today() { return todayClock()(); }

frmProduceReceipts::frmProduceReceipts(
    clsAppConf& conf, std::shared_ptr<db::Database> mainDb, std::shared_ptr<db::Database> reportsDb, QWidget* parent)
    : QDialog(parent)
    , m_conf(conf)
    , m_main(mainDb)
    , m_runner(conf, std::move(mainDb), std::move(reportsDb), this)
{
    setObjectName(QStringLiteral("frmProduceReceipts"));
    m_runner.today = [] { return todayClock()(); };
    m_runner.printerSource = [] { return printerSource()(); };
    m_runner.directPrinter = [](const rpt::LaidOutReport& report, QPrinter& printer, rpt::PrintFailure* failure) {
        return directPrinter()(report, printer, failure);
    };
    setWindowTitle(T(11));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    if (gblnRTL)
        setLayoutDirection(Qt::RightToLeft);

    lblCaption = new platform::win::PlainLabel(this);
    QFont bold = lblCaption->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() + 2);
    lblCaption->setFont(bold);

    RecTrgTabs = new QTabWidget(this);
    RecTrgTabs->addTab(buildMembersTab(), T(3088));
    RecTrgTabs->addTab(buildOthersTab(), T(3089));
    QGroupBox* frameMode = buildSizeFrame();
    QGroupBox* frameNumbers = buildReceiptNumbersFrame();
    QGroupBox* books = buildBookNumbersFrame();
    chkGrayScale = new QCheckBox(T(2549), this);
    lblCustomizeFooterTitle = new platform::win::PlainLabel(T(2008), this);
    txtCustRepFooter = new QLineEdit(this);
    txtCustRepFooter1 = new QLineEdit(this);
    QHBoxLayout* buttons = buildButtons();
    layOut(frameMode, frameNumbers, books, buttons);
    connectControls();
}

QWidget* frmProduceReceipts::buildMembersTab()
{
    auto* members = new QWidget;
    cboMinian = new QComboBox;
    optSelAll = new QCheckBox;
    lslEventPerPersonal = new QListWidget;
    lslEventPerPersonal->setSelectionMode(QAbstractItemView::MultiSelection);
    // Every name is one line of one font: the list lays out its tens of thousands of members
    // without measuring each one.
    lslEventPerPersonal->setUniformItemSizes(true);
    auto* minyanRow = new QHBoxLayout;
    minyanRow->addWidget(new platform::win::PlainLabel(T(1653)));
    minyanRow->addWidget(cboMinian, 1);
    minyanRow->addSpacing(20);
    minyanRow->addWidget(optSelAll);
    minyanRow->addStretch(1);
    auto* membersLayout = new QVBoxLayout(members);
    membersLayout->addLayout(minyanRow);
    membersLayout->addWidget(lslEventPerPersonal);
    return members;
}

QWidget* frmProduceReceipts::buildOthersTab()
{
    auto* others = new QWidget;
    selectAllGrid = new QCheckBox;
    wndReportControl = new GridControl;
    wndReportControl->setObjectName(QStringLiteral("wndReportControl"));
    wndReportControl->view()->setSelectionMode(QAbstractItemView::MultiSelection);
    for (const auto& [field, caption] : std::initializer_list<std::pair<int, int>> {
             { 0, 1814 }, { 1, 1812 }, { 2, 1810 }, { 3, 1808 }, { 4, 1807 }, { 5, 2543 } }) {
        GridColumn* column = wndReportControl->addColumn(field, T(caption), field == 0 ? 70 : field == 2 ? 90 : 110);
        column->setAllowEdit(false);
        if (gblnRTL) { // the cells read from the right edge of the mirrored grid, as in the lists
            column->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
            column->setHeaderAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
        }
    }
    // The comment takes the room the other columns leave, so that every column shows inside the grid.
    wndReportControl->view()->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    GridColumn* date = wndReportControl->findColumn(4);
    date->setFormatter([](const QVariant& value) {
        return value.isNull() ? QString() : db::shortDateText(value.toDateTime().date());
    });
    auto* othersLayout = new QVBoxLayout(others);
    othersLayout->addWidget(selectAllGrid);
    othersLayout->addWidget(wndReportControl);
    return others;
}

QGroupBox* frmProduceReceipts::buildSizeFrame()
{
    auto* frameMode = new QGroupBox(T(3085), this);
    OptionSmall = new QRadioButton(T(2502));
    OptionMedium = new QRadioButton(T(2501));
    OptionLarge = new QRadioButton(T(3086));
    CheckHalfPage = new QCheckBox(T(3091));
    auto* modeLayout = new QHBoxLayout(frameMode);
    for (QWidget* w : std::initializer_list<QWidget*> { OptionSmall, OptionMedium, OptionLarge })
        modeLayout->addWidget(w);
    modeLayout->addStretch(1);
    modeLayout->addWidget(CheckHalfPage);
    return frameMode;
}

QGroupBox* frmProduceReceipts::buildReceiptNumbersFrame()
{
    auto* frameNumbers = new QGroupBox(T(3060), this);
    FrameRecNumbers = frameNumbers;
    checkRecNumbers = new QCheckBox;
    txtFrom = new QLineEdit;
    txtTo = new QLineEdit;
    auto* numbersLayout = new QHBoxLayout(frameNumbers);
    numbersLayout->addWidget(checkRecNumbers);
    numbersLayout->addWidget(new platform::win::PlainLabel(T(3058)));
    numbersLayout->addWidget(txtFrom);
    numbersLayout->addWidget(new platform::win::PlainLabel(T(3059)));
    numbersLayout->addWidget(txtTo);
    for (QLineEdit* box : { txtFrom, txtTo }) {
        box->setMaxLength(9);
        box->setValidator(new QIntValidator(0, 999999999, box));
        box->setLayoutDirection(Qt::LeftToRight);
    }
    return frameNumbers;
}

QGroupBox* frmProduceReceipts::buildBookNumbersFrame()
{
    auto* books = new QGroupBox(this);
    chkBookNumberRange = new QCheckBox(T(3268));
    txtFromBookNumber = new QSpinBox;
    txtToBookNumber = new QSpinBox;
    for (QSpinBox* box : { txtFromBookNumber, txtToBookNumber }) {
        box->setRange(0, 99999);
        box->setLayoutDirection(Qt::LeftToRight);
    }
    txtFromBookNumber->setValue(1);
    txtToBookNumber->setValue(99999);
    auto* booksLayout = new QGridLayout(books);
    booksLayout->addWidget(chkBookNumberRange, 0, 0, 1, 2);
    booksLayout->addWidget(new platform::win::PlainLabel(T(3058)), 1, 0);
    booksLayout->addWidget(txtFromBookNumber, 1, 1);
    booksLayout->addWidget(new platform::win::PlainLabel(T(3059)), 2, 0);
    booksLayout->addWidget(txtToBookNumber, 2, 1);
    return books;
}

QHBoxLayout* frmProduceReceipts::buildButtons()
{
    cmdPreview = new QPushButton(T(2187), this);
    cmdSubmit = new QPushButton(T(2188), this);
    cmdBack = new QPushButton(T(1529), this);
    cmdHelp = new QPushButton(T(1994), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : { cmdPreview, cmdSubmit, cmdBack, cmdHelp })
        buttons->addWidget(b);
    buttons->addStretch(1);
    return buttons;
}

void frmProduceReceipts::layOut(QGroupBox* frameMode, QGroupBox* frameNumbers, QGroupBox* books, QHBoxLayout* buttons)
{
    auto* ranges = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(frameNumbers);
    left->addWidget(chkGrayScale);
    left->addStretch(1);
    ranges->addLayout(left, 1);
    ranges->addWidget(books);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblCaption);
    layout->addWidget(RecTrgTabs, 1);
    layout->addWidget(frameMode);
    layout->addLayout(ranges);
    layout->addWidget(lblCustomizeFooterTitle);
    layout->addWidget(txtCustRepFooter);
    layout->addWidget(txtCustRepFooter1);
    layout->addLayout(buttons);
    resize(640, 640);
}

void frmProduceReceipts::connectControls()
{
    connect(OptionSmall, &QRadioButton::toggled, this, [this] { sizeChanged(); });
    connect(OptionMedium, &QRadioButton::toggled, this, [this] { sizeChanged(); });
    connect(OptionLarge, &QRadioButton::toggled, this, [this] { sizeChanged(); });
    connect(chkBookNumberRange, &QCheckBox::toggled, this, [this](bool on) {
        txtFromBookNumber->setEnabled(on);
        txtToBookNumber->setEnabled(on);
    });
    connect(checkRecNumbers, &QCheckBox::toggled, this, [this] { numberRangeChanged(); });
    connect(cboMinian, &QComboBox::currentIndexChanged, this, [this] { minyanChanged(); });
    connect(RecTrgTabs, &QTabWidget::currentChanged, this, [this](int tab) {
        if (tab == 1 && m_bIsLoaded && !m_othersLoaded) {
            try {
                loadOthers();
            } catch (const std::exception& e) {
                mdlGUI::ShowFailure(kListNotLoaded, e, QStringLiteral("frmProduceReceipts::loadOthers"));
            }
        }
    });
    connect(optSelAll, &QCheckBox::toggled, this, [this](bool on) { selectAllMembers(on); });
    connect(selectAllGrid, &QCheckBox::toggled, this, [this](bool on) {
        selectAllGrid->setText(T(on ? 1975 : 1974));
        if (on)
            wndReportControl->selectAll();
        else
            wndReportControl->view()->clearSelection();
    });
    connect(lslEventPerPersonal, &QListWidget::itemSelectionChanged, this, [this] { followMembersChoice(); });
    connect(wndReportControl, &GridControl::selectionChanged, this, [this] { followOthersChoice(); });
    connect(cmdPreview, &QPushButton::clicked, this, [this] { cmdPreview_Click(); });
    connect(cmdSubmit, &QPushButton::clicked, this, [this] { cmdSubmit_Click(); });
    connect(cmdBack, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdHelp, &QPushButton::clicked, this, [this] { showHelp(); });
}

frmProduceReceipts::~frmProduceReceipts() = default;

void frmProduceReceipts::showEvent(QShowEvent* event)
{
    WriteLog(QStringLiteral("frmProduceReceipts::Form_Activate>Beginning"));
    if (!m_bIsLoaded) {
        WriteLog(QStringLiteral("frmProduceReceipts::Form_Activate>Before m_bIsLoaded = False"));
        m_minyanReady = false;
        RecTrgTabs->setCurrentIndex(0);
        LoadGUI();
        LoadData(true, false);
        m_bIsLoaded = true;
        m_minyanReady = true;
    }
    WriteLog(QStringLiteral("frmProduceReceipts::Form_Activate>Finishing"));
    QDialog::showEvent(event);
}

void frmProduceReceipts::LoadGUI()
{
    const bool reprint = m_eReceiptReportType == ReportType::ReprintReceipts;
    lblCaption->setText(T(reprint ? 3056 : 2179));
    FrameRecNumbers->setVisible(reprint);
    checkRecNumbers->setVisible(reprint);
    chkGrayScale->setVisible(reprint);
    chkGrayScale->setChecked(false);
    lblCustomizeFooterTitle->setVisible(true);
    txtCustRepFooter->setVisible(true);
    txtCustRepFooter1->setVisible(true);
    optSelAll->setText(T(1974));
    selectAllGrid->setText(T(1974));
    // The date column as wide as a date and its caption in the grid's font, whichever is wider.
    const QFontMetrics metrics = wndReportControl->view()->fontMetrics();
    GridColumn* date = wndReportControl->findColumn(4);
    date->setWidth(std::max({ date->width(), metrics.horizontalAdvance(db::shortDateText(QDate(2000, 12, 28))) + 24,
        metrics.horizontalAdvance(date->caption()) + 24 }));
    numberRangeChanged();
    chkBookNumberRange->setChecked(false);
    txtFromBookNumber->setEnabled(false);
    txtToBookNumber->setEnabled(false);
}

void frmProduceReceipts::LoadData(bool resetAll, bool keepSettings)
{
    const bool reprint = m_eReceiptReportType == ReportType::ReprintReceipts;
    if (keepSettings)
        saveGridLayout();
    try {
        if (resetAll) {
            const bool ready = m_minyanReady;
            m_minyanReady = false;
            cboMinian->clear();
            cboMinian->addItem(T(1935), -1);
            for (int i = 0; i <= 3; ++i)
                cboMinian->addItem(T(1700 + i), i);
            cboMinian->setCurrentIndex(0);
            mdlGUI::FillMembersList(*m_main, lslEventPerPersonal, nullptr, QString(), false);
            optSelAll->setChecked(false);
            if (reprint)
                optSelAll->setChecked(true);
            txtCustRepFooter->setText(m_conf.ReceiptsChoice(QStringLiteral("ReceiptsTitle1")));
            txtCustRepFooter1->setText(m_conf.ReceiptsChoice(QStringLiteral("ReceiptsTitle2")));
            // The size as its range judges it (1 large, 2 medium, 3 small): a value start-up told as
            // refused shows the default, the small size.
            OptionSmall->setChecked(true);
            const int size = m_conf.settingNumber(numericsettings::kSelReceiptsType);
            if (size == 1) {
                OptionLarge->setChecked(true);
                CheckHalfPage->setChecked(m_conf.settingNumber(numericsettings::kSelHalfPage) != 0);
            } else if (size == 2) {
                OptionMedium->setChecked(true);
            }
            sizeChanged();
            m_minyanReady = ready;
        }
        // The grid of other receipts, which may hold a hundred thousand rows, is read once its tab
        // shows: the dialog opens on the members tab.
        if (m_othersLoaded || RecTrgTabs->currentIndex() == 1)
            loadOthers();
    } catch (const std::exception& e) {
        mdlGUI::ShowFailure(kListNotLoaded, e, QStringLiteral("frmProduceReceipts::LoadData"));
    }
}

void frmProduceReceipts::loadOthers()
{
    const bool reprint = m_eReceiptReportType == ReportType::ReprintReceipts;
    m_othersLoaded = true;
    QString sql = QStringLiteral("SELECT AccountancyID, MemberName , Amount , Comment , PayDate, AutoReceiptID  "
                                 "FROM Accountancy");
    sql += reprint ? QStringLiteral(" WHERE MemberID IS NULL And TransactionID = %1 And (AutoReceiptID IS NOT NULL "
                                    "Or AutoReceiptID='')")
                   : QStringLiteral(" WHERE IsDeleted=0 And MemberID IS NULL And TransactionID = %1 And "
                                    "AutoReceiptID IS NULL");
    sql = sql.arg(transactionCode(TransactionType::Income));
    // The rows come in windows in AccountancyID order (the order the database gives them in
    // without one): a hundred thousand rows are read under a wait dialog that counts them, the
    // window's events running between two windows and between the steps of the sort.
    sql += QStringLiteral(" And AccountancyID > ? Order By AccountancyID Limit ?");
    // The read passes once over the rows and an index of the whole ledger (hundreds of megabytes in a
    // large synagogue, after a numbering too): their pages are not kept in memory after it.
    db::OneTimeRead once(*m_main);
    std::optional<StepWait> wait;
    // A window can be long to find too: with every row but a few numbered (after the numbering of
    // the others), its query passes over the ledger's unnumbered rows for seconds. The window events
    // run from the query's progress handler, under the wait dialog once a read has gone a few dozen
    // milliseconds without it.
    // The handler serves the windows' reads alone: a statement that the window events run between
    // two reads (another window's timer) is none of their steps, and a wait dialog made or brought up
    // to date inside it would be made inside the one being made, or run the events inside them.
    int readSoFar = 0;
    bool reading = false;
    struct Reading
    {
        bool& on;
        explicit Reading(bool& flag)
            : on(flag)
        {
            on = true;
        }
        ~Reading() { on = false; }
        Reading(const Reading&) = delete;
        Reading& operator=(const Reading&) = delete;
    };
    QElapsedTimer sinceStart;
    sinceStart.start();
    m_main->setProgressHandler(kStepsBetweenProgress, [&] {
        if (!reading)
            return false;
        if (!wait) {
            if (sinceStart.elapsed() >= kEventsEveryMs)
                wait.emplace(waitOwner(this), rowsReadSoFar(readSoFar), 0);
        } else if (wait->due()) {
            wait->tell(rowsReadSoFar(readSoFar), 0);
        }
        return false;
    });
    struct HandlerOff
    {
        db::Database& database;
        ~HandlerOff() { database.setProgressHandler(0, {}); }
    } handlerOff { *m_main };
    {
        const Reading first(reading);
        wndReportControl->setRecords(*m_main, sql, { std::numeric_limits<qint64>::min(), kOthersWindow });
    }
    try {
        for (int read = wndReportControl->recordCount(); read == kOthersWindow;) {
            const int count = readSoFar = wndReportControl->recordCount();
            if (!wait)
                wait.emplace(waitOwner(this), rowsReadSoFar(count), 0);
            else if (wait->due())
                wait->tell(rowsReadSoFar(count), 0);
            const Reading next(reading);
            read = wndReportControl->appendRecords(
                *m_main, sql, { wndReportControl->recordValue(count - 1, 0).toLongLong(), kOthersWindow }, false);
        }
    } catch (...) {
        // A read that failed half-way leaves no row shown: with some rows shown, choosing them all
        // would make a run of every row, shown or not.
        wndReportControl->clearRecords();
        throw;
    }
    wndReportControl->findColumn(5)->setVisible(reprint);
    mdlDBGridTranslate::RestoreGridSortOrder(wndReportControl, kGridKey, m_conf.m_oGridsLastColumnOrder);
    if (!wait) {
        wndReportControl->populate();
    } else {
        wndReportControl->beginPopulateInSteps();
        while (!wndReportControl->populateStep(int(kEventsEveryMs)))
            wait->tell(rowsReadSoFar(wndReportControl->recordCount()), 0);
        if (wndReportControl->rowCount() != wndReportControl->recordCount())
            wndReportControl->populate(); // no sort order: the rows show in the order read
    }
    // The rows read again have no choice.
    followOthersChoice();
}

void frmProduceReceipts::saveGridLayout()
{
    if (!m_othersLoaded) // the stored layout stays as it is
        return;
    mdlDBGridTranslate::SaveGridSortOrder(wndReportControl, kGridKey, m_conf.m_oGridsLastColumnOrder);
}

void frmProduceReceipts::sizeChanged()
{
    const bool large = OptionLarge->isChecked();
    for (QWidget* w :
        std::initializer_list<QWidget*> { lblCustomizeFooterTitle, txtCustRepFooter, txtCustRepFooter1, CheckHalfPage })
        w->setEnabled(large);
}

void frmProduceReceipts::minyanChanged()
{
    if (!m_minyanReady)
        return;
    try {
        mdlGUI::FillMembersList(*m_main, lslEventPerPersonal, nullptr,
            ledger::receiptMembersFilter(cboMinian->currentData().toInt()), false);
    } catch (const std::exception& e) {
        mdlGUI::ShowFailure(kListNotLoaded, e, QStringLiteral("frmProduceReceipts::minyanChanged"));
    }
    optSelAll->setChecked(false);
    selectAllMembers(false);
}

void frmProduceReceipts::selectAllMembers(bool on)
{
    optSelAll->setText(T(on ? 1975 : 1974));
    m_choosingAllMembers = true;
    mdlGUI::SelectAllItems(lslEventPerPersonal, on);
    m_choosingAllMembers = false;
    lslEventPerPersonal->setEnabled(!on);
}

void frmProduceReceipts::followMembersChoice()
{
    if (!m_choosingAllMembers && optSelAll->isChecked() && !lslEventPerPersonal->selectionModel()->hasSelection()) {
        const QSignalBlocker quiet(optSelAll);
        optSelAll->setChecked(false);
        selectAllMembers(false);
    }
}

void frmProduceReceipts::followOthersChoice()
{
    if (selectAllGrid->isChecked() && !wndReportControl->view()->selectionModel()->hasSelection()) {
        const QSignalBlocker quiet(selectAllGrid);
        selectAllGrid->setChecked(false);
        selectAllGrid->setText(T(1974));
    }
}

void frmProduceReceipts::numberRangeChanged()
{
    const bool on = checkRecNumbers->isChecked();
    txtFrom->setEnabled(on);
    txtTo->setEnabled(on);
    wndReportControl->setEnabled(!on);
    selectAllGrid->setEnabled(!on);
}

ledger::ReceiptsChoice frmProduceReceipts::choice() const
{
    ledger::ReceiptsChoice c;
    ledger::ReceiptRun& run = c.run;
    run.reportType = m_eReceiptReportType;
    run.membersTab = RecTrgTabs->currentIndex() == 0;
    run.allMembers = optSelAll->isChecked() && cboMinian->currentIndex() == 0;
    for (int row : mdlGUI::SelectedRows(lslEventPerPersonal))
        run.memberIds << lslEventPerPersonal->item(row)->data(Qt::UserRole).toLongLong();
    // Every row of the others grid chosen (a hundred thousand in a large synagogue) is chosen as a
    // whole, as every member is, and not one by one.
    const QList<int> others = wndReportControl->selectedRows();
    run.allOthers = !others.isEmpty() && others.size() == wndReportControl->rowCount();
    if (!run.allOthers)
        for (int row : others)
            run.rowIds << wndReportControl->rowValue(row, 0).toLongLong();
    if (chkBookNumberRange->isChecked())
        run.books = std::make_pair(qint64(txtFromBookNumber->value()), qint64(txtToBookNumber->value()));
    run.numberRange = m_eReceiptReportType == ReportType::ReprintReceipts && checkRecNumbers->isChecked();
    if (run.numberRange) {
        run.fromNumber = wholeNumber(txtFrom->text());
        run.toNumber = wholeNumber(txtTo->text());
    }
    c.size = OptionLarge->isChecked() ? ledger::ReceiptSize::Large
        : OptionMedium->isChecked()   ? ledger::ReceiptSize::Medium
                                      : ledger::ReceiptSize::Small;
    c.halfPage = CheckHalfPage->isEnabled() && CheckHalfPage->isChecked();
    c.grayScale = m_eReceiptReportType == ReportType::ReprintReceipts && chkGrayScale->isChecked();
    c.title1 = txtCustRepFooter->text();
    c.title2 = txtCustRepFooter1->text();
    // A paper the program prints on, or none chosen (the receipt's size then chooses it).
    const int paper = m_conf.ReportPaperSize();
    c.pageSize = paper > 0 ? QString::number(paper) : QString();
    return c;
}

bool frmProduceReceipts::ValidateReceiptsRequest()
{
    const auto refuse = [](int text, QWidget* focus) {
        mdlGUI::MsgBoxEx(T(text), rtl(mdlGUI::vbOKOnly), T(11));
        if (focus && focus->isEnabled())
            focus->setFocus();
        return false;
    };
    if (chkBookNumberRange->isChecked() && txtToBookNumber->value() < txtFromBookNumber->value())
        return refuse(3269, nullptr);
    if (RecTrgTabs->currentIndex() == 0 && !lslEventPerPersonal->selectionModel()->hasSelection())
        return refuse(1950, lslEventPerPersonal);
    if (RecTrgTabs->currentIndex() == 1 && wndReportControl->isEnabled()
        && !wndReportControl->view()->selectionModel()->hasSelection())
        return refuse(3090, wndReportControl);
    if (m_eReceiptReportType == ReportType::ReprintReceipts && checkRecNumbers->isChecked()) {
        const auto from = wholeNumber(txtFrom->text());
        const auto to = wholeNumber(txtTo->text());
        if (from && to && *from > *to)
            return refuse(3062, checkRecNumbers);
    }
    return true;
}

void frmProduceReceipts::cmdPreview_Click() { run(reportrun::Output::Pages); }

void frmProduceReceipts::cmdSubmit_Click() { run(reportrun::Output::Print); }

void frmProduceReceipts::run(reportrun::Output output)
{
    if (!ValidateReceiptsRequest())
        return;
    const bool produce = m_eReceiptReportType == ReportType::ProduceReceipts;
    if (output == reportrun::Output::Print && produce
        && mdlGUI::MsgBoxEx(T(2186), rtl(mdlGUI::vbYesNo | mdlGUI::vbDefaultButton2), T(11)) != mdlGUI::vbYes)
        return;
    QWidget* main = g_frmMainForm.data();
    if (main)
        main->setEnabled(false);
    try {
        const ledger::ReceiptsChoice c = choice();
        std::unique_ptr<rpt::ReportDesign> design = ledger::receiptsDesign(c.size);
        PrepareReceiptsReport(c);
        // A preview numbers what its viewer printed; a print at once what it printed. Nothing is
        // numbered on a print that did not finish, nor on a file not written whole, nor on a print
        // that the user cancelled.
        const reportrun::RunResult result = m_runner.run(m_oRepParams, output, this, std::move(design));
        if (result.printed && m_oRepParams.CurrentReportType() == ReportType::ProduceReceipts)
            numberPrintedAndReload(result.printedRecords);
    } catch (const std::exception& e) {
        mdlGUI::ShowFailures(m_oRepParams.takeFailures());
        mdlGUI::ShowFailure(kReportFailed, e, QStringLiteral("frmProduceReceipts: run"));
    }
    // The rows and pages of the run are gone: their memory goes back to the system, as when a
    // viewer closes.
    rpt::releaseFreedMemory();
    if (main)
        main->setEnabled(true);
}

void frmProduceReceipts::numberPrintedAndReload(int printedCount)
{
    WriteLog(QStringLiteral("frmProduceReceipts : before calling CloseReceipts"));
    CloseReceipts(printedCount);
    WriteLog(QStringLiteral("frmProduceReceipts : after calling CloseReceipts"));
    LoadData(false, true);
}

void frmProduceReceipts::PrepareReceiptsReport(const ledger::ReceiptsChoice& c)
{
    // A failed look-up throws: the run stops before anything is printed.
    m_firstNumber = ledger::nextReceiptNumber(*m_main);
    {
        // Choosing among hundreds of thousands of rows takes seconds: the wait dialog counts them.
        StepWait wait(waitOwner(this), chosenSoFar(0), 0);
        m_rows = ledger::receiptRowIds(*m_main, c.run, [&wait](std::size_t chosen) {
            if (wait.due())
                wait.tell(chosenSoFar(chosen), 0);
        });
    }
    // Numbers the numbering would refuse are refused now, before a receipt shows them or a choice
    // is stored.
    if (c.run.reportType == ReportType::ProduceReceipts)
        ledger::checkReceiptNumbersFit(m_firstNumber, m_rows.size());
    ledger::fillReceiptsRequest(m_oRepParams, m_conf, c, m_firstNumber, m_rows);
    // The choices are kept for the next opening. They are in force for this run even when the
    // settings file does not take them: the user is told so, and the receipts are produced.
    QList<std::pair<QString, QString>> kept;
    if (c.size == ledger::ReceiptSize::Large && CheckHalfPage->isEnabled())
        kept.append(
            { QStringLiteral("SelHalfPage"), CheckHalfPage->isChecked() ? QStringLiteral("1") : QStringLiteral("0") });
    kept.append({ QStringLiteral("ReceiptsTitle1"), c.title1 });
    kept.append({ QStringLiteral("ReceiptsTitle2"), c.title2 });
    kept.append({ QStringLiteral("SelReceiptsType"),
        c.size == ledger::ReceiptSize::Large        ? QStringLiteral("1")
            : c.size == ledger::ReceiptSize::Medium ? QStringLiteral("2")
                                                    : QStringLiteral("3") });
    mdlGUI::StoreSettingsForRun(
        QStringLiteral("frmProduceReceipts: choices"), { [this, &kept] { m_conf.SaveReceiptsChoices(kept); } });
}

void frmProduceReceipts::CloseReceipts(int printedCount)
{
    WriteLog(kLog + QStringLiteral(" Beginning"));
    if (printedCount != static_cast<int>(m_rows.size())) {
        mdlGUI::ShowFailure(mdlGUI::UserText(kPrintedOtherCount)
                                .arg(1, QString::number(printedCount))
                                .arg(2, QString::number(m_rows.size())),
            kLog);
        return;
    }
    WriteLog(kLog + QStringLiteral("Before confirmation"));
    if (mdlGUI::MsgBoxEx(T(2189), rtl(mdlGUI::vbYesNo | mdlGUI::vbDefaultButton2), T(11)) != mdlGUI::vbYes) {
        WriteLog(kLog + QStringLiteral("Finished successfully"));
        return;
    }
    WriteLog(kLog + QStringLiteral("Before progress dialog"));
    // The numbering is one transaction that cannot stop half-way once the receipts are printed: its
    // wait dialog counts the receipts numbered.
    const int total = static_cast<int>(m_rows.size());
    std::optional<StepWait> wait(std::in_place, waitOwner(this), numberedSoFar(0, total), total);
    try {
        WriteLog(kLog + QStringLiteral("Before numbering"));
        WriteLog(kLog + QStringLiteral("RecSet.RecordCount=%1").arg(total));
        ledger::numberReceipts(*m_main, m_rows, m_firstNumber, [&](int done, int all) {
            if (done < all && !wait->due())
                return;
            WriteLog(kLog + QStringLiteral(" dlg.ProgressBar1.value=%1; dlg.ProgressBar1.Max=%2").arg(done).arg(all));
            wait->tell(numberedSoFar(done, all), done);
        });
        wait.reset();
    } catch (const std::exception& e) {
        // numberReceipts has rolled its transaction back: no row keeps a number of this run. The
        // failure path logs the failure once.
        wait.reset();
        mdlGUI::ShowFailure(kNumberingFailed, e, kLog);
        return;
    }
    WriteLog(kLog + QStringLiteral("Finished successfully"));
}

void frmProduceReceipts::showHelp() { mdlGUI::ShowHelp(mdlGUI::HelpTopic::Receipts); }

void frmProduceReceipts::keyPressEvent(QKeyEvent* event)
{
    if (!mdlGUI::handleWindowKey(event, { {}, [this] { showHelp(); } }))
        QDialog::keyPressEvent(event);
}

void frmProduceReceipts::done(int result)
{
    saveGridLayout();
    QDialog::done(result);
}
