/*
 * Derives the menu popup, toolbar buttons and commands of each list window from the command table
 * and applies them to the main window while a list is open. The sets are built once and shared by
 * reference, so a frame only reads them. showBars and hideBars both clear the non-static toolbar
 * buttons, so the buttons of one list do not pile up on those of another.
 */
#include "ui/listwindowadapter.h"

#include "core/texts.h"

#include <stdexcept>
#include <string>

namespace {
using enum CommandID;

// The popup of each view, by view number: members, accountancy, honours, seats.
const CommandID kPopups[] = { ID_MEMBERS, ID_ACCOUNTANCY, ID_ALYIOT, ID_SEATS };

ListWindowBars barsOf(ViewType view)
{
    ListWindowBars bars { kPopups[viewNumber(view)], {}, {} };
    for (const CommandDef& def : commandTable()) {
        if (def.owner != view)
            continue;
        // A toolbar button enters both lists, since it is placed on the toolbar and is also
        // enabled and disabled like a menu item.
        if (def.place == CommandPlace::ListToolbarButton)
            bars.buttons.push_back(def.id);
        if (def.place == CommandPlace::ListToolbarButton || def.place == CommandPlace::MenuItem)
            bars.commands.push_back(def.id);
    }
    return bars;
}
} // namespace

const ListWindowBars& listWindowBars(ViewType view)
{
    const int number = viewNumber(view);
    if (number < 0 || number >= int(std::size(kPopups)))
        throw std::out_of_range("no list window of view " + std::to_string(number));
    // Built on the first valid call and kept until the program ends, which is why a frame may hold
    // a reference. The entries must stand in view-number order, because the number is the index.
    static const ListWindowBars bars[] = { barsOf(ViewType::Members), barsOf(ViewType::Accountancy),
        barsOf(ViewType::Honours), barsOf(ViewType::Seats) };
    return bars[number];
}

ListWindowFrame::ListWindowFrame(frmMain& main, ViewType view)
    : m_main(main)
    , m_viewType(view)
    , m_bars(listWindowBars(view))
{
}

void ListWindowFrame::showBars(bool filtered)
{
    CommandBars& bars = m_main.commandBars();
    bars.setVisible(m_bars.popup, true);
    m_main.ClearMainToolbarNonStaticButtons();
    for (CommandID id : m_bars.buttons) {
        m_main.AddButton(m_main.standardToolbar(), 1, id, id == m_bars.buttons.front(), 0);
        bars.setVisible(id, true);
        if (const CommandDef* def = findCommand(id); def && def->tooltipTextId > 0)
            bars.setTooltip(id, mdlParashot::GetResString(def->tooltipTextId));
    }
    showFilterState(filtered);
    m_main.setStatusPaneText(5, QString());
}

void ListWindowFrame::hideBars()
{
    m_main.commandBars().setVisible(m_bars.popup, false);
    m_main.ClearMainToolbarNonStaticButtons();
    m_main.setStatusPaneText(5, QString());
}

void ListWindowFrame::showFilterState(bool filtered)
{
    m_main.updateFiltersMenu(filtered);
    m_main.updateFiltersTbButton(filtered);
}

void ListWindowFrame::showStatusText(const QString& text) { m_main.setStatusPaneText(1, text); }
