/*
 * Walks the descendants of a window and compares, in pixels, the width each caption needs with the
 * width its control has now. The control's class picks how the need is worked out, and one shared
 * lambda collects the failures. The window must already be laid out, since current sizes are read;
 * an empty result means no measured caption was cut.
 */
#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOption>
#include <QTextDocument>
#include <QWidget>

namespace testsupport {

// The captions of a shown window that its controls cut, measured with each control's font: the
// texts of push, check and radio buttons, one-line labels, group box titles and the column
// headings of its grids and lists. Each entry names the control and its text.
inline QStringList clippedCaptions(const QWidget& window)
{
    QStringList clipped;
    // An exact fit passes: need 80 in room 80 adds nothing, need 81 adds an entry.
    const auto report = [&](const QWidget* control, const QString& text, int need, int room) {
        if (need > room)
            clipped
                << QStringLiteral("%1 \"%2\": needs %3, has %4").arg(control->objectName(), text).arg(need).arg(room);
    };
    for (const QWidget* control : window.findChildren<QWidget*>()) {
        // Visibility is judged relative to the window, so controls inside a hidden parent, such as
        // an inactive tab page, are skipped.
        if (!control->isVisibleTo(&window) || control->width() <= 0)
            continue;
        const QStyle* style = control->style();
        if (const auto* button = qobject_cast<const QPushButton*>(control)) {
            if (button->text().isEmpty())
                continue;
            // The mnemonic mark takes no width when drawn, so "&Save" is measured as "Save".
            QString text = button->text();
            text.remove(u'&');
            // Margin and frame count once per side: text 60, margin 6 and frame 2 need 60 + 12 + 4
            // = 76.
            int need = button->fontMetrics().horizontalAdvance(text)
                + 2 * style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button)
                + 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
            if (!button->icon().isNull())
                need += button->iconSize().width() + 4;
            report(button, text, need, button->width());
        } else if (qobject_cast<const QCheckBox*>(control) || qobject_cast<const QRadioButton*>(control)) {
            // The size hint already includes the indicator and its spacing, so nothing is added
            // here.
            const auto* button = static_cast<const QAbstractButton*>(control);
            if (!button->text().isEmpty())
                report(button, button->text(), button->sizeHint().width(), button->width());
        } else if (const auto* label = qobject_cast<const QLabel*>(control)) {
            // Wrapped text has no single line width, and rich text would be measured with its
            // tags.
            if (label->wordWrap() || label->text().isEmpty() || Qt::mightBeRichText(label->text()))
                continue;
            const int margins
                = 2 * label->margin() + label->contentsMargins().left() + label->contentsMargins().right();
            // Lines are measured separately, so one label can give several entries.
            for (const QString& line : label->text().split(u'\n'))
                report(label, line, label->fontMetrics().horizontalAdvance(line) + margins, label->width());
        } else if (const auto* group = qobject_cast<const QGroupBox*>(control)) {
            if (group->title().isEmpty())
                continue;
            // Filled by hand because the group box's own initStyleOption is protected.
            QStyleOptionGroupBox option;
            option.initFrom(group);
            option.text = group->title();
            option.subControls = QStyle::SC_GroupBoxLabel;
            option.lineWidth = 1;
            option.features = group->isFlat() ? QStyleOptionFrame::Flat : QStyleOptionFrame::None;
            const QRect label = style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
            report(group, group->title(), group->fontMetrics().horizontalAdvance(group->title()), label.width());
            // The title's area must itself fit inside the box, so one title can be reported twice.
            report(group, group->title(), label.width(), group->width());
        } else if (const auto* header = qobject_cast<const QHeaderView*>(control)) {
            if (header->orientation() != Qt::Horizontal || !header->model())
                continue;
            const int margin = 2 * style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
            // The index is logical throughout, so text and width still match after columns are
            // moved.
            for (int i = 0; i < header->count(); ++i) {
                if (header->isSectionHidden(i))
                    continue;
                const QString text = header->model()->headerData(i, Qt::Horizontal).toString();
                if (!text.isEmpty())
                    report(
                        header, text, header->fontMetrics().horizontalAdvance(text) + margin, header->sectionSize(i));
            }
        }
    }
    return clipped;
}

} // namespace testsupport
