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
// Replaces every "%%%<n>" in text by value.
QString FillTemplate(const QString& text, const QString& value, int n);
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
