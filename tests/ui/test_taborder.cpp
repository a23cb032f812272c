#include "tests/support/application.h"
#include "tests/support/tabchain.h"

#include "ui/taborder.h"

#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {
template <class W> W* named(W* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// A dialog laid out by layouts, its controls made in an order unlike their places:
//   row 0: edits a | b              (b made first)
//   row 1: a group box of two options beside edit c, which is made before the box
//   row 2: a tab widget: page one with edits p1 above p2, page two with edit q
//   row 3: OK | Cancel
void buildLaidOut(QDialog& d)
{
    auto* grid = new QGridLayout(&d);
    auto* b = named(new QLineEdit(&d), "b");
    auto* c = named(new QLineEdit(&d), "c");
    auto* cancel = named(new QPushButton(&d), "cancel");
    auto* tabs = named(new QTabWidget(&d), "tabs");
    auto* a = named(new QLineEdit(&d), "a");
    auto* box = named(new QGroupBox(&d), "box");
    auto* boxLayout = new QHBoxLayout(box);
    auto* two = named(new QRadioButton(box), "two");
    auto* one = named(new QRadioButton(box), "one");
    boxLayout->addWidget(one);
    boxLayout->addWidget(two);
    auto* page1 = new QWidget;
    auto* p1Layout = new QVBoxLayout(page1);
    auto* p2 = named(new QLineEdit(page1), "p2");
    auto* p1 = named(new QLineEdit(page1), "p1");
    p1Layout->addWidget(p1);
    p1Layout->addWidget(p2);
    auto* page2 = new QWidget;
    auto* p2Layout = new QVBoxLayout(page2);
    p2Layout->addWidget(named(new QLineEdit(page2), "q"));
    tabs->addTab(page1, "1");
    tabs->addTab(page2, "2");
    auto* ok = named(new QPushButton(&d), "ok");
    grid->addWidget(a, 0, 0);
    grid->addWidget(b, 0, 1);
    grid->addWidget(box, 1, 0);
    grid->addWidget(c, 1, 1);
    grid->addWidget(tabs, 2, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, 3, 0, 1, 2);
}

// The same places given in pixels, with no layout, as the twips windows are placed; under the
// right-to-left UI they are mirrored by moving each control.
void buildPlaced(QDialog& d, bool mirrored)
{
    d.resize(300, 200);
    auto place = [&](QWidget* w, int x, int y, int width, int height) {
        w->setGeometry(mirrored ? 300 - x - width : x, y, width, height);
    };
    auto* box = named(new QGroupBox(&d), "box");
    place(box, 10, 40, 130, 60);
    place(named(new QRadioButton(box), "two"), 10, 30, 50, 20);
    place(named(new QRadioButton(box), "one"), 10, 5, 50, 20);
    if (mirrored) // the group's own controls are mirrored inside it
        for (QWidget* w : box->findChildren<QWidget*>())
            w->move(130 - w->x() - w->width(), w->y());
    place(named(new QLineEdit(&d), "c"), 150, 60, 140, 20);
    place(named(new QLineEdit(&d), "b"), 150, 10, 140, 20);
    place(named(new QLineEdit(&d), "a"), 10, 10, 130, 20);
    place(named(new QPushButton(&d), "ok"), 10, 160, 80, 25);
}
} // namespace

TEST(TabOrder, FollowsThePlacesRowsFirstInTheReadingDirection)
{
    testsupport::ensureApp();
    struct Case
    {
        const char* name;
        bool layouts;
        Qt::LayoutDirection direction;
        QStringList expected; // from a
    };
    const Case cases[] = {
        { "layouts, left to right", true, Qt::LeftToRight,
            { "a", "b", "one", "two", "c", "tabs.QTabBar", "p1", "p2", "q", "ok", "cancel" } },
        { "layouts, right to left", true, Qt::RightToLeft,
            { "a", "b", "one", "two", "c", "tabs.QTabBar", "p1", "p2", "q", "ok", "cancel" } },
        { "placed, left to right", false, Qt::LeftToRight, { "a", "b", "one", "two", "c", "ok" } },
        { "placed, right to left", false, Qt::RightToLeft, { "a", "b", "one", "two", "c", "ok" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDialog dialog;
        dialog.setLayoutDirection(c.direction);
        if (c.layouts)
            buildLaidOut(dialog);
        else
            buildPlaced(dialog, c.direction == Qt::RightToLeft);
        mdlGUI::installDialogTabOrder(&dialog);
        dialog.show();
        QCoreApplication::processEvents();
        QStringList chain = testsupport::tabChain(dialog.findChild<QWidget*>("a"));
        chain.replaceInStrings("qt_tabwidget_tabbar", "tabs.QTabBar");
        EXPECT_EQ(chain.join(' ').toStdString(), c.expected.join(' ').toStdString());
    }
}
