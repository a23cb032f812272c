#include "ui/listwindowadapter.h"

#include "core/texts.h"

#include <stdexcept>
#include <string>

namespace {
using enum CommandID;

// The popup of each view, by view type: members, accountancy, honours, seats.
const CommandID kPopups[] = { ID_MEMBERS, ID_ACCOUNTANCY, ID_ALYIOT, ID_SEATS };

ListWindowBars barsOf(int viewType)
{
    ListWindowBars bars { kPopups[viewType], {}, {} };
    for (const CommandDef& def : commandTable()) {
        if (static_cast<int>(def.owner) != viewType)
            continue;
        if (def.place == CommandPlace::ListToolbarButton)
            bars.buttons.push_back(def.id);
        if (def.place == CommandPlace::ListToolbarButton || def.place == CommandPlace::MenuItem)
            bars.commands.push_back(def.id);
    }
    return bars;
}
} // namespace

const ListWindowBars& listWindowBars(int viewType)
{
    if (viewType < 0 || viewType >= int(std::size(kPopups)))
        throw std::out_of_range("no list window of view type " + std::to_string(viewType));
    static const ListWindowBars bars[] = { barsOf(0), barsOf(1), barsOf(2), barsOf(3) };
    return bars[viewType];
}

ListWindowFrame::ListWindowFrame(frmMain& main, int viewType)
    : m_main(main)
    , m_viewType(viewType)
    , m_bars(listWindowBars(viewType))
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
