#pragma once

#include "config/columnlist.h"
#include "core/db/filter.h"
#include "ui/commandids.h"

#include <QString>

class QWidget;

// The list-window protocol: what the main window asks of whichever list window is open.
class IListWindow
{
public:
    virtual ~IListWindow() = default;

    // The window shown inside the main window's client area.
    virtual QWidget* widget() = 0;
    // Load: show the window's popup, replace the toolbar's non-static buttons by its own, show its
    // filter state, load its data, write its row count into the status bar. Throws on failure.
    virtual void load() = 0;
    // Unload: hide its popup, remove its buttons, save its sort order and grid layout, close its
    // data connection.
    virtual void unload() = 0;

    // (Re)loads the grid from the window's filter; keepSettings first saves sort order and layout.
    virtual void LoadData(bool keepSettings = false) = 0;
    // True empties the filter; False opens the filter dialog. Afterwards the window updates the
    // filter menu item and toolbar button and reloads.
    virtual void viewFilters(bool bClear) = 0;
    virtual bool IsFiltered() = 0;
    // The configuration's own column sets of the view: the column chooser edits them in place.
    virtual ColumnList* AvColumns() = 0;
    virtual ColumnList* SelColumns() = 0;
    virtual ColumnList DefaultColumns() = 0; // a copy
    virtual ColumnList ColumnsTitles() = 0; // a copy: column key to caption
    virtual ViewType m_eViewType() const = 0;
    // Shows and orders the grid's columns by SelColumns; True first drops every saved layout and
    // the remembered sort order.
    virtual void ApplyRColInfo(bool changedColumnsList) = 0;
    virtual QString HelpTopicKey() = 0;
    // The window's filter (the configuration's own). The main window never asks for it.
    virtual mdlDB::Filter* CurrentFilter() { return nullptr; }

    // A command of this window's own menu popup or toolbar buttons.
    virtual void executeCommand(CommandID id) = 0;
};
