#include "msgboxdialog.h"

#include "platform/win/instanceguard.h"
#include "platform/win/msgboxstyle.h"
#include "platform/win/plaintext.h"
#include "platform/win/textdirection.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace platform::win {

namespace {
struct ButtonSpec
{
    QMessageBox::StandardButton button;
    int code;
};

// text broken into lines of at most width pixels at its blanks, never inside an isolate (a path, a
// name), so that no line is wrapped by the label itself: the toolkit's layout of a wrapped line moves
// the first slash of a path to its other end. A word wider than width keeps a line of its own.
QString brokenIntoLines(const QString& text, const QFontMetrics& metrics, int width)
{
    QStringList lines;
    for (const QString& paragraph : text.split(u'\n')) {
        QString line;
        QString word;
        int depth = 0;
        const auto place = [&] {
            const QString joined = line.isEmpty() ? word : line + u' ' + word;
            if (!line.isEmpty() && metrics.horizontalAdvance(joined) > width) {
                lines << line;
                line = word;
            } else {
                line = joined;
            }
            word.clear();
        };
        for (const QChar c : paragraph) {
            if (c == QChar(0x2066) || c == QChar(0x2067) || c == QChar(0x2068))
                ++depth;
            else if (c == QChar(0x2069) && depth > 0)
                --depth;
            if (c == u' ' && depth == 0)
                place();
            else
                word += c;
        }
        place();
        lines << line;
    }
    return lines.join(u'\n');
}

// A label that lays its lines out in its own layout direction. A label's text is otherwise read in the
// direction of its first letter, so that a right-to-left message whose first line is Latin ("Error
// connecting to DB") or begins with a path would read left to right.
class DirectedLabel : public PlainLabel
{
public:
    using PlainLabel::PlainLabel;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setLayoutDirection(layoutDirection());
        style()->drawItemText(&painter, contentsRect(), int(QStyle::visualAlignment(layoutDirection(), alignment())),
            palette(), isEnabled(), text(), foregroundRole());
    }
};

