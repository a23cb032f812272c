#include "wholedatetyping.h"

#include "core/msgbox.h"
#include "core/texts.h"
#include "platform/db/jetdate.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QSignalBlocker>

#include <algorithm>
#include <climits>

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

// The caption of the field a date box is: the text of the label made its buddy, else of the label
// beside it on its row (beside the container it stands in, for a box inside one); empty when none.
QString fieldCaptionOf(const QWidget* edit)
{
    const QWidget* window = edit->window();
    const QList<QLabel*> labels = window->findChildren<QLabel*>();
    for (const QLabel* label : labels)
        if (label->buddy() && (label->buddy() == edit || label->buddy()->isAncestorOf(edit)))
            return label->text();
    for (const QWidget* w = edit; w && w != window && w->parentWidget(); w = w->parentWidget()) {
        const QRect box = w->geometry();
        const QLabel* nearest = nullptr;
        int best = INT_MAX;
        for (const QLabel* label : w->parentWidget()->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
            const QRect place = label->geometry();
            if (label->isHidden() || label->text().trimmed().isEmpty() || place.center().y() < box.top()
                || place.center().y() > box.bottom())
                continue;
            const int distance = place.left() > box.right() ? place.left() - box.right()
                : place.right() < box.left()                ? box.left() - place.right()
                                                            : 0;
            if (distance < best) {
                best = distance;
                nearest = label;
            }
        }
        if (nearest)
            return nearest->text();
    }
    return QString();
}

