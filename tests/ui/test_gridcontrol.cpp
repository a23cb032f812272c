#include "tests/support/application.h"

#include "core/texts.h"
#include "platform/db/database.h"
#include "platform/win/module.h"
#include "tests/ui/screenshot.h"
#include "ui/gridcontrol.h"

#include <QApplication>
#include <QDateTime>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <malloc.h>

#include <cmath>
#include <limits>

namespace {
// Three columns: 0 name, 1 relation code, 2 amount (Null in one row).
void fill(GridControl& grid)
{
    grid.addColumn(0, "name", 120);
    grid.addColumn(1, "relation", 80);
    grid.addColumn(2, "amount", 80);
    std::vector<QVector<QVariant>> rows = {
        { QString::fromUtf8("כהן"), 1, 30.5 },
        { QString::fromUtf8("אברהם"), 0, QVariant() },
        { QString::fromUtf8("לוי"), 2, 5.0 },
        { QString::fromUtf8("בן דוד"), 1, 100.0 },
    };
    grid.setRecords({ "Name", "Rel", "Amount" }, std::move(rows));
}

// A window around a grid that answers keys itself, as the list windows and dialogs do.
class KeyCountingWindow : public QWidget
{
public:
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent* event) override { keys << event->key(); }
};

QStringList namesInOrder(const GridControl& grid)
{
    QStringList names;
    for (int r = 0; r < grid.rowCount(); ++r)
        names << grid.rowText(r, 0);
    return names;
}

// The records in the order the grid shows them once sorted by the given columns, each with its
// direction (true: ascending).
QList<int> recordsSortedBy(GridControl& grid, const QList<QPair<int, bool>>& columns)
{
    grid.clearSortOrder();
    for (const auto& [item, ascending] : columns) {
        grid.findColumn(item)->setSortAscending(ascending);
        grid.addSortColumn(grid.findColumn(item));
    }
    grid.populate();
    QList<int> records;
    for (int row = 0; row < grid.rowCount(); ++row)
        records << grid.recordOfRow(row);
    return records;
}
} // namespace

// The order made in steps is the order populate() makes, ties in the order read: 100,000 rows by a
// text with ties and then a number descending, one step a call. Until the last step the rows show
// as they were; records appended meanwhile drop the steps left, and a step then shows nothing new.
TEST(GridControl, TheOrderMadeInStepsIsTheOrderOfASortAtOnce)
{
    testsupport::ensureApp();
    const auto fill = [](GridControl& grid) {
        grid.addColumn(0, QStringLiteral("name"));
        grid.addColumn(1, QStringLiteral("number"));
        std::vector<QVector<QVariant>> rows;
        for (int i = 0; i < 100000; ++i)
            rows.push_back({ QStringLiteral("שם %1").arg((i * 7919) % 997), (i * 31) % 50 });
        grid.setRecords({ QStringLiteral("name"), QStringLiteral("number") }, std::move(rows));
        grid.populate();
        grid.findColumn(1)->setSortAscending(false);
        grid.addSortColumn(grid.findColumn(0));
        grid.addSortColumn(grid.findColumn(1));
    };
    GridControl atOnce, inSteps;
    fill(atOnce);
    fill(inSteps);
    atOnce.populate();
    inSteps.beginPopulateInSteps();
    int steps = 1;
    while (!inSteps.populateStep(0)) {
        ++steps;
        ASSERT_EQ(inSteps.recordOfRow(5), 5) << "shown as read until the order is made";
    }
    EXPECT_GT(steps, 5);
    ASSERT_EQ(inSteps.rowCount(), atOnce.rowCount());
    for (int row = 0; row < atOnce.rowCount(); ++row)
        ASSERT_EQ(inSteps.recordOfRow(row), atOnce.recordOfRow(row)) << row;

    GridControl dropped;
    fill(dropped);
    dropped.beginPopulateInSteps();
    EXPECT_FALSE(dropped.populateStep(0));
    dropped.appendRecords({ { QStringLiteral("א"), 1 } }, true);
    EXPECT_TRUE(dropped.populateStep(0));
    EXPECT_EQ(dropped.recordOfRow(0), 0);
}

TEST(GridControl, SortsTextsInHebrewOrderAndNumbersByValue)
{
    testsupport::ensureApp();
    GridControl grid;
    fill(grid);
    grid.addSortColumn(grid.findColumn(0));
    grid.populate();
    EXPECT_EQ(namesInOrder(grid), (QStringList { "אברהם", "בן דוד", "כהן", "לוי" }));

    grid.clearSortOrder();
    grid.findColumn(2)->setSortAscending(false);
    grid.addSortColumn(grid.findColumn(2));
    grid.populate();
    EXPECT_EQ(namesInOrder(grid), (QStringList { "בן דוד", "כהן", "לוי", "אברהם" })) << "Null sorts below every value";
}

