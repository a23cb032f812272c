#include "frmsettingsynaguge.h"

#include "ui/windowkeys.h"

#include "core/helptopic.h"

#include "logostore.h"

#include "core/globals.h"
#include "core/msgbox.h"
#include "core/texts.h"
#include "platform/win/plaintext.h"
#include "ui/fieldlimit.h"
#include "ui/mirror.h"
#include "ui/picturefile.h"

#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTextDocument>
#include <QTextOption>
#include <QVBoxLayout>
#include <QtMath>

namespace {
QString text(int id) { return mdlParashot::GetResString(id); }

// What failed, in the UI language: nothing was saved, and the dialog stays open.
constexpr int kNotSaved = 4192;
// Letters of an association's name that its box shows whole, with the boxes of its column.
constexpr int kNameLetters = 32;

// The width of a box that shows letters Hebrew letters of the box's font, each of the alphabet's
// average width, with the box's frame and margins.
int widthForHebrewLetters(const QLineEdit* box, int letters)
{
    QString alphabet;
    for (char16_t c = 0x05D0; c <= 0x05EA; ++c)
        alphabet += QChar(c);
    const QFontMetrics metrics(box->font());
    const QMargins margins = box->textMargins();
    return qCeil(double(metrics.horizontalAdvance(alphabet)) * letters / alphabet.size()) + margins.left()
        + margins.right() + 4 * box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, box) + 4;
}
} // namespace

frmSettingSynaguge::frmSettingSynaguge(SynagogueInfoStore& store, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_store(store)
    , m_lblCaption(new platform::win::PlainLabel(this))
    , m_txtSynagugeName(new QPlainTextEdit(this))
    , m_lblAddress(new platform::win::PlainLabel(this))
    , m_txtSynagugeAddress(new QLineEdit(this))
    , m_lblIdentityNote(new platform::win::PlainLabel(this))
    , m_lblAmotaID(new platform::win::PlainLabel(this))
    , m_txtAmotaNumber(new QLineEdit(this))
    , m_lblMalkarID(new platform::win::PlainLabel(this))
    , m_txtMalkarNumber(new QLineEdit(this))
    , m_lblAmotaName(new platform::win::PlainLabel(this))
    , m_txtAmotaName(new QLineEdit(this))
    , m_lblTelephone(new platform::win::PlainLabel(this))
    , m_txtTel(new QLineEdit(this))
    , m_lblFax(new platform::win::PlainLabel(this))
    , m_txtFax(new QLineEdit(this))
    , m_image1(new platform::win::PlainLabel(this))
    , m_cmdBroser(new QPushButton(this))
    , m_cmdDel(new QPushButton(this))
    , m_cmdSave(new QPushButton(this))
    , m_cmdExit(new QPushButton(this))
{
    setObjectName(QStringLiteral("frmSettingSynaguge"));
    setModal(true);
    m_chooseFile = [](QWidget* owner, const QString& filter) {
        return QFileDialog::getOpenFileName(owner, QString(), QString(), filter);
    };
    QFont headingFont = m_lblCaption->font();
    headingFont.setBold(true);
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.3);
    m_lblCaption->setFont(headingFont);
    m_txtSynagugeName->setReadOnly(true);
    m_txtSynagugeName->setFixedHeight(m_txtSynagugeName->fontMetrics().lineSpacing() * 4);
    m_txtSynagugeAddress->setReadOnly(true);
    // The installation's texts look read-only: on the dialog's own colour, not on an edit box's.
    for (QWidget* box : { static_cast<QWidget*>(m_txtSynagugeName), static_cast<QWidget*>(m_txtSynagugeAddress) }) {
        QPalette palette = box->palette();
        palette.setColor(QPalette::Base, palette.color(QPalette::Window));
        box->setPalette(palette);
    }
    m_lblIdentityNote->setWordWrap(true);
    m_image1->setFrameShape(QFrame::Box);
    m_image1->setScaledContents(true);
    m_image1->setFixedSize(160, 120);
    for (QPushButton* button : { m_cmdBroser, m_cmdDel, m_cmdSave, m_cmdExit })
        button->setAutoDefault(false);

    auto* fields = new QGridLayout;
    const std::pair<QLabel*, QLineEdit*> rows[] = { { m_lblAddress, m_txtSynagugeAddress },
        { m_lblAmotaName, m_txtAmotaName }, { m_lblAmotaID, m_txtAmotaNumber }, { m_lblMalkarID, m_txtMalkarNumber },
        { m_lblTelephone, m_txtTel }, { m_lblFax, m_txtFax } };
    int row = 0;
    for (const auto& [label, box] : rows) {
        fields->addWidget(label, row, 0);
        fields->addWidget(box, row, 1);
        ++row;
    }
    auto* pictureButtons = new QHBoxLayout;
    pictureButtons->addWidget(m_cmdBroser);
    pictureButtons->addWidget(m_cmdDel);
    auto* picture = new QVBoxLayout;
    picture->addWidget(m_image1, 0, Qt::AlignHCenter);
    picture->addLayout(pictureButtons);
    picture->addStretch();
    auto* actions = new QVBoxLayout;
    actions->addWidget(m_cmdSave);
    actions->addWidget(m_cmdExit);
    actions->addStretch();
    auto* body = new QHBoxLayout;
    body->addLayout(fields, 1);
    body->addLayout(picture);
    body->addLayout(actions);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_lblCaption);
    layout->addWidget(m_txtSynagugeName);
    layout->addWidget(m_lblIdentityNote);
    layout->addLayout(body);

    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_cmdBroser, &QPushButton::clicked, this, &frmSettingSynaguge::onBrowse);
    connect(m_cmdDel, &QPushButton::clicked, this, &frmSettingSynaguge::onDelete);
    connect(m_cmdSave, &QPushButton::clicked, this, &frmSettingSynaguge::onSave);
    connect(m_cmdExit, &QPushButton::clicked, this, &QDialog::reject);

    formLoad();
}

