/*
 * Edits the label-sheet offsets as whole twips and shows their effect in a small preview. The
 * constructor builds the controls, reads the stored texts through wholeValue() and keeps a copy of
 * the result in m_shown. From then on arrows, spin boxes and presets write to m_values and call
 * redraw(), which derives the preview from it and the laid-out rectangles. confirm() compares
 * m_values with m_shown and hands the settings that differ to the configuration. Notices collected
 * while loading wait in m_notice for showEvent().
 */
#include "reports/options/frmformatstickers.h"

#include "ui/windowkeys.h"

#include "config/clsappconf.h"
#include "core/globals.h"
#include "core/msgbox.h"
#include "core/texts.h"
#include "platform/win/plaintext.h"
#include "reports/designs/reportdesigns.h"
#include "reports/layout/clsrepstylefixer.h"
#include "reports/layout/labelsheet.h"
#include "ui/mirror.h"

#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QTimer>

#include <array>
#include <cstdlib>
#include <utility>

using mdlGUI::placeTwips;
using mdlParashot::GetResString;

namespace {
// Twips inside the preview frame. The preview width is also the span in which the labels are
// mirrored for right-to-left, and kStickerHeight holds only until redraw() puts the pitch in its
// place.
constexpr int kPreviewWidth = 3015;
constexpr int kPreviewHeight = 1680;
constexpr int kStickerWidth = 855;
constexpr int kStickerHeight = 255;
// What failed, in the UI language: nothing was saved, and the dialog stays open.

// The label-sheet settings with their ranges on the sheet of the labels design.
const std::array<reportlayout::LabelSheetSetting, reportlayout::kLabelSheetSettings>& sheetSettings()
{
    // Measured from the design on the first call and kept for the rest of the run, so a later
    // change to the design does not move the ranges.
    static const auto settings
        = reportlayout::labelSheetSettings(reportlayout::labelSheetOf(*reportdesigns::dsrStickersReport()));
    return settings;
}

// A stored label value as the whole number the labels layout would use for it: a text that is no
// number, or a number that the sheet cannot hold, shows the setting's default.
int wholeValue(const QString& text, reportlayout::LabelSheetSettingIndex setting, QString* notice = nullptr)
{
    // The range is checked before the value is made whole, and a blank text gives the default
    // without a notice.
    return reportlayout::roundTwips(reportlayout::labelSheetValue(sheetSettings()[setting], text, notice));
}

// What the dialog tells of the stored values it shows as their defaults, after the notice of each.
constexpr int kShownAsDefault = 4760;

QSpinBox* upDown(QWidget* parent, const char* name, int minimum, int maximum)
{
    // The range must be set before a value arrives: QSpinBox clamps setValue() to the range in
    // force, which starts as 0 to 99.
    auto* s = new QSpinBox(parent);
    s->setObjectName(QLatin1String(name));
    s->setRange(minimum, maximum);
    return s;
}
} // namespace

