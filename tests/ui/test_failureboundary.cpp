// The program's last boundary of failures: the application object of the program's windows
// (FailureBoundaryApplication, which the program's main makes) shows a failure that a handler let out
// through the failure path, in Hebrew, and the program goes on with its next event. Without it the
// toolkit said "Qt has caught an exception thrown from an event handler" and the program was gone.
#include "core/globals.h"
#include "core/msgbox.h"
#include "core/texts.h"
#include "platform/win/module.h"
#include "tests/support/guiapplication.h"
#include "tests/support/scriptedmsgbox.h"
#include "tests/ui/screenshot.h"
#include "ui/failureboundary.h"

#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// A field whose key handler fails for the F2 key, as a handler that forgot a failure would.
class FailingField : public QLineEdit
{
protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_F2)
            throw std::runtime_error("the field's key failed");
        QLineEdit::keyPressEvent(event);
    }
};

class FailureBoundary : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        testsupport::ensureApplication<FailureBoundaryApplication>();
        if (!g_hLangDll)
            g_hLangDll = platform::win::LoadLibrary(QStringLiteral(TAMREL_DIST_DIR "/bin/HEB.dll"));
    }
    void SetUp() override { gblnRTL = true; }
    void TearDown() override { gblnRTL = false; }

    // The box the failure path shows for a failure e that a handler let out.
    static QString told(const std::exception& e) { return mdlGUI::failureText(mdlGUI::UserText(4241), e).text(); }

    testsupport::ScriptedMsgBox m_boxes;
};

} // namespace

TEST_F(FailureBoundary, AFailureThatAHandlerLetsOutIsToldInHebrewAndTheProgramGoesOn)
{
    ASSERT_NE(dynamic_cast<FailureBoundaryApplication*>(QCoreApplication::instance()), nullptr);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* field = new FailingField;
    auto* button = new QPushButton(QStringLiteral("OK"));
    layout->addWidget(field);
    layout->addWidget(button);
    QObject::connect(button, &QPushButton::clicked, [] { throw std::runtime_error("the button's slot failed"); });
    window.show();

    // A key handler.
    QTest::keyClick(field, Qt::Key_F2);
    ASSERT_EQ(m_boxes.prompts, QStringList { told(std::runtime_error("the field's key failed")) });
    EXPECT_TRUE(m_boxes.prompts[0].contains(QChar(0x05D4))) << "in Hebrew";
    EXPECT_EQ(m_boxes.styles[0], mdlGUI::vbCritical | mdlGUI::vbMsgBoxRight | mdlGUI::vbMsgBoxRtlReading);
    EXPECT_EQ(m_boxes.titles[0], mdlParashot::GetResString(11));
    screenshotMessage(m_boxes.prompts[0], m_boxes.styles[0], m_boxes.titles[0], "failure-let-out-by-a-handler");
    // The program goes on: the next keys reach the field.
    QTest::keyClicks(field, QStringLiteral("abc"));
    EXPECT_EQ(field->text(), QStringLiteral("abc"));

    // A signal's slot, reached by a click.
    m_boxes.prompts.clear();
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(m_boxes.prompts, QStringList { told(std::runtime_error("the button's slot failed")) });

    // A failure that is no exception of the program.
    m_boxes.prompts.clear();
    QTimer::singleShot(0, [] { throw 42; });
    QTest::qWait(50);
    ASSERT_EQ(m_boxes.prompts.size(), 1);
    EXPECT_TRUE(m_boxes.prompts[0].startsWith(mdlParashot::GetResString(4241)));
}

// Inside a dialog run by exec(): a failing handler is told, and the dialog goes on until it is closed.
TEST_F(FailureBoundary, ADialogRunByExecGoesOnAfterAFailureInside)
{
    QDialog dialog;
    auto* field = new FailingField;
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(field);
    bool typedAfter = false;
    QTimer::singleShot(0, [&] {
        QTest::keyClick(field, Qt::Key_F2);
        QTimer::singleShot(0, [&] {
            QTest::keyClicks(field, QStringLiteral("x"));
            typedAfter = field->text() == QStringLiteral("x");
            dialog.accept();
        });
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_TRUE(typedAfter);
    EXPECT_EQ(m_boxes.prompts, QStringList { told(std::runtime_error("the field's key failed")) });
}

// A handler that fails again while the box is up (a paint behind it) is logged, not told again: one
// fault never opens box after box.
TEST_F(FailureBoundary, AFailureWhileTheBoxIsUpIsLoggedOnly)
{
    FailingField field;
    field.show();
    int boxes = 0;
    const auto previous = mdlGUI::setMsgBoxHandler([&](const QString&, int, const QString&) {
        ++boxes;
        QTest::keyClick(&field, Qt::Key_F2);
        return int(mdlGUI::vbOK);
    });
    QTest::keyClick(&field, Qt::Key_F2);
    mdlGUI::setMsgBoxHandler(previous);
    EXPECT_EQ(boxes, 1);
}
