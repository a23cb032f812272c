#pragma once

#include "config/columnlist.h"
#include "core/db/filter.h"
#include "core/dictionary.h"
#include "core/helptopic.h"
#include "seats/seatcontrols.h"
#include "ui/commandids.h"
#include "ui/gridtranslate.h"
#include "ui/listwindow.h"

#include <QHash>
#include <QWidget>

#include <functional>

class clsAppConf;
class GridControl;
class QAction;
class QMenu;
class frmAddSeat;
class frmFilterSeats;
namespace db {
class Database;
}

// The seats list window (view type 3): the seat assignments that pass the seats filter, with the
// member, year, validity, minyan and hall shown by name; adds and edits through the seat editor,
// deletes the focused seat, and filters through the seats filter.
class frmMngSeats : public QWidget
{
    Q_OBJECT
public:
    // The column sets, the seats filter and the sort memory are the configuration's.
    // The seats are database's.
    frmMngSeats(clsAppConf& conf, db::Database& database,
        seats::SeatDialogServices services = seats::programSeatServices(), QWidget* parent = nullptr);
    ~frmMngSeats() override;

    static QString layoutKey() { return QStringLiteral("MSEATS"); }

    // Shows the chosen columns, loads the rows and restores the saved grid layout.
    void load();
    // Saves the grid layout and empties the grid.
    void unload();
    void LoadData(bool keepSettings = false);
    void viewFilters(bool bClear);
    bool IsFiltered();
    ColumnList* AvColumns();
    ColumnList* SelColumns();
    ColumnList DefaultColumns();
    ColumnList ColumnsTitles();
    void ApplyRColInfo(bool changedColumnsList);
    // The seats page of the help file: the editor's, which also tells of the list.
    QString HelpTopicKey() { return mdlGUI::HelpTopicKey(mdlGUI::HelpTopic::Seats); }
    mdlDB::Filter* CurrentFilter();
    void executeCommand(CommandID id);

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

signals:
    void statusTextChanged(const QString& text); // the row count
    void commandStatesChanged();
    void filterStateChanged(bool filtered);
    void helpRequested(const QString& topic); // F1 in the grid

private:
    void saveLayout();
    void restoreLayout();
    void onColumnsChangedByUser();
    void showPopup(const QPoint& pos);

    clsAppConf& m_conf;
    db::Database& m_db;
    seats::SeatDialogServices m_services;
    GridControl* m_grid;
    QMenu* m_popup;
    QHash<CommandID, QAction*> m_popupActions; // the seats menu's commands by id
    QHash<int, QString> m_memberNames; // member id to full name, of the listed seats' members, read at every load
    QList<RColInfo> m_columns;
    ColumnList m_titles;
    QHash<CommandID, bool> m_enabled;
    bool m_loading = false;
};