frmFormatStickers::frmFormatStickers(clsAppConf& conf, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
    , m_conf(conf)
{
    setObjectName(QStringLiteral("frmFormatStickers"));
    setModal(true);
    setFixedSize(mdlGUI::twipsToPixels(5640), mdlGUI::twipsToPixels(3960));
    // The spin boxes are connected before they get their stored values, so their handlers call
    // redraw() during loading; it returns at once until this flag is set.
    m_previewReady = false;

    m_lblCaption = mdlGUI::placedControl<platform::win::PlainLabel>(this, "lblCaption", 0, 0, 5640, 345);
    m_lblCaption->setAutoFillBackground(true);
    m_lblCaption->setStyleSheet(QStringLiteral("QLabel { background-color: #1f4e9c; }"));

    m_frameStick = mdlGUI::placedControl<QGroupBox>(this, "frameStick", 120, 480, kPreviewWidth, kPreviewHeight);
    for (int i = 0; i < 8; ++i) {
        auto* sticker = new QFrame(m_frameStick);
        sticker->setObjectName(QStringLiteral("Sticker_%1").arg(i));
        sticker->setProperty("tamrelControlClass", QStringLiteral("Shape"));
        sticker->setFrameShape(QFrame::Box);
        sticker->setAutoFillBackground(true);
        sticker->setStyleSheet(QStringLiteral("QFrame { background-color: white; border: 1px solid #606060; }"));
        m_sticker[i] = sticker;
        // Even labels stand in the left column and odd ones in the right, two to a row: label 5 is
        // laid out at x 1560, y 120 + 2 * 360 = 840.
        m_stickerLaidOut[i] = QRect(i % 2 == 0 ? 600 : 1560, 120 + (i / 2) * 360, kStickerWidth, kStickerHeight);
        placeTwips(sticker, m_stickerLaidOut[i].x(), m_stickerLaidOut[i].y(), kStickerWidth, kStickerHeight);
    }
    for (int k = 0; k < 4; ++k) {
        auto* line = new QFrame(m_frameStick);
        line->setObjectName(QStringLiteral("intHeight_%1").arg(k));
        line->setProperty("tamrelControlClass", QStringLiteral("Shape"));
        line->setStyleSheet(QStringLiteral("QFrame { background-color: #c03030; }"));
        line->setAutoFillBackground(true);
        m_intHeight[k] = line;
    }

    m_positionFrame = mdlGUI::placedControl<QGroupBox>(this, "positionFrame", 3300, 480, 2220, kPreviewHeight);
    m_cmdStickUp = mdlGUI::placedControl<QPushButton>(m_positionFrame, "cmdStickUp", 870, 300, 480, 420);
    m_cmdStickLeft = mdlGUI::placedControl<QPushButton>(m_positionFrame, "cmdStickLeft", 300, 740, 480, 420);
    m_cmdStickRight = mdlGUI::placedControl<QPushButton>(m_positionFrame, "cmdStickRight", 1440, 740, 480, 420);
    m_cmdStickDown = mdlGUI::placedControl<QPushButton>(m_positionFrame, "cmdStickDown", 870, 1180, 480, 420);
    m_cmdStickUp->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    m_cmdStickDown->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    m_cmdStickLeft->setIcon(style()->standardIcon(QStyle::SP_ArrowLeft));
    m_cmdStickRight->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));

    m_lblHeight = mdlGUI::placedControl<platform::win::PlainLabel>(this, "lblHeight", 120, 2340, 1320, 315);
    // The up-downs offer what the sheet can hold.
    const reportlayout::LabelSheetSetting& pitchRange = sheetSettings()[reportlayout::kVerticalPitch];
    const reportlayout::LabelSheetSetting& internalRange = sheetSettings()[reportlayout::kInternalTopOffset];
    m_upDownHeight = upDown(this, "UpDownHeight", pitchRange.minimum, pitchRange.maximum);
    placeTwips(m_upDownHeight, 1500, 2300, 960, 375);
    m_lblHeightNumber = mdlGUI::placedControl<platform::win::PlainLabel>(this, "lblHeightNumber", 2520, 2340, 660, 315);
    m_lblIntHeight = mdlGUI::placedControl<platform::win::PlainLabel>(this, "lblIntHeight", 120, 2820, 1320, 315);
    m_upDownIntHeight = upDown(this, "UpDownIntHeight", internalRange.minimum, internalRange.maximum);
    placeTwips(m_upDownIntHeight, 1500, 2780, 960, 375);
    m_lblIntHeightNumber
        = mdlGUI::placedControl<platform::win::PlainLabel>(this, "lblIntHeightNumber", 2520, 2820, 660, 315);
    m_cmdReset1 = mdlGUI::placedControl<QPushButton>(this, "cmdReset1", 3300, 2300, 1050, 375);
    m_cmdReset2 = mdlGUI::placedControl<QPushButton>(this, "cmdReset2", 4470, 2300, 1050, 375);
    m_okButton = mdlGUI::placedControl<QPushButton>(this, "OKButton", 1500, 3420, 1215, 360);
    m_cancelButton = mdlGUI::placedControl<QPushButton>(this, "CancelButton", 2940, 3420, 1215, 360);

    connect(m_cmdStickUp, &QPushButton::clicked, this, [this] {
        --m_values[reportlayout::kTopOffset];
        redraw();
    });
    connect(m_cmdStickDown, &QPushButton::clicked, this, [this] {
        ++m_values[reportlayout::kTopOffset];
        redraw();
    });
    // One click is one twip. Under right-to-left this button still lowers the offset, but redraw()
    // subtracts the offset there, so the labels move right, as the swapped icon shows.
    connect(m_cmdStickLeft, &QPushButton::clicked, this, [this] {
        --m_values[reportlayout::kLeftOffset];
        redraw();
    });
    connect(m_cmdStickRight, &QPushButton::clicked, this, [this] {
        ++m_values[reportlayout::kLeftOffset];
        redraw();
    });
    // Also runs when code calls setValue() with a new value, so m_values follows the box whoever
    // changed it.
    connect(m_upDownHeight, &QSpinBox::valueChanged, this, [this](int value) {
        m_lblHeightNumber->setText(QString::number(value));
        m_values[reportlayout::kVerticalPitch] = value;
        redraw();
    });
    connect(m_upDownIntHeight, &QSpinBox::valueChanged, this, [this](int value) {
        m_lblIntHeightNumber->setText(QString::number(value));
        m_values[reportlayout::kInternalTopOffset] = value;
        redraw();
    });
    // The arguments are pitch, top, left and internal offset, in twips.
    connect(m_cmdReset1, &QPushButton::clicked, this, [this] { applyPreset(640, 312, 0, 282); });
    connect(m_cmdReset2, &QPushButton::clicked, this, [this] { applyPreset(128, 280, 0, 174); });
    connect(m_okButton, &QPushButton::clicked, this, &frmFormatStickers::confirm);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    // Load: texts, direction, fonts, the stored values, then the preview.
    setWindowTitle(GetResString(3010));
    m_cmdReset1->setText(GetResString(1930) + QStringLiteral("- 8"));
    m_cmdReset2->setText(GetResString(1930) + QStringLiteral("- 10"));
    m_okButton->setText(GetResString(1911));
    m_cancelButton->setText(GetResString(1529));
    m_positionFrame->setTitle(GetResString(3009));
    m_lblHeight->setText(GetResString(3011));
    m_lblIntHeight->setText(GetResString(3012));
    if (gblnRTL) {
        mdlGUI::FlipControls(this);
        // After mirroring each arrow points the way the preview moves.
        const QIcon left = m_cmdStickLeft->icon();
        m_cmdStickLeft->setIcon(m_cmdStickRight->icon());
        m_cmdStickRight->setIcon(left);
    }
    mdlGUI::ApplyFormFonts(this);
    // A stored value the sheet cannot hold, or no number, is shown as its default and told once the
    // dialog shows.
    QStringList notices;
    for (int setting = 0; setting < reportlayout::kLabelSheetSettings; ++setting) {
        QString notice;
        m_values[setting]
            = wholeValue(m_conf.labelSheet()[setting], reportlayout::LabelSheetSettingIndex(setting), &notice);
        if (!notice.isEmpty())
            notices << notice;
    }
    // The baseline for confirm(). It holds the values as shown, defaults included, so a refused
    // stored text counts as unchanged until the user edits that setting.
    m_shown = m_values;
    if (!notices.isEmpty())
        m_notice = (notices << GetResString(kShownAsDefault)).join(QStringLiteral("\r\n"));
    const int pitch = m_values[reportlayout::kVerticalPitch], internal = m_values[reportlayout::kInternalTopOffset];
    m_upDownHeight->setValue(pitch);
    m_upDownIntHeight->setValue(internal);
    // setValue() emits nothing when the box already holds the value, such as 0 in a new box whose
    // range includes it, so the number labels are filled here as well.
    m_lblHeightNumber->setText(QString::number(pitch));
    m_lblIntHeightNumber->setText(QString::number(internal));
    // The columns trade places: 600 becomes 3015 - 600 - 855 = 1560, and 1560 becomes 600.
    if (gblnRTL) // the preview's laid-out places are mirrored inside it
        for (QRect& r : m_stickerLaidOut)
            r.moveLeft(kPreviewWidth - r.x() - r.width());
    m_previewReady = true;
    redraw();
}

