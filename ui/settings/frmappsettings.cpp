/*
 * Shows the settings dialog on tab pages and edits a working copy of the settings, m_draft, which
 * the AppSettingsStore loads and saves. The constructor builds bare widgets; the first show event
 * sets the captions, loads the draft and fills the pages. List, entity and locked-year handlers
 * write straight into m_draft, while text boxes and combo boxes are read back when OK is pressed.
 * For those, the values shown after loading are remembered, so that a control the user did not
 * alter leaves its setting exactly as loaded. OK lays the altered controls over a copy of the
 * draft, judges them and hands the copy to the store; the dialog closes only if the store does not
 * throw.
 */
#include "frmappsettings.h"

#include "ui/windowkeys.h"

#include "core/helptopic.h"

#include "appsettingsstore.h"

#include "core/db/mdldb.h"
#include "core/globals.h"
#include "core/inifilewrapper.h"
#include "core/msgbox.h"
#include "core/texts.h"
#include "core/vberror.h"
#include "platform/win/plaintext.h"
#include "ui/fieldlimit.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Shorthand for a UI string by resource number; the numbers passed to it in this dialog are
// resource ids.
QString text(int id) { return mdlParashot::GetResString(id); }

// Serves both as the window title and as the title of the message boxes.
constexpr int kTitleText = 11;
// Kept in the UserRole data of the single row of m_lstTypes; onTypeSelected lists entities only
// for a row that carries it.
constexpr int kEntityTypeLedger = 1;
// What failed, in the UI language.
constexpr int kNotSaved = 4192;
constexpr int kNotLoaded = 4214;
constexpr int kActionFailed = 4215;
} // namespace

namespace {
// How the three list pages differ.
struct ListRules
{
    // Used twice: as the caption of the tab and as the text given to LimitToColumn for the rename
    // box.
    int pageCaption;
    int renameCaption; // 0: the group has no caption
    int limit; // 0: no limit
    // Text shown when the limit is reached; the limit itself is filled into it. It stays 0 where
    // there is no limit, since onListAdd then never reads it.
    int limitRefusal;
    int newName;
    // Tells whether an entry is added even when the newName text is blank; where false, onListAdd
    // then ends without adding anything.
    bool addBlankName;
    // Tells whether the draft's list is put in key order after an addition. The list widget is not
    // sorted along with it.
    bool sortAfterAdd;
    int inUseRefusal;
    int removeQuestion;
};

// The index is the integer value of a ListKind, so the rows must stand in the order of that
// enumeration. There is no range check: a new kind needs its own row here as well as a case in
// copyOf, pageOf, changedFlagOf and inUse.
const ListRules& rulesOf(int kind)
{
    static const ListRules rules[] = {
        { 3120, 3117, 0, 0, 3119, false, false, 3115, 3116 }, // custom honours
        { 3174, 0, kMaxFlagEntries, 3178, 3175, false, true, 3177, 3176 }, // roles
        { 3161, 3162, kMaxFlagEntries, 3166, 3163, true, true, 3164, 3165 }, // mailing lists
    };
    return rules[kind];
}
} // namespace

