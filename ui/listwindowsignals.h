#pragma once

#include "ui/frmmain.h"

#include <QObject>
#include <QString>

// Shows what a list window reports in the main window: its status text in the first status pane,
// its filter state in the filters menu item and toolbar button, and its command states through
// the caller's showCommandStates. The connections live as long as the list.
template <class List, class ShowCommandStates>
void followListWindow(frmMain& main, List* list, ShowCommandStates showCommandStates)
{
    QObject::connect(
        list, &List::statusTextChanged, list, [&main](const QString& text) { main.setStatusPaneText(1, text); });
    QObject::connect(list, &List::commandStatesChanged, list, showCommandStates);
    QObject::connect(list, &List::filterStateChanged, list, [&main](bool filtered) {
        main.updateFiltersMenu(filtered);
        main.updateFiltersTbButton(filtered);
    });
}