// Works from the laid-out rectangles and not from the labels' present places, so repeated calls do
// not add up the offsets.
void frmFormatStickers::redraw()
{
    if (!m_previewReady)
        return;
    for (int i = 0; i < 8; ++i) {
        const QRect& laidOut = m_stickerLaidOut[i];
        const int left = gblnRTL ? laidOut.x() - m_values[reportlayout::kLeftOffset]
                                 : laidOut.x() + m_values[reportlayout::kLeftOffset];
        // The pitch is drawn as the label's height, while the rows stay 360 twips apart. It can be
        // negative, hence the absolute value. With the first preset, label 2 moves from y 480 to
        // 480 + 312 = 792 and becomes 640 high.
        m_stickerNow[i] = QRect(left, laidOut.y() + m_values[reportlayout::kTopOffset], laidOut.width(),
            std::abs(m_values[reportlayout::kVerticalPitch]));
        placeTwips(
            m_sticker[i], m_stickerNow[i].x(), m_stickerNow[i].y(), m_stickerNow[i].width(), m_stickerNow[i].height());
    }
    for (int k = 0; k < 4; ++k) {
        m_lineTop[k] = m_stickerNow[2 * k].y() + m_values[reportlayout::kInternalTopOffset];
        placeTwips(m_intHeight[k], 0, m_lineTop[k], kPreviewWidth, 15);
    }
}

