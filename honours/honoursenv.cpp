#include "honours/honoursenv.h"

#include "core/db/mdldb.h"
#include "core/globals.h"
#include "core/texts.h"
#include "platform/help/htmlhelp.h"
#include "ui/controlhelpers.h"
#include "ui/mirror.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include <optional>

namespace honours {

HonoursEnv programEnv()
{
    HonoursEnv env;
    env.db = gdbMain.get();
    env.today = [] { return QDate::currentDate(); };
    env.openHelp = [](const QString& address) {
        if (!address.trimmed().isEmpty())
            platform::help::HtmlHelp(nullptr, address, platform::help::HH_DISPLAY_TOPIC, QString());
    };
    return env;
}

QString T(int id) { return mdlParashot::GetResString(id); }

int selectedIndex(const QComboBox* combo)
{
    if (!combo)
        return -1;
    const int index = combo->currentIndex();
    if (index < 0)
        return -1;
    if (combo->isEditable() && combo->currentText() != combo->itemText(index))
        return -1;
    return index;
}

std::optional<int> selectedData(const QComboBox* combo)
{
    const int index = selectedIndex(combo);
    if (index < 0)
        return std::nullopt;
    return combo->itemData(index).toInt();
}

namespace {

class TypingHelp : public QObject
{
public:
    explicit TypingHelp(QComboBox* combo)
        : QObject(combo)
        , m_combo(combo)
    {
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->setCompleter(nullptr);
        combo->lineEdit()->installEventFilter(this);
        connect(
            combo->lineEdit(), &QLineEdit::textEdited, this, [this] { mdlGUI::ComboAutoComplete(m_combo, m_busy); });
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const bool completion = m_combo->lineEdit()->hasSelectedText();
            int code = (key->key() == Qt::Key_Backspace && completion)          ? 8
                : (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) ? 13
                                                                                : 0;
            if (code)
                mdlGUI::ComboAutoCompleteKey(m_combo, m_busy, code);
            return code != 0;
        }
        if (event->type() == QEvent::FocusOut)
            mdlGUI::ComboMatchOnLeave(m_combo, m_busy);
        return false;
    }

private:
    QComboBox* m_combo;
    bool m_busy = false;
};

} // namespace

void installTypingHelp(QComboBox* combo) { new TypingHelp(combo); }

void prepareDialog(QWidget* dialog)
{
    if (gblnRTL)
        dialog->setLayoutDirection(Qt::RightToLeft);
    mdlGUI::ApplyFormFonts(dialog);
}

} // namespace honours
