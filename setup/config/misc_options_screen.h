#pragma once
// The miscellaneous options screen: every field of TC.Cfg on one screen,
// edited by its letter and saved after every change.

void MiscOptionsScreen();
void DrawMiscOptions();
