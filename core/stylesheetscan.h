#pragma once

#include <QList>
#include <QString>

// A style sheet read the way the toolkit reads it, to find every picture it would open. The toolkit
// first replaces each escape of one to six hex digits (a backslash, then the digits, no blank after
// them) by the character they number, once over the whole sheet; then it cuts the text into tokens
// where a backslash before any other character (but a line end or a hex digit) stands for that
// character, a backslash before a line end inside a quoted text continues the text, a comment is a
// blank, and the first character that begins no token ends the sheet. A function named "url" (in any
// spelling of its escapes) names the file of its arguments: the texts of its tokens, escapes read,
// from the first one that is no blank to its closing parenthesis, one pair of quotes taken off.
namespace stylesheet {

// One url() of a sheet: its place in the text (from its name to its closing parenthesis) and the file
// it names as the toolkit reads it.
struct SheetUrl
{
    qsizetype start = 0;
    qsizetype end = 0;
    QString named;
};

struct ScannedSheet
{
    QString text; // the sheet with its hex escapes replaced, as the toolkit scans it
    // False when the replaced text still holds an escape of hex digits (one that spelt a backslash
    // before digits, or one past the characters a text holds): the toolkit, given the text, would
    // replace it again, so the text cannot be handed on as it was judged.
    bool plain = true;
    // In the order of the text; a url() may stand inside the arguments of another.
    QList<SheetUrl> urls;
    // The widget properties the sheet sets to a text ("qproperty-" and a quoted text, or a word spelt
    // with escapes): such a text may be a style sheet or a page of its own that names files.
    QStringList textProperties;
};

// The text with each escape of hex digits replaced, as the toolkit does before it scans.
QString withHexEscapesReplaced(const QString& sheet);

// The sheet read as above. Every url() the toolkit would take a file name from is in urls, also one
// that the toolkit's parser would skip as misplaced.
ScannedSheet scanSheet(const QString& sheet);

} // namespace stylesheet
