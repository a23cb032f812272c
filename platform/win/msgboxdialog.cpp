#include "msgboxdialog.h"

#include "platform/win/instanceguard.h"
#include "platform/win/msgboxstyle.h"
#include "platform/win/textdirection.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QWidget>

#include <vector>

namespace platform::win {

namespace {
struct ButtonSpec
{
    QMessageBox::StandardButton button;
    int code;
};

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
    // Under right-to-left reading a date or a path inside the text keeps its own order.
    box.setText(style & vbMsgBoxRtlReading ? platform::win::isolateLtrRuns(prompt) : prompt);
    box.setWindowTitle(title);
    box.setTextFormat(Qt::PlainText);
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
}

int showMessageBox(const QString& prompt, int style, const QString& title)
{
    QMessageBox box(QApplication::activeWindow());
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
