#include "fieldlimit.h"

#include "core/msgbox.h"
#include "core/texts.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QValidator>

#include <algorithm>
#include <utility>

namespace mdlGUI {

namespace {

constexpr int kTooLongForField = 3996;
constexpr int kEditedTooLong = 4801;
constexpr int kTitle = 11;
// The box property that keeps the text ShowBuiltText put into the box.
constexpr const char* kBuiltText = "tamrelBuiltText";
// The box property that keeps the stored text ShowStoredText put into the box.
constexpr const char* kStoredText = "tamrelStoredText";

// The caption without the colon or the keyboard mark a label may carry.
QString bareCaption(QString caption)
{
    caption.remove(QLatin1Char('&'));
    caption = caption.trimmed();
    while (caption.endsWith(QLatin1Char(':')))
        caption.chop(1);
    return caption.trimmed();
}

// Watches one box. The box's own maximum length cuts an inserted text to the room left and then
// reports the rejection; a text that was cut is refused whole by reporting it invalid to the box,
// which undoes the insertion with the selection it replaced. The box's earlier validator decides
// everything else.
class ColumnLimit : public QValidator
{
public:
    ColumnLimit(QLineEdit* box, int size, const QString& fieldName, const QLabel* caption)
        : QValidator(box)
        , m_box(box)
        , m_size(size)
        , m_fieldName(fieldName)
        , m_caption(caption)
        , m_inner(box->validator())
        , m_before(box->text())
    {
        connect(box, &QLineEdit::textChanged, this, [this](const QString& text) {
            m_before = text;
            m_innerRefused = false;
            if (text.size() < m_size)
                m_toldFull = false;
            if (m_box->maxLength() > m_size && text.size() <= m_size)
                takeColumnSize();
        });
        connect(box, &QLineEdit::inputRejected, this, &ColumnLimit::onRejected);
        box->setValidator(this);
    }

    void setField(int size, const QString& fieldName, const QLabel* caption)
    {
        m_size = size;
        m_fieldName = fieldName;
        m_caption = caption;
    }

    int size() const { return m_size; }
    // The field's name as the box's caption shows it now, or as it was given.
    QString caption() const { return m_caption ? m_caption->text() : m_fieldName; }

    State validate(QString& text, int& pos) const override
    {
        if (m_refusing)
            return Invalid;
        const State state = m_inner ? m_inner->validate(text, pos) : Acceptable;
        m_innerRefused = state == Invalid;
        return state;
    }

    void fixup(QString& text) const override
    {
        if (m_inner)
            m_inner->fixup(text);
    }

private:
    void onRejected()
    {
        if (m_refusing) {
            // The box reports the refusal below once more, before it undoes the insertion.
            m_refusing = false;
            return;
        }
        if (std::exchange(m_innerRefused, false))
            return; // the other validator's refusal: not a matter of length
        if (m_box->text() != m_before) {
            // Part of a longer text went in: the whole of it is refused.
            m_refusing = true;
            tell();
            return;
        }
        // A key typed into a full box (or a text pasted into it); another validator's refusals
        // leave a box that is not full.
        if (m_box->text().size() >= m_box->maxLength() && !m_toldFull) {
            m_toldFull = true;
            tell();
        }
    }

    // A stored text longer than the column has been shortened to fit: the column's size is the
    // box's again. Setting the size sets the text anew, so the place of the cursor and whether the
    // text was edited are kept across it.
    void takeColumnSize()
    {
        const int cursor = m_box->cursorPosition();
        const bool modified = m_box->isModified();
        m_box->setMaxLength(m_size);
        m_box->setCursorPosition(cursor);
        m_box->setModified(modified);
    }

    void tell()
    {
        const QString text = ColumnLimitText(caption(), m_size);
        QTimer::singleShot(0, m_box, [text] { MsgBoxEx(text, MsgBoxRtlFlags(vbOKOnly), mdlParashot::T(kTitle)); });
    }

    QLineEdit* m_box;
    int m_size; // the column's size; the box holds more only while a longer stored text is in it
    QString m_fieldName;
    QPointer<const QLabel> m_caption;
    QPointer<const QValidator> m_inner;
    QString m_before; // the text before the change under way
    bool m_refusing = false; // a cut text is being refused
    mutable bool m_innerRefused = false; // the other validator refused the text it was last given
    bool m_toldFull = false;
};

} // namespace

QString ColumnLimitText(const QString& fieldName, int size)
{
    return FillSubject(
        FillSubject(mdlParashot::T(kTooLongForField), bareCaption(fieldName), 1), QString::number(size), 2);
}

namespace {
ColumnLimit* columnLimitOf(QLineEdit* box)
{
    return dynamic_cast<ColumnLimit*>(const_cast<QValidator*>(box->validator()));
}

void limitToColumn(QLineEdit* box, int size, const QString& fieldName, const QLabel* caption)
{
    if (!box || size <= 0)
        return;
    box->setMaxLength(size);
    if (auto* limit = columnLimitOf(box))
        limit->setField(size, fieldName, caption);
    else
        new ColumnLimit(box, size, fieldName, caption);
}
} // namespace

void ShowStoredText(QLineEdit* box, const QString& text)
{
    if (!box)
        return;
    const ColumnLimit* limit = columnLimitOf(box);
    const int size = limit ? limit->size() : box->maxLength();
    box->setMaxLength(std::max(size, int(text.size())));
    box->setText(text);
    box->setProperty(kStoredText, text);
}

bool RefuseOverlongEdits(std::initializer_list<QLineEdit*> boxes)
{
    for (QLineEdit* box : boxes) {
        const ColumnLimit* limit = box ? columnLimitOf(box) : nullptr;
        if (!limit || box->text().size() <= limit->size())
            continue;
        // A stored text left as it was shown is kept whole.
        const QVariant stored = box->property(kStoredText);
        if (stored.isValid() && box->text() == stored.toString())
            continue;
        const QString caption = limit->caption();
        MsgBoxEx(FillSubject(FillSubject(mdlParashot::T(kEditedTooLong), bareCaption(caption), 1),
                     QString::number(limit->size()), 2),
            MsgBoxRtlFlags(vbOKOnly), mdlParashot::T(kTitle));
        box->setFocus();
        return true;
    }
    return false;
}

void ShowBuiltText(QLineEdit* box, const QString& text)
{
    if (!box)
        return;
    box->setText(text); // not modified: a user's edit from now on marks the box modified
    box->setProperty(kBuiltText, text);
}

QString TypedText(const QLineEdit* box)
{
    if (!box)
        return QString();
    const QVariant built = box->property(kBuiltText);
    return built.isValid() && !box->isModified() && box->text() == built.toString() ? QString() : box->text();
}

void LimitToColumn(QLineEdit* box, int size, const QString& fieldName) { limitToColumn(box, size, fieldName, nullptr); }

void LimitToColumn(QLineEdit* box, int size, const QLabel* caption) { limitToColumn(box, size, QString(), caption); }

} // namespace mdlGUI