// Creates the widgets and connections without touching the store. Texts and values wait for the
// first showEvent, so a load failure is reported there and not thrown from the constructor.
frmAppSettings::frmAppSettings(AppSettingsStore& store, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_store(store)
    , m_lblCaption(new platform::win::PlainLabel(this))
    , m_tabSettings(new QTabWidget(this))
    , m_cmdOK(new QPushButton(this))
    , m_cmdCancel(new QPushButton(this))
{
    setObjectName(QStringLiteral("frmAppSettings"));
    setModal(true);
    // The file chooser is held as a callable, so onBrowse does not depend on QFileDialog directly
    // and the member can be given another function.
    m_chooseFile = [](QWidget* owner, const QString& title, const QString& initial, const QString& filter) {
        return QFileDialog::getOpenFileName(owner, title, initial, filter);
    };
    m_lblCaption->setObjectName(QStringLiteral("lblCaption"));
    QFont headingFont = m_lblCaption->font();
    headingFont.setBold(true);
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.3);
    m_lblCaption->setFont(headingFont);
    m_tabSettings->setObjectName(QStringLiteral("tabSettings"));
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // With auto-default off, Enter on a focused OK or Cancel button does not press it, in keeping
    // with keyPressEvent, which swallows Enter for the dialog.
    m_cmdOK->setAutoDefault(false);
    m_cmdCancel->setAutoDefault(false);

    buildPages();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cmdOK);
    buttons->addWidget(m_cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_lblCaption);
    layout->addWidget(m_tabSettings, 1);
    layout->addLayout(buttons);

    connect(m_cmdOK, &QPushButton::clicked, this, &frmAppSettings::onOK);
    connect(m_cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

frmAppSettings::~frmAppSettings() = default;

// The order of the pages is relied on elsewhere: setCaptions names the tabs by index 0 to 6, and
// onOK turns to index 1 for a refused maximum amount. Moving a page means changing those places
// too. The tabs have empty captions until setCaptions runs.
void frmAppSettings::buildPages()
{
    m_tabSettings->addTab(buildFundsPage(), QString());
    m_tabSettings->addTab(buildBookkeepingPage(), QString());
    m_tabSettings->addTab(buildListPage(ListKind::Honours, "FrameHonors", "lstHonors", "frameKibbudName"), QString());
    m_tabSettings->addTab(buildGeneralPage(), QString());
    m_tabSettings->addTab(buildListPage(ListKind::Roles, "FrameRoles", "lstRoles", "frameRoleName"), QString());
    m_tabSettings->addTab(buildListPage(ListKind::MailingLists, "FrameEmailLst", "lstEl", "frameEditEl"), QString());
    m_tabSettings->addTab(buildEntityTypesPage(), QString());
}

// Page 0: funds
QWidget* frmAppSettings::buildFundsPage()
{
    auto* fundsPage = new QWidget;
    m_frameBanks = new QGroupBox(fundsPage);
    m_frameBanks->setObjectName(QStringLiteral("FrameBanks"));
    auto* fundsGrid = new QGridLayout(m_frameBanks);
    m_lblName = new platform::win::PlainLabel(m_frameBanks);
    m_lblAccNumber = new platform::win::PlainLabel(m_frameBanks);
    fundsGrid->addWidget(m_lblName, 0, 1);
    fundsGrid->addWidget(m_lblAccNumber, 0, 2);
    // Fund i takes grid row i + 1, because row 0 holds the two column headings; the five funds so
    // fill rows 1 to 5.
    for (int i = 0; i < 5; ++i) {
        m_lblKupa[i] = new platform::win::PlainLabel(m_frameBanks);
        m_txtKupaName[i] = new QLineEdit(m_frameBanks);
        m_txtNum[i] = new QLineEdit(m_frameBanks);
        m_txtKupaName[i]->setObjectName(QStringLiteral("txtKupaName%1").arg(i));
        m_txtNum[i]->setObjectName(QStringLiteral("txtNum%1").arg(i));
        fundsGrid->addWidget(m_lblKupa[i], i + 1, 0);
        fundsGrid->addWidget(m_txtKupaName[i], i + 1, 1);
        fundsGrid->addWidget(m_txtNum[i], i + 1, 2);
    }
    fundsGrid->setColumnStretch(1, 1);
    fundsGrid->setColumnStretch(2, 1);
    // Row 6 is the first one without widgets; giving it the stretch keeps the fund rows together
    // at the top.
    fundsGrid->setRowStretch(6, 1);
    (new QVBoxLayout(fundsPage))->addWidget(m_frameBanks);
    return fundsPage;
}

// Page 1: bookkeeping
QWidget* frmAppSettings::buildBookkeepingPage()
{
    auto* bookPage = new QWidget;
    m_frameCurrency = new QGroupBox(bookPage);
    m_frameCurrency->setObjectName(QStringLiteral("FrameCurrency"));
    auto* bookGrid = new QGridLayout(m_frameCurrency);
    m_lblSign = new platform::win::PlainLabel(m_frameCurrency);
    m_txtSign = new QLineEdit(m_frameCurrency);
    m_txtSign->setObjectName(QStringLiteral("txtSign"));
    m_cboSignPos = new QComboBox(m_frameCurrency);
    m_cboSignPos->setObjectName(QStringLiteral("cboSignPos"));
    m_lblMaxAmount = new platform::win::PlainLabel(m_frameCurrency);
    m_txtMaxAmout = new QLineEdit(m_frameCurrency);
    m_txtMaxAmout->setObjectName(QStringLiteral("txtMaxAmout"));
    // Sends the box's key presses through eventFilter, which drops characters that cannot belong
    // to an amount.
    m_txtMaxAmout->installEventFilter(this);
    m_lblLockedYears = new platform::win::PlainLabel(m_frameCurrency);
    m_lstLockedYears = new QListWidget(m_frameCurrency);
    m_lstLockedYears->setObjectName(QStringLiteral("lstLockedYears"));
    m_lblNickFont = new platform::win::PlainLabel(m_frameCurrency);
    m_cboNickfont = new QComboBox(m_frameCurrency);
    m_cboNickfont->setObjectName(QStringLiteral("cboNickfont"));
    m_lblNickCharset = new platform::win::PlainLabel(m_frameCurrency);
    m_cboNickcharset = new QComboBox(m_frameCurrency);
    m_cboNickcharset->setObjectName(QStringLiteral("cboNickcharset"));
    bookGrid->addWidget(m_lblSign, 0, 0);
    bookGrid->addWidget(m_txtSign, 0, 1);
    bookGrid->addWidget(m_cboSignPos, 0, 2);
    bookGrid->addWidget(m_lblMaxAmount, 1, 0);
    bookGrid->addWidget(m_txtMaxAmout, 1, 1);
    bookGrid->addWidget(m_lblNickFont, 2, 0);
    bookGrid->addWidget(m_cboNickfont, 2, 1, 1, 2);
    bookGrid->addWidget(m_lblNickCharset, 3, 0);
    bookGrid->addWidget(m_cboNickcharset, 3, 1, 1, 2);
    bookGrid->addWidget(m_lblLockedYears, 0, 3);
    bookGrid->addWidget(m_lstLockedYears, 1, 3, 4, 1);
    bookGrid->setRowStretch(4, 1);
    bookGrid->setColumnStretch(3, 1);
    (new QVBoxLayout(bookPage))->addWidget(m_frameCurrency);
    // itemChanged also fires when code changes an item, not just the user. The handler therefore
    // depends on the flags m_lockedYearsLoading and m_lockedYearsUndo being set around each change
    // made by code.
    connect(m_lstLockedYears, &QListWidget::itemChanged, this, &frmAppSettings::onLockedYearChanged);

    return bookPage;
}

// Pages 2, 4 and 5: custom honours, roles and mailing lists
QWidget* frmAppSettings::buildListPage(
    ListKind kind, const char* frameName, const char* listName, const char* renameName)
{
    // The three list pages share this code; their widgets go into the ListPage of the kind, where
    // the handlers find them again through pageOf. The buttons get no text here, as setCaptions
    // supplies it.
    ListPage& page = pageOf(kind);
    auto* widget = new QWidget;
    page.frame = new QGroupBox(widget);
    page.frame->setObjectName(QLatin1String(frameName));
    page.list = new QListWidget(page.frame);
    page.list->setObjectName(QLatin1String(listName));
    page.add = new QPushButton(page.frame);
    page.remove = new QPushButton(page.frame);
    page.renameGroup = new QGroupBox(page.frame);
    page.renameGroup->setObjectName(QLatin1String(renameName));
    page.renameBox = new QLineEdit(page.renameGroup);
    page.rename = new QPushButton(page.renameGroup);
    // Renaming is closed until onListSelection finds a selected entry that is not in use.
    page.renameGroup->setEnabled(false);
    auto* renameLayout = new QHBoxLayout(page.renameGroup);
    renameLayout->addWidget(page.renameBox, 1);
    renameLayout->addWidget(page.rename);
    auto* side = new QVBoxLayout;
    side->addWidget(page.add);
    side->addWidget(page.remove);
    side->addStretch();
    auto* grid = new QGridLayout(page.frame);
    grid->addWidget(page.list, 0, 0);
    grid->addLayout(side, 0, 1);
    grid->addWidget(page.renameGroup, 1, 0, 1, 2);
    (new QVBoxLayout(widget))->addWidget(page.frame);
    // Each connection captures the kind, so one handler serves three pages. Selecting and removing
    // ask the store, which may throw, and an exception must not escape from a slot into Qt;
    // guarded catches it. Renaming only edits the draft and is connected directly.
    connect(
        page.list, &QListWidget::itemSelectionChanged, this, [this, kind] { guarded([&] { onListSelection(kind); }); });
    connect(page.rename, &QPushButton::clicked, this, [this, kind] { onListRename(kind); });
    connect(page.add, &QPushButton::clicked, this, [this, kind] { guarded([&] { onListAdd(kind); }); });
    connect(page.remove, &QPushButton::clicked, this, [this, kind] { guarded([&] { onListRemove(kind); }); });
    return widget;
}

// Page 3: general
QWidget* frmAppSettings::buildGeneralPage()
{
    auto* generalPage = new QWidget;
    m_frameDBLocation = new QGroupBox(generalPage);
    m_frameDBLocation->setObjectName(QStringLiteral("frameDBLocation"));
    m_txtDBPath = new QLineEdit(m_frameDBLocation);
    m_txtDBPath->setObjectName(QStringLiteral("txtDBPath"));
    m_cmdBrowse = new QPushButton(QStringLiteral("..."), m_frameDBLocation);
    m_cmdBrowse->setObjectName(QStringLiteral("cmdBrowse"));
    m_cmdReset = new QPushButton(m_frameDBLocation);
    m_cmdReset->setObjectName(QStringLiteral("cmdReset"));
    m_lblDBNote = new platform::win::PlainLabel(m_frameDBLocation);
    m_lblDBNote->setWordWrap(true);
    m_lblDBCut = new platform::win::PlainLabel(m_frameDBLocation);
    m_lblDBCut->setObjectName(QStringLiteral("lblDBCut"));
    m_lblDBCut->setWordWrap(true);
    m_lblDBCut->setStyleSheet(QStringLiteral("color: #b00000;"));
    // Hidden until loadControls knows whether the stored path was read in full.
    m_lblDBCut->hide();
    auto* dbGrid = new QGridLayout(m_frameDBLocation);
    dbGrid->addWidget(m_txtDBPath, 0, 0);
    dbGrid->addWidget(m_cmdBrowse, 0, 1);
    dbGrid->addWidget(m_cmdReset, 0, 2);
    dbGrid->addWidget(m_lblDBNote, 1, 0, 1, 3);
    dbGrid->addWidget(m_lblDBCut, 2, 0, 1, 3);
    auto* generalLayout = new QVBoxLayout(generalPage);
    generalLayout->addWidget(m_frameDBLocation);
    generalLayout->addStretch();
    connect(m_cmdBrowse, &QPushButton::clicked, this, [this] { guarded([this] { onBrowse(); }); });
    // Reset merely empties the box. The change takes effect through onOK, which finds the text
    // differs from what was shown and accepts an empty path without a database test.
    connect(m_cmdReset, &QPushButton::clicked, m_txtDBPath, &QLineEdit::clear);

    return generalPage;
}

// Page 6: entity types
QWidget* frmAppSettings::buildEntityTypesPage()
{
    auto* typesPage = new QWidget;
    m_frameMisc = new QGroupBox(typesPage);
    m_frameMisc->setObjectName(QStringLiteral("FrameMisc"));
    m_lstTypes = new QListWidget(m_frameMisc);
    m_lstTypes->setObjectName(QStringLiteral("lstTypes"));
    m_lstTypeEntities = new QListWidget(m_frameMisc);
    m_lstTypeEntities->setObjectName(QStringLiteral("lstTypeEntities"));
    m_txtEntityName = new QLineEdit(m_frameMisc);
    m_txtEntityName->setObjectName(QStringLiteral("txtEntityName"));
    m_btnEntityAdd = new QPushButton(m_frameMisc);
    m_btnEntityRemove = new QPushButton(m_frameMisc);
    m_btnEntityUpdate = new QPushButton(m_frameMisc);
    auto* typesGrid = new QGridLayout(m_frameMisc);
    typesGrid->addWidget(m_lstTypes, 0, 0, 2, 1);
    typesGrid->addWidget(m_lstTypeEntities, 0, 1);
    auto* entityRow = new QHBoxLayout;
    entityRow->addWidget(m_txtEntityName, 1);
    entityRow->addWidget(m_btnEntityUpdate);
    entityRow->addWidget(m_btnEntityAdd);
    entityRow->addWidget(m_btnEntityRemove);
    typesGrid->addLayout(entityRow, 1, 1);
    typesGrid->setColumnStretch(1, 2);
    typesGrid->setColumnStretch(0, 1);
    (new QVBoxLayout(typesPage))->addWidget(m_frameMisc);
    // Selecting a type refills the entity list, so loadControls fills this page simply by making
    // the first type current.
    connect(m_lstTypes, &QListWidget::itemSelectionChanged, this, &frmAppSettings::onTypeSelected);
    connect(m_lstTypeEntities, &QListWidget::itemSelectionChanged, this, &frmAppSettings::onEntitySelected);
    connect(m_btnEntityAdd, &QPushButton::clicked, this, &frmAppSettings::onEntityAdd);
    connect(m_btnEntityUpdate, &QPushButton::clicked, this, &frmAppSettings::onEntityUpdate);
    // Removal is the one entity action that asks the store, hence the guard here and not on the
    // other two buttons.
    connect(m_btnEntityRemove, &QPushButton::clicked, this, [this] { guarded([this] { onEntityRemove(); }); });
    return typesPage;
}

// A dialog can be shown more than once; m_activated limits the set-up to the first time, so a
// later show does not reload the draft over the user's edits.
void frmAppSettings::showEvent(QShowEvent* event)
{
    if (!m_activated) {
        m_activated = true;
        if (gblnRTL)
            setLayoutDirection(Qt::RightToLeft);
        setCaptions();
        try {
            loadControls();
        } catch (const std::exception& e) {
            // Without its settings the dialog has nothing to offer: it says why and closes.
            mdlGUI::ShowFailure(kNotLoaded, e, QStringLiteral("frmAppSettings: load"), mdlGUI::vbCritical);
            // The rejection is queued with a zero timer because the dialog is still in the middle
            // of being shown; it runs once control is back in the event loop.
            QTimer::singleShot(0, this, &QDialog::reject);
        }
        m_tabSettings->setCurrentIndex(0);
        // Comes after captions and values, since both influence the size hint. Each dimension gets
        // at least the minimum: a hint of 700 by 380 gives 700 by 420.
        setFixedSize(sizeHint().expandedTo(QSize(620, 420)));
    }
    QDialog::showEvent(event);
}

// Runs an action and turns a std::exception into a message. What the action had already changed in
// the draft is not undone, so handlers ask the store before they edit. Exceptions of other types
// pass through.
template <typename F> void frmAppSettings::guarded(F&& action)
{
    // A database failure ends the user's action with one message; the working copies stay.
    try {
        action();
    } catch (const std::exception& e) {
        mdlGUI::ShowFailure(
            kActionFailed, e, QStringLiteral("frmAppSettings: list or type action"), mdlGUI::vbCritical);
    }
}

// Fills in every text that depends on the UI language, which is why it runs at show time and not
// in the constructor.
void frmAppSettings::setCaptions()
{
    setWindowTitle(text(kTitleText));
    m_lblCaption->setText(text(1987));
    // Listed in tab order. The list pages take their captions from their rules, so tabs 2, 4 and 5
    // get 3120, 3174 and 3161.
    const int pageCaptions[]
        = { 1988, 2023, rulesOf(0).pageCaption, 1602, rulesOf(1).pageCaption, rulesOf(2).pageCaption, 3182 };
    for (int i = 0; i < 7; ++i)
        m_tabSettings->setTabText(i, text(pageCaptions[i]));
    // The five fund labels are consecutive resources, 1720 to 1724; loadControls builds the same
    // numbers for the length limits.
    for (int i = 0; i < 5; ++i)
        m_lblKupa[i]->setText(text(1720 + i));
    m_lblName->setText(text(1989));
    m_lblAccNumber->setText(text(1990));
    m_lblSign->setText(text(2025));
    m_lblMaxAmount->setText(text(2024));
    m_lblLockedYears->setText(text(3083));
    m_lblNickFont->setText(text(3103));
    m_lblNickCharset->setText(text(3104));
    for (ListKind kind : { ListKind::Honours, ListKind::Roles, ListKind::MailingLists }) {
        const ListRules& rules = rulesOf(int(kind));
        ListPage& page = pageOf(kind);
        page.add->setText(text(453));
        page.remove->setText(text(1957));
        page.rename->setText(text(3067));
        // The roles page has 0 here, so its rename group stays without a title.
        if (rules.renameCaption)
            page.renameGroup->setTitle(text(rules.renameCaption));
        mdlGUI::LimitToColumn(page.renameBox, kMaxListNameLength, text(rules.pageCaption));
    }
    m_frameDBLocation->setTitle(text(3145));
    m_cmdReset->setText(text(1930));
    m_lblDBNote->setText(text(3144));
    mdlGUI::LimitToColumn(m_txtEntityName, kMaxListNameLength, text(3183));
    m_btnEntityAdd->setText(text(453));
    m_btnEntityRemove->setText(text(1957));
    m_btnEntityUpdate->setText(text(3067));
    m_cmdOK->setText(text(1911));
    m_cmdCancel->setText(text(1529));
}

// Fills the controls from a fresh draft. After each value is set, the matching "Shown" member is
// read back from the control and not from the draft, because a control may hold something else
// than the setting: a shortened text, or a fallback choice. onOK compares with these members.
void frmAppSettings::loadControls()
{
    // If this throws, no control has been filled yet and showEvent closes the dialog.
    m_draft = m_store.load();

    for (int i = 0; i < 5; ++i) {
        const QString fund = text(1720 + i) + QStringLiteral(" - ");
        // Limits are set before the text, so the text read back below is what the box really holds
        // under them.
        mdlGUI::LimitToColumn(m_txtKupaName[i], 30, fund + text(1989));
        mdlGUI::LimitToColumn(m_txtNum[i], 50, fund + text(1990));
        m_txtKupaName[i]->setText(m_draft.fundNames[i]);
        m_txtNum[i]->setText(m_draft.fundAccounts[i]);
        m_fundNamesShown[i] = m_txtKupaName[i]->text();
        m_fundAccountsShown[i] = m_txtNum[i]->text();
    }

    m_txtSign->setMaxLength(5);
    // The limit must come before setText, which cuts to it. A stored "12345.678" shows as
    // "12345.6"; as that is also what m_maxAmountShown remembers, pressing OK leaves the stored
    // value whole.
    m_txtMaxAmout->setMaxLength(7);
    m_txtSign->setText(m_draft.currencySign);
    m_txtMaxAmout->setText(m_draft.maxAmount);
    m_signShown = m_txtSign->text();
    m_maxAmountShown = m_txtMaxAmout->text();

    // The values keep their order; under the right-to-left UI the captions swap, so that value 0
    // (the sign after the amount) reads "after the amount" there.
    m_cboSignPos->clear();
    // The position is kept as item data, and both the lookup below and onOK use that data, so
    // swapping the captions does not alter what is stored.
    m_cboSignPos->addItem(text(gblnRTL ? 2027 : 2026), 0);
    m_cboSignPos->addItem(text(gblnRTL ? 2026 : 2027), 1);

    if (gblnRTL) {
        m_cboNickcharset->clear();
        m_cboNickcharset->addItem(QStringLiteral("Default"), 0);
        m_cboNickcharset->addItem(QStringLiteral("Russian"), 204);
        // Any charset other than 204 shows as "Default". Since the index shown is remembered, a
        // stored value outside the list survives OK as long as the user leaves the box alone.
        m_cboNickcharset->setCurrentIndex(m_draft.nickFontCharset == 204 ? 1 : 0);
        m_cboNickfont->clear();
        m_cboNickfont->addItems({ QStringLiteral("Default"), QStringLiteral("Century"),
            QStringLiteral("Times New Roman"), QStringLiteral("Arial") });
        m_cboNickfont->setCurrentIndex(0);
        // A stored font that is not among the four entries leaves index 0 selected; like an
        // unlisted charset, it is kept unless the user picks another entry.
        const int found = m_cboNickfont->findText(m_draft.nickFontName, Qt::MatchExactly);
        if (found >= 0)
            m_cboNickfont->setCurrentIndex(found);
        m_nickFontShown = m_cboNickfont->currentIndex();
        m_nickCharsetShown = m_cboNickcharset->currentIndex();
    } else {
        // Under a left-to-right UI both combo boxes stay empty and hidden; onOK skips them by the
        // same gblnRTL test, so the stored font and charset pass through.
        for (QWidget* w :
            std::initializer_list<QWidget*> { m_cboNickfont, m_cboNickcharset, m_lblNickFont, m_lblNickCharset })
            w->hide();
    }

    const int signIndex = m_cboSignPos->findData(m_draft.signPosition);
    // A position that is neither 0 nor 1 falls back to the first entry, and it too is written only
    // if the user changes the selection.
    m_cboSignPos->setCurrentIndex(signIndex >= 0 ? signIndex : 0);
    m_signPosShown = m_cboSignPos->currentIndex();

    loadLockedYears();
    fillList(ListKind::Honours);
    fillList(ListKind::MailingLists);
    fillList(ListKind::Roles);

    m_lstTypes->clear();
    auto* type = new QListWidgetItem(text(3183));
    type->setData(Qt::UserRole, kEntityTypeLedger);
    m_lstTypes->addItem(type);
    // Fires onTypeSelected, which lists the draft's entities; the draft must be loaded and the
    // item's type data set before this.
    m_lstTypes->setCurrentRow(0);

    m_txtDBPath->setText(m_draft.dbPath);
    // Remembered after setText for the same comparison in onOK; for a path read in part this is
    // its beginning.
    m_dbPathShown = m_txtDBPath->text();
    // A path read only in part is told: the box shows its beginning, and OK keeps the stored path
    // unless the user changes the box.
    constexpr int kDbPathShownCut = 4750;
    m_lblDBCut->setText(mdlGUI::FillSubject(text(kDbPathShownCut), QString::number(IniFileWrapper::kLongestValue), 1));
    m_lblDBCut->setVisible(m_draft.dbPathCut);
}

// Locked years ---------------------------------------------------------------------------------

void frmAppSettings::loadLockedYears()
{
    // Creating an item and setting its flags and check state can raise itemChanged. Without this
    // flag, loading a locked year would ask the user to confirm locking it.
    m_lockedYearsLoading = true;
    m_lstLockedYears->clear();
    // An entry's key is the year and its name holds the lock state. Rows are added in the order of
    // the draft, and onLockedYearChanged uses the row as an index into it, so this list must not
    // be sorted or filtered.
    for (const SettingEntry& year : m_draft.lockedYears) {
        auto* item = new QListWidgetItem(year.key, m_lstLockedYears);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // Only the text "0" means open; any other value, an empty one included, shows as locked.
        item->setCheckState(year.name != QLatin1String("0") ? Qt::Checked : Qt::Unchecked);
    }
    m_lockedYearsLoading = false;
}

void frmAppSettings::onLockedYearChanged(QListWidgetItem* item)
{
    // Ignores the changes made by code: filling the list, taking back a refused lock, and
    // restoring a removed check mark.
    if (m_lockedYearsLoading || m_lockedYearsUndo || !item)
        return;
    const int index = m_lstLockedYears->row(item);
    if (index < 0)
        return;
    // Locking needs a confirmation and then changes the draft alone; it reaches the store with OK,
    // and Cancel still discards it.
    if (item->checkState() == Qt::Checked) {
        const int answer = mdlGUI::MsgBoxEx(text(3081), mdlGUI::MsgBoxRtlFlags(mdlGUI::vbYesNo), text(kTitleText));
        if (answer == mdlGUI::vbYes) {
            m_draft.lockedYears[index].name = QStringLiteral("1");
        } else {
            // Clearing the check mark raises itemChanged again. Without this flag the nested call
            // would take the branch for unlocking and put the mark back, leaving the year shown as
            // locked although the user said no.
            m_lockedYearsUndo = true;
            item->setCheckState(Qt::Unchecked);
            m_lockedYearsUndo = false;
        }
    } else {
        // A locked year stays locked: the dialog never unlocks one.
        m_lockedYearsLoading = true;
        // Setting the mark again would otherwise ask the locking question. This also holds for a
        // year locked a moment ago in this dialog: its mark cannot be removed, but leaving with
        // Cancel drops the lock.
        item->setCheckState(Qt::Checked);
        m_lockedYearsLoading = false;
    }
}

// Honours, roles and mailing lists --------------------------------------------------------------

SettingList& frmAppSettings::copyOf(ListKind kind)
{
    // The last kind leaves the switch and shares the final return, so each path returns a
    // reference; pageOf, changedFlagOf and inUse are built the same way.
    switch (kind) {
    case ListKind::Honours:
        return m_draft.honours;
    case ListKind::Roles:
        return m_draft.roles;
    case ListKind::MailingLists:
        break;
    }
    return m_draft.mailingLists;
}

// Gives the widgets of a kind; copyOf gives the entries that belong to them. The reference is to a
// member, so buildListPage can fill it.
frmAppSettings::ListPage& frmAppSettings::pageOf(ListKind kind)
{
    switch (kind) {
    case ListKind::Honours:
        return m_honours;
    case ListKind::Roles:
        return m_roles;
    case ListKind::MailingLists:
        break;
    }
    return m_mailingLists;
}

// Returned by reference so the handlers can set it. Each edit of a list must set its flag, which
// travels with the draft to the store.
bool& frmAppSettings::changedFlagOf(ListKind kind)
{
    switch (kind) {
    case ListKind::Honours:
        return m_draft.honoursChanged;
    case ListKind::Roles:
        return m_draft.rolesChanged;
    case ListKind::MailingLists:
        break;
    }
    return m_draft.mailingListsChanged;
}

// Asks the store, not the draft, and can therefore throw. Honours are looked up by their text key,
// roles and mailing lists by number; toInt turns a key that is not a number into 0.
bool frmAppSettings::inUse(ListKind kind, const QString& key)
{
    switch (kind) {
    case ListKind::Honours:
        return m_store.honourInUse(key);
    case ListKind::Roles:
        return m_store.roleInUse(key.toInt());
    case ListKind::MailingLists:
        break;
    }
    return m_store.mailingListInUse(key.toInt());
}

// Each item carries its entry's key in UserRole, and handlers find the entry by that key. Row
// numbers would not do, since the draft's list may be sorted after an addition while the widget
// keeps its order.
void frmAppSettings::fillList(ListKind kind)
{
    ListPage& page = pageOf(kind);
    // Holds back selection signals while the list is cleared and refilled; the call at the end
    // then sets the rename box once.
    const QSignalBlocker blocker(page.list);
    page.list->clear();
    for (const SettingEntry& entry : copyOf(kind)) {
        auto* item = new QListWidgetItem(entry.name, page.list);
        item->setData(Qt::UserRole, entry.key);
    }
    onListSelection(kind);
}

// Starts by closing and emptying the rename group, so with nothing selected the page is left in
// that state.
void frmAppSettings::onListSelection(ListKind kind)
{
    ListPage& page = pageOf(kind);
    page.renameGroup->setEnabled(false);
    page.renameBox->clear();
    QListWidgetItem* item = page.list->currentItem();
    // An item can be current without being selected, for instance after the list gets the focus,
    // so both are tested here and in the other handlers.
    if (!item || !item->isSelected())
        return;
    page.renameGroup->setEnabled(true);
    page.renameBox->setText(item->text());
    // An entry in use keeps its name.
    if (inUse(kind, item->data(Qt::UserRole).toString()))
        page.renameGroup->setEnabled(false);
}

// Does not ask the store whether the entry is in use; it relies on onListSelection having disabled
// the rename group, and its button with it, for such an entry.
void frmAppSettings::onListRename(ListKind kind)
{
    ListPage& page = pageOf(kind);
    QListWidgetItem* item = page.list->currentItem();
    // Trimming serves only the test for a blank name; the name is taken over as typed, with its
    // spaces. Names need not be unique, as the key identifies an entry.
    if (!item || !item->isSelected() || page.renameBox->text().trimmed().isEmpty())
        return;
    const QString key = item->data(Qt::UserRole).toString();
    for (SettingEntry& entry : copyOf(kind))
        if (entry.key == key)
            entry.name = page.renameBox->text();
    item->setText(page.renameBox->text());
    changedFlagOf(kind) = true;
}

// Adds an entry with a standard name and selects it, so the user can type the real name in the
// rename box next.
void frmAppSettings::onListAdd(ListKind kind)
{
    const ListRules& rules = rulesOf(int(kind));
    ListPage& page = pageOf(kind);
    SettingList& copy = copyOf(kind);
    // The count is tested before adding: the entry that brings the list up to the limit is
    // accepted, the one after it is refused. A limit of 0 skips the test.
    if (rules.limit && copy.size() >= rules.limit) {
        mdlGUI::MsgBoxEx(mdlGUI::FillSubject(text(rules.limitRefusal), QString::number(rules.limit), 1),
            mdlGUI::MsgBoxRtlFlags(mdlGUI::vbOKOnly), text(kTitleText));
        return;
    }
    QString key;
    try {
        // Besides the entries of the draft, nextListId is given the kind's kept keys from the
        // loaded settings. If it throws, nothing has been added yet.
        const QStringList& kept = kind == ListKind::Honours ? m_draft.honoursKeptKeys
            : kind == ListKind::Roles                       ? m_draft.rolesKeptKeys
                                                            : m_draft.mailingListsKeptKeys;
        key = nextListId(kind == ListKind::Honours, copy, kept);
    } catch (const std::exception& e) {
        mdlGUI::ShowFailure(kActionFailed, e, QStringLiteral("frmAppSettings: next list key"));
        return;
    }
    const QString name = text(rules.newName);
    // With a blank standard name, only the mailing lists still get an entry, as their rules allow
    // it.
    if (name.trimmed().isEmpty() && !rules.addBlankName)
        return;
    copy.append({ key, name });
    auto* item = new QListWidgetItem(name, page.list);
    item->setData(Qt::UserRole, key);
    page.list->clearSelection();
    // Selecting fires onListSelection, which asks the store about the new key. A failure there is
    // caught by the guard on that connection, so the steps below, including the changed flag,
    // still run.
    page.list->setCurrentItem(item);
    item->setSelected(true);
    // Reorders the draft only; the new item stays last in the widget. Matching by key keeps the
    // two together.
    if (rules.sortAfterAdd)
        sortByNumericKey(copy);
    changedFlagOf(kind) = true;
}

// Refuses an entry in use, asks the user, then removes the entry from the draft and from the
// widget and selects a neighbour.
void frmAppSettings::onListRemove(ListKind kind)
{
    const ListRules& rules = rulesOf(int(kind));
    ListPage& page = pageOf(kind);
    QListWidgetItem* item = page.list->currentItem();
    if (!item || !item->isSelected())
        return;
    // Copied out before the item is deleted, because the removal from the draft and the widget
    // both follow.
    const QString key = item->data(Qt::UserRole).toString();
    // Asked again here because onListSelection closes only the rename group for an entry in use;
    // the remove button stays enabled.
    if (inUse(kind, key)) {
        mdlGUI::MsgBoxEx(text(rules.inUseRefusal), mdlGUI::MsgBoxRtlFlags(mdlGUI::vbOKOnly), text(kTitleText));
        return;
    }
    // The second button, No, is the default, so a hasty key press does not remove the entry.
    if (mdlGUI::MsgBoxEx(text(rules.removeQuestion), mdlGUI::MsgBoxRtlFlags(mdlGUI::vbYesNo | mdlGUI::vbDefaultButton2),
            text(kTitleText))
        != mdlGUI::vbYes)
        return;
    const int row = page.list->row(item);
    SettingList& copy = copyOf(kind);
    copy.erase(
        std::remove_if(copy.begin(), copy.end(), [&](const SettingEntry& e) { return e.key == key; }), copy.end());
    changedFlagOf(kind) = true;
    {
        // Taking the item out moves the current item and would fire the selection handler halfway.
        // The block ends before the neighbour is selected, so that selection is signalled
        // normally.
        const QSignalBlocker blocker(page.list);
        // takeItem hands ownership to the caller, so the item must be deleted here.
        delete page.list->takeItem(row);
        page.list->clearSelection();
        page.list->setCurrentRow(-1);
    }
    if (page.list->count() > 0) {
        // Picks the entry above the removed one, or the new first one: removing row 3 selects row
        // 2, removing row 0 selects row 0.
        QListWidgetItem* next = page.list->item(std::max(0, row - 1));
        page.list->setCurrentItem(next);
        next->setSelected(true);
    }
    // Needed when the last entry is gone: no selection signal comes then, and the rename box would
    // keep the removed name.
    onListSelection(kind);
}

// Entity types -----------------------------------------------------------------------------------

void frmAppSettings::onTypeSelected()
{
    // Keeps onEntitySelected from running while the list is rebuilt; the name box is emptied here
    // instead.
    const QSignalBlocker blocker(m_lstTypeEntities);
    m_lstTypeEntities->clear();
    m_txtEntityName->clear();
    QListWidgetItem* type = m_lstTypes->currentItem();
    if (!type || type->data(Qt::UserRole).toInt() != kEntityTypeLedger)
        return;
    for (const SettingEntry& entity : m_draft.entities) {
        auto* item = new QListWidgetItem(entity.name, m_lstTypeEntities);
        item->setData(Qt::UserRole, entity.key);
    }
}

// Unlike the list pages, the name box stays open for an entity in use: entities may be renamed
// then, and only their removal is refused.
void frmAppSettings::onEntitySelected()
{
    m_txtEntityName->clear();
    if (QListWidgetItem* item = m_lstTypeEntities->currentItem(); item && item->isSelected())
        m_txtEntityName->setText(item->text());
}

// The new entity gets the next free number from nextEntityId, which sees both the draft's entities
// and the keys kept from loading.
void frmAppSettings::onEntityAdd()
{
    QListWidgetItem* type = m_lstTypes->currentItem();
    if (!type)
        return;
    const QString key = QString::number(nextEntityId(m_draft.entities, m_draft.entitiesKeptKeys));
    // An empty box gives the entity the type's caption as its name. As the box shows the selected
    // entity's name, pressing Add without typing makes a second entity of that name under a new
    // key.
    const QString name = m_txtEntityName->text().trimmed().isEmpty() ? type->text() : m_txtEntityName->text();
    m_draft.entities.append({ key, name });
    auto* item = new QListWidgetItem(name, m_lstTypeEntities);
    item->setData(Qt::UserRole, key);
    m_lstTypeEntities->clearSelection();
    m_lstTypeEntities->setCurrentItem(item);
    // The selection fires onEntitySelected, which puts the stored name into the box, ready for an
    // update.
    item->setSelected(true);
    m_draft.entitiesChanged = true;
}

void frmAppSettings::onEntityUpdate()
{
    QListWidgetItem* type = m_lstTypes->currentItem();
    QListWidgetItem* item = m_lstTypeEntities->currentItem();
    // A blank name is ignored without a message; otherwise the text is taken over untrimmed.
    if (!type || !item || !item->isSelected() || m_txtEntityName->text().trimmed().isEmpty())
        return;
    const QString key = item->data(Qt::UserRole).toString();
    // Found by key, which stays the same, so an update changes nothing but the name.
    for (SettingEntry& entity : m_draft.entities)
        if (entity.key == key)
            entity.name = m_txtEntityName->text();
    item->setText(m_txtEntityName->text());
    m_draft.entitiesChanged = true;
}

// Works as onListRemove does: store check, question with No as default, draft, widget, neighbour.
// The store is asked before the draft is touched, so a failure leaves the entity in place.
void frmAppSettings::onEntityRemove()
{
    QListWidgetItem* type = m_lstTypes->currentItem();
    QListWidgetItem* item = m_lstTypeEntities->currentItem();
    if (!type || !item || !item->isSelected())
        return;
    const QString key = item->data(Qt::UserRole).toString();
    if (m_store.entityInUse(key.toInt())) {
        mdlGUI::MsgBoxEx(mdlGUI::FillSubject(text(3202), type->text(), 1), mdlGUI::MsgBoxRtlFlags(mdlGUI::vbOKOnly),
            text(kTitleText));
        return;
    }
    if (mdlGUI::MsgBoxEx(mdlGUI::FillSubject(text(3165), type->text(), 1),
            mdlGUI::MsgBoxRtlFlags(mdlGUI::vbYesNo | mdlGUI::vbDefaultButton2), text(kTitleText))
        != mdlGUI::vbYes)
        return;
    // Read while the item still exists; it decides which neighbour is selected afterwards.
    const int row = m_lstTypeEntities->row(item);
    m_draft.entities.erase(std::remove_if(m_draft.entities.begin(), m_draft.entities.end(),
                               [&](const SettingEntry& e) { return e.key == key; }),
        m_draft.entities.end());
    m_draft.entitiesChanged = true;
    {
        const QSignalBlocker blocker(m_lstTypeEntities);
        delete m_lstTypeEntities->takeItem(row);
        m_lstTypeEntities->setCurrentRow(-1);
    }
    if (m_lstTypeEntities->count() > 0) {
        QListWidgetItem* next = m_lstTypeEntities->item(std::max(0, row - 1));
        m_lstTypeEntities->setCurrentItem(next);
        next->setSelected(true);
    }
    // Empties the name box when no entity is left, as no selection signal arrives in that case.
    onEntitySelected();
}

// Database path, keys and OK --------------------------------------------------------------------

void frmAppSettings::tellDbPathTooLong()
{
    // Shared by onBrowse and onOK, so a chosen and a typed path are refused with the same text;
    // the limit it names is in bytes, not characters.
    constexpr int kPathTooLong = 4732;
    mdlGUI::MsgBoxEx(mdlGUI::FillSubject(text(kPathTooLong), QString::number(mdlDB::LongestDbPathBytes()), 1),
        mdlGUI::MsgBoxRtlFlags(mdlGUI::vbExclamation), text(kTitleText));
}

// A refused file leaves the box as it was. An accepted one only fills the box: it is judged again
// and stored by onOK.
void frmAppSettings::onBrowse()
{
    const QString chosen
        = m_chooseFile(this, text(3145), m_txtDBPath->text(), QStringLiteral("MS Access File (*.mdb);;All Files (*)"));
    // Cancelling the file dialog gives an empty string, which must not clear the present path.
    if (chosen.trimmed().isEmpty())
        return;
    // Comes before the database test, so a path over the limit gets the message that names the
    // real reason.
    if (mdlDB::DbPathTooLong(chosen)) {
        tellDbPathTooLong();
        return;
    }
    if (!m_store.isProgramDatabase(chosen)) {
        mdlGUI::MsgBoxEx(text(3146), mdlGUI::MsgBoxRtlFlags(mdlGUI::vbOKOnly), text(kTitleText));
        return;
    }
    m_txtDBPath->setText(chosen);
}

bool frmAppSettings::eventFilter(QObject* watched, QEvent* event)
{
    // The maximum amount takes digits and "." only; editing and moving keys carry no text.
    if (watched == m_txtMaxAmout && event->type() == QEvent::KeyPress) {
        // Only printable text is judged. Ctrl+V arrives as a control character and passes, so
        // pasted text is not filtered here; neither is a second "." as in "1.2.3".
        // isValidMaxAmount judges the whole text in onOK.
        const QString typed = static_cast<QKeyEvent*>(event)->text();
        if (!typed.isEmpty() && typed.at(0).isPrint()) {
            const QChar c = typed.at(0);
            // isDigit also accepts digits of other scripts, so the bound of 128 narrows it to 0 to
            // 9. Returning true swallows the key before the box sees it.
            if (!(c.isDigit() && c.unicode() < 128) && c != QLatin1Char('.'))
                return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmAppSettings::keyPressEvent(QKeyEvent* event)
{
    // Enter does not close the dialog: only OK writes the settings.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    // Keys that handleWindowKey does not take go on to QDialog, so its own key handling still
    // applies.
    if (!mdlGUI::handleWindowKey(
            event, { [this] { reject(); }, [] { mdlGUI::ShowHelp(mdlGUI::HelpTopic::Settings); } }))
        QDialog::keyPressEvent(event);
}

// Works on a copy of the draft, so a refused value or a failed save leaves m_draft untouched and
// OK can be pressed again. Lists, entities and locked years need no step here, as their handlers
// have already edited the draft.
void frmAppSettings::onOK()
{
    // A box the user left keeps the setting as read: not judged, and the store does not write it.
    auto changed = [](const QLineEdit* box, const QString& shown) { return box->text() != shown; };
    // Compares with the text shown after loading, not with the setting itself. A name that was
    // altered and typed back therefore counts as unchanged.
    AppSettingsDraft result = m_draft;
    for (int i = 0; i < 5; ++i) {
        if (changed(m_txtKupaName[i], m_fundNamesShown[i]))
            result.fundNames[i] = m_txtKupaName[i]->text();
        if (changed(m_txtNum[i], m_fundAccountsShown[i]))
            result.fundAccounts[i] = m_txtNum[i]->text();
    }
    if (changed(m_txtSign, m_signShown))
        result.currencySign = m_txtSign->text();
    if (changed(m_txtMaxAmout, m_maxAmountShown)) {
        result.maxAmount = m_txtMaxAmout->text();
        // Judged only when altered, so an unusual amount already stored does not stop the user
        // from saving other settings. Page 1 is brought up first, since the box must be visible to
        // take the focus.
        if (!isValidMaxAmount(result.maxAmount)) {
            mdlGUI::MsgBoxEx(text(3960), mdlGUI::MsgBoxRtlFlags(mdlGUI::vbExclamation), text(kTitleText));
            m_tabSettings->setCurrentIndex(1);
            m_txtMaxAmout->setFocus();
            m_txtMaxAmout->selectAll();
            return;
        }
    }
    // The index is compared and the item data stored, so the swapped captions play no part.
    if (m_cboSignPos->currentIndex() != m_signPosShown)
        result.signPosition = m_cboSignPos->currentData().toInt();
    if (gblnRTL) {
        if (m_cboNickfont->currentIndex() != m_nickFontShown)
            result.nickFontName = m_cboNickfont->currentText();
        if (m_cboNickcharset->currentIndex() != m_nickCharsetShown)
            result.nickFontCharset = m_cboNickcharset->currentData().toInt();
    }
    // A path read only in part stays as stored while the box shows what was read.
    if (changed(m_txtDBPath, m_dbPathShown)) {
        result.dbPath = m_txtDBPath->text();
        // The user's text replaces the partly read one, so the mark for a cut path no longer
        // applies to the result.
        result.dbPathCut = false;
        // A longer path could not be opened by the database engine at the next start, or would be read
        // back from the settings file only in part, naming another file: one limit, the smaller, in bytes.
        if (mdlDB::DbPathTooLong(result.dbPath)) {
            tellDbPathTooLong();
            // The frame's parent is the page that was added to the tab widget; setCurrentWidget
            // needs that page, not the frame inside it.
            m_tabSettings->setCurrentWidget(m_frameDBLocation->parentWidget());
            m_txtDBPath->setFocus();
            return;
        }
        // A typed path is judged as a chosen one is (an empty one stands for the installation's own
        // database): a file that is no database of the program, or one of its other databases, is never
        // stored for the next start to open.
        if (!result.dbPath.trimmed().isEmpty() && !m_store.isProgramDatabase(result.dbPath)) {
            constexpr int kTypedNoDatabase = 4840;
            mdlGUI::MsgBoxEx(mdlGUI::FillPath(text(kTypedNoDatabase), result.dbPath, 1),
                mdlGUI::MsgBoxRtlFlags(mdlGUI::vbExclamation), text(kTitleText));
            m_tabSettings->setCurrentWidget(m_frameDBLocation->parentWidget());
            m_txtDBPath->setFocus();
            m_txtDBPath->selectAll();
            return;
        }
    }
    try {
        // Reached when every altered value has been accepted. The store gets the whole draft,
        // changed flags included, and reports a failure by throwing.
        m_store.save(result);
    } catch (const std::exception& e) {
        // Nothing was put in force: the dialog stays open with the user's changes.
        mdlGUI::ShowFailure(kNotSaved, e, QStringLiteral("frmAppSettings: save"), mdlGUI::vbCritical);
        return;
    }
    // These steps follow a successful save, so m_bIsChanged stays as it was when the user cancels
    // or the save fails.
    m_draft = result;
    m_bIsChanged = true;
    accept();
}