// The box's text is shown by a plain label of our own in the place of the box's label: the box's
// label, whose text the mouse may select, lays it out with a text control that on some platforms
// reads a right-to-left text left to right, and the box sizes that label itself when it is shown.
// The box's label keeps the text (the box's text()) out of sight. The text is broken into lines of
// no more than half the screen's width (500 pixels at most); a text taller than the screen leaves
// room for is shown in a scroll area as high as that room, so that the box, its buttons and its
// title bar stay on the screen and the text scrolls. Runs once the box's icon and buttons are set,
// so that the box does not lay itself out again.
void showTextOnScreen(QMessageBox& box, bool rightToLeft)
{
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    const QScreen* screen = box.screen();
    if (!label || !grid || !screen)
        return;
    const QRect available = screen->availableGeometry();
    // What the box needs besides its text: the title bar, the buttons and the margins.
    const int room = available.height() - 8 * box.fontMetrics().height() - 80;
    const int width = std::min(available.width() / 2, 500);
    // Lines end at line feeds alone (a carriage return before one widens the line it ends); every
    // line reads in the direction of the box's reading order.
    QString text = label->text();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    auto* shown = new DirectedLabel(brokenIntoLines(text, box.fontMetrics(), width));
    shown->setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    shown->setObjectName(QStringLiteral("tamrel_msgbox_text"));
    shown->setAlignment(label->alignment());
    int row = 0, column = 0, rows = 1, columns = 1;
    grid->getItemPosition(grid->indexOf(label), &row, &column, &rows, &columns);
    grid->removeWidget(label);
    label->hide();
    if (room <= 0 || shown->sizeHint().height() <= room) {
        grid->addWidget(shown, row, column, rows, columns);
        return;
    }
    auto* scroll = new QScrollArea(&box);
    scroll->setObjectName(QStringLiteral("tamrel_msgbox_scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setWidget(shown);
    scroll->setFixedSize(shown->sizeHint().width() + scroll->verticalScrollBar()->sizeHint().width(), room);
    grid->addWidget(scroll, row, column, rows, columns);
}

std::vector<ButtonSpec> buttonsOf(int kind)
{
    using M = QMessageBox;
    switch (kind) {
    case vbOKCancel:
        return { { M::Ok, vbOK }, { M::Cancel, vbCancel } };
    case vbAbortRetryIgnore:
        return { { M::Abort, vbAbort }, { M::Retry, vbRetry }, { M::Ignore, vbIgnore } };
    case vbYesNoCancel:
        return { { M::Yes, vbYes }, { M::No, vbNo }, { M::Cancel, vbCancel } };
    case vbYesNo:
        return { { M::Yes, vbYes }, { M::No, vbNo } };
    case vbRetryCancel:
        return { { M::Retry, vbRetry }, { M::Cancel, vbCancel } };
    default:
        return { { M::Ok, vbOK } };
    }
}
} // namespace

void setUpMessageBox(QMessageBox& box, const QString& prompt, int style, const QString& title)
{
    // The text is plain text whatever it holds, set as such before the box sees it. Under
    // right-to-left reading a date or a path inside the text keeps its own order.
    box.setTextFormat(Qt::PlainText);
    box.setText(style & vbMsgBoxRtlReading ? platform::win::isolateLtrRuns(prompt) : prompt);
    box.setWindowTitle(platform::win::plainTitle(title));
    switch (style & 0x70) {
    case vbCritical:
        box.setIcon(QMessageBox::Critical);
        break;
    case vbQuestion:
        box.setIcon(QMessageBox::Question);
        break;
    case vbExclamation:
        box.setIcon(QMessageBox::Warning);
        break;
    case vbInformation:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        box.setIcon(QMessageBox::NoIcon);
    }
    const auto buttons = buttonsOf(style & 0xF);
    for (const ButtonSpec& b : buttons)
        box.addButton(b.button);
    const std::size_t defaultIndex = std::size_t((style & 0xF00) >> 8);
    box.setDefaultButton(buttons[defaultIndex < buttons.size() ? defaultIndex : 0].button);
    for (const ButtonSpec& b : buttons)
        if (b.code == vbCancel || buttons.size() == 1)
            box.setEscapeButton(b.button);

    if (style & vbMsgBoxRtlReading)
        box.setLayoutDirection(Qt::RightToLeft);
    if (style & vbMsgBoxRight) {
        if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter | Qt::AlignAbsolute);
    }
    showTextOnScreen(box, style & vbMsgBoxRtlReading);
}

int showMessageBox(const QString& prompt, int style, const QString& title)
{
    // Over the active window, unless a run has disabled it (the main window while a report is made):
    // over a disabled window the keyboard stays with that window, which takes no key, so the box could
    // be answered by no key at all. It stands alone then, and takes the keyboard.
    QWidget* over = QApplication::activeWindow();
    if (over && !over->isEnabled())
        over = nullptr;
    QMessageBox box(over);
    setUpMessageBox(box, prompt, style, title);
    const auto buttons = buttonsOf(style & 0xF);
    box.exec();
    const QAbstractButton* clicked = box.clickedButton();
    for (const ButtonSpec& b : buttons)
        if (clicked && box.standardButton(const_cast<QAbstractButton*>(clicked)) == b.button)
            return b.code;
    // Closed without a button: the escape button's answer.
    for (const ButtonSpec& b : buttons)
        if (b.code == vbCancel)
            return b.code;
    return buttons.front().code;
}

bool raiseWindowWithCaption(const QStringList& captions)
{
    const auto bringToFront = [](QWidget* w) {
        if (w->isMinimized())
            w->showNormal();
        w->raise();
        w->activateWindow();
    };
    bool raised = false;
    for (const QString& caption : captions) {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isWindow() && w->isVisible() && w->windowTitle() == caption) {
                bringToFront(w);
                raised = true;
            }
        }
    }
    if (raised)
        return true;
    // The main window's fixed title need not read as any of the captions (the program title is a UI
    // text of the UI language): the running copy's main window still comes to the front.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && qobject_cast<QMainWindow*>(w)) {
            bringToFront(w);
            raised = true;
        }
    }
    return raised;
}

} // namespace platform::win
