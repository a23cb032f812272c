#pragma once

#include <QString>

namespace db {

// Rewrites one statement of the program's query dialect into SQLite's:
//  - True/False become -1/0; "Delete * from" becomes "DELETE FROM"; DISTINCTROW becomes DISTINCT;
//  - "SELECT TOP n" becomes a LIMIT at the end of that SELECT;
//  - IsNull(x) calls jet_isnull (-1/0), Mid( calls substr(;
//  - double-quoted strings become single-quoted literals; #m/d/yyyy# becomes its serial day;
//  - "&" and a "+" beside a string literal concatenate;
//  - a derived table in the bracket-and-dot form "[Select ...]. AS T" becomes "(SELECT ...) AS T".
// Like patterns keep their "*", "?", "#" and "[...]" syntax: the connection's like() reads them.
QString translateJetSql(const QString& sql);

// Matches text against a pattern of the Like operator ("*" any run, "?" one character, "#" one
// digit, "[abc]", "[a-z]", "[!abc]"), without regard to case.
bool jetLike(const QString& pattern, const QString& text);

// The text between two quote characters with each quote inside doubled: a single-quoted SQL
// literal, or with u'"' a double-quoted one (or an identifier). The one quoting routine for text
// that reaches SQL.
QString quoteText(const QString& text, QChar quote = u'\'');

// The text as a Like pattern that matches exactly itself (its wildcard characters bracketed).
QString escapeLike(const QString& text);

} // namespace db
