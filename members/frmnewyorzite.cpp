#include "frmnewyorzite.h"

#include "core/db/mdldb.h"
#include "core/globals.h"
#include "core/log.h"
#include "core/msgbox.h"
#include "core/texts.h"
#include "core/vbconv.h"
#include "memberevents.h"
#include "platform/win/plaintext.h"
#include "storedvalues.h"
#include "ui/datectl/hebdatepicker.h"
#include "ui/fieldlimit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace members;

namespace {
using mdlParashot::T;
// What failed, in the UI language.
constexpr int kWindowNotReady = 4190;
constexpr int kNotSaved = 4192;
constexpr int kNoRelation = 4315;
constexpr int kNoDate = 4316;
} // namespace

frmNewYorzite::frmNewYorzite(const MembersContext& context, long long memberId, QWidget* parent)
    : QDialog(parent)
    , m_ctx(context)
    , m_memberId(memberId)
{
    setObjectName(QStringLiteral("frmNewYorzite"));
    auto* root = new QVBoxLayout(this);
    m_lblCaption = new platform::win::PlainLabel(this);
    m_lblCaption->setObjectName(QStringLiteral("lblCaption"));
    QFont font = m_lblCaption->font();
    font.setBold(true);
    m_lblCaption->setFont(font);
    root->addWidget(m_lblCaption);
    auto* relation = new QHBoxLayout;
    relation->addWidget(new platform::win::PlainLabel(T(457), this));
    m_comboRelation = new QComboBox(this);
    m_comboRelation->setObjectName(QStringLiteral("comboRelation"));
    relation->addWidget(m_comboRelation, 1);
    root->addLayout(relation);
    auto* frame = new QGroupBox(this);
    auto* fl = new QVBoxLayout(frame);
    m_hdpTranslateDate = new HebDatePicker(frame);
    m_hdpTranslateDate->setObjectName(QStringLiteral("hdpTranslateDate"));
    m_hdpTranslateDate->setMinimumSize(m_hdpTranslateDate->size());
    fl->addWidget(m_hdpTranslateDate);
    root->addWidget(frame);
    auto* name = new QHBoxLayout;
    name->addWidget(new platform::win::PlainLabel(T(2527), this));
    m_txtComment = new QLineEdit(this);
    m_txtComment->setObjectName(QStringLiteral("txtComment"));
    m_txtComment->setMaxLength(50);
    name->addWidget(m_txtComment, 1);
    root->addLayout(name);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cmdSave = new QPushButton(T(1911), this);
    m_cmdSave->setObjectName(QStringLiteral("cmdSave"));
    m_cmdBack = new QPushButton(T(1529), this);
    m_cmdBack->setObjectName(QStringLiteral("cmdBack"));
    buttons->addWidget(m_cmdSave);
    buttons->addWidget(m_cmdBack);
    root->addLayout(buttons);
    connect(m_cmdSave, &QPushButton::clicked, this, [this] { save(); });
    connect(m_cmdBack, &QPushButton::clicked, this, &QDialog::reject);
}

void frmNewYorzite::showEvent(QShowEvent* event)
{
    if (!m_loaded) {
        m_loaded = true;
        formLoad();
    }
    QDialog::showEvent(event);
}

