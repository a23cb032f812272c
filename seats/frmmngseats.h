#pragma once

#include "config/columnlist.h"
#include "core/dictionary.h"
#include "seats/seatcontrols.h"
#include "ui/gridtranslate.h"
#include "ui/listwindow.h"

#include <QHash>
#include <QWidget>

#include <functional>

class GridControl;
class QAction;
class QMenu;
class frmAddSeat;
class frmFilterSeats;
class frmMain;

// The seats list window (view type 3): the seat assignments that pass the seats filter, with the
// member, year, validity, minyan and hall shown by name; adds and edits through the seat editor,
// deletes the focused seat, and filters through the seats filter.
class frmMngSeats : public QWidget, public IListWindow
{
    Q_OBJECT
public:
    // main: the main window whose menu, toolbar and status bar the list uses; none when shown alone.
    explicit frmMngSeats(
        frmMain* main, seats::SeatDialogServices services = seats::programSeatServices(), QWidget* parent = nullptr);
    ~frmMngSeats() override;

    static QString layoutKey() { return QStringLiteral("MSEATS"); }

    // ---- the list-window protocol ----
    QWidget* widget() override { return this; }
    void load() override;
    void unload() override;
    void LoadData(bool keepSettings = false) override;
    void viewFilters(bool bClear) override;
    bool IsFiltered() override;
    ColumnList* AvColumns() override;
    ColumnList* SelColumns() override;
    ColumnList DefaultColumns() override;
    ColumnList ColumnsTitles() override;
    int m_eViewType() const override { return vtSeats; }
    void ApplyRColInfo(bool changedColumnsList) override;
    // The seats page of the help file: the editor's, which also tells of the list.
    QString HelpTopicKey() override { return QStringLiteral("SeatsAddEdit.htm#DocHeading"); }
    Dictionary* CurrentFilter() override;
    void executeCommand(CommandID id) override;

    // ---- commands ----
    void AddNewSeat();
    void EditSelectedSeat();
    void DeleteSelectedSeat();
    void UpdateCommandStates();
    bool isCommandEnabled(CommandID id) const;

    GridControl* grid() const { return m_grid; }
    // Shows an editor or the filter modally; replaceable so that tests drive them.
    std::function<void(frmAddSeat&)> runEditor;
    std::function<void(frmFilterSeats&)> runFilter;

private:
    void saveLayout();
    void restoreLayout();
    void onColumnsChangedByUser();
    void showPopup(const QPoint& pos);

    frmMain* m_main;
    seats::SeatDialogServices m_services;
    GridControl* m_grid;
    QMenu* m_popup;
    QHash<CommandID, QAction*> m_popupActions; // the seats menu's commands by id
    QHash<int, QString> m_memberNames; // member id to full name, read at every load
    QList<RColInfo> m_columns;
    ColumnList m_titles;
    ColumnList m_ownAv, m_ownSel;
    QHash<CommandID, bool> m_enabled;
    bool m_loading = false;
};

// The seats filter of the run: the configuration's, or without one a filter of the process.
Dictionary& runSeatFilter();

// The members list's seats command: the seats filter becomes that one member (every year) and the
// seats view opens once the command that asked for it has ended, since the switch closes the
// window the command came from.
void openMemberSeats(frmMain& main, int memberId);

// Makes the seats list the main window's view type 3, its dialogs using the given clock and help.
void registerSeatsListWindow(seats::SeatDialogServices services = seats::programSeatServices());