void frmSettingSynaguge::formLoad()
{
    m_logoChanged = false;
    if (gblnRTL) {
        setLayoutDirection(Qt::RightToLeft);
        QTextOption option = m_txtSynagugeName->document()->defaultTextOption();
        option.setTextDirection(Qt::RightToLeft);
        option.setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
        m_txtSynagugeName->document()->setDefaultTextOption(option);
        // Numbers read as typed.
        m_txtFax->setLayoutDirection(Qt::LeftToRight);
        m_txtTel->setLayoutDirection(Qt::LeftToRight);
    }
    mdlGUI::ApplyFormFonts(this);
    m_txtAmotaName->setMinimumWidth(widthForHebrewLetters(m_txtAmotaName, kNameLetters));
    setWindowTitle(text(11));
    m_lblCaption->setText(text(1750));
    m_lblAddress->setText(text(1752));
    // A label lays out each line in the direction of its first letter: in the right-to-left window every
    // line of the note begins with a right-to-left mark, so that the line that begins with the settings
    // file's Latin name reads right to left too.
    QStringList noteLines = text(3997).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n');
    if (gblnRTL)
        for (QString& line : noteLines)
            line.prepend(QChar(0x200F));
    m_lblIdentityNote->setText(noteLines.join(u'\n'));
    m_lblAmotaID->setText(text(1753));
    m_lblMalkarID->setText(text(1754));
    m_lblAmotaName->setText(text(1758));
    m_lblTelephone->setText(text(504));
    m_lblFax->setText(text(1644));
    m_cmdBroser->setText(text(1624));
    m_cmdDel->setText(text(1757));
    m_cmdSave->setText(text(1911));
    m_cmdExit->setText(text(1755));

    const SynagogueIdentity identity = m_store.identity();
    const QString crlf = QStringLiteral("\r\n");
    m_txtSynagugeName->setPlainText(crlf + mdlGUI::ConvertLineBreaks(identity.orgTitle, false) + crlf
        + mdlGUI::ConvertLineBreaks(identity.name, false));
    m_txtSynagugeAddress->setText(identity.address);

    m_stored = m_store.load();
    m_workingLogo = m_stored.logo;
    // A stored path that names no readable picture (gone, a pipe, damaged) opens without one.
    const mdlGUI::PictureFile logo = mdlGUI::readPictureFile(m_workingLogo);
    if (logo.problem == mdlGUI::PictureFile::None)
        m_image1->setPixmap(QPixmap::fromImage(logo.image));

    // The boxes take their columns' sizes first; a stored text longer than its column is shown whole
    // and kept whole by a save that does not edit it.
    const SynagogueFieldSizes sizes = m_store.fieldSizes();
    mdlGUI::LimitToColumn(m_txtAmotaName, sizes.amotaName, m_lblAmotaName->text());
    mdlGUI::LimitToColumn(m_txtAmotaNumber, sizes.amotaId, m_lblAmotaID->text());
    mdlGUI::LimitToColumn(m_txtMalkarNumber, sizes.malkarId, m_lblMalkarID->text());
    mdlGUI::LimitToColumn(m_txtTel, sizes.telephone, m_lblTelephone->text());
    mdlGUI::LimitToColumn(m_txtFax, sizes.fax, m_lblFax->text());
    mdlGUI::ShowStoredText(m_txtAmotaName, m_stored.amotaName);
    mdlGUI::ShowStoredText(m_txtAmotaNumber, m_stored.amotaId);
    mdlGUI::ShowStoredText(m_txtMalkarNumber, m_stored.malkarId);
    mdlGUI::ShowStoredText(m_txtTel, m_stored.telephone);
    mdlGUI::ShowStoredText(m_txtFax, m_stored.fax);
}

