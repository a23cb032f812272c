/*
 * Checks that a message survives the trip out of the program, both as an .eml file read back by
 * Python's mail parser and as a mailto link read back by QUrl. Tests that expect a file write it
 * under a QTemporaryDir of their own, so nothing carries over between them. The refusal cases hold
 * texts such as a line break inside a header, and expect MailError from building the text as well
 * as from writing it. Single addresses go through isOneAddress, which answers with a bool instead.
 */
#include "platform/mail/mail.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

using namespace platform::mail;

// Failures show the texts themselves.
void PrintTo(const QString& text, std::ostream* os) { *os << text.toStdString(); }

namespace {

// What a standard mail parser reads from the file: one "name=value" line per header of interest
// and the decoded body, the way a mail program would see them.
QString parsedByPython(const QString& path)
{
    // The default policy is what makes m.get() return decoded header text; the older one would
    // hand back the raw encoded words. Writing UTF-8 to stdout.buffer keeps Hebrew intact whatever
    // the locale.
    const char* script = R"(import sys, email
from email import policy
m = email.message_from_binary_file(open(sys.argv[1], 'rb'), policy=policy.default)
out = []
for name in ('To', 'Bcc', 'Subject', 'X-Unsent'):
    out.append(name + '=' + str(m.get(name, '')))
out.append('Body=' + m.get_content().replace('\r\n', '\n'))
sys.stdout.buffer.write('\n'.join(out).encode('utf-8'))
)";
    QProcess python;
    python.start(QStringLiteral("python3"), { QStringLiteral("-c"), QString::fromUtf8(script), path });
    // A missing python3, a timeout or a script error gives a text that cannot equal the expected
    // one, so the caller's comparison fails and shows the reason.
    if (!python.waitForFinished(30000) || python.exitCode() != 0)
        return QStringLiteral("python failed: ") + QString::fromUtf8(python.readAllStandardError());
    return QString::fromUtf8(python.readAllStandardOutput());
}

} // namespace

TEST(UnsentMessage, AStandardParserReadsRecipientsHebrewSubjectAndBody)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    MailMessage message;
    // The blank entry must vanish and the last one lose its spaces: the parser is to see exactly
    // two addresses.
    message.to = { QStringLiteral("cohen@example.org"), QStringLiteral("  "), QStringLiteral(" levi@example.com ") };
    // In UTF-8 this subject is far longer than one encoded word may be (75 characters), so it also
    // tests splitting and rejoining.
    message.subject = QStringLiteral("הודעה לחברי בית הכנסת: תפילת שחרית תתחיל בשעה שש וחצי בבוקר מחר ובשבת");
    message.body = QStringLiteral("שלום רב,\nהתפילה מוקדמת.\r\nתודה");
    const QString path = writeUnsentMessage(message, root.path());

    EXPECT_TRUE(path.endsWith(QStringLiteral(".eml")));
    EXPECT_TRUE(path.startsWith(root.path()));
    // The folder that directly holds the message must give group and others no read or write
    // access.
    const QFileInfo folder(QFileInfo(path).absolutePath());
    EXPECT_EQ(folder.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
        QFile::Permissions());

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Where char is signed, a byte of 0x80 or more is negative and would pass the comparison
    // without the cast.
    for (char c : bytes)
        ASSERT_LT(static_cast<unsigned char>(c), 0x80) << "the file itself is plain ASCII";
    // The line breaks on both sides prove a whole header line, not a piece of another one.
    EXPECT_TRUE(bytes.contains("\r\nX-Unsent: 1\r\n"));

    EXPECT_EQ(parsedByPython(path),
        QStringLiteral("To=cohen@example.org, levi@example.com\nBcc=\nSubject=") + message.subject
            + QStringLiteral("\nX-Unsent=1\nBody=שלום רב,\nהתפילה מוקדמת.\nתודה"));
}

TEST(UnsentMessage, EveryMessageGetsAPathOfItsOwn)
{
    QTemporaryDir root;
    MailMessage message;
    message.to = { QStringLiteral("a@example.org") };
    const QString first = writeUnsentMessage(message, root.path());
    const QString second = writeUnsentMessage(message, root.path());
    // Equal content and an equal root must still give two files, the second leaving the first in
    // place.
    EXPECT_NE(first, second);
    EXPECT_TRUE(QFile::exists(first));
    EXPECT_TRUE(QFile::exists(second));
}