void frmNewYorzite::formLoad()
{
    if (gblnRTL) {
        setLayoutDirection(Qt::RightToLeft);
        m_hdpTranslateDate->FlipUserControl();
    }
    m_lblCaption->setText(T(550));
    setWindowTitle(T(550));
    try {
        m_hdpTranslateDate->Initialize(QDateTime(QDate::currentDate(), QTime(0, 0)));
        m_hdpTranslateDate->setIsHebrew(g_bInIsrael && gblnRTL);
        m_hdpTranslateDate->setYearCaption(T(1535));
        m_hdpTranslateDate->setMonthCaption(T(1536));
        m_hdpTranslateDate->setDayCaption(T(1537));
        m_hdpTranslateDate->setCivDateCaption(T(1534));
        m_hdpTranslateDate->setShowHebDateToggle(true);

        const int nameSize = members::columnSizes(m_ctx.database(), "Yortzite").value(QStringLiteral("comment"));
        mdlGUI::LimitToColumn(m_txtComment, nameSize, T(2527));
        m_comboRelation->clear();
        for (int code : relationChoices(m_ctx.database(), m_memberId, RecID))
            m_comboRelation->addItem(T(1200 + code), code);
        m_comboRelation->setCurrentIndex(0);
        m_asRead = {};
        m_shownDate = {};
        m_dateShown = {};
        m_unreadRelation = {};
        if (const auto row = loadMemorialDay(m_ctx.database(), RecID)) {
            m_asRead = row->asRead;
            mdlGUI::ShowStoredText(m_txtComment, row->name);
            m_comboRelation->setCurrentIndex(m_comboRelation->findData(row->relation));
            // A stored relation that names no code chooses none and is kept unless the user chooses one.
            m_unreadRelation = row->unreadRelation;
            // A stored date the picker cannot show shows today and stays as stored unless changed.
            m_shownDate = m_hdpTranslateDate->showStored(row->storedDate, QDateTime(QDate::currentDate(), QTime(0, 0)));
            QList<mdlDB::KeptField> kept;
            if (!vb::IsNull(m_unreadRelation))
                kept.append({ T(457), m_unreadRelation });
            // A stored Hebrew day that is not the civil date's is the day the memorial is kept on, as
            // the lists show it: the picker shows it (with its own civil day), and the stored civil
            // date is named as kept.
            if (const auto civil = m_shownDate.kept
                    ? std::nullopt
                    : members::dayOfStoredHebrew(m_ctx.cal(), row->storedHebrew, m_shownDate.shown)) {
                m_hdpTranslateDate->Initialize(QDateTime(*civil, QTime(0, 0)));
                kept.append({ T(1534), row->storedDate });
            }
            m_dateShown = m_hdpTranslateDate->CivDate();
            // A stored Hebrew day that names no day is shown as the date's and kept with the date
            // unless the user changes it.
            kept += row->hebrewUnread;
            if (m_shownDate.kept)
                kept.prepend({ T(1534), row->storedDate });
            if (!kept.isEmpty())
                mdlGUI::ShowFailure(mdlGUI::UserText::composed(mdlDB::keptFieldsNotice(kept)),
                    QStringLiteral("frmNewYorzite: stored date kept"), mdlGUI::vbExclamation);
        }
    } catch (const std::exception& e) {
        mdlGUI::ShowFailure(kWindowNotReady, e, QStringLiteral("frmNewYorzite: load"));
    }
    m_bIsChanged = false;
}

bool frmNewYorzite::save()
{
    MemorialDay day;
    day.recId = RecID;
    day.memberId = m_memberId;
    day.relation = m_comboRelation->currentIndex() >= 0 ? m_comboRelation->currentData().toInt() : -1;
    day.relationKept = day.recId >= 0 && day.relation < 0 && !vb::IsNull(m_unreadRelation);
    day.date = m_hdpTranslateDate->CivDate();
    // A date the user did not change keeps its civil and Hebrew days as stored (a Null Hebrew day too).
    day.dateKept = day.recId >= 0
        && (m_hdpTranslateDate->keptDateToStore(m_shownDate)
            || (m_dateShown.isValid() && members::sameShownDay(m_dateShown, day.date)));
    day.name = m_txtComment->text();
    day.asRead = m_asRead;
    if (m_hdpTranslateDate->HebDayID() > 0)
        day.hebrew = HebDate { m_hdpTranslateDate->HebDayID(), m_hdpTranslateDate->HebMonthID(),
            m_hdpTranslateDate->HebYearID() };
    // A memorial day needs its relation and its date: the user is told which one to choose.
    const auto refuse = [this](int textId, QWidget* field) {
        mdlGUI::MsgBoxEx(T(textId), mdlGUI::MsgBoxRtlFlags(mdlGUI::vbOKOnly), T(11));
        field->setFocus();
        return false;
    };
    if (!day.relationKept && (day.relation < 0 || day.relation > 15))
        return refuse(kNoRelation, m_comboRelation);
    if (!day.date.isValid())
        return refuse(kNoDate, m_hdpTranslateDate);
    try {
        RecID = saveMemorialDay(m_ctx.database(), m_ctx.cal(), day);
    } catch (const std::exception& e) {
        mdlGUI::ShowFailure(kNotSaved, e, QStringLiteral("frmNewYorzite::save"));
        return false;
    }
    m_bIsChanged = true;
    accept();
    return true;
}