void frmSettingSynaguge::onBrowse()
{
    const QString chosen = m_chooseFile(this, mdlGUI::PictureFileFilter(text(2428)) + QStringLiteral(";;* (*)"));
    if (chosen.isEmpty())
        return;
    if (chosen.size() > kLogoPathLimit) {
        mdlGUI::MsgBoxEx(text(1967), mdlGUI::MsgBoxRtlFlags(mdlGUI::vbOKOnly), text(11));
        return;
    }
    // Read as the member's picture is: never waiting on a pipe, and a file that is no picture is
    // refused with the reason, naming it.
    const mdlGUI::PictureFile picture = mdlGUI::readPictureFile(chosen);
    if (picture.problem != mdlGUI::PictureFile::None) {
        mdlGUI::MsgBoxEx(
            mdlGUI::pictureProblemText(picture, chosen), mdlGUI::MsgBoxRtlFlags(mdlGUI::vbOKOnly), text(11));
        return;
    }
    m_image1->setPixmap(QPixmap::fromImage(picture.image));
    m_workingLogo = chosen;
    m_logoChanged = true;
}

void frmSettingSynaguge::onDelete()
{
    m_image1->clear();
    m_workingLogo.clear();
    m_logoChanged = true;
}

void frmSettingSynaguge::onSave()
{
    // An edited text still longer than its column is told naming its box and the size, before the
    // database would refuse it.
    if (mdlGUI::RefuseOverlongEdits({ m_txtAmotaName, m_txtAmotaNumber, m_txtMalkarNumber, m_txtTel, m_txtFax }))
        return;
    try {
        SynagogueDetails details;
        details.amotaName = m_txtAmotaName->text();
        details.amotaId = m_txtAmotaNumber->text();
        details.malkarId = m_txtMalkarNumber->text();
        details.telephone = m_txtTel->text();
        details.fax = m_txtFax->text();
        details.logo = m_stored.logo;
        if (m_logoChanged) {
            LogoReplacement logo(m_stored.logo, m_workingLogo, m_store.pictureFolder(), m_store.memberPictures());
            details.logo = logo.pathToStore();
            m_store.save(details, true);
            logo.commit();
        } else {
            m_store.save(details, false);
        }
        m_stored = details;
        accept();
    } catch (const std::exception& e) {
        mdlGUI::ShowFailure(kNotSaved, e, QStringLiteral("frmSettingSynaguge::cmdSave_Click"));
    }
}

void frmSettingSynaguge::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    if (!mdlGUI::handleWindowKey(
            event, { [this] { reject(); }, [] { mdlGUI::ShowHelp(mdlGUI::HelpTopic::SynagogueDetails); } }))
        QDialog::keyPressEvent(event);
}
