/*
 * Builds a fixed-size modal dialog from an AboutInfo and opens a mail link when its address label
 * is clicked. The constructor does nearly all the work: it places the controls in twips, then
 * applies fonts, captions, mirroring and values in that order, and last lets fitContactBox enlarge
 * the box and window to the finished text. AboutInfo is not kept, so later reads come from the
 * controls. A click travels from eventFilter through openEmail to one replaceable opener shared by
 * all instances.
 */
#include "frmabout.h"

#include "ui/banner.h"
#include "ui/windowkeys.h"

#include "core/globals.h"
#include "core/texts.h"
#include "mirror.h"
#include "platform/win/plaintext.h"

#include <QDesktopServices>
#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>
#include <QtMath>

#include <algorithm>

namespace {
// The banner: the program's colours with its name where the text starts, away from the OK button.
QPixmap bannerPicture(const QSize& size)
{
    QPixmap pixmap(size);
    QPainter p(&pixmap);
    mdlGUI::paintBannerBackground(p, pixmap.rect(), QPointF(0, 0), QPointF(size.width(), 0));
    // The side is already chosen from gblnRTL; AlignAbsolute below keeps Qt from swapping left and
    // right a second time in a right-to-left layout.
    const Qt::Alignment side = gblnRTL ? Qt::AlignRight : Qt::AlignLeft;
    mdlGUI::paintBannerTitle(p, pixmap.rect().adjusted(12, 0, -12, 0), side | Qt::AlignAbsolute | Qt::AlignVCenter, 16);
    return pixmap;
}

frmAbout::LinkOpener& linkOpener()
{
    // Created on first use, so setLinkOpener can replace it before any box exists.
    static frmAbout::LinkOpener opener = [](const QString& url) { QDesktopServices::openUrl(QUrl(url)); };
    return opener;
}
} // namespace

// Stays in force for later boxes too. An empty function would make the next click throw
// std::bad_function_call.
void frmAbout::setLinkOpener(LinkOpener opener) { linkOpener() = std::move(opener); }