TEST(GridControl, SortPriorityComesBeforeTheValue)
{
    testsupport::ensureApp();
    GridControl grid;
    fill(grid);
    // Empty cells as one block apart from the filled ones (priority -2 for Null, -1 for a value).
    for (int r = 0; r < grid.recordCount(); ++r)
        grid.setSortPriority(r, 2, grid.recordValue(r, 2).isNull() ? 5 : -1);
    grid.addSortColumn(grid.findColumn(2));
    grid.populate();
    EXPECT_EQ(grid.rowText(grid.rowCount() - 1, 0), "אברהם");
    EXPECT_EQ(grid.rowText(0, 0), "לוי");
}

TEST(GridControl, ConstraintsTranslateValuesAndLeaveOthersAsText)
{
    testsupport::ensureApp();
    GridControl grid;
    fill(grid);
    GridColumn* relation = grid.findColumn(1);
    relation->addConstraint("son", 1);
    relation->addConstraint("father", 0);
    grid.populate();
    EXPECT_EQ(grid.rowText(0, 1), "son");
    EXPECT_EQ(grid.rowText(1, 1), "father");
    EXPECT_EQ(grid.rowText(2, 1), "2");
    EXPECT_EQ(grid.rowValue(0, 1).toInt(), 1) << "the stored value stays readable";
}

TEST(GridControl, YesNoValuesReadTheirTextsInEveryForm)
{
    testsupport::ensureApp();
    if (!g_hLangDll)
        g_hLangDll = platform::win::LoadLibrary(QStringLiteral(TAMREL_DIST_DIR "/bin/HEB.dll"));
    ASSERT_NE(g_hLangDll, nullptr);
    GridControl grid;
    grid.addColumn(0, "man", 80);
    grid.addColumn(1, "paid", 80);
    grid.setRecords({ "Gender", "Paid" }, { { true, true }, { false, false }, { -1, QVariant() }, { 0, 1 } });
    grid.findColumn(0)->addConstraint("male", -1);
    grid.findColumn(0)->addConstraint("female", 0);
    grid.populate();
    const QStringList men = { grid.rowText(0, 0), grid.rowText(1, 0), grid.rowText(2, 0), grid.rowText(3, 0) };
    EXPECT_EQ(men, (QStringList { "male", "female", "male", "female" }));
    // Without texts of its own a Yes/No column reads the UI's yes and no, never "true".
    EXPECT_EQ(grid.rowText(0, 1), mdlParashot::GetResString(1942));
    EXPECT_EQ(grid.rowText(1, 1), mdlParashot::GetResString(1943));
    EXPECT_NE(grid.rowText(0, 1), grid.rowText(1, 1));
    EXPECT_EQ(grid.rowText(2, 1), "");
}

TEST(GridControl, LatinRunsOfARightToLeftGridKeepTheirOrder)
{
    testsupport::ensureApp();
    GridControl grid;
    grid.addColumn(0, "date", 120);
    grid.setRecords({ "Date" }, { { QStringLiteral("10 Mar 2027") } });
    grid.populate();
    const QAbstractItemModel* model = grid.view()->model();
    EXPECT_EQ(model->index(0, 0).data().toString(), "10 Mar 2027");
    grid.setLayoutDirection(Qt::RightToLeft);
    EXPECT_EQ(model->index(0, 0).data().toString(), QChar(0x200E) + QStringLiteral("10 Mar 2027") + QChar(0x200E));
    EXPECT_EQ(grid.rowText(0, 0), "10 Mar 2027") << "the text itself is unchanged";
}

