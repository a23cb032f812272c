/*
 * Checks how PrepareControl, FlipControls and SetFormFonts change real widgets. The fixture turns
 * the global right-to-left flag on and makes a form 6000 wide, so that each mirrored place can be
 * worked out as container width minus left edge minus own width. Most cases prepare one control
 * and read its place, direction, alignment or reported flags; the FlipControls case sends a whole
 * tree through in one call. The font test at the end stands outside the fixture and builds its own
 * form.
 */
#include "tests/support/application.h"

#include "core/globals.h"
#include "core/msgbox.h"
#include "ui/gridcontrol.h"
#include "ui/mirror.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>

#include <gtest/gtest.h>

using namespace mdlGUI;

class MirrorTest : public ::testing::Test
{
protected:
    // The application object has to exist before the first QWidget is made. The controls in the
    // tests are created with plain new because the form, or a container on it, is their parent and
    // deletes them.
    void SetUp() override
    {
        testsupport::ensureApp();
        gblnRTL = true;
        m_form = std::make_unique<QWidget>();
        m_form->resize(6000, 4000);
    }
    // The flag is global and outlives the fixture, so it is put back for tests that expect
    // left-to-right.
    void TearDown() override { gblnRTL = false; }
    std::unique_ptr<QWidget> m_form;
};

TEST_F(MirrorTest, MirrorsLeftEdgeAgainstItsContainer)
{
    auto* group = new QGroupBox(m_form.get());
    group->setGeometry(0, 0, 3000, 2000);
    auto* inGroup = new QLabel(group);
    inGroup->setGeometry(120, 10, 735, 20);
    auto* onForm = new QLabel(m_form.get());
    onForm->setGeometry(120, 10, 735, 20);

    int attr = 0;
    PrepareControl(inGroup, attr, false);
    EXPECT_EQ(attr, ctlHasRightToLeft | ctlHasAlignment | ctlMirrorPosition);
    // 3000 - 120 - 735 = 2145, measured in the group box; the same geometry directly on the form
    // gives 6000 - 120 - 735 = 5145.
    EXPECT_EQ(inGroup->x(), 2145);
    // Cleared so that the second call starts without the flags of the first.
    attr = 0;
    PrepareControl(onForm, attr, false);
    EXPECT_EQ(onForm->x(), 5145);
    EXPECT_EQ(onForm->layoutDirection(), Qt::RightToLeft);
}

TEST_F(MirrorTest, FixedMirrorWidthOfADateToggleWinsOverItsCurrentWidth)
{
    auto* toggle = new QWidget(m_form.get());
    // The property, not the toggle's real width of 2000, is the width to mirror in: 3060 - 600 -
    // 2370 = 90, where the real width would give -970.
    toggle->setProperty("tamrelMirrorWidth", 3060);
    toggle->setGeometry(0, 0, 2000, 300);
    auto* label = new QLabel(toggle);
    label->setGeometry(600, 0, 2370, 20);
    int attr = 0;
    PrepareControl(label, attr, false);
    EXPECT_EQ(label->x(), 90);
}

TEST_F(MirrorTest, SwapsLineEnds)
{
    m_form->resize(5000, 400);
    auto* line = new LineControl(m_form.get());
    line->setLine(100, 50, 900, 50);
    int attr = 0;
    PrepareControl(line, attr, false);
    // Each end is mirrored in the width of 5000 and the two then change roles: 5000 - 900 = 4100
    // becomes x1 and 5000 - 100 = 4900 becomes x2, so x1 stays the smaller.
    EXPECT_EQ(line->x1(), 4100);
    EXPECT_EQ(line->x2(), 4900);
    EXPECT_EQ(line->layoutDirection(), Qt::LeftToRight) << "a line changes no direction";
}

TEST_F(MirrorTest, AlignmentSwapsLeftAndRightButKeepsCentre)
{
    const struct
    {
        Qt::Alignment before;
        Qt::Alignment after;
    } cases[] = {
        { Qt::AlignLeft, Qt::AlignRight },
        { Qt::AlignRight, Qt::AlignLeft },
        { Qt::AlignHCenter, Qt::AlignHCenter },
        { Qt::AlignLeft | Qt::AlignAbsolute, Qt::AlignRight },
    };
    for (const auto& c : cases) {
        auto* label = new QLabel(m_form.get());
        label->setAlignment(c.before | Qt::AlignVCenter);
        int attr = 0;
        PrepareControl(label, attr, true);
        // The mask leaves out AlignAbsolute, so the last case checks only that left became right,
        // not whether the absolute flag survived.
        EXPECT_EQ(label->alignment() & (Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter), c.after);
        EXPECT_TRUE(label->alignment() & Qt::AlignVCenter);
    }
}

