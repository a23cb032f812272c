/*
 * Keeps the toolkit from interpreting text it is given: labels get a fixed plain format, tool tips
 * are escaped, titles have their placeholder doubled.
 */
#include "plaintext.h"

#include <QFormLayout>
#include <QTextDocument>

namespace platform::win {

PlainLabel::PlainLabel(QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

PlainLabel::PlainLabel(const QString& text, QWidget* parent)
    : QLabel(parent)
{
    // The format first: a text set under the automatic format would already be read as rich text.
    setTextFormat(Qt::PlainText);
    setText(text);
}

void addPlainRow(QFormLayout* form, const QString& text, QWidget* field)
{
    auto* caption = new PlainLabel(text);
    // With a buddy set, an ampersand in text marks the shortcut key that moves the focus to field.
    caption->setBuddy(field);
    form->addRow(caption, field);
}

void addPlainRow(QFormLayout* form, const QString& text, QLayout* field) { form->addRow(new PlainLabel(text), field); }

QString plainToolTip(const QString& text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    // The paragraph tag makes the result count as rich text, so the escaped characters are decoded
    // again for display.
    return QStringLiteral("<p style=\"white-space:pre-wrap\">") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

QString plainTitle(const QString& text)
{
    // replace edits in place, hence the copy.
    QString title = text;
    return title.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
}

} // namespace platform::win
