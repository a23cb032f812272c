#pragma once

#include "seats/seatcontrols.h"

class frmMain;

// Registers the list windows this program is built with in the main window.
void registerListWindows();

// Makes the seats list the main window's view type 3, its dialogs using the given clock and help.
void registerSeatsListWindow(seats::SeatDialogServices services);

// The members list's seats command: the seats filter becomes that one member (every year) and the
// main window opens the seats view once the command that asked for it has ended, since the switch
// closes the window the command came from.
void openMemberSeats(frmMain& main, int memberId);