TEST_F(MirrorTest, KeepsComboSelectionAndMaxLengthAndPositionWhenAsked)
{
    auto* combo = new QComboBox(m_form.get());
    combo->addItems({ "a", "b", "c" });
    combo->setCurrentIndex(2);
    combo->setGeometry(10, 10, 100, 20);
    auto* edit = new QLineEdit(m_form.get());
    edit->setMaxLength(9);
    edit->setGeometry(10, 40, 100, 20);
    int attr = 0;
    PrepareControl(combo, attr, false);
    attr = 0;
    PrepareControl(edit, attr, true);
    EXPECT_EQ(combo->currentIndex(), 2);
    EXPECT_EQ(combo->x(), 6000 - 10 - 100);
    EXPECT_EQ(edit->maxLength(), 9);
    EXPECT_EQ(edit->x(), 10) << "keepPosition leaves the place alone";
    EXPECT_EQ(edit->layoutDirection(), Qt::RightToLeft);
}

TEST_F(MirrorTest, LeftToRightOnlySetsDirection)
{
    // Overrides the fixture's setting before the call, since PrepareControl is to be seen working
    // under the left-to-right UI.
    gblnRTL = false;
    auto* label = new QLabel(m_form.get());
    label->setGeometry(120, 10, 735, 20);
    label->setAlignment(Qt::AlignLeft);
    int attr = 0;
    PrepareControl(label, attr, false);
    EXPECT_EQ(label->x(), 120);
    EXPECT_EQ(label->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    EXPECT_EQ(label->layoutDirection(), Qt::LeftToRight);
}

TEST_F(MirrorTest, UntouchedClasses)
{
    auto* bar = new QProgressBar(m_form.get());
    bar->setGeometry(10, 10, 100, 20);
    auto* plain = new QWidget(m_form.get());
    plain->setGeometry(10, 40, 100, 20);
    for (QWidget* w : std::initializer_list<QWidget*> { bar, plain }) {
        int attr = 0;
        PrepareControl(w, attr, false);
        // No flags are reported and the place stays; mirroring would have moved both to 6000 - 10
        // - 100 = 5890.
        EXPECT_EQ(attr, 0);
        EXPECT_EQ(w->x(), 10);
    }
}

// A date control names its class and mirrors its own parts when asked by name.
class FakeDateToggle : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
    int flips = 0;
public slots:
    void FlipUserControl() { ++flips; }
};

TEST_F(MirrorTest, FlipControlsWalksNestedControlsAndDateControlsOnce)
{
    auto* group = new QGroupBox(m_form.get());
    group->setGeometry(100, 0, 3000, 2000);
    auto* button = new QPushButton(group);
    button->setGeometry(120, 10, 735, 20);
    auto* spin = new QSpinBox(m_form.get());
    spin->setGeometry(10, 300, 100, 20);
    auto* toggle = new FakeDateToggle(m_form.get());
    // The C++ class is FakeDateToggle, so the walk can know it as a date control only by this
    // property.
    toggle->setProperty("tamrelControlClass", "HebDateToggle");
    toggle->setGeometry(20, 500, 300, 30);
    auto* grid = new GridControl(m_form.get());
    grid->setGeometry(0, 600, 1000, 300);

    FlipControls(m_form.get());

    EXPECT_EQ(m_form->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(group->x(), 6000 - 100 - 3000);
    // 3000 - 120 - 735, counted inside the group, so the group's own move to 2900 does not enter
    // into it.
    EXPECT_EQ(button->x(), 2145);
    EXPECT_EQ(spin->x(), 6000 - 10 - 100);
    EXPECT_EQ(toggle->flips, 1);
    EXPECT_EQ(toggle->x(), 6000 - 20 - 300);
    EXPECT_EQ(grid->x(), 5000);
}

TEST(FormFonts, AddsTheSizeDeltaOncePerCallToEveryControl)
{
    testsupport::ensureApp();
    QWidget form;
    auto* group = new QGroupBox(&form);
    auto* label = new QLabel(group);
    QFont base = form.font();
    // A fixed start of 10 points makes the expected sizes independent of the platform's default
    // font: 12 after one call, 14 after two.
    base.setPointSize(10);
    form.setFont(base);
    SetFormFonts(&form, "DejaVu Sans", 177, 2);
    EXPECT_EQ(group->font().pointSize(), 12);
    EXPECT_EQ(label->font().pointSize(), 12) << "a container's new font must not reach its children twice";
    EXPECT_EQ(label->font().family(), "DejaVu Sans");
    SetFormFonts(&form, "DejaVu Sans", 177, 2);
    EXPECT_EQ(label->font().pointSize(), 14);
}

#include "test_mirror.moc"
