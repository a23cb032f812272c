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

// Each number of the label's text ("-4", "12", "100000") as its glyphs stand on the screen from left
// to right: "-4" where the minus is drawn before the digit, "4-" where it is drawn after it.
inline QStringList numbersAsShown(const QLabel& label)
{
    QString text = label.text();
    // The label's painter lays out every line of the text in one layout, its line feeds as line
    // separators.
    text.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(text, label.font());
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
    QStringList numbers;
    static const QRegularExpression number(QStringLiteral("-?[0-9]+"));
    for (auto match = number.globalMatch(text); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        std::vector<std::pair<qreal, QChar>> glyphs;
        for (qsizetype i = found.capturedStart(); i < found.capturedEnd(); ++i) {
            const QList<QGlyphRun> runs = layout.glyphRuns(int(i), 1);
            if (!runs.isEmpty())
                glyphs.emplace_back(runs.first().boundingRect().center().x(), text.at(i));
        }
        std::sort(glyphs.begin(), glyphs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        QString shown;
        for (const auto& glyph : glyphs)
            shown += glyph.second;
        numbers << shown;
    }
    return numbers;
}

// The characters of piece, which the label's text holds with marks of reading order (isolates, marks)
// between them or not, as their glyphs stand on the screen from left to right, blanks left out:
// "0,1,2" for "0, 1,2" drawn in its order, "1,2,0" where its parts changed places.
inline QString pieceAsShown(const QLabel& label, const QString& piece)
{
    QString text = label.text();
    text.replace(u'\n', QChar::LineSeparator);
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
    std::vector<std::pair<qreal, QChar>> glyphs;
    for (qsizetype k = found; k < found + piece.size(); ++k) {
        const qsizetype i = at[std::size_t(k)];
        if (text.at(i).isSpace())
            continue;
        const QList<QGlyphRun> runs = layout.glyphRuns(int(i), 1);
        if (!runs.isEmpty())
            glyphs.emplace_back(runs.first().boundingRect().center().x(), text.at(i));
    }
    std::sort(glyphs.begin(), glyphs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QString shown;
    for (const auto& glyph : glyphs)
        shown += glyph.second;
    return shown;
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
