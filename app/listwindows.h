#pragma once

#include "seats/seatcontrols.h"

class clsAppConf;
class frmMain;
namespace db {
class Database;
}

// Registers the list windows this program is built with in the main window.
void registerListWindows();

// Makes the seats list the main window's view type 3 on the configuration and the database that conf
// and database give when the window is made, its dialogs using the given clock and help.
void registerSeatsListWindow(
    std::function<clsAppConf&()> conf, std::function<db::Database&()> database, seats::SeatDialogServices services);

// The members list's seats command: the configuration's seats filter becomes that one member (every
// year) and the main window opens the seats view once the command that asked for it has ended, since
// the switch closes the window the command came from.
void openMemberSeats(frmMain& main, clsAppConf& conf, int memberId);