// A number in a right-to-left grid reads in its own order, as a member code column or a code shown as
// stored shows it: -1 as "-1", never "1-", -1e+300 as "-1e+300", never "300+1e-". Its text is laid out
// as the cells are drawn, in the grid's direction, and its first character stands left of its last;
// digits alone or with a date's separators are left as they are.
TEST(GridControl, ANumberInARightToLeftGridReadsInItsOwnOrder)
{
    testsupport::ensureApp();
    const struct
    {
        QVariant value;
        QString shown; // the number as it reads, left to right
        bool marked;
    } cases[] = {
        { -1, "-1", true },
        { -1e300, "-1e+300", true },
        { -2.5, "-2.5", true },
        { QStringLiteral("03 - 1234567"), "03 - 1234567", true },
        { QStringLiteral("(250)"), "(250)", true },
        { 2.6, "2.6", false },
        { QStringLiteral("15/12/2026"), "15/12/2026", false },
    };
    GridControl grid;
    grid.addColumn(0, "code", 120);
    std::vector<QVector<QVariant>> rows;
    for (const auto& c : cases)
        rows.push_back({ c.value });
    grid.setRecords({ "MemberID" }, rows);
    grid.populate();
    grid.setLayoutDirection(Qt::RightToLeft);
    const QAbstractItemModel* model = grid.view()->model();
    for (int row = 0; row < int(std::size(cases)); ++row) {
        const auto& c = cases[row];
        SCOPED_TRACE(c.shown.toStdString());
        const QString text = model->index(row, 0).data().toString();
        QString withoutMarks = text;
        withoutMarks.remove(QChar(0x200E));
        EXPECT_EQ(withoutMarks, c.shown);
        EXPECT_EQ(text != c.shown, c.marked);
        QTextLayout layout(text, grid.font());
        QTextOption option;
        option.setTextDirection(Qt::RightToLeft);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(400);
        layout.endLayout();
        const int first = text.indexOf(c.shown.front());
        const int last = text.lastIndexOf(c.shown.back());
        EXPECT_LT(line.cursorToX(first), line.cursorToX(last)) << "reads right to left";
    }
    grid.resize(200, 260);
    grid.show();
    screenshot(grid, QStringLiteral("grid-numbers-right-to-left"));
}

// Typing in a right-to-left grid finds a value shown between order marks as it finds any other: a
// telephone with a dash, a negative number, a Latin name, and digits alone.
TEST(GridControl, TypingInARightToLeftGridFindsValuesShownBetweenOrderMarks)
{
    testsupport::ensureApp();
    GridControl grid;
    grid.addColumn(0, "value", 160);
    std::vector<QVector<QVariant>> rows;
    for (int i = 0; i < 50; ++i)
        rows.push_back({ QString::fromUtf8("שם %1").arg(i) });
    const QString found[]
        = { QStringLiteral("04-7685125"), QStringLiteral("-17"), QStringLiteral("n150"), QStringLiteral("4326") };
    for (const QString& value : found)
        rows.push_back({ value });
    grid.setRecords({ "Value" }, std::move(rows));
    grid.setLayoutDirection(Qt::RightToLeft);
    grid.resize(300, 200);
    grid.show();
    grid.populate();
    grid.view()->setFocus();
    for (const QString& value : found) {
        SCOPED_TRACE(value.toStdString());
        grid.setFocusedRow(0);
        QTest::qWait(QApplication::keyboardInputInterval() + 50); // a new search
        QTest::keyClicks(grid.view(), value.left(3));
        ASSERT_GE(grid.focusedRow(), 0);
        EXPECT_EQ(grid.rowText(grid.focusedRow(), 0), value);
    }
}

// A date cell shows the short date in numbers, day/month/year under the tests' C locale (whose own
// form names the month), the same in a right-to-left grid: digits need no marks to keep their order.
TEST(GridControl, ADateCellShowsTheDateInNumbers)
{
    testsupport::ensureApp();
    GridControl grid;
    grid.addColumn(0, "date", 120);
    grid.addColumn(1, "day", 120);
    grid.setRecords({ "When", "Day" }, { { QDateTime(QDate(2026, 12, 15), QTime(10, 30)), QDate(2026, 1, 5) } });
    grid.populate();
    const QAbstractItemModel* model = grid.view()->model();
    for (const Qt::LayoutDirection direction : { Qt::LeftToRight, Qt::RightToLeft }) {
        grid.setLayoutDirection(direction);
        EXPECT_EQ(model->index(0, 0).data().toString(), "15/12/2026");
        EXPECT_EQ(model->index(0, 1).data().toString(), "05/01/2026");
    }
}

