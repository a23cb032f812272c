#pragma once

#include <QString>

class QWidget;

// Right-to-left mirroring and fonts of windows. Windows whose layout is given in twips place their
// controls with placeTwips and are mirrored once on load by FlipControls (new left = container
// width - left - width); Qt's automatic mirroring of layouts is not used for them, so nothing is
// mirrored twice.
namespace mdlGUI {

enum ControlAttr : int {
    ctlHasRightToLeft = 2,
    ctlHasAlignment = 4,
    ctlMirrorPosition = 8,
    ctlIsLine = 32,
    ctlAlignUpDown = 256,
    ctlHasMaxLength = 512,
};

// The class of a control as the mirroring table knows it. A widget may name its class through the
// dynamic property "tamrelControlClass" (for example "HebDatePicker", "HebDateToggle", "Shape",
// "PictureBox"); otherwise the class follows from the widget's type.
enum class ControlClass {
    Unknown,
    ProgressBar,
    Grid,
    Label,
    FlatEdit,
    PictureBox,
    Image,
    GroupBox,
    DateTimePicker,
    PushButton,
    CheckBox,
    RadioButton,
    TaskPanel,
    TabControl,
    ComboBox,
    ListBox,
    ScrollBar,
    Line,
    Menu,
    UpDown,
    Shape,
    HebDatePicker,
    HebDateToggle,
};

ControlClass controlClassOf(const QWidget* control);
int GetControlAttr(const QWidget* control);

// Prepares one control for the UI direction. attributes 0 asks for the lookup and receives it.
// keepPosition changes direction and alignment only. Throws std::runtime_error on a failed step.
void PrepareControl(QWidget* control, int& attributes, bool keepPosition);

// Lays out a whole window right-to-left; reports its own failure and raises none.
void FlipControls(QWidget* form);

void SetControlFont(QWidget* control, const QString& fontName, int charset, int sizeDelta);
void SetFormFonts(QWidget* form, const QString& fontName, int charset, int sizeDelta);
// SetFormFonts with the UI font of the settings (g_sFontName, g_lCharSet, g_lFontSizeDelta). The
// character set is recorded only: Qt picks glyphs by script.
void ApplyFormFonts(QWidget* form);
void SetShortcutBarFont(QWidget* shortcutBar);
// The docking pane's drawing font: size 9, then the UI font.
void SetDockingPaneFonts(QWidget* dockingPane);

// Twips to pixels at the screen's logical dpi (15 twips to a pixel at 96 dpi).
int twipsToPixels(int twips);
void placeTwips(QWidget* control, int left, int top, int width, int height);

// A new control of type T on parent, with its object name, placed in twips.
template <class T> T* placedControl(QWidget* parent, const char* name, int left, int top, int width, int height)
{
    auto* control = new T(parent);
    control->setObjectName(QLatin1String(name));
    placeTwips(control, left, top, width, height);
    return control;
}

} // namespace mdlGUI

// A straight line drawn between two end points inside its parent (x1, y1) - (x2, y2) in pixels.
#include <QWidget>
class LineControl : public QWidget
{
    Q_OBJECT
public:
    explicit LineControl(QWidget* parent = nullptr);
    void setLine(int x1, int y1, int x2, int y2);
    int x1() const { return m_x1; }
    int y1() const { return m_y1; }
    int x2() const { return m_x2; }
    int y2() const { return m_y2; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void updateGeometryFromLine();
    int m_x1 = 0, m_y1 = 0, m_x2 = 0, m_y2 = 0;
};