// Collects what the user types from the start of a date box and reads it as a whole date. A text the
// box does not take as a date (typed whole, or edited part by part) is never left behind in silence:
// when the user leaves the box with it (a click elsewhere, Tab, Enter, a shortcut) the box shows its
// date again, the user is told in the UI language which field and text were not taken, the focus
// comes back to the box, and the click, key or shortcut that left it does nothing, so that an OK
// never stores another date than the one the box showed.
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

    ~WholeDateTyping() override
    {
        if (m_watching)
            qApp->removeEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_edit)
            return pressElsewhere(watched, event);
        switch (event->type()) {
        case QEvent::FocusIn:
            m_focused = true;
            updateWatch();
            return false;
        case QEvent::KeyPress:
            return keyPress(static_cast<QKeyEvent*>(event));
        case QEvent::ShortcutOverride:
            // A shortcut (Alt+O of an OK button, F1) reads the date the user typed; the keys that
            // reach the box come as key presses after this. A text that is no date keeps the key for
            // the box, which refuses it.
            if (mayLeave(static_cast<QKeyEvent*>(event)) && holdsUnreadText()) {
                event->accept();
                return true;
            }
            if (m_typing && mayBeShortcut(static_cast<QKeyEvent*>(event))
                && !isModifierKey(static_cast<QKeyEvent*>(event)->key()))
                finish(true, Place::Nowhere);
            return false;
        case QEvent::FocusOut: {
            m_focused = false;
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if ((reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
                    || reason == Qt::ShortcutFocusReason)
                && holdsUnreadText()) {
                // The press that took the focus comes to the widget after this.
                refuse(reason == Qt::MouseFocusReason);
            } else if (m_typing) {
                finish(true, Place::Nowhere);
            }
            updateWatch();
            return false;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            return leftByPointer();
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

    static bool isModifierKey(int key)
    {
        return key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Shift || key == Qt::Key_Meta
            || key == Qt::Key_AltGr;
    }

    // A key that may take the user out of the box or act on the window (Enter, Tab, a shortcut), as
    // against one that edits the text in it (Ctrl+A, Ctrl+Z, the arrows).
    static bool mayLeave(const QKeyEvent* key)
    {
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return true;
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_Backspace:
        case Qt::Key_Delete:
            return false;
        default:
            break;
        }
        if (isModifierKey(key->key()))
            return false;
        for (const auto editing : { QKeySequence::SelectAll, QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Paste,
                 QKeySequence::Undo, QKeySequence::Redo })
            if (key->matches(editing))
                return false;
        return mayBeShortcut(key);
    }

    bool startsAtBeginning() const
    {
        return m_line->hasSelectedText() ? m_line->selectionStart() == 0 : m_line->cursorPosition() == 0;
    }

    // The date the typing reads; none when it reads no date within the box's range.
    std::optional<QDate> typedDate() const
    {
        std::optional<QDate> date = readTypedDate(m_typed, m_edit->displayFormat(), m_edit->date());
        if (date && (*date < m_edit->minimumDate() || *date > m_edit->maximumDate()))
            date.reset();
        return date;
    }

    // True when the box shows a text that is not its date: typed whole and read as none, or edited
    // part by part into a text the box keeps beside its previous date (a day the month lacks, a
    // year outside its range).
    // A press or a wheel that takes the user elsewhere: a text the box cannot take is refused and the
    // event eaten (true); a whole date being typed is stored.
    bool leftByPointer()
    {
        if (holdsUnreadText()) {
            refuse(false);
            return true;
        }
        if (m_typing)
            finish(true, Place::Nowhere);
        return false;
    }

    bool holdsUnreadText() const
    {
        if (m_edit->isReadOnly() || !m_edit->isEnabled())
            return false;
        return m_typing ? !typedDate() : !m_edit->hasAcceptableInput();
    }

    // Gives the box its date back, tells the user the text that was not taken, and brings the focus
    // back to the box; eatClick: the mouse press that took the focus away does nothing.
    void refuse(bool eatClick)
    {
        const QString typed = m_typing ? m_typed : m_line->text();
        m_typing = false;
        // Setting the date writes the box's text again.
        m_edit->setDate(m_edit->date());
        if (m_edit->sectionCount() > 0)
            m_edit->setCurrentSectionIndex(0);
        if (eatClick) {
            m_eatingPress = true;
            updateWatch();
        }
        // Told once the event that left the box is over, not inside its change of focus.
        QMetaObject::invokeMethod(
            this,
            [this, typed] {
                stopEatingPress();
                if (m_edit->isVisible())
                    m_edit->setFocus(Qt::OtherFocusReason);
                tell(typed);
            },
            Qt::QueuedConnection);
    }

    void tell(const QString& typed) const
    {
        QString caption = fieldCaptionOf(m_edit).remove(u'&').trimmed();
        if (caption.endsWith(u':'))
            caption.chop(1);
        if (caption.isEmpty())
            caption = mdlParashot::GetResString(kDateCaption);
        QString text = mdlGUI::FillTemplate(mdlParashot::GetResString(kDateNotTaken), caption.trimmed(), 1);
        text = mdlGUI::FillSubject(text, typed, 2);
        text = mdlGUI::FillSubject(text, db::shortDateText(m_edit->minimumDate()), 3);
        text = mdlGUI::FillSubject(text, db::shortDateText(m_edit->maximumDate()), 4);
        text = mdlGUI::FillSubject(text, db::shortDateText(m_edit->date()), 5);
        mdlGUI::ShowFailure(mdlGUI::UserText::composed(text),
            QStringLiteral("date box: a typed text that is no date was not taken"), mdlGUI::vbExclamation);
    }

    // A mouse press anywhere while the box has the focus: a press elsewhere in its window, which may
    // act on the box's date (a button that takes no focus), reads a date typed whole first, and
    // refuses a text that is no date and does nothing then. The press whose change of focus refused a
    // text reaches no widget.
    bool pressElsewhere(QObject* watched, QEvent* event)
    {
        if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick)
            return false;
        if (m_eatingPress) {
            stopEatingPress();
            return true;
        }
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!m_focused || !widget || widget->window() != m_edit->window() || insideBox(widget))
            return false;
        return leftByPointer();
    }

    // The box itself, its parts and its calendar popup.
    bool insideBox(const QObject* object) const
    {
        for (; object; object = object->parent())
            if (object == m_edit)
                return true;
        return false;
    }

    void stopEatingPress()
    {
        m_eatingPress = false;
        updateWatch();
    }

    // The application's events are watched while the box has the focus or a press is to be eaten.
    void updateWatch()
    {
        const bool watch = m_focused || m_eatingPress;
        if (watch == m_watching)
            return;
        m_watching = watch;
        if (watch)
            qApp->installEventFilter(this);
        else
            qApp->removeEventFilter(this);
    }

    bool keyPress(QKeyEvent* key)
    {
        if (mayLeave(key) && holdsUnreadText()) {
            refuse(false);
            return true;
        }
        // A modifier pressed alone (the Alt of Alt+O) ends no typing.
        if (isModifierKey(key->key()))
            return false;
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
        const std::optional<QDate> date = store ? typedDate() : std::nullopt;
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

    // The notice of a text not taken, and the field's name when no label names it.
    static constexpr int kDateNotTaken = 4640;
    static constexpr int kDateCaption = 712;

    QDateTimeEdit* m_edit;
    QLineEdit* m_line;
    bool m_typing = false;
    QString m_typed;
    bool m_eatingPress = false;
    bool m_focused = false;
    bool m_watching = false;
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
