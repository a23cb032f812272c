#pragma once

// The numbers of a message box as the user sees them: the box's text laid out as its label draws it
// (the label's font, reading direction and width, a line for each line feed), and each number's
// characters read back in the order of their glyphs on the screen, from left to right.

#include <QGlyphRun>
#include <QLabel>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTextLayout>

#include <algorithm>
#include <utility>
#include <vector>

namespace testsupport {

namespace shown {

// The label's text as its painter lays it out: every line in one layout, its line feeds as line
// separators.
inline QString drawnText(const QLabel& label)
{
    QString text = label.text();
    text.replace(u'\n', QChar::LineSeparator);
    return text;
}

// Lays out the layout's text as the label draws it: the label's reading direction and width, no
// wrapping.
inline void layOutAsDrawn(QTextLayout& layout, const QLabel& label)
{
    QTextOption option;
    option.setTextDirection(label.layoutDirection());
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(label.contentsRect().width());
    }
    layout.endLayout();
}

// The characters of the laid-out text at those places, in the order of their glyphs on the screen
// from left to right.
inline QString leftToRight(const QTextLayout& layout, const std::vector<qsizetype>& places)
{
    std::vector<std::pair<qreal, QChar>> glyphs;
    for (const qsizetype i : places) {
        const QList<QGlyphRun> runs = layout.glyphRuns(int(i), 1);
        if (!runs.isEmpty())
            glyphs.emplace_back(runs.first().boundingRect().center().x(), layout.text().at(i));
    }
    std::sort(glyphs.begin(), glyphs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QString shown;
    for (const auto& glyph : glyphs)
        shown += glyph.second;
    return shown;
}

} // namespace shown

// Each number of the label's text ("-4", "12", "100000") as its glyphs stand on the screen from left
// to right: "-4" where the minus is drawn before the digit, "4-" where it is drawn after it.
inline QStringList numbersAsShown(const QLabel& label)
{
    const QString text = shown::drawnText(label);
    QTextLayout layout(text, label.font());
    shown::layOutAsDrawn(layout, label);
    QStringList numbers;
    static const QRegularExpression number(QStringLiteral("-?[0-9]+"));
    for (auto match = number.globalMatch(text); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        std::vector<qsizetype> places;
        for (qsizetype i = found.capturedStart(); i < found.capturedEnd(); ++i)
            places.push_back(i);
        numbers << shown::leftToRight(layout, places);
    }
    return numbers;
}

// The characters of piece, which the label's text holds with marks of reading order (isolates, marks)
// between them or not, as their glyphs stand on the screen from left to right, blanks left out:
// "0,1,2" for "0, 1,2" drawn in its order, "1,2,0" where its parts changed places.
inline QString pieceAsShown(const QLabel& label, const QString& piece)
{
    const QString text = shown::drawnText(label);
    // Where each character of the text without its marks stands in the text.
    QString bare;
    std::vector<qsizetype> at;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text.at(i).category() != QChar::Other_Format) {
            bare += text.at(i);
            at.push_back(i);
        }
    const qsizetype found = bare.indexOf(piece);
    if (found < 0)
        return QString();
    QTextLayout layout(text, label.font());
    shown::layOutAsDrawn(layout, label);
    std::vector<qsizetype> places;
    for (qsizetype k = found; k < found + piece.size(); ++k)
        if (!text.at(at[std::size_t(k)]).isSpace())
            places.push_back(at[std::size_t(k)]);
    return shown::leftToRight(layout, places);
}

// The numbers of a text of one line, as a right-to-left list draws an item's text in its font, each
// read as numbersAsShown reads it.
inline QStringList numbersAsShownRightToLeft(const QString& text, const QFont& font)
{
    QLabel label(text);
    label.setFont(font);
    label.setLayoutDirection(Qt::RightToLeft);
    label.resize(label.sizeHint().width() + 40, label.sizeHint().height());
    return numbersAsShown(label);
}

// The same for the text that the program's message box shows.
inline QStringList numbersAsShown(const QMessageBox& box)
{
    const auto* label = box.findChild<QLabel*>(QStringLiteral("tamrel_msgbox_text"));
    return label ? numbersAsShown(*label) : QStringList();
}

inline QString pieceAsShown(const QMessageBox& box, const QString& piece)
{
    const auto* label = box.findChild<QLabel*>(QStringLiteral("tamrel_msgbox_text"));
    return label ? pieceAsShown(*label, piece) : QString();
}

} // namespace testsupport
