/*
 * Checks how the mail dialog turns chosen addresses into either a message file or a mailto link,
 * and what it tells the user when it cannot. Opening the result is replaced by a function that
 * records the target, so no mail program starts. The first test goes through the members list and
 * its e-mail command; the others call the dialog directly. Messages shown to the user collect in
 * m_prompts, which is cleared between steps where one test checks several.
 */
#include "programfixture.h"

#include "core/mdlmain.h"
#include "members/frmmemberslist.h"
#include "members/frmsendmail.h"
#include "platform/mail/mail.h"
#include "ui/gridcontrol.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QUrl>

class SendMailTest : public MembersProgramTest
{
protected:
    QTemporaryDir m_mailDir;
    QStringList m_opened;

    // The value of opens is what the dialog hears back: false plays a system where no program took
    // the file or link. The target is recorded in both cases.
    void prepare(frmSendMail& dialog, bool opens = true)
    {
        dialog.tempRoot = m_mailDir.path();
        dialog.openTarget = [this, opens](const QString& target) {
            m_opened << target;
            return opens;
        };
    }
};

TEST_F(SendMailTest, TheEmailCommandWritesAMessageToTheChosenMembersWithAnAddress)
{
    // Of the four members two have a usable address; one has only spaces and one has none. The
    // expected order is that of the family names, not that of insertion.
    addMember(
        { { "Family", "כהן" }, { "FirstName", "משה" }, { "Email", "moshe@example.org" }, { "MembershipTypeID", 0 } });
    addMember({ { "Family", "לוי" }, { "FirstName", "שרה" }, { "Email", "  " }, { "MembershipTypeID", 0 } });
    addMember({ { "Family", "ישראל" }, { "FirstName", "דן" }, { "MembershipTypeID", 0 } });
    addMember(
        { { "Family", "אבן" }, { "FirstName", "רות" }, { "Email", "ruth@example.com" }, { "MembershipTypeID", 0 } });
    members::MembersContext ctx(*gdbMain);
    frmMembersList list(*m_conf, ctx);
    list.LoadData();
    list.m_oSelectAll();
    ASSERT_TRUE(list.isCommandEnabled(CommandID::ID_TB_EMAIL));

    QString listed;
    // executeCommand blocks while its dialog is open, so the checks are queued first and find the
    // dialog as the active modal widget. The click on OK ends the dialog and lets the command
    // return.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<frmSendMail*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        prepare(*dialog);
        listed = dialog->Addresses;
        EXPECT_FALSE(dialog->outlookOption()->isEnabled());
        EXPECT_TRUE(dialog->mailFileOption()->isChecked());
        dialog->strSubject = QStringLiteral("הודעה לחברים");
        dialog->findChild<QPushButton*>(QStringLiteral("OKButton"))->click();
    });
    list.executeCommand(CommandID::ID_TB_EMAIL);
    EXPECT_EQ(listed, QStringLiteral("ruth@example.com;moshe@example.org"));
    ASSERT_EQ(m_opened.size(), 1);
    EXPECT_TRUE(m_opened[0].startsWith(m_mailDir.path()));

    // Python's mail parser reads the file back, so the headers are checked by an independent
    // reader. The default policy decodes encoded headers, which lets the Hebrew subject be
    // compared as plain text.
    const char* script = R"(import sys, email
from email import policy
m = email.message_from_binary_file(open(sys.argv[1], 'rb'), policy=policy.default)
sys.stdout.buffer.write((str(m['To']) + '|' + str(m['Subject']) + '|' + str(m['X-Unsent'])).encode('utf-8')))";
    QProcess python;
    python.start(QStringLiteral("python3"), { QStringLiteral("-c"), QString::fromUtf8(script), m_opened[0] });
    ASSERT_TRUE(python.waitForFinished(30000));
    EXPECT_EQ(QString::fromUtf8(python.readAllStandardOutput()),
        QStringLiteral("ruth@example.com, moshe@example.org|הודעה לחברים|1"))
        << python.readAllStandardError().toStdString();
}

