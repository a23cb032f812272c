#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <stdexcept>

// A new message handed to the user's mail program, which the user completes and sends there.
// Two forms: an unsent message file (RFC 5322, UTF-8, marked "X-Unsent: 1") that the mail
// program opens as a draft, and a mailto: link (RFC 6068).
namespace platform::mail {

// Whether text, trimmed, is one address: not blank, and without blanks, control characters or
// the characters that separate or quote addresses (so that it can never name a second recipient).
bool isOneAddress(const QString& text);

// A message that cannot be written: a header text with a line break or another control
// character, an address with characters no address has, or a file that cannot be stored.
class MailError : public std::runtime_error
{
public:
    explicit MailError(const QString& description, const QString& programFile = QString());
    QString description() const { return m_description; }
    // The message file, when it was refused as one of the program's own files (or a link or another
    // name of one): nothing was written there. Empty for any other failure.
    QString programFile() const { return m_programFile; }

private:
    QString m_description;
    QString m_programFile;
};

struct MailMessage
{
    QStringList to; // addresses; blank ones are left out
    QStringList bcc;
    QString subject;
    QString body; // lines may end in LF or CR LF
};

// The file's bytes: To, Bcc, Subject (RFC 2047 encoded words where a text is not ASCII),
// MIME-Version, Content-Type text/plain UTF-8 in base64, "X-Unsent: 1", a blank line and the body.
// Throws MailError for a header text or address that could change the header's structure.
QByteArray unsentMessageText(const MailMessage& message);

// Writes the message as "message.eml" in a private folder (owner access only) made anew under
// tempRoot, so that every message has a path of its own, and returns that path. Throws MailError when the file
// cannot be written (also when it is one of the program's own files: a temporary folder inside the
// program's folders); nothing half-written is left behind.
QString writeUnsentMessage(const MailMessage& message, const QString& tempRoot);

// The longest mailto: link handed to the desktop, counted after percent-encoding.
constexpr int kMailtoMaxLength = 2048;

// "mailto:?bcc=a,b&subject=..." with every part percent-encoded (UTF-8) and the addresses joined
// by commas; the body is added only when it is not empty. Throws MailError for an address with
// characters no address has.
QString mailtoLink(const MailMessage& message);

} // namespace platform::mail
