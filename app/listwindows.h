#pragma once

#include "seats/seatcontrols.h"

// Registers the list windows this program is built with in the main window.
void registerListWindows();

// Makes the seats list the main window's view type 3, its dialogs using the given clock and help.
void registerSeatsListWindow(seats::SeatDialogServices services);