// The grid keeps the shaped text of its cells; they look exactly as the style's own delegate draws
// them: in both directions, in Hebrew, Latin and mixed texts, aligned to either side or centred,
// too wide for their column, on two lines, in a row of its own colour, selected, focused and on
// alternate rows, under the grid's look and under a window's style sheet that styles the items.
TEST(GridControl, CellsLookAsTheStyleDrawsThem)
{
    testsupport::ensureApp();
    struct Case
    {
        Qt::LayoutDirection direction;
        QString windowSheet;
    };
    const Case cases[] = {
        { Qt::RightToLeft, QString() },
        { Qt::LeftToRight, QString() },
        { Qt::RightToLeft, QStringLiteral("QTableView::item { color: #a00000; padding-left: 6px; }") },
    };
    for (const Case& c : cases) {
        QWidget window;
        window.setStyleSheet(c.windowSheet);
        auto* grid = new GridControl(&window);
        grid->setGeometry(0, 0, 420, 260);
        grid->setLayoutDirection(c.direction);
        grid->addColumn(0, "name", 110)->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
        grid->addColumn(1, "code", 70)->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
        grid->addColumn(2, "note", 90)->setAlignment(Qt::AlignHCenter);
        grid->addColumn(3, "amount", 70)->setAlignment(Qt::AlignTrailing);
        grid->setRecords({ "Name", "Code", "Note", "Amount" },
            {
                { QString::fromUtf8("כהן משה"), 12, QStringLiteral("Smith"), 30.5 },
                { QString::fromUtf8("אברהם בן דוד הכהן מירושלים עיר הקודש"), 7, QString::fromUtf8("כהן (Cohen) 12"),
                    QVariant() },
                { QStringLiteral("Levi"), QVariant(), QString::fromUtf8("תשפ\"ו"), 1234567.25 },
                { QString::fromUtf8("לוי"), 3, QString::fromUtf8("שורה\nשנייה"), -5.0 },
                { QString::fromUtf8("רבקה"), 4, QStringLiteral("a very long Latin text for a narrow column"), 0 },
                { QString::fromUtf8("שרה"), 5, QString(), 1.0 },
            });
        grid->setRowTextColour([](int record) { return record == 2 ? QColor(0, 128, 0) : QColor(); });
        GridPaintSettings& paint = grid->paintSettings();
        paint.alternateColor = QColor(236, 244, 255);
        paint.gridLineColor = QColor(165, 191, 225);
        paint.selectionTextColor = Qt::white;
        paint.selectionBackColor = QColor(94, 191, 238);
        paint.textColor = QColor(98, 98, 98);
        paint.headerTextColor = Qt::white;
        paint.headerBackColor = QColor(57, 143, 210);
        grid->applyPaintSettings();
        grid->populate();
        window.resize(420, 260);
        window.show();
        grid->setFocusedRow(1);
        grid->selectRow(4, true);
        grid->view()->setFocus();

        const QImage ours = grid->view()->viewport()->grab().toImage();
        grid->view()->setItemDelegate(new QStyledItemDelegate(grid->view()));
        const QImage theirs = grid->view()->viewport()->grab().toImage();
        EXPECT_FALSE(ours.isNull());
        EXPECT_TRUE(ours == theirs) << "direction " << int(c.direction) << ", sheet " << qPrintable(c.windowSheet);
    }
}

TEST(GridControl, LayoutTextRoundTripsPositionsVisibilityWidthsAndSort)
{
    testsupport::ensureApp();
    GridControl a;
    fill(a);
    a.findColumn(2)->moveTo(0);
    a.findColumn(1)->setVisible(false);
    a.findColumn(0)->setWidth(222);
    a.findColumn(0)->setSortAscending(false);
    a.addSortColumn(a.findColumn(0));
    const QString layout = a.layoutText();

    GridControl b;
    fill(b);
    ASSERT_TRUE(b.loadLayout(layout));
    EXPECT_EQ(b.columnAt(0)->itemIndex(), 2);
    EXPECT_FALSE(b.findColumn(1)->visible());
    EXPECT_EQ(b.findColumn(0)->width(), 222);
    ASSERT_EQ(b.sortOrder().size(), 1);
    EXPECT_EQ(b.sortOrder().first()->itemIndex(), 0);
    EXPECT_FALSE(b.sortOrder().first()->sortAscending());
    EXPECT_FALSE(b.loadLayout("not a layout"));
}

TEST(GridControl, FocusClampsToTheLastRowAndHeaderClickKeepsTheFocusedRecord)
{
    testsupport::ensureApp();
    GridControl grid;
    fill(grid);
    grid.populate();
    grid.setFocusedRow(99);
    EXPECT_EQ(grid.focusedRow(), 3);
    grid.setFocusedRow(0);
    const QString focused = grid.rowText(grid.focusedRow(), 0);
    int sorted = 0;
    QObject::connect(&grid, &GridControl::sortOrderChangedByUser, [&] { ++sorted; });
    QMetaObject::invokeMethod(grid.view()->horizontalHeader(), "sectionClicked", Q_ARG(int, 0));
    EXPECT_EQ(sorted, 1);
    EXPECT_EQ(grid.rowText(grid.focusedRow(), 0), focused);
}

