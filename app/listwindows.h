#pragma once

// Registers the list windows this program is built with in the main window.
void registerListWindows();
