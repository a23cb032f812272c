#pragma once

// What the honours windows need of the running program, handed in so that tests fix the day and
// answer the help.

#include "core/texts.h"

#include <QDate>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class clsAppConf;
class Dictionary;
class GridControl;
struct RColInfo;
class QComboBox;
class QWidget;
namespace db {
class Database;
}

namespace honours {

struct HonoursEnv
{
    // The configuration's: the honours filter and column sets, the custom honours, the sort memory,
    // the amount cap, the candidates' counts and options. The main database's: the honours and the
    // members. Both outlive the environment.
    HonoursEnv(clsAppConf& configuration, db::Database& mainDatabase)
        : m_conf(&configuration)
        , m_db(&mainDatabase)
    {
    }
    clsAppConf& conf() const { return *m_conf; }
    db::Database& db() const { return *m_db; }

    std::function<QDate()> today; // the clock
    std::function<void(const QString& address)> openHelp; // HTML Help on "<file>::/HTML/<topic>"
    const Dictionary* lockedYears = nullptr; // the locked years; null when not loaded (a pledge is refused)

    QDate currentDate() const { return today ? today() : QDate::currentDate(); }

private:
    // Never null; pointers so that the environment can be copied.
    clsAppConf* m_conf;
    db::Database* m_db;
};

// The running program's: the configuration with its locked years, the given main database, the
// system clock and HTML Help.
HonoursEnv programEnv(clsAppConf& conf, db::Database& mainDatabase);

// UI text of the language library.
using mdlParashot::T;

// The selected entry of a combo whose text the user may type: -1 when the text is not the entry's.
int selectedIndex(const QComboBox* combo);
// Its item data, or none.
std::optional<int> selectedData(const QComboBox* combo);

// The typing help of a combo: completes typed text from the entries, drops the completion on
// Backspace, and selects the matching entry on Enter or when the combo loses the focus.
void installTypingHelp(QComboBox* combo);

// The columns of an honours grid from its column table, with the shared look and the UI's
// alignment.
void addHonourColumns(GridControl* grid, const QList<RColInfo>& table);
// Gives the portion, honour-type (with the configuration's custom honours) and year columns (by item
// index) of an honours grid their texts.
void translateHonourGrid(
    GridControl* grid, const clsAppConf& conf, int parashaIndex, int typeIndex, int yearIndex, const QDate& today);

// The look and direction every honours dialog gets on load.
void prepareDialog(QWidget* dialog);

} // namespace honours