TEST(GridControl, AppendedRecordsShowAtOnceOrWhenAsked)
{
    testsupport::ensureApp();
    GridControl grid;
    fill(grid);
    grid.populate();
    grid.appendRecords({ { QStringLiteral("a"), 0, 1.0 } });
    EXPECT_EQ(grid.rowCount(), 5);
    // Held back twice, then shown together in record order.
    grid.appendRecords({ { QStringLiteral("b"), 0, 2.0 } }, false);
    grid.appendRecords({ { QStringLiteral("c"), 0, 3.0 } }, false);
    EXPECT_EQ(grid.rowCount(), 5);
    EXPECT_EQ(grid.recordCount(), 7);
    grid.appendRecords({ { QStringLiteral("d"), 0, 4.0 } });
    ASSERT_EQ(grid.rowCount(), 8);
    for (int row = 0; row < 8; ++row)
        EXPECT_EQ(grid.recordOfRow(row), row);
    grid.appendRecords({ { QStringLiteral("e"), 0, 5.0 } }, false);
    grid.showAppendedRecords();
    EXPECT_EQ(grid.rowText(8, 0), "e");
    // A sorted grid shows new records only at its next populate.
    grid.addSortColumn(grid.findColumn(2));
    grid.populate();
    grid.appendRecords({ { QStringLiteral("f"), 0, 0.5 } });
    EXPECT_EQ(grid.rowCount(), 9);
    grid.populate();
    EXPECT_EQ(grid.rowText(1, 0), "f");
}

// A key the grid's window acts on reaches no one else: not the view, which would move the focused
// row, nor the window around the grid, which would act on it a second time. Any other key goes on
// as before.
TEST(GridControl, AKeyTheWindowActsOnGoesNoFurther)
{
    testsupport::ensureApp();
    const struct
    {
        const char* name;
        Qt::Key key;
        int told; // times the grid's window is told of the key
        int aroundGrid; // times the window around the grid sees it
        int focusedRow;
    } cases[] = {
        { "acted on", Qt::Key_Delete, 1, 0, 1 },
        { "left by the handler", Qt::Key_F2, 1, 1, 1 },
        { "acted on before the view moves", Qt::Key_Down, 1, 0, 1 },
        { "left to the view", Qt::Key_Up, 1, 0, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KeyCountingWindow window;
        auto* grid = new GridControl(&window);
        fill(*grid);
        grid->populate();
        grid->setFocusedRow(1);
        QList<int> told;
        grid->setKeyHandler([&told](int key, Qt::KeyboardModifiers) {
            told << key;
            return key == Qt::Key_Delete || key == Qt::Key_Down;
        });
        QTest::keyClick(grid->view(), c.key);
        EXPECT_EQ(told.size(), c.told);
        EXPECT_EQ(window.keys.size(), c.aroundGrid);
        EXPECT_EQ(grid->focusedRow(), c.focusedRow);
    }
}

// The grid holds its records in a compact form of its own; every value comes back as it was given:
// the same type, the same null or invalid form, the same text, number and date-time, whatever the
// other cells of its column hold and however long its record was.
TEST(GridControl, EveryValueComesBackAsItWasGiven)
{
    testsupport::ensureApp();
    const QDateTime midnight(QDate(2026, 3, 1), QTime(0, 0));
    const QDateTime afternoon(QDate(2026, 3, 1), QTime(15, 42, 7));
    const QList<QVariant> values {
        QVariant(),
        QVariant(QMetaType::fromType<QString>()), // a typed Null
        QString(), // a null text, apart from the empty one
        QString(""),
        QStringLiteral(" "),
        QString::fromUtf8("כהן"),
        QString::fromUtf8("כהן"), // the same text again
        true,
        false,
        0,
        -7,
        std::numeric_limits<int>::max(),
        qint64(7),
        qint64(1) << 40,
        2.5,
        -0.0,
        1e300,
        midnight,
        afternoon,
        midnight, // the same date-time again
        QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC),
        QDateTime(),
        QDate(2026, 1, 5),
        QByteArray("bytes"),
    };
    // Column 0 holds each value in turn, column 1 the same in reverse, column 2 whole numbers that
    // grow past 32 bits at the end; every third record is one item short.
    std::vector<QVector<QVariant>> rows;
    for (qsizetype i = 0; i < values.size(); ++i) {
        QVector<QVariant> row { values[i], values[values.size() - 1 - i],
            i + 1 == values.size() ? qint64(1) << 35 : qint64(i) };
        if (i % 3 == 2)
            row.removeLast();
        rows.push_back(row);
    }
    GridControl grid;
    grid.setRecords({ "a", "b", "c" }, rows);
    // Appended records take the same form.
    grid.appendRecords({ { values[5], values[17], 3.25 } });
    rows.push_back({ values[5], values[17], 3.25 });
    ASSERT_EQ(grid.recordCount(), int(rows.size()));
    for (int r = 0; r < grid.recordCount(); ++r)
        for (int item = 0; item < 4; ++item) {
            const QVariant given = item < rows[size_t(r)].size() ? rows[size_t(r)][item] : QVariant();
            const QVariant held = grid.recordValue(r, item);
            SCOPED_TRACE(QStringLiteral("record %1 item %2: %3").arg(r).arg(item).arg(given.toString()).toStdString());
            EXPECT_EQ(held.metaType(), given.metaType());
            EXPECT_EQ(held.isNull(), given.isNull());
            EXPECT_EQ(held, given);
            if (given.typeId() == QMetaType::QString) {
                EXPECT_EQ(held.toString().isNull(), given.toString().isNull());
            }
            if (given.typeId() == QMetaType::QDateTime) {
                EXPECT_EQ(held.toDateTime().timeSpec(), given.toDateTime().timeSpec());
                EXPECT_EQ(held.toDateTime().time(), given.toDateTime().time());
            }
            if (given.typeId() == QMetaType::Double) {
                EXPECT_EQ(std::signbit(held.toDouble()), std::signbit(given.toDouble()));
            }
        }
}