frmAbout::frmAbout(const AboutInfo& info, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
    , m_lblCaption(new platform::win::PlainLabel(this))
    , m_picBanner(new platform::win::PlainLabel(this))
    , m_cmdOK(new QPushButton(this))
    , m_lblVersion(new platform::win::PlainLabel(this))
    , m_lblVersionValue(new platform::win::PlainLabel(this))
    , m_lblEmail(new platform::win::PlainLabel(this))
    , m_lblEmailValue(new platform::win::PlainLabel(this))
    , m_lblContact(new platform::win::PlainLabel(this))
    , m_txtContact(new QPlainTextEdit(this))
{
    setModal(true);
    setWindowTitle(QString());
    // Only a starting height: fitContactBox may raise it, but never lowers it.
    setFixedSize(mdlGUI::twipsToPixels(6735), mdlGUI::twipsToPixels(2775));
    m_lblCaption->setObjectName("lblCaption");
    m_picBanner->setObjectName("picBanner");
    m_picBanner->setProperty("tamrelControlClass", "Image");
    m_cmdOK->setObjectName("cmdOK");
    m_lblVersion->setObjectName("lblVersion");
    m_lblVersionValue->setObjectName("lblVersionValue");
    m_lblEmail->setObjectName("lblEmail");
    m_lblEmailValue->setObjectName("lblEmailValue");
    m_lblContact->setObjectName("lblContact");
    m_txtContact->setObjectName("txtContact");

    mdlGUI::placeTwips(m_lblCaption, 0, 0, 6735, 348);
    mdlGUI::placeTwips(m_picBanner, 0, 360, 6915, 735);
    mdlGUI::placeTwips(m_cmdOK, 5160, 555, 1335, 375);
    mdlGUI::placeTwips(m_lblVersion, 120, 1200, 1245, 255);
    mdlGUI::placeTwips(m_lblVersionValue, 2880, 1200, 3255, 225);
    mdlGUI::placeTwips(m_lblEmail, 120, 1485, 1245, 255);
    mdlGUI::placeTwips(m_lblEmailValue, 2880, 1440, 3255, 345);
    mdlGUI::placeTwips(m_lblContact, 120, 1800, 2565, 255);
    mdlGUI::placeTwips(m_txtContact, 2880, 1800, 3615, 855);
    // The button's rows (555 to 930 twips) lie within the banner's (360 to 1095), so it must be on
    // top to be seen and clicked.
    m_cmdOK->raise();

    for (QLabel* label : { m_lblCaption, m_lblVersion, m_lblVersionValue, m_lblEmail, m_lblEmailValue, m_lblContact })
        label->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignVCenter);
    m_lblCaption->setAutoFillBackground(true);
    m_lblCaption->setStyleSheet(
        "QLabel { background-color: #1f4e9c; color: white; font-weight: bold; padding: 0 6px; }");
    m_lblVersionValue->setStyleSheet("QLabel { color: #00008b; }");
    m_lblEmailValue->setStyleSheet("QLabel { color: blue; text-decoration: underline; }");
    m_lblEmailValue->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so the mouse release is caught in eventFilter.
    m_lblEmailValue->installEventFilter(this);
    m_picBanner->setScaledContents(true);
    m_picBanner->setPixmap(bannerPicture(QSize(mdlGUI::twipsToPixels(6915), mdlGUI::twipsToPixels(735))));
    m_txtContact->setReadOnly(true);
    m_txtContact->setFrameShape(QFrame::NoFrame);

    // 1. fonts; 2. captions; 3. mirroring; 4. values.
    mdlGUI::ApplyFormFonts(this);
    m_cmdOK->setText(mdlParashot::GetResString(1911));
    m_lblCaption->setText(mdlParashot::GetResString(2432));
    m_lblVersion->setText(mdlParashot::GetResString(2433));
    m_lblEmail->setText(mdlParashot::GetResString(1640));
    m_lblContact->setText(info.contactLabel);
    if (gblnRTL)
        mdlGUI::FlipControls(this);
    m_lblVersionValue->setText(info.versionMajor + QStringLiteral(".") + info.versionMinor);
    m_lblEmailValue->setText(info.supportEmail);
    // Each CR LF becomes a single LF, so contactText() does not return the block with its original
    // line ends.
    m_txtContact->setPlainText(QString(info.contactText).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // Has to follow the fonts and the text, since it measures both.
    fitContactBox();

    connect(m_cmdOK, &QPushButton::clicked, this, &QDialog::accept);
}

void frmAbout::fitContactBox()
{
    // The contact box grows to show every line of the block (wrapped lines included), and the window
    // is as tall as its rows need: the design's height holds only three lines of the common font.
    const int margin = qCeil(m_txtContact->document()->documentMargin()) + m_txtContact->frameWidth();
    // The width is what remains between the margins, so the measured wrapping follows the box; the
    // height is left practically unlimited.
    const QRect room(0, 0, m_txtContact->width() - 2 * margin, QWIDGETSIZE_MAX);
    const QFontMetrics metrics(m_txtContact->font());
    const int textHeight = metrics.boundingRect(room, Qt::TextWordWrap, m_txtContact->toPlainText()).height();
    const int lines = qCeil(double(textHeight) / metrics.lineSpacing());
    // An empty block still counts as one line. With a line spacing of 16, a text height of 70 and
    // a margin of 4, the 4.375 lines round up to 5 and needed is 80 + 8 + 2 = 90 pixels.
    const int needed = std::max(lines, 1) * metrics.lineSpacing() + 2 * margin + 2;
    if (needed > m_txtContact->height())
        m_txtContact->resize(m_txtContact->width(), needed);
    // QRect::bottom() is the last row inside the box, hence the + 1. At 15 twips to a pixel, a box
    // at 120 that is 90 high ends at 210, and the gap of 8 makes the window 218 high instead of
    // 185.
    const int bottom = m_txtContact->geometry().bottom() + 1 + mdlGUI::twipsToPixels(120);
    setFixedSize(width(), std::max(height(), bottom));
}

QString frmAbout::versionText() const { return m_lblVersionValue->text(); }

QString frmAbout::contactText() const { return m_txtContact->toPlainText(); }

void frmAbout::openEmail()
{
    // The address is percent-encoded so that it can only ever be a mail address.
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    // setPath takes the text as undecoded characters, so a question mark goes out as %3F and does
    // not start a list of mail fields.
    url.setPath(m_lblEmailValue->text());
    linkOpener()(url.toString(QUrl::FullyEncoded));
}

void frmAbout::keyPressEvent(QKeyEvent* event)
{
    // The first action closes the box through reject(), while the OK button ends it through
    // accept(). Keys not handled here keep QDialog's own behaviour.
    if (!mdlGUI::handleWindowKey(event, { [this] { reject(); }, {} }))
        QDialog::keyPressEvent(event);
}

bool frmAbout::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_lblEmailValue && event->type() == QEvent::MouseButtonRelease)
        openEmail();
    // The release is passed on rather than consumed, so the label still receives it.
    return QDialog::eventFilter(watched, event);
}
