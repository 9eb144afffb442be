#pragma once

// The documentation menu; leaves MenuRow for the main menu's marker.
void DocMenu();
