#pragma once

#include <QLabel>
#include <QString>

class QFormLayout;
class QLayout;

// Texts shown as they are. A text of the database, the settings file or the user (a name, an address,
// a path) may hold what the toolkit would read as rich text: an <img src=...> in a label or a tool tip
// makes the toolkit open the file it names, and a pipe there would hang the window for good. Every
// label of the program is a PlainLabel, and every tool tip goes through plainToolTip.
namespace platform::win {

// A label whose text is always plain text, whatever it holds.
class PlainLabel : public QLabel
{
public:
    explicit PlainLabel(QWidget* parent = nullptr);
    explicit PlainLabel(const QString& text, QWidget* parent = nullptr);
};

// Adds a row to form captioned by a PlainLabel of text (the buddy of a field that is a widget): a row
// given its caption as a text would make a label that reads rich text.
void addPlainRow(QFormLayout* form, const QString& text, QWidget* field);
void addPlainRow(QFormLayout* form, const QString& text, QLayout* field);

// text as a tool tip shows it as it is: a tool tip reads its text as rich text whenever the toolkit
// guesses it might be, so such a text is handed over escaped, its blanks and lines kept.
QString plainToolTip(const QString& text);

// text as a window's title shows it as it is: the toolkit reads "[*]" in a title as the place of the
// mark of a changed document and drops it, so each "[*]" is handed over doubled, which it shows once.
QString plainTitle(const QString& text);

} // namespace platform::win
