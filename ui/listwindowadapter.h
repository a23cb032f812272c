#pragma once

#include "ui/commandbars.h"
#include "ui/commandids.h"
#include "ui/frmmain.h"
#include "ui/listwindow.h"

#include <QObject>
#include <QString>

#include <vector>

// What a list window shows of itself in the main window while it is open: its menu popup, and from
// the command table the toolbar buttons it owns (in the table's order; the first opens a group,
// each with its tooltip where the table gives one) and the items and buttons it enables and
// disables (every one it owns).
struct ListWindowBars
{
    CommandID popup;
    std::vector<CommandID> buttons;
    std::vector<CommandID> commands;
};

// The bars of each of the four views.
const ListWindowBars& listWindowBars(ViewType view);

// The main window's side of an open list window: its bars, its status text and filter state.
class ListWindowFrame
{
public:
    ListWindowFrame(frmMain& main, ViewType view);

    // Shows the popup, replaces the toolbar's non-static buttons by the list's own, shows the filter
    // state and empties status pane 5.
    void showBars(bool filtered);
    // Hides the popup, removes the list's buttons and empties status pane 5.
    void hideBars();
    void showFilterState(bool filtered);
    void showStatusText(const QString& text);
    // Enables or disables the list's commands by the list's own states.
    template <class IsEnabled> void showCommandStates(IsEnabled isEnabled)
    {
        for (CommandID id : m_bars.commands)
            m_main.commandBars().setEnabled(id, isEnabled(id));
    }

    frmMain& main() const { return m_main; }
    ViewType viewType() const { return m_viewType; }

private:
    frmMain& m_main;
    ViewType m_viewType;
    const ListWindowBars& m_bars;
};

// The list-window protocol over a list window of a subsystem, which owns its grid, its filter and its
// commands and tells its status text, command states and filter state by the signals
// statusTextChanged, commandStatesChanged and filterStateChanged. Load and unload are the same for
// every list: the adapter of a view adds its column sets and, where the list needs more, how the
// list loads its data and shows its bars.
template <class List> class ListWindowAdapter : public IListWindow
{
public:
    ~ListWindowAdapter() override { delete m_list; }

    QWidget* widget() override { return m_list; }
    void load() final
    {
        showBars();
        loadList();
        showCommandStates();
    }
    void unload() final
    {
        m_list->unload();
        m_frame.hideBars();
    }
    void LoadData(bool keepSettings) override { m_list->LoadData(keepSettings); }
    void viewFilters(bool bClear) override { m_list->viewFilters(bClear); }
    bool IsFiltered() override { return m_list->IsFiltered(); }
    ViewType m_eViewType() const override { return m_frame.viewType(); }
    QString HelpTopicKey() override { return m_list->HelpTopicKey(); }
    void executeCommand(CommandID id) override { m_list->executeCommand(id); }

    List* list() const { return m_list; }

protected:
    ListWindowAdapter(frmMain& main, ViewType view, List* list)
        : m_frame(main, view)
        , m_list(list)
    {
        QObject::connect(
            m_list, &List::statusTextChanged, m_list, [this](const QString& text) { m_frame.showStatusText(text); });
        QObject::connect(m_list, &List::commandStatesChanged, m_list, [this] { showCommandStates(); });
        QObject::connect(
            m_list, &List::filterStateChanged, m_list, [this](bool filtered) { m_frame.showFilterState(filtered); });
    }

    virtual void showBars() { m_frame.showBars(IsFiltered()); }
    virtual void loadList() { m_list->LoadData(false); }
    void showCommandStates()
    {
        m_frame.showCommandStates([this](CommandID id) { return m_list->isCommandEnabled(id); });
    }

    frmMain& main() const { return m_frame.main(); }

    ListWindowFrame m_frame;
    List* m_list;
};
