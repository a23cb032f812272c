/*
 * Mirrors a window's controls for a right-to-left interface, changes their fonts and converts
 * twips to pixels. Each widget is first sorted into a control class, the class gives a set of
 * attribute bits, and PrepareControl acts on those bits; FlipControls does this for a whole
 * window. The form-wide font routine finds its controls by the same walk. Direction and default
 * fonts come from globals, which must be set beforehand. Mirroring is a reflection, so a second
 * pass in right-to-left mode puts the controls back where they were.
 */
#include "mirror.h"

#include "config/clsappconf.h"
#include "core/globals.h"
#include "core/log.h"
#include "core/msgbox.h"
#include "core/vberror.h"
#include "gridcontrol.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDockWidget>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>

#include <stdexcept>

namespace mdlGUI {

namespace {
// What failed, in the UI language.
constexpr int kWindowNotReady = 4190;
struct ClassName
{
    // Compared exactly, case included, with the widget's tamrelControlClass property.
    const char* name;
    ControlClass cls;
};
const ClassName kClassNames[] = {
    { "ProgressBar", ControlClass::ProgressBar },
    { "Grid", ControlClass::Grid },
    { "Label", ControlClass::Label },
    { "FlatEdit", ControlClass::FlatEdit },
    { "PictureBox", ControlClass::PictureBox },
    { "Image", ControlClass::Image },
    { "GroupBox", ControlClass::GroupBox },
    { "DateTimePicker", ControlClass::DateTimePicker },
    { "PushButton", ControlClass::PushButton },
    { "CheckBox", ControlClass::CheckBox },
    { "RadioButton", ControlClass::RadioButton },
    { "TaskPanel", ControlClass::TaskPanel },
    { "TabControl", ControlClass::TabControl },
    { "ComboBox", ControlClass::ComboBox },
    { "ListBox", ControlClass::ListBox },
    { "ScrollBar", ControlClass::ScrollBar },
    { "Line", ControlClass::Line },
    { "Menu", ControlClass::Menu },
    { "UpDown", ControlClass::UpDown },
    { "Shape", ControlClass::Shape },
    { "HebDatePicker", ControlClass::HebDatePicker },
    { "HebDateToggle", ControlClass::HebDateToggle },
};

// Unknown counts as a container so that controls inside a plain layout widget are still found,
// although that widget itself is not collected.
bool isContainerClass(ControlClass cls)
{
    return cls == ControlClass::GroupBox || cls == ControlClass::PictureBox || cls == ControlClass::TabControl
        || cls == ControlClass::TaskPanel || cls == ControlClass::Unknown;
}

// The width a control is mirrored against inside its container.
int mirrorWidthOf(const QWidget* container)
{
    // The property lets a container state the width its contents are to be mirrored in when its
    // present width is not the right one.
    const QVariant fixed = container->property("tamrelMirrorWidth");
    if (fixed.isValid())
        return fixed.toInt();
    return container->width();
}

Qt::Alignment swappedAlignment(Qt::Alignment alignment)
{
    // Left with vertical centring becomes absolute right with vertical centring. Anything that is
    // neither right nor centred, including no horizontal flag at all, goes to the right; centred
    // text is returned unchanged. AlignAbsolute is needed because Qt would otherwise swap left and
    // right again under a right-to-left layout direction.
    const Qt::Alignment vertical = alignment & Qt::AlignVertical_Mask;
    const Qt::Alignment horizontal = alignment & Qt::AlignHorizontal_Mask & ~Qt::AlignAbsolute;
    if (horizontal & Qt::AlignHCenter)
        return alignment;
    const Qt::Alignment swapped = (horizontal & Qt::AlignRight) ? Qt::AlignLeft : Qt::AlignRight;
    return swapped | Qt::AlignAbsolute | vertical;
}

// The step goes only into the log; the exception carries just the description, and FlipControls
// adds its own step when it shows the failure.
[[noreturn]] void fail(const QString& step, const QString& description)
{
    const QString text
        = QStringLiteral("mdlGUI::PrepareControl(): - ") + description + QStringLiteral(" Extended Err: ") + step;
    mdlPublic::WriteLog(text);
    throw std::runtime_error(description.toStdString());
}

// The controls of a window in creation order, nested ones included; the parts of composite
// controls (a combo's edit box, a grid's header, a date control's own parts) are not controls.
void collectControls(QWidget* container, QList<QWidget*>& out)
{
    const QObjectList children = container->children();
    for (QObject* child : children) {
        auto* widget = qobject_cast<QWidget*>(child);
        // Child windows such as dialogs have their own coordinates and are left out, as are the
        // helper widgets Qt names with the qt_ prefix.
        if (!widget || widget->isWindow() || widget->objectName().startsWith(QLatin1String("qt_")))
            continue;
        if (qobject_cast<QTabWidget*>(container) && !widget->property("tamrelControlClass").isValid())
            continue; // the tab widget's own bar and stack; its pages are visited below
        const ControlClass cls = controlClassOf(widget);
        if (cls != ControlClass::Unknown)
            out.append(widget);
        // Pages are reached through the tab widget's own list, because they are children of its
        // internal stack. A page is searched but not collected itself.
        if (auto* tabs = qobject_cast<QTabWidget*>(widget)) {
            for (int i = 0; i < tabs->count(); ++i)
                collectControls(tabs->widget(i), out);
        } else if (isContainerClass(cls)) {
            collectControls(widget, out);
        }
    }
}
} // namespace

// The property takes precedence over the widget's type, and a name missing from the table gives
// Unknown without falling back to the type. PictureBox, Image, TaskPanel, Shape and the two Hebrew
// date classes can be reached only through the property.
ControlClass controlClassOf(const QWidget* control)
{
    if (!control)
        return ControlClass::Unknown;
    const QVariant named = control->property("tamrelControlClass");
    if (named.isValid()) {
        const QByteArray name = named.toString().toLatin1();
        for (const ClassName& entry : kClassNames)
            if (name == entry.name)
                return entry.cls;
        return ControlClass::Unknown;
    }
    if (qobject_cast<const QProgressBar*>(control))
        return ControlClass::ProgressBar;
    if (qobject_cast<const GridControl*>(control))
        return ControlClass::Grid;
    if (qobject_cast<const LineControl*>(control))
        return ControlClass::Line;
    if (qobject_cast<const QLabel*>(control))
        return ControlClass::Label;
    if (qobject_cast<const QLineEdit*>(control) || qobject_cast<const QPlainTextEdit*>(control)
        || qobject_cast<const QTextEdit*>(control))
        return ControlClass::FlatEdit;
    if (qobject_cast<const QGroupBox*>(control))
        return ControlClass::GroupBox;
    // Must come before the spin box test: QDateTimeEdit derives from QAbstractSpinBox and would
    // otherwise be classed as UpDown.
    if (qobject_cast<const QDateTimeEdit*>(control))
        return ControlClass::DateTimePicker;
    if (qobject_cast<const QAbstractSpinBox*>(control))
        return ControlClass::UpDown;
    if (qobject_cast<const QCheckBox*>(control))
        return ControlClass::CheckBox;
    if (qobject_cast<const QRadioButton*>(control))
        return ControlClass::RadioButton;
    if (qobject_cast<const QPushButton*>(control) || qobject_cast<const QToolButton*>(control))
        return ControlClass::PushButton;
    if (qobject_cast<const QTabWidget*>(control))
        return ControlClass::TabControl;
    if (qobject_cast<const QComboBox*>(control))
        return ControlClass::ComboBox;
    if (qobject_cast<const QListView*>(control))
        return ControlClass::ListBox;
    if (qobject_cast<const QScrollBar*>(control))
        return ControlClass::ScrollBar;
    if (qobject_cast<const QMenu*>(control))
        return ControlClass::Menu;
    return ControlClass::Unknown;
}

// Maps the class to what PrepareControl may do with the control. Zero, given for progress bars,
// menus, unknown widgets and null, means leave it alone.
int GetControlAttr(const QWidget* control)
{
    mdlPublic::WriteLog(QStringLiteral("mdlGUI::GetControlAttr() enter"));
    int attr = 0;
    switch (controlClassOf(control)) {
    case ControlClass::Grid:
    case ControlClass::GroupBox:
    case ControlClass::PushButton:
    case ControlClass::TaskPanel:
    case ControlClass::TabControl:
    case ControlClass::ComboBox:
    case ControlClass::ListBox:
    case ControlClass::ScrollBar:
        attr = ctlHasRightToLeft | ctlMirrorPosition;
        break;
    case ControlClass::Label:
    case ControlClass::CheckBox:
    case ControlClass::RadioButton:
        attr = ctlHasRightToLeft | ctlHasAlignment | ctlMirrorPosition;
        break;
    case ControlClass::FlatEdit:
        attr = ctlHasRightToLeft | ctlHasAlignment | ctlMirrorPosition | ctlHasMaxLength;
        break;
    case ControlClass::PictureBox:
    case ControlClass::Image:
    case ControlClass::DateTimePicker:
    case ControlClass::Shape:
    case ControlClass::HebDatePicker:
    case ControlClass::HebDateToggle:
        attr = ctlMirrorPosition;
        break;
    case ControlClass::Line:
        // A line gets no position bit, because it is mirrored through its end points and moving
        // the widget as well would reflect it twice.
        attr = ctlIsLine;
        break;
    case ControlClass::UpDown:
        attr = ctlMirrorPosition | ctlAlignUpDown;
        break;
    case ControlClass::ProgressBar:
    case ControlClass::Menu:
    case ControlClass::Unknown:
        break;
    }
    mdlPublic::WriteLog(QStringLiteral("mdlGUI::GetControlAttr() exit"));
    return attr;
}

// Zero in attributes asks for a lookup, and the result is written back to the caller; a nonzero
// value is used as it is. A null control throws, as does one without a parent when it has to be
// mirrored. With keepPosition, only alignment, direction and the preserved values are handled.
void PrepareControl(QWidget* control, int& attributes, bool keepPosition)
{
    mdlPublic::WriteLog(QStringLiteral("mdlGUI::PrepareControl()"));
    if (!control)
        fail(QStringLiteral("attribute lookup"), QStringLiteral("no control"));
    if (attributes == 0)
        attributes = GetControlAttr(control);
    if (attributes == 0)
        return;

    auto* edit = qobject_cast<QLineEdit*>(control);
    const int maxLength = edit ? edit->maxLength() : 0;

    // Only labels and line edits have their alignment swapped here; check boxes and radio buttons
    // carry the bit too but just follow the layout direction set below.
    if ((attributes & ctlHasAlignment) && gblnRTL) {
        if (auto* label = qobject_cast<QLabel*>(control))
            label->setAlignment(swappedAlignment(label->alignment()));
        else if (edit)
            edit->setAlignment(swappedAlignment(edit->alignment()));
    }

    // The selection is noted before the direction changes and put back if the change moved it; -1
    // stands for no selection and is restored likewise.
    auto* combo = qobject_cast<QComboBox*>(control);
    const int comboIndex = combo ? combo->currentIndex() : -1;
    if (attributes & ctlHasRightToLeft)
        control->setLayoutDirection(gblnRTL ? Qt::RightToLeft : Qt::LeftToRight);
    if (combo && combo->currentIndex() != comboIndex)
        combo->setCurrentIndex(comboIndex);

    if (!keepPosition && gblnRTL) {
        QWidget* container = control->parentWidget();
        if (!container)
            fail(QStringLiteral("position"), QStringLiteral("control without container"));
        const int width = mirrorWidthOf(container);
        // The old left gap becomes the right gap: in a container 400 wide, a control at x 10 and
        // 80 wide moves to 400 - 10 - 80 = 310, leaving 10 on its right.
        if (attributes & ctlMirrorPosition)
            control->move(width - control->x() - control->width(), control->y());
        if (attributes & ctlIsLine) {
            // The ends trade places so that x1 stays the left one: 10 to 90 in a width of 400
            // becomes 310 to 390.
            if (auto* line = qobject_cast<LineControl*>(control))
                line->setLine(width - line->x2(), line->y1(), width - line->x1(), line->y2());
        }
        // UpDown lacks the general right-to-left bit, so its direction is set explicitly only
        // here, and only when it is mirrored.
        if (attributes & ctlAlignUpDown)
            control->setLayoutDirection(Qt::RightToLeft);
    }

    if (edit && (attributes & ctlHasMaxLength))
        edit->setMaxLength(maxLength);
    mdlPublic::WriteLog(QStringLiteral("mdlGUI::PrepareControl()"));
}

// Works in three passes: ordinary controls, then up-downs, then the Hebrew date controls. A
// failure is shown to the user and ends the run without being rethrown, so controls already
// handled stay mirrored and the rest stay as they were. The step text is updated before each
// control so that the message names the one that failed.
void FlipControls(QWidget* form)
{
    if (!form)
        return;
    QString step = QStringLiteral("form direction");
    try {
        form->setLayoutDirection(gblnRTL ? Qt::RightToLeft : Qt::LeftToRight);
        QList<QWidget*> controls;
        collectControls(form, controls);
        QList<QWidget*> dateControls, upDowns;
        for (QWidget* control : controls) {
            const ControlClass cls = controlClassOf(control);
            if (cls == ControlClass::HebDatePicker || cls == ControlClass::HebDateToggle) {
                dateControls.append(control);
            } else if (cls == ControlClass::UpDown) {
                upDowns.append(control);
            } else {
                step = QStringLiteral("Standard controls - PrepareControl ctl: ") + control->objectName();
                // Starts at zero for every control, since PrepareControl writes the bits back and
                // a reused value would apply one control's class to the next.
                int attr = 0;
                PrepareControl(control, attr, false);
            }
        }
        for (QWidget* control : upDowns) {
            step = QStringLiteral("colUpDowns - PrepareControl ctl: ") + control->objectName();
            int attr = 0;
            PrepareControl(control, attr, false);
        }
        for (QWidget* control : dateControls) {
            step = QStringLiteral("hebDatePickers - PrepareControl ctl: ") + control->objectName();
            // The control turns its own parts before it is placed; the direct call finishes before
            // PrepareControl runs. The result is ignored, so a control without this method is
            // still mirrored as a whole.
            QMetaObject::invokeMethod(control, "FlipUserControl", Qt::DirectConnection);
            int attr = 0;
            PrepareControl(control, attr, false);
        }
    } catch (const std::exception& e) {
        mdlGUI::ShowFailure(kWindowNotReady, e, QStringLiteral("Flip Controls: ") + step);
    }
}

namespace {
QFont withUiFont(QFont font, const QString& fontName, int sizeDelta)
{
    // A blank name keeps the family and changes only the size.
    if (!fontName.trimmed().isEmpty())
        font.setFamily(fontName);
    // A font sized in pixels reports a point size of -1, so whichever unit is in use gets the
    // change. The floor of 1 keeps the size valid: 9 with a delta of 2 gives 11, while 2 with -5
    // gives 1.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(std::max(1.0, font.pointSizeF() + sizeDelta));
    else if (font.pixelSize() > 0)
        font.setPixelSize(std::max(1, font.pixelSize() + sizeDelta));
    return font;
}
} // namespace

// The delta is added to the present size, so calling this twice enlarges the font twice. A grid's
// header has a font of its own and is changed separately.
void SetControlFont(QWidget* control, const QString& fontName, int charset, int sizeDelta)
{
    Q_UNUSED(charset);
    if (!control)
        return;
    control->setFont(withUiFont(control->font(), fontName, sizeDelta));
    if (auto* grid = qobject_cast<GridControl*>(control))
        grid->setHeadFont(withUiFont(grid->headFont(), fontName, sizeDelta));
}

void SetFormFonts(QWidget* form, const QString& fontName, int charset, int sizeDelta)
{
    if (!form)
        return;
    QList<QWidget*> controls;
    collectControls(form, controls);
    // Read every font first: a container's new font would otherwise reach its children twice.
    QList<QPair<QWidget*, QFont>> fonts;
    // With a delta of 2, a child inheriting 9 points would read 11 once its container had changed
    // and end at 13; read beforehand, both end at 11.
    for (QWidget* control : controls)
        fonts.append({ control, control->font() });
    QList<QPair<GridControl*, QFont>> headFonts;
    for (QWidget* control : controls)
        if (auto* grid = qobject_cast<GridControl*>(control))
            headFonts.append({ grid, grid->headFont() });
    for (const auto& [control, font] : fonts)
        control->setFont(withUiFont(font, fontName, sizeDelta));
    // Set after the grids' own fonts, from the values noted earlier, so the header's size counts
    // the delta only once.
    for (const auto& [grid, font] : headFonts)
        grid->setHeadFont(withUiFont(font, fontName, sizeDelta));
    Q_UNUSED(charset);
}

void ApplyFormFonts(QWidget* form) { SetFormFonts(form, g_sFontName, g_lCharSet, g_lFontSizeDelta); }

void SetShortcutBarFont(QWidget* shortcutBar)
{
    SetControlFont(shortcutBar, g_sFontName, g_lCharSet, g_lFontSizeDelta);
}

void SetDockingPaneFonts(QWidget* dockingPane)
{
    if (!dockingPane)
        return;
    QFont font = dockingPane->font();
    // Starting again from 9 points keeps repeated calls from adding up: with a delta of 2 the pane
    // ends at 11 however often this runs.
    font.setPointSize(9);
    dockingPane->setFont(font);
    SetControlFont(dockingPane, g_sFontName, g_lCharSet, g_lFontSizeDelta);
}

int twipsToPixels(int twips)
{
    qreal dpi = 96.0;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        dpi = screen->logicalDotsPerInchX();
    // At 96 dots per inch a pixel is 15 twips, so 1500 twips give 100 pixels there and 125 at 120.
    // Without a screen 96 is assumed, and the horizontal resolution serves heights too.
    return qRound(twips / 15.0 * dpi / 96.0);
}

void placeTwips(QWidget* control, int left, int top, int width, int height)
{
    // Each value is rounded on its own, so edges can differ by a pixel from a rounded sum: at 96
    // dots per inch, left 22 and width 22 give 1 + 1, while 44 gives 3.
    control->setGeometry(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}

} // namespace mdlGUI

LineControl::LineControl(QWidget* parent)
    : QWidget(parent)
{
    // Clicks pass through to whatever lies under the line's rectangle.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

// The ends are in the parent's coordinates and may come in either order.
void LineControl::setLine(int x1, int y1, int x2, int y2)
{
    m_x1 = x1;
    m_y1 = y1;
    m_x2 = x2;
    m_y2 = y2;
    updateGeometryFromLine();
}

void LineControl::updateGeometryFromLine()
{
    const int left = std::min(m_x1, m_x2), top = std::min(m_y1, m_y2);
    // The added 1 takes in both end pixels, so a horizontal or vertical line still has a thickness
    // of 1 instead of vanishing.
    setGeometry(left, top, std::abs(m_x2 - m_x1) + 1, std::abs(m_y2 - m_y1) + 1);
    // Needed when the ends change but the rectangle does not, as when a diagonal flips, since an
    // unchanged geometry brings no repaint.
    update();
}

void LineControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Mid));
    // Subtracting the widget's position turns parent coordinates into its own: a line from 310 to
    // 390 is drawn from 0 to 80.
    painter.drawLine(m_x1 - x(), m_y1 - y(), m_x2 - x(), m_y2 - y());
}