TEST_F(SendMailTest, NoAddressChosenALongLinkAndNoMailProgram)
{
    frmSendMail dialog;
    prepare(dialog);
    dialog.setAdressList(QStringLiteral("a@example.org;;b@example.org"));
    ASSERT_EQ(dialog.addressList()->count(), 3) << "an empty part is an entry of its own";
    EXPECT_EQ(dialog.addressList()->selectedItems().size(), 3);

    dialog.addressList()->clearSelection();
    dialog.OK();
    EXPECT_EQ(m_prompts, QStringList { T(3095) });
    EXPECT_TRUE(m_opened.isEmpty());

    // Three entries are selected, but the empty one adds nothing to the link: two addresses
    // remain, joined by a comma.
    dialog.addressList()->selectAll();
    dialog.mailtoOption()->setChecked(true);
    dialog.OK();
    ASSERT_EQ(m_opened.size(), 1);
    EXPECT_EQ(m_opened[0], QStringLiteral("mailto:?bcc=a@example.org,b@example.org&subject="));

    m_prompts.clear();
    // The 150 addresses have 3040 characters, and 149 separators bring the list to 3189 before the
    // rest of the link is added.
    QStringList many;
    for (int i = 0; i < 150; ++i)
        many << QStringLiteral("member%1@example.org").arg(i);
    frmSendMail longList;
    prepare(longList);
    longList.setAdressList(many.join(u';'));
    longList.mailtoOption()->setChecked(true);
    longList.OK();
    EXPECT_EQ(m_prompts, QStringList { T(3096) });
    EXPECT_EQ(m_opened.size(), 1) << "a link past the limit is not handed over";

    m_prompts.clear();
    frmSendMail nobody;
    prepare(nobody, false);
    nobody.setAdressList(QStringLiteral("a@example.org"));
    nobody.OK();
    EXPECT_EQ(m_prompts, QStringList { T(3320) }) << "a message no program opened is said so";
    // A result of 0 means the dialog was not accepted.
    EXPECT_EQ(nobody.result(), 0);
}

// The message file is never written into the program's folders, whatever link leads there: here the
// temporary folder is a link to the database folder. The user is told, naming the file; nothing is
// handed to a mail program, and nothing is left in the database folder.
TEST_F(SendMailTest, AMessageFileInsideTheProgramsFoldersIsRefusedAndTold)
{
    const QString databases = g_sProgramFolder + QStringLiteral("/db");
    const QStringList before = QDir(databases).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    const QString temporary = m_mailDir.filePath(QStringLiteral("tmp"));
    ASSERT_TRUE(QFile::link(databases, temporary));
    platform::win::setProgramFiles(mdlMain::programFiles(QString()));
    frmSendMail dialog;
    prepare(dialog);
    // Must follow prepare(), which sets tempRoot to the plain temporary folder.
    dialog.tempRoot = temporary;
    dialog.setAdressList(QStringLiteral("a@example.org"));
    dialog.OK();
    EXPECT_TRUE(m_opened.isEmpty());
    ASSERT_EQ(m_prompts.size(), 1);
    // Takes the fixed words after the placeholder: "%%%1" is four characters long, hence the 4.
    // The part before them varies with the file name.
    const QString words = T(4290).mid(T(4290).indexOf(QStringLiteral("%%%1")) + 4);
    EXPECT_TRUE(m_prompts[0].startsWith(T(4201) + QStringLiteral("\r\n"))) << m_prompts[0].toStdString();
    EXPECT_TRUE(m_prompts[0].contains(QStringLiteral("message.eml"))) << m_prompts[0].toStdString();
    EXPECT_TRUE(m_prompts[0].contains(words)) << m_prompts[0].toStdString();
    EXPECT_EQ(QDir(databases).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
}
