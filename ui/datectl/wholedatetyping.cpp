#include "wholedatetyping.h"

#include <QDateTimeEdit>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QList>
#include <QSignalBlocker>

#include <algorithm>

namespace datectl {

namespace {

bool isSeparator(QChar c) { return c == u'/' || c == u'.' || c == u'-'; }

struct Field
{
    char kind; // 'd', 'M' or 'y'
    int maxDigits;
    int maxValue;
};

// The fields of a date form in the order it writes them.
QList<Field> fieldsOf(const QString& format)
{
    QList<Field> fields;
    for (const QChar c : format) {
        const char kind = c.toLatin1();
        if ((kind == 'd' || kind == 'M' || kind == 'y')
            && std::none_of(fields.cbegin(), fields.cend(), [kind](const Field& f) { return f.kind == kind; }))
            fields.append(kind == 'd' ? Field { 'd', 2, 31 }
                    : kind == 'M'     ? Field { 'M', 2, 12 }
                                      : Field { 'y', 4, 9999 });
    }
    return fields;
}

// The typed digits of each field, in the form's order; nothing when the text cannot be read so.
std::optional<QStringList> splitTyped(const QString& typed, const QList<Field>& fields)
{
    QStringList parts;
    QString current;
    bool endedWithoutSeparator = false; // the last field ended by its length, no separator seen yet
    for (const QChar c : typed) {
        if (isSeparator(c)) {
            if (!current.isEmpty()) {
                parts.append(current);
                current.clear();
            } else if (!endedWithoutSeparator) {
                return std::nullopt;
            }
            endedWithoutSeparator = false;
            continue;
        }
        if (c < u'0' || c > u'9')
            return std::nullopt;
        if (parts.size() >= fields.size())
            return std::nullopt;
        const Field& field = fields.at(parts.size());
        if (!current.isEmpty() && (current.size() == field.maxDigits || (current + c).toInt() > field.maxValue)) {
            parts.append(current);
            current.clear();
            endedWithoutSeparator = true;
            if (parts.size() >= fields.size())
                return std::nullopt;
        } else {
            endedWithoutSeparator = false;
        }
        current += c;
    }
    if (!current.isEmpty())
        parts.append(current);
    if (parts.isEmpty() || parts.size() > fields.size())
        return std::nullopt;
    return parts;
}

// Collects what the user types from the start of a date box and reads it as a whole date.
class WholeDateTyping : public QObject
{
public:
    WholeDateTyping(QDateTimeEdit* edit, QLineEdit* line)
        : QObject(edit)
        , m_edit(edit)
        , m_line(line)
    {
        setObjectName(QStringLiteral("wholeDateTyping"));
        // A date set from elsewhere meanwhile replaces what was typed.
        connect(m_edit, &QDateTimeEdit::dateTimeChanged, this, [this] { m_typing = false; });
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_edit)
            return false;
        switch (event->type()) {
        case QEvent::KeyPress:
            return keyPress(static_cast<QKeyEvent*>(event));
        case QEvent::ShortcutOverride:
            // A shortcut (Alt+O of an OK button, F1) reads the date the user typed; the keys that
            // reach the box come as key presses after this.
            if (m_typing && mayBeShortcut(static_cast<QKeyEvent*>(event)))
                finish(true, Place::Nowhere);
            return false;
        case QEvent::FocusOut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::Hide:
            if (m_typing)
                finish(true, Place::Nowhere);
            return false;
        default:
            return false;
        }
    }

private:
    // A digit or a separator typed without Ctrl or Alt, as the character it stands for.
    static std::optional<QChar> typingCharacter(const QKeyEvent* key)
    {
        if (key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier))
            return std::nullopt;
        const QString text = key->text();
        if (text.size() != 1)
            return std::nullopt;
        const QChar c = text.front();
        if (isSeparator(c))
            return c;
        const int digit = c.digitValue();
        if (digit < 0)
            return std::nullopt;
        return QChar(u'0' + digit);
    }