TEST(UnsentMessage, RefusesTextsThatWouldChangeTheHeaders)
{
    struct Case
    {
        const char* name;
        MailMessage message;
    };
    // Each row spoils one field and keeps the rest valid, so the throw can only come from that
    // field. Unrefused, "Hi\nBcc: ..." would end the subject and begin a Bcc header.
    const Case cases[] = {
        { "subject with a line feed", { { "a@example.org" }, {}, "Hi\nBcc: spy@example.org", {} } },
        { "subject with a carriage return", { { "a@example.org" }, {}, "Hi\rX", {} } },
        { "address with a line feed", { { "a@example.org\nBcc: spy@example.org" }, {}, "Hi", {} } },
        { "address naming two", { { "a@example.org, spy@example.org" }, {}, "Hi", {} } },
        { "address in brackets", { { "<spy@example.org>" }, {}, "Hi", {} } },
    };
    QTemporaryDir root;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(unsentMessageText(c.message), MailError);
        EXPECT_THROW(writeUnsentMessage(c.message, root.path()), MailError);
    }
    // AllEntries counts folders too, so a message folder made before the refusal would show up
    // here.
    EXPECT_TRUE(QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty())
        << "nothing is left behind by a refused message";
}

TEST(UnsentMessage, AFolderThatCannotBeWrittenIsAFailure)
{
    MailMessage message;
    message.to = { QStringLiteral("a@example.org") };
    EXPECT_THROW(writeUnsentMessage(message, QStringLiteral("/nonexistent/folder/for/mail")), MailError);
}

TEST(MailtoLink, IsPercentEncodedAndReadsBack)
{
    MailMessage message;
    message.bcc = { QStringLiteral("a@example.org"), QStringLiteral("b+x@example.org") };
    message.subject = QStringLiteral("שלום & ברכה");
    const QString link = mailtoLink(message);
    // The comma and @ stay literal, while + becomes %2B because some readers take a plain + for a
    // space. %D7 is the first UTF-8 byte of the Hebrew subject.
    EXPECT_TRUE(link.startsWith(QStringLiteral("mailto:?bcc=a@example.org,b%2Bx@example.org&subject=%D7")))
        << link.toStdString();
    for (QChar c : link)
        EXPECT_LT(c.unicode(), 0x80);
    const QUrl url(link, QUrl::StrictMode);
    ASSERT_TRUE(url.isValid());
    EXPECT_EQ(url.scheme(), QStringLiteral("mailto"));
    // The query must stay encoded until it is split: the subject's own & is %26 here, so cutting
    // at the first & and then at the first = leaves the subject whole.
    const QString query = url.query(QUrl::FullyEncoded);
    EXPECT_TRUE(
        query.endsWith(QStringLiteral("&subject=") + QString::fromLatin1(QUrl::toPercentEncoding(message.subject))));
    EXPECT_EQ(QUrl::fromPercentEncoding(query.section(u'&', 1).section(u'=', 1).toLatin1()), message.subject);

    message.subject.clear();
    EXPECT_TRUE(mailtoLink(message).endsWith(QStringLiteral("&subject=")));
    // A ? or = inside an address must be encoded, or the link would gain a cc field.
    message.bcc = { QStringLiteral("x@example.org?cc=spy@example.org") };
    EXPECT_FALSE(mailtoLink(message).contains(QStringLiteral("?cc=")));
}

TEST(MailAddress, OneAddressIsAllAStoredTextMayName)
{
    struct Case
    {
        const char* text;
        bool oneAddress;
    };
    // Blanks are forgiven only at the ends; one inside the address refuses it, as does a text of
    // nothing else.
    const Case cases[] = {
        { "a@example.org", true },
        { "  a@example.org  ", true }, // blanks around it are trimmed
        { "a%0Ab@example.org", true }, // a percent sign is a character of the address, encoded where it goes
        { "a@example.org;spy@example.org", false },
        { "a@example.org, spy@example.org", false },
        { "a@example.org\nBcc: spy@example.org", false },
        { "a@exam\rple.org", false },
        { "<spy@example.org>", false },
        { "a b@example.org", false },
        { "   ", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(isOneAddress(QString::fromUtf8(c.text)), c.oneAddress);
    }
}