// Sorting by a column orders its values as before: empty first, numbers of every kind by value,
// date-times by day and time, texts by the Hebrew collation without regard to case, a column of
// texts and numbers by the texts shown; equal values stay in record order, also after records
// were added with texts the column had not held (some of them held by another column before).
TEST(GridControl, SortingOrdersEveryKindOfValueAndKeepsEqualOnesInRecordOrder)
{
    testsupport::ensureApp();
    const auto day = [](int d, int h = 0) { return QDateTime(QDate(2026, 3, d), QTime(h, 0)); };
    GridControl grid;
    for (int item = 0; item < 5; ++item)
        grid.addColumn(item, QString::number(item), 60);
    // 0: a text, 1: a number of any kind, 2: a date-time, 3: texts and numbers, 4: another text.
    grid.setRecords({ "text", "number", "date", "mixed", "other" },
        {
            { QStringLiteral("beta"), 2.5, day(2, 9), QStringLiteral("b"), QString::fromUtf8("אלף") },
            { QStringLiteral("Alpha"), 2, day(2), 10, QStringLiteral("x") },
            { QVariant(), true, QVariant(), QVariant(), QStringLiteral("y") },
            { QString::fromUtf8("גימל"), qint64(-3), day(1, 23), QStringLiteral("a"), QStringLiteral("z") },
            { QStringLiteral("ALPHA"), 0, day(2), 9, QStringLiteral("w") },
            { QString::fromUtf8("בית"), 2.0, day(3), QStringLiteral("c"), QStringLiteral("v") },
        });
    const auto order = [&grid](int item, bool ascending) { return recordsSortedBy(grid, { { item, ascending } }); };
    const struct
    {
        int item;
        bool ascending;
        QList<int> records;
    } cases[] = {
        { 0, true, { 2, 5, 3, 1, 4, 0 } }, // Hebrew before Latin; "Alpha" and "ALPHA" as read
        { 0, false, { 0, 1, 4, 3, 5, 2 } }, { 1, true, { 3, 4, 2, 1, 5, 0 } }, // -3, 0, true, 2, 2.0, 2.5
        { 1, false, { 0, 1, 5, 2, 4, 3 } }, { 2, true, { 2, 3, 1, 4, 0, 5 } }, // by day, then hour
        { 3, true, { 2, 4, 1, 3, 0, 5 } }, // 9 before 10 by value, both before the texts as text
    };
    for (const auto& c : cases)
        EXPECT_EQ(order(c.item, c.ascending), c.records) << c.item << (c.ascending ? " ascending" : " descending");

    // A text held before only by another column, and a new text, sort into place.
    grid.appendRecords(
        { { QStringLiteral("x"), 1, day(4), 1, QString() }, { QString::fromUtf8("אאא"), 1, day(4), 1, QString() } });
    EXPECT_EQ(order(0, true), (QList<int> { 2, 7, 5, 3, 1, 4, 0, 6 }));
}

