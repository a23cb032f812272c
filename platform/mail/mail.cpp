/*
 * Builds a new message in two forms, the bytes of an unsent message file and a mailto: link, and
 * stores the first on disk. Both forms pass their addresses through checkedAddresses, so a bad one
 * throws MailError before anything is produced. unsentMessageText assembles the headers and the
 * base64 body, and writeUnsentMessage puts that text into a fresh folder and returns the file's
 * path. The helpers keep no state between calls.
 */
#include "mail.h"

#include "platform/win/wholefd.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

namespace platform::mail {

// The base class gets the text as UTF-8 for what(), while the members keep the QString form.
MailError::MailError(const QString& description, const QString& programFile)
    : std::runtime_error(description.toStdString())
    , m_description(description)
    , m_programFile(programFile)
{
}

namespace {

bool isControl(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7f || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

} // namespace

bool isOneAddress(const QString& text)
{
    // A comma or semicolon would separate two recipients, and the brackets, quotes, colon and
    // backslash have a meaning of their own in an address header.
    static const QString forbidden = QStringLiteral("<>,;:\"()[]\\");
    const QString address = text.trimmed();
    if (address.isEmpty())
        return false;
    for (QChar c : address)
        if (isControl(c) || c.isSpace() || forbidden.contains(c))
            return false;
    return true;
}

namespace {

// A header text must stay on its line: a line break would start a header of its own.
QString checkedHeaderText(const QString& text, const char* what)
{
    for (QChar c : text)
        if (isControl(c))
            throw MailError(QStringLiteral("The %1 of the message holds a line break or a control character")
                                .arg(QLatin1String(what)));
    return text;
}

// The addresses trimmed, blank ones left out; an address with blanks, controls or the characters
// that separate or quote addresses is refused rather than split into other recipients.
QStringList checkedAddresses(const QStringList& addresses)
{
    QStringList out;
    for (const QString& raw : addresses) {
        const QString address = raw.trimmed();
        if (address.isEmpty())
            continue;
        if (!isOneAddress(address))
            throw MailError(QStringLiteral("Not an e-mail address: ") + address);
        out << address;
    }
    return out;
}

bool isPlainAscii(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() > 0x7e)
            return false;
    return true;
}

// RFC 2047 encoded words of at most 45 bytes of UTF-8 each (75 characters encoded), cut between
// characters, folded onto continuation lines.
QByteArray encodedHeaderText(const QString& text)
{
    // Short ASCII text goes out as it is. Longer text is encoded even when it is ASCII, because
    // encoded words can be folded and so keep each line under the 998 characters a mail line may
    // have.
    if (isPlainAscii(text) && text.size() <= 900)
        return text.toUtf8();
    QByteArray out;
    QByteArray chunk;
    auto flush = [&] {
        if (chunk.isEmpty())
            return;
        if (!out.isEmpty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + chunk.toBase64() + "?=";
        chunk.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        QString one(text[i]);
        // Both halves of a surrogate pair are converted together: a half on its own has no UTF-8
        // form and would come out as a replacement character.
        if (text[i].isHighSurrogate() && i + 1 < text.size())
            one += text[++i];
        const QByteArray bytes = one.toUtf8();
        // The chunk is closed before a character that would overfill it: 44 bytes and a two-byte
        // letter make 46, so the letter starts the next word. Full chunks of 45 bytes become 60
        // base64 characters, 72 with the frame around them.
        if (chunk.size() + bytes.size() > 45)
            flush();
        chunk += bytes;
    }
    flush();
    return out;
}

QByteArray addressHeader(const char* name, const QStringList& addresses)
{
    if (addresses.isEmpty())
        return {};
    QByteArray line = QByteArray(name) + ": ";
    for (qsizetype i = 0; i < addresses.size(); ++i) {
        // Each further address starts a continuation line, whose leading space marks it as part of
        // the same header.
        if (i > 0)
            line += ",\r\n ";
        line += addresses[i].toUtf8();
    }
    return line + "\r\n";
}

QByteArray base64Lines(const QByteArray& bytes)
{
    const QByteArray encoded = bytes.toBase64();
    QByteArray out;
    // 76 characters is the longest base64 line MIME allows.
    for (qsizetype i = 0; i < encoded.size(); i += 76)
        out += encoded.mid(i, 76) + "\r\n";
    return out;
}

// Leaves "@" readable but encodes "&", "?", "," and "%", which would otherwise end a part of the
// link or split it.
QString encoded(const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text, "@")); }

} // namespace

QByteArray unsentMessageText(const MailMessage& message)
{
    const QStringList to = checkedAddresses(message.to);
    const QStringList bcc = checkedAddresses(message.bcc);
    const QString subject = checkedHeaderText(message.subject, "subject");
    QString body = message.body;
    // Every line end is first brought to LF and only then to CR LF. Replacing LF at once would
    // turn an existing CR LF into CR CR LF. "a\r\nb\rc" becomes "a\r\nb\r\nc".
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    body.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));

    QByteArray text;
    text += addressHeader("To", to);
    text += addressHeader("Bcc", bcc);
    text += "Subject: " + encodedHeaderText(subject) + "\r\n";
    text += "MIME-Version: 1.0\r\n";
    text += "Content-Type: text/plain; charset=UTF-8\r\n";
    text += "Content-Transfer-Encoding: base64\r\n";
    text += "X-Unsent: 1\r\n";
    text += "\r\n";
    text += base64Lines(body.toUtf8());
    return text;
}

QString writeUnsentMessage(const MailMessage& message, const QString& tempRoot)
{
    // The text is built first, so a message that is refused leaves no folder behind.
    const QByteArray text = unsentMessageText(message);
    // Until setAutoRemove(false) below, the folder deletes itself with its contents, which cleans
    // up when the write throws.
    QTemporaryDir folder(QDir(tempRoot).filePath(QStringLiteral("tamrel-mail-XXXXXX")));
    if (!folder.isValid())
        throw MailError(
            QStringLiteral("No folder for the message in ") + tempRoot + QStringLiteral(": ") + folder.errorString());
    const QString path = folder.filePath(QStringLiteral("message.eml"));
    platform::win::WholeFd file;
    if (!file.open(QFile::encodeName(path).toStdString()) || !file.write(text.constData(), size_t(text.size()))
        || !file.commit())
        throw MailError(QStringLiteral("The message file ") + path + QStringLiteral(" was not written: ")
                + qt_error_string(file.error()),
            file.refusal().by == platform::win::WriteRefusalFd::By::ProgramFile ? path : QString());
    folder.setAutoRemove(false); // the mail program reads the file after this returns
    return path;
}

QString mailtoLink(const MailMessage& message)
{
    QStringList bcc;
    for (const QString& address : checkedAddresses(message.bcc))
        bcc << encoded(address);
    QStringList to;
    for (const QString& address : checkedAddresses(message.to))
        to << encoded(address);
    QString link = QStringLiteral("mailto:") + to.join(u',') + QStringLiteral("?bcc=") + bcc.join(u',')
        + QStringLiteral("&subject=") + encoded(message.subject);
    if (!message.body.isEmpty())
        link += QStringLiteral("&body=") + encoded(message.body);
    return link;
}

} // namespace platform::mail
