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

// The same for the text that the program's message box shows.
inline QStringList numbersAsShown(const QMessageBox& box)
{
    const auto* label = box.findChild<QLabel*>(QStringLiteral("tamrel_msgbox_text"));
    return label ? numbersAsShown(*label) : QStringList();
}

} // namespace testsupport