// A column of captions sorts by the captions shown, as the collator orders them (a code no caption
// names shows as its number, Null as nothing), equal captions of several codes and equal numbers of
// several kinds keeping the records' order; its sort priorities come first; a second column orders
// the rows the first leaves equal.
TEST(GridControl, SortingByCaptionsOrdersByTheTextsShownAfterTheSortPriorities)
{
    testsupport::ensureApp();
    GridControl grid;
    grid.addColumn(0, "code", 60);
    grid.addColumn(1, "amount", 60);
    GridColumn* code = grid.findColumn(0);
    code->addConstraint(QString::fromUtf8("תשלום"), 1);
    code->addConstraint(QString::fromUtf8("אחר"), 2);
    code->addConstraint(QString::fromUtf8("חוב"), 3);
    code->addConstraint(QString::fromUtf8("אחר"), 4);
    grid.setRecords({ "code", "amount" },
        { { 1, 0.0 }, { 3, -0.0 }, { 2, -1.5 }, { 7, 2 }, { QVariant(), QVariant() }, { 4, qint64(1) }, { 1, 0 },
            { 2.0, 1.0 }, { qint64(3), -1 } });
    const auto order = [&grid](const QList<QPair<int, bool>>& columns) { return recordsSortedBy(grid, columns); };
    const struct
    {
        QList<QPair<int, bool>> columns;
        QList<int> records;
    } cases[] = {
        { { { 0, true } }, { 4, 3, 2, 5, 7, 1, 8, 0, 6 } }, // "", "7", then the captions
        { { { 0, false } }, { 0, 6, 1, 8, 2, 5, 7, 3, 4 } },
        { { { 1, true } }, { 4, 2, 8, 0, 1, 6, 5, 7, 3 } }, // 0.0, -0.0 and 0 as one; 1 and 1.0 as one
        { { { 0, true }, { 1, false } }, { 4, 3, 5, 7, 2, 1, 8, 0, 6 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(order(c.columns), c.records) << c.columns.first().first << c.columns.size();
    // Null with a priority after every value: last going up.
    grid.setNullSortPriorities(0, 5, 1);
    EXPECT_EQ(order({ { 0, true } }), (QList<int> { 3, 2, 5, 7, 1, 8, 0, 6, 4 }));
    EXPECT_EQ(order({ { 0, false } }), (QList<int> { 4, 0, 6, 1, 8, 2, 5, 7, 3 }));
}

// A grid let go of gives back what its rows held, the row order and the row header's entry a row
// among them, so that a list opened again does not add to what the last one left.
TEST(GridControl, AGridLetGoOfGivesItsRowsMemoryBack)
{
    testsupport::ensureApp();
    const auto inUse = [] {
        const struct mallinfo2 info = mallinfo2();
        return static_cast<qint64>(info.uordblks + info.hblkhd);
    };
    GridControl grid;
    grid.addColumn(0, "id", 60);
    grid.addColumn(1, "name", 60);
    grid.resize(300, 200);
    grid.show();
    QApplication::processEvents();
    const qint64 before = inUse();
    for (int opening = 0; opening < 2; ++opening) {
        std::vector<QVector<QVariant>> rows;
        rows.reserve(200000);
        for (int i = 0; i < 200000; ++i)
            rows.push_back({ i, QStringLiteral("name %1").arg(i % 5000) });
        grid.setRecords({ "id", "name" }, std::move(rows));
        grid.clearSortOrder();
        grid.addSortColumn(grid.findColumn(1));
        grid.populate();
        grid.setFocusedRow(150000);
        QApplication::processEvents();
        EXPECT_GT(inUse() - before, 2 * 1024 * 1024);
        grid.clearRecords();
        QApplication::processEvents();
        // Without the release about 3 MB stay held; a busy machine's events may leave a few pages.
        EXPECT_LT(inUse() - before, 1024 * 1024) << "opening " << opening;
        EXPECT_EQ(grid.rowCount(), 0);
    }
}

// Rows read straight from a query into the grid hold the values readRows gives, cell by cell: texts
// of every kind (empty, Hebrew, bytes that are no well-formed UTF-8, a text in a number column),
// Null in every type, dates stored as numbers (the same day again, with a time, far off) and as
// text, Yes/No values, money, whole numbers past 32 bits and bytes. A read that fails keeps the
// records as they were; one appended adds nothing.
TEST(GridControl, RowsReadFromAQueryHoldTheValuesAsRead)
{
    testsupport::ensureApp();
    QTemporaryDir dir;
    const std::shared_ptr<db::Database> database = db::Database::create(dir.filePath(QStringLiteral("g.tmr")));
    database->Execute(QStringLiteral("CREATE TABLE T (ID LONG, Name VARCHAR(50), Note TEXT, Day DATETIME, "
                                     "Paid YESNO, Amount MONEY, Big LONG, Data BLOB, Any)"));
    const char* rows[] = {
        "1, 'כהן', '', 45000, -1, 10.5, 1, NULL, 7",
        "2, 'Cohen', 'note', 45000, 0, 0, 5000000000, x'00ff', 'text'",
        "3, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL",
        "4, 'כהן', CAST(x'c328' AS TEXT), 45000.75, 1, -2.25, 'seven', x'', 2.5",
        "5, '', 'כהן', '2026-03-01', NULL, 3, -5000000000, NULL, ''",
        "6, ' ', 'note', 9999999, 0, 1e300, 0, NULL, 45000",
    };
    for (const char* row : rows)
        database->Execute(QStringLiteral("INSERT INTO T VALUES (%1)").arg(QString::fromUtf8(row)));
    const QString sql = QStringLiteral("SELECT * FROM T WHERE ID > ? ORDER BY ID");
    QStringList names;
    const std::vector<QVector<QVariant>> expected = database->readRows(sql, { 0 }, &names);
    ASSERT_EQ(expected.size(), std::size(rows));

    GridControl grid;
    grid.setRecords(*database, sql, { 3 });
    EXPECT_EQ(grid.fieldNames(), names);
    EXPECT_EQ(grid.appendRecords(*database, QStringLiteral("SELECT * FROM T WHERE ID <= ? ORDER BY ID"), { 3 }), 3);
    ASSERT_EQ(grid.recordCount(), int(expected.size()));
    for (int r = 0; r < grid.recordCount(); ++r) {
        const QVector<QVariant>& row = expected[size_t(r < 3 ? r + 3 : r - 3)];
        for (int item = 0; item < row.size(); ++item) {
            SCOPED_TRACE(QStringLiteral("record %1 item %2").arg(r).arg(item).toStdString());
            const QVariant held = grid.recordValue(r, item);
            EXPECT_EQ(held.metaType(), row[item].metaType());
            EXPECT_EQ(held.isNull(), row[item].isNull());
            EXPECT_EQ(held, row[item]);
        }
    }

    // The engine fails on the third row, after two were read.
    const QString failing = QStringLiteral("SELECT ID, CASE WHEN ID = 3 THEN abs(-9223372036854775807 - 1) ELSE "
                                           "Name END FROM T");
    EXPECT_THROW(grid.setRecords(*database, failing, {}), db::DbError);
    EXPECT_THROW(grid.appendRecords(*database, failing, {}), db::DbError);
    EXPECT_EQ(grid.recordCount(), int(expected.size()));
    EXPECT_EQ(grid.fieldNames(), names);
    EXPECT_EQ(grid.recordValue(0, 0), expected[3][0]);
}

// Typing in the grid finds the next row whose cell in the current column starts with the typed
// text, as the cells show it; a sorted grid given more records takes its order again on the
// record that had the focus, and its top row stays.
TEST(GridControl, TypingFindsARowAndAnOrderTakenAgainKeepsTheFocusedRecord)
{
    testsupport::ensureApp();
    GridControl grid;
    grid.addColumn(0, "name", 120);
    grid.addColumn(1, "code", 60);
    std::vector<QVector<QVariant>> rows;
    for (int i = 0; i < 300; ++i)
        rows.push_back({ QStringLiteral("n%1").arg(i, 3, 10, QChar(u'0')), i });
    rows.push_back({ QString::fromUtf8("לוי"), 999 });
    grid.setRecords({ "Name", "Code" }, std::move(rows));
    grid.resize(300, 200);
    grid.show();
    grid.addSortColumn(grid.findColumn(0));
    grid.populate();
    grid.setFocusedRow(0);
    grid.view()->setFocus();
    // Letters with no key of their own on the test keyboard go as the text of their key event.
    for (QChar c : QString::fromUtf8("לו"))
        QTest::sendKeyEvent(QTest::Click, grid.view(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    ASSERT_GE(grid.focusedRow(), 0);
    EXPECT_EQ(grid.rowText(grid.focusedRow(), 0), QString::fromUtf8("לוי"));
    QTest::qWait(QApplication::keyboardInputInterval() + 50); // a new search
    QTest::keyClicks(grid.view(), QStringLiteral("n15"));
    EXPECT_EQ(grid.rowText(grid.focusedRow(), 0), QStringLiteral("n150"));

    grid.setTopRow(140);
    const int top = grid.topRow();
    const int focused = grid.recordOfRow(grid.focusedRow());
    grid.appendRecords({ { QStringLiteral("a"), -1 }, { QStringLiteral("n149x"), -2 } });
    grid.populateKeepingFocus();
    ASSERT_EQ(grid.rowCount(), 303);
    EXPECT_EQ(grid.recordOfRow(grid.focusedRow()), focused);
    EXPECT_EQ(grid.topRow(), top);
    EXPECT_EQ(grid.rowText(1, 0), QStringLiteral("a")); // after the Hebrew name
    EXPECT_EQ(grid.rowText(grid.focusedRow() - 1, 0), QStringLiteral("n149x"));
}
