#include "tests/support/application.h"

#include "ui/namerows.h"

#include <QApplication>
#include <QListWidget>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <gtest/gtest.h>

namespace {

// Counts the list rows the style is asked to measure.
class MeasureCounting : public QProxyStyle
{
public:
    QSize sizeFromContents(
        ContentsType type, const QStyleOption* option, const QSize& size, const QWidget* widget) const override
    {
        if (type == CT_ItemViewItem)
            ++measured;
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    }
    mutable int measured = 0;
};

QList<QPair<QString, int>> rows(const QListWidget& list)
{
    QList<QPair<QString, int>> out;
    for (int i = 0; i < list.count(); ++i)
        out.append({ list.item(i)->text(), list.item(i)->data(Qt::UserRole).toInt() });
    return out;
}

class NameRows : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { testsupport::ensureApp(); }
};

} // namespace

// A long list takes its names in their order, each with its number, and lays out without measuring
// each name; a name wider than the list, wherever it stands, can still be scrolled to its end.
TEST_F(NameRows, AFilledListHoldsEveryNameInOrderMeasuringAFew)
{
    constexpr int kNames = 3000;
    const QString wide = QStringLiteral("Abecassis-Ben-Shimol-Toledano Jacqueline Esther");
    QStringList names;
    QList<int> ids;
    for (int i = 0; i < kNames; ++i) {
        names << (i == 700 ? wide : QStringLiteral("Levi %1").arg(i));
        ids << 10 * i + 1;
    }
    MeasureCounting style;
    QListWidget list;
    list.setStyle(&style);
    list.resize(120, 200);
    mdlGUI::FillNameRows(&list, names, ids);
    list.show();
    QApplication::processEvents();

    QList<QPair<QString, int>> expected;
    for (int i = 0; i < kNames; ++i)
        expected.append({ names[i], ids[i] });
    EXPECT_EQ(rows(list), expected);
    const int wideAdvance = list.fontMetrics().horizontalAdvance(wide);
    EXPECT_GE(list.visualItemRect(list.item(700)).width(), wideAdvance);
    EXPECT_GT(list.horizontalScrollBar()->maximum(), 0) << "the wide name scrolls into sight";
    EXPECT_GT(style.measured, 0);
    EXPECT_LT(style.measured, kNames / 10) << "the list measured its names one by one";

    // Filled again, the list holds only the new names.
    mdlGUI::FillNameRows(&list, { QStringLiteral("Cohen Dan") }, { 5 });
    EXPECT_EQ(rows(list), (QList<QPair<QString, int>> { { "Cohen Dan", 5 } }));
    list.setStyle(nullptr);
}

// Names inserted or appended after the fill stand where they are put, with their numbers where they
// have them, and the rows widen to the widest.
TEST_F(NameRows, NamesAddedAfterTheFillStandInTheirRowsAndWidenTheRows)
{
    const QString wide = QStringLiteral("Abecassis-Ben-Shimol-Toledano Jacqueline Esther");
    const QString wider = QStringLiteral("member.of.the.abecassis.ben.shimol.family@example.org");
    for (const bool appended : { false, true }) {
        SCOPED_TRACE(appended ? "appended" : "inserted");
        QListWidget list;
        list.resize(120, 200);
        mdlGUI::FillNameRows(&list, { QStringLiteral("Cohen Dan"), QStringLiteral("Levi Ruth") }, { 1, 2 });
        QList<QPair<QString, int>> expected { { "Cohen Dan", 1 }, { "Levi Ruth", 2 } };
        QString widest = wide;
        if (appended) {
            mdlGUI::AppendNameRows(&list, { wide, QStringLiteral("a@example.org"), wider });
            expected += { { wide, 0 }, { "a@example.org", 0 }, { wider, 0 } };
            widest = wider;
        } else {
            mdlGUI::InsertNameRow(&list, 0, wide, 3);
            mdlGUI::InsertNameRow(&list, -1, QStringLiteral("Zakai Moshe"), 4);
            mdlGUI::InsertNameRow(&list, 99, QStringLiteral("Zakai Noa"), 5);
            expected
                = { { wide, 3 }, { "Cohen Dan", 1 }, { "Levi Ruth", 2 }, { "Zakai Moshe", 4 }, { "Zakai Noa", 5 } };
        }
        list.show();
        QApplication::processEvents();
        EXPECT_EQ(rows(list), expected);
        EXPECT_GE(list.visualItemRect(list.item(1)).width(), list.fontMetrics().horizontalAdvance(widest))
            << "the rows are as wide as the widest name";
    }
}

// Beside forty names long in letters but narrow, a name of fewer letters that is wider widens the
// rows to its width, whether the list is filled with it, it is appended or it is inserted.
TEST_F(NameRows, AShortWideNameWidensTheRowsPastLongerNarrowOnes)
{
    const QString narrow(40, u'i');
    const QString wide(25, u'W');
    enum class Given { Filled, Appended, Inserted };
    for (const Given given : { Given::Filled, Given::Appended, Given::Inserted }) {
        SCOPED_TRACE(static_cast<int>(given));
        QListWidget list;
        list.resize(120, 200);
        const QStringList narrowNames(40, narrow);
        const QFontMetrics metrics = list.fontMetrics();
        ASSERT_GT(metrics.horizontalAdvance(wide), metrics.horizontalAdvance(narrow));
        switch (given) {
        case Given::Filled:
            mdlGUI::FillNameRows(&list, narrowNames + QStringList { wide } + narrowNames, QList<int>(81, 1));
            break;
        case Given::Appended:
            mdlGUI::FillNameRows(&list, narrowNames, QList<int>(40, 1));
            mdlGUI::AppendNameRows(&list, narrowNames + QStringList { wide } + narrowNames);
            break;
        case Given::Inserted:
            mdlGUI::FillNameRows(&list, narrowNames, QList<int>(40, 1));
            mdlGUI::InsertNameRow(&list, 3, wide, 2);
            break;
        }
        list.show();
        QApplication::processEvents();
        const QList<QListWidgetItem*> found = list.findItems(wide, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        EXPECT_GE(list.visualItemRect(found.first()).width(), metrics.horizontalAdvance(wide));
        EXPECT_GE(list.sizeHintForColumn(0), metrics.horizontalAdvance(wide));
    }
}

// A list whose owner gave it a delegate of its own keeps it.
TEST_F(NameRows, AListKeepsItsOwnersDelegate)
{
    QListWidget list;
    struct Own : QStyledItemDelegate
    {
        using QStyledItemDelegate::QStyledItemDelegate;
    };
    auto* sized = new Own(&list);
    list.setItemDelegate(sized);
    mdlGUI::FillNameRows(&list, { QStringLiteral("Cohen Dan") }, { 1 });
    EXPECT_EQ(list.itemDelegate(), sized);
    EXPECT_EQ(rows(list), (QList<QPair<QString, int>> { { "Cohen Dan", 1 } }));
}
