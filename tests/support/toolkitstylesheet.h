#pragma once

// The oracle of the style sheet reader's tests: the files the toolkit's own parser of style sheets
// takes from a widget's sheet. A target that includes it links Qt6::GuiPrivate.

#include <QtGui/private/qcssparser_p.h>

#include <QStringList>

namespace testsupport {

namespace detail {

inline void collectUrls(const QList<QCss::Declaration>& declarations, QStringList& urls)
{
    for (const QCss::Declaration& declaration : declarations)
        for (const QCss::Value& value : declaration.d->values)
            if (value.type == QCss::Value::Uri)
                urls.append(value.variant.toString());
}

inline void collectUrls(const QList<QCss::StyleRule>& rules, QStringList& urls)
{
    for (const QCss::StyleRule& rule : rules)
        collectUrls(rule.declarations, urls);
}

} // namespace detail

// The files the toolkit's parser names for a widget's style sheet, read as the toolkit reads one: the
// sheet whole, or else inside "* { }"; in the order of its rules, those of media and page rules
// after the others, then the rules the parser keeps under a selector's name or id.
inline QStringList toolkitStyleSheetUrls(const QString& sheet)
{
    QCss::Parser parser(sheet);
    QCss::StyleSheet parsed;
    if (!parser.parse(&parsed)) {
        parser.init(QStringLiteral("* {") + sheet + u'}');
        parsed = QCss::StyleSheet();
        if (!parser.parse(&parsed))
            return {};
    }
    QStringList urls;
    detail::collectUrls(parsed.styleRules, urls);
    for (const QCss::MediaRule& media : parsed.mediaRules)
        detail::collectUrls(media.styleRules, urls);
    for (const QCss::PageRule& page : parsed.pageRules)
        detail::collectUrls(page.declarations, urls);
    detail::collectUrls(parsed.nameIndex.values(), urls);
    detail::collectUrls(parsed.idIndex.values(), urls);
    return urls;
}

} // namespace testsupport
