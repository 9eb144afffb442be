#pragma once
// The miscellaneous options screen: every field of TC.Cfg on one screen,
// edited by its letter and saved after every change.

#include <span>
#include <string>

#include "config/module_config.h"

void MiscOptionsScreen();
void DrawMiscOptions();

enum class ItemKind { Directory, Number, YesNo };

// One item of the screen. Name is the setting's name for igmsetup show
// and set.
struct MiscOptionItem {
  char Key;
  const char* Name;
  std::string ModuleConfigRecord::*Value;
  int Col, Row, Width;
  ItemKind Kind;
};

// The items A to T, then the two questions' fields (U, Z).
std::span<const MiscOptionItem> MiscOptionItems();

// A directory as the screen stores it once edited: upper case (a Linux
// path as typed), with a final backslash unless it is empty.
std::string AsEditedDirectory(const std::string& typed);