// Writes m_values first, since the top and left offsets have no spin box and setValue() is silent
// for a value the box already shows. The closing redraw() covers that case too. Nothing is stored
// until OK.
void frmFormatStickers::applyPreset(int pitch, int top, int left, int internal)
{
    m_values[reportlayout::kVerticalPitch] = pitch;
    m_values[reportlayout::kTopOffset] = top;
    m_values[reportlayout::kLeftOffset] = left;
    m_values[reportlayout::kInternalTopOffset] = internal;
    m_upDownHeight->setValue(pitch);
    m_upDownIntHeight->setValue(internal);
    redraw();
}

void frmFormatStickers::confirm()
{
    // Only a value the user changed is stored: one left as shown stays as the file holds it (a number
    // not whole, or one the sheet cannot hold, as well).
    QList<int> changed;
    // Compares whole numbers: a setting changed and then brought back to its shown value is not
    // stored.
    for (int setting = 0; setting < reportlayout::kLabelSheetSettings; ++setting)
        if (m_values[setting] != m_shown[setting]) {
            m_conf.setLabelSheetText(reportlayout::LabelSheetSettingIndex(setting), QString::number(m_values[setting]));
            changed << setting;
        }
    // The offsets chosen are in force for this run even when the settings file does not take them.
    if (!changed.isEmpty())
        mdlGUI::StoreSettingsForRun(QStringLiteral("frmFormatStickers :: OKButton"),
            { [this, changed] { m_conf.SaveLabelSheetSettings(changed); } });
    // Reached with no change as well; then nothing was handed to the configuration.
    accept();
}

// The zero timer lets the show finish and fires from the event loop, so the message does not block
// this handler. Taking the text out of m_notice leaves it empty, and a second show tells nothing.
// With the dialog as context, the call is dropped if the dialog is destroyed first.
void frmFormatStickers::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_notice.isEmpty())
        return;
    // Told over the shown dialog, once.
    QTimer::singleShot(0, this, [this, notice = std::exchange(m_notice, QString())] {
        mdlGUI::MsgBoxEx(notice, mdlGUI::MsgBoxRtlFlags(mdlGUI::vbOKOnly), GetResString(11));
    });
}

// QDialog's own handling would reject the dialog on Esc, so it receives only the keys for which
// handleWindowKey() returns false.
void frmFormatStickers::keyPressEvent(QKeyEvent* event)
{
    // Esc does nothing: the dialog closes only through its buttons.
    if (!mdlGUI::handleWindowKey(event, { [] {}, {} }))
        QDialog::keyPressEvent(event);
}
