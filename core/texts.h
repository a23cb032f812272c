#pragma once

#include <QString>
#include <QVariant>

class Dictionary;

// The language library of the UI language: loaded by start-up from bin/ and freed by the shut-down
// clean-up; nullptr when none is loaded.
extern void* g_hLangDll;

namespace mdlParashot {
// The UI text of an identifier in the current UI language, at most 254 characters; "" when the
// language library has no such text or none is loaded. Never fails.
QString GetResString(int id);
// GetResString in the short form the windows use where they build captions: T(1811).
inline QString T(int id) { return GetResString(id); }
} // namespace mdlParashot

namespace mdlGUI {
// The filter of a picture file dialog: caption and every picture type the program accepts.
QString PictureFileFilter(const QString& caption);
// Replaces every "%%%<n>" in text by value, as it is: for texts that are stored, printed or run (names,
// report fields, queries). A message fills its subjects with FillSubject or FillPath.
QString FillTemplate(const QString& text, const QString& value, int n);
// A subject as a message shows it (a name, a number, a Latin word): isolated in the direction of its
// first letter (right to left, U+2067 ... U+2069, or else left to right, U+2066 ... U+2069, begun by a
// left-to-right mark), so that it keeps its own order inside a sentence of either direction ("-5"
// keeps its minus first) and the sentence keeps its order around it. An empty subject stays empty.
QString IsolatedSubject(const QString& subject);
// A file or folder as a message shows it: with the system's separators, read left to right as one
// piece (U+2066 ... U+2069, with a left-to-right mark at each end inside), its right-to-left names
// isolated inside it, so that "/tmp/db/info1.tmr" keeps its first slash and its folders in their
// order inside a Hebrew sentence.
QString IsolatedPath(const QString& path);
// A stored value of a setting as a notice shows it, letter for letter as stored: read left to right as
// one piece whatever it holds (U+2066 ... U+2069, with a left-to-right mark at each end inside, its
// right-to-left words isolated inside it), so that "0, 1,2" does not read "1,2 ,0" in a Hebrew
// sentence. An empty value stays empty.
QString IsolatedStoredValue(const QString& value);
// The one place that puts subjects into messages: every "%%%<n>" of text replaced by the subject
// (IsolatedSubject) or the path (IsolatedPath).
QString FillSubject(const QString& text, const QString& subject, int n);
QString FillPath(const QString& text, const QString& path, int n);
// Every "%%%<n>" of text replaced by a setting's stored value (IsolatedStoredValue).
QString FillStoredValue(const QString& text, const QString& value, int n);
// text with every occurrence of ch written twice.
QString DoubleChar(const QString& text, const QString& ch);
// Every line feed becomes CR LF (forFormula false), or closes a report-formula string literal and
// joins the next piece with a line feed and a carriage return (forFormula true).
QString ConvertLineBreaks(const QString& text, bool forFormula);
// "family first" (UI text 3179 with the relation name of UI text 1200 + relation when relation >= 0);
// a Null first name gives an empty name.
QString FormatNameWithRelation(const QVariant& firstName, const QVariant& familyName, int relation);
// The provider's name in the UI's direction (Hebrew under a right-to-left UI, else English).
QString MakerNameText();
// The provider's contact block: name and "©", postal box, city, postal code; lines joined by CR LF.
QString MakerContactText();
} // namespace mdlGUI
