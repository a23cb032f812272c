#pragma once

// Stored texts (the names of members, funds, honours, roles...) shown in combos and labels. A stored
// text may be of any length, the database's column notwithstanding; its width never sets the width
// of the box that shows it, nor of the window: a combo is as wide as its longest texts up to a
// number of letters, a label as its room allows, and a text cut to that shows an ellipsis with the
// whole text in its tool tip.

#include "platform/win/plaintext.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QObject>
#include <QSizePolicy>
#include <QVariant>

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace mdlGUI {

// The widest a combo of stored texts grows, in the letters its size is counted in ('X').
inline constexpr int kStoredTextLetters = 40;

namespace storedtext_detail {

inline constexpr const char* kWholeTextProperty = "tamrelStoredText";
inline constexpr const char* kComboTipProperty = "tamrelStoredTextTip";

// The whole text of a label shown cut, kept as the label's property; the label shows it cut to its
// width whenever that changes.
class LabelElider : public QObject
{
public:
    using QObject::QObject;

    static void show(QLabel* label)
    {
        const QString whole = label->property(kWholeTextProperty).toString();
        const QMargins margins = label->contentsMargins();
        const int room = std::max(0,
            label->width() - margins.left() - margins.right() - 2 * std::max(0, label->margin())
                - std::max(0, label->indent()));
        const QString shown = label->fontMetrics().elidedText(whole, Qt::ElideRight, room);
        label->setText(shown);
        label->setToolTip(platform::win::plainToolTip(shown == whole ? QString() : whole));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize || event->type() == QEvent::FontChange) {
            if (auto* label = qobject_cast<QLabel*>(watched))
                show(label);
        }
        return QObject::eventFilter(watched, event);
    }
};

// Whether a combo of stored texts shows text cut: wider than the widest such a combo grows.
inline bool cutInCombo(const QComboBox* combo, const QString& text)
{
    if (text.size() <= kStoredTextLetters)
        return false;
    const QFontMetrics metrics = combo->fontMetrics();
    return metrics.horizontalAdvance(text.left(4 * kStoredTextLetters))
        > kStoredTextLetters * std::max(1, metrics.horizontalAdvance(u'X'));
}

// The whole text of the combo's entry at index when the combo shows it cut; empty otherwise.
inline QString cutEntryText(const QComboBox* combo, int index)
{
    const QString text = index < 0 ? QString() : combo->itemText(index);
    return cutInCombo(combo, text) ? text : QString();
}

} // namespace storedtext_detail

// Sizes a combo filled with stored texts: as wide as the widest of its longest texts (or as an empty
// combo is), and at most kStoredTextLetters letters; a longer text is shown cut by the combo and its
// list, whole in the entry's tool tip and, while it is the chosen one, in the combo's. textAt(i) is
// the text of the i-th of count entries, so that a filler hands over the texts it has, where asking
// the combo for each of tens of thousands of entries costs more. Only the longest few texts are
// measured: a combo left to measure itself measures every entry before it first shows.
template <class TextAt> void FitComboToStoredTexts(QComboBox* combo, std::size_t count, TextAt textAt)
{
    if (!combo)
        return;
    constexpr std::size_t kMeasuredTexts = 32;
    std::vector<std::pair<qsizetype, std::size_t>> lengths;
    lengths.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        lengths.emplace_back(static_cast<qsizetype>(textAt(i).size()), i);
    const std::size_t measured = std::min(kMeasuredTexts, lengths.size());
    std::partial_sort(lengths.begin(), lengths.begin() + static_cast<std::ptrdiff_t>(measured), lengths.end(),
        [](const auto& a, const auto& b) { return a.first > b.first; });
    const QFontMetrics metrics = combo->fontMetrics();
    const int letter = std::max(1, metrics.horizontalAdvance(u'X'));
    const int widestAllowed = kStoredTextLetters * letter;
    int widest = 7 * metrics.horizontalAdvance(u'x');
    for (std::size_t i = 0; i < measured && widest < widestAllowed; ++i) {
        // A text far longer than the widest allowed is not measured whole.
        const QString text = textAt(lengths[i].second);
        widest = std::max(widest, metrics.boundingRect(text.left(4 * kStoredTextLetters)).width());
    }
    // Entries too long to show whole carry themselves as their tool tip.
    if (QAbstractItemModel* model = combo->model()) {
        for (const auto& [length, row] : lengths) {
            if (length <= kStoredTextLetters)
                break;
            const QString text = textAt(row);
            if (storedtext_detail::cutInCombo(combo, text))
                model->setData(model->index(static_cast<int>(row), combo->modelColumn(), combo->rootModelIndex()),
                    platform::win::plainToolTip(text), Qt::ToolTipRole);
        }
    }
    // Its entries have no icon: the room the policy keeps for one is none, so that the combo is as
    // high as its text.
    combo->setIconSize(QSize(0, 0));
    const int letters = std::min(kStoredTextLetters, (widest - 4 + letter - 1) / letter);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(std::max(1, letters));
    // The chosen entry's tool tip is the combo's.
    if (!combo->property(storedtext_detail::kComboTipProperty).toBool()) {
        combo->setProperty(storedtext_detail::kComboTipProperty, true);
        QObject::connect(combo, &QComboBox::currentIndexChanged, combo, [combo](int index) {
            combo->setToolTip(platform::win::plainToolTip(storedtext_detail::cutEntryText(combo, index)));
        });
    }
    combo->setToolTip(platform::win::plainToolTip(storedtext_detail::cutEntryText(combo, combo->currentIndex())));
}

// The same over the entries the combo holds.
inline void FitComboToStoredTexts(QComboBox* combo)
{
    if (!combo)
        return;
    FitComboToStoredTexts(combo, static_cast<std::size_t>(std::max(0, combo->count())),
        [combo](std::size_t i) { return combo->itemText(static_cast<int>(i)); });
}

// Shows text, which holds a stored text, in label cut to the label's room (with an ellipsis, the
// whole text in its tool tip), at every width the label takes; the text's width leaves the label's
// width, and so its window's, to the window. The label shows plain text; its direction is its own.
inline void SetStoredLabelText(QLabel* label, const QString& text)
{
    if (!label)
        return;
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(false);
    QSizePolicy policy = label->sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Ignored);
    label->setSizePolicy(policy);
    label->setProperty(storedtext_detail::kWholeTextProperty, text);
    if (!label->findChild<storedtext_detail::LabelElider*>(QString(), Qt::FindDirectChildrenOnly))
        label->installEventFilter(new storedtext_detail::LabelElider(label));
    storedtext_detail::LabelElider::show(label);
}

// The whole text of a label that SetStoredLabelText fills (its text otherwise).
inline QString StoredLabelText(const QLabel* label)
{
    const QVariant whole = label ? label->property(storedtext_detail::kWholeTextProperty) : QVariant();
    return whole.isValid() ? whole.toString() : (label ? label->text() : QString());
}

} // namespace mdlGUI