    static bool mayBeShortcut(const QKeyEvent* key)
    {
        return (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            || (key->key() >= Qt::Key_F1 && key->key() <= Qt::Key_F35);
    }

    bool startsAtBeginning() const
    {
        return m_line->hasSelectedText() ? m_line->selectionStart() == 0 : m_line->cursorPosition() == 0;
    }

    bool keyPress(QKeyEvent* key)
    {
        const std::optional<QChar> c = typingCharacter(key);
        if (!m_typing) {
            if (!c || isSeparator(*c) || m_edit->isReadOnly() || !startsAtBeginning())
                return false;
            m_typing = true;
            m_typed = *c;
            show();
            return true;
        }
        if (c) {
            m_typed += *c;
            show();
            return true;
        }
        if (key->key() == Qt::Key_Backspace && !(key->modifiers() & ~Qt::KeypadModifier)) {
            m_typed.chop(1);
            show();
            return true;
        }
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        const bool backward = key->key() == Qt::Key_Backtab || (tab && (key->modifiers() & Qt::ShiftModifier));
        finish(key->key() != Qt::Key_Escape, !tab ? Place::LastTyped : backward ? Place::Backward : Place::Forward);
        return false;
    }

    void show()
    {
        const QSignalBlocker blocker(m_line);
        m_line->setText(m_typed);
        m_line->setCursorPosition(int(m_typed.size()));
    }

    // Where the box stands after the typing, for the key that ended it: on the last part typed,
    // so that a Tab moves to the next part of a partial date; on the last part of a whole date
    // (the first for Shift+Tab), so that a Tab leaves the box as after the last part typed.
    enum class Place { Nowhere, LastTyped, Forward, Backward };

    // Stores the typed date, or gives the box its date back when none is read or store is false.
    void finish(bool store, Place place)
    {
        m_typing = false;
        const QString format = m_edit->displayFormat();
        const QDate current = m_edit->date();
        std::optional<QDate> date = store ? readTypedDate(m_typed, format, current) : std::nullopt;
        if (date && (*date < m_edit->minimumDate() || *date > m_edit->maximumDate()))
            date.reset();
        const std::optional<QStringList> parts = date ? splitTyped(m_typed, fieldsOf(format)) : std::nullopt;
        // Setting the date also writes the box's text again, the date it had when none is read.
        m_edit->setDate(date.value_or(current));
        if (place == Place::Nowhere || m_edit->sectionCount() == 0)
            return;
        const int last = m_edit->sectionCount() - 1;
        // A text that is no date leaves the box on its first part, where a Tab does not leave it.
        int section = parts ? int(parts->size()) - 1 : 0;
        if (parts && place != Place::LastTyped && parts->size() == fieldsOf(format).size())
            section = place == Place::Backward ? 0 : last;
        section = std::clamp(section, 0, last);
        // The box takes its part from where the cursor moves to; a cursor already standing there
        // would leave it on the part it had before the typing.
        m_edit->setCurrentSectionIndex(section == 0 ? last : 0);
        m_edit->setCurrentSectionIndex(section);
    }

    QDateTimeEdit* m_edit;
    QLineEdit* m_line;
    bool m_typing = false;
    QString m_typed;
};

} // namespace

std::optional<QDate> readTypedDate(const QString& typed, const QString& format, const QDate& current)
{
    const QList<Field> fields = fieldsOf(format);
    if (fields.size() != 3 || !current.isValid())
        return std::nullopt;
    const std::optional<QStringList> parts = splitTyped(typed, fields);
    if (!parts)
        return std::nullopt;
    int day = current.day(), month = current.month(), year = current.year();
    for (int i = 0; i < parts->size(); ++i) {
        const QString& part = parts->at(i);
        switch (fields.at(i).kind) {
        case 'd':
            day = part.toInt();
            break;
        case 'M':
            month = part.toInt();
            break;
        default:
            if (part.size() != 4)
                return std::nullopt;
            year = part.toInt();
        }
    }
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

void acceptWholeDates(QDateTimeEdit* edit)
{
    if (edit->findChild<QObject*>(QStringLiteral("wholeDateTyping"), Qt::FindDirectChildrenOnly))
        return;
    auto* line = edit->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
    if (!line)
        return;
    edit->installEventFilter(new WholeDateTyping(edit, line));
}

} // namespace datectl
