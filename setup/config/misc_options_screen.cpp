#include "config/misc_options_screen.h"

#include <string>

#include "config/band_field.h"
#include "config/module_config.h"
#include "config/module_names.h"
#include "console/console.h"
#include "console/console_streams.h"
#include "frame/colour_text.h"
#include "frame/menu_key.h"
#include "frame/read_field.h"
#include "frame/text_helpers.h"

namespace {

using Item = MiscOptionItem;
using enum ItemKind;

constexpr int LeftValueCol = 34, RightLabelCol = 45, RightValueCol = 70;

constexpr Item Items[] = {
    {'A', "red-dragon-dir", &ModuleConfigRecord::RedDragonDir, LeftValueCol, 4, 40, Directory},
    {'B', "module-dir", &ModuleConfigRecord::ModuleDir, LeftValueCol, 5, 40, Directory},
    {'C', "horse-cost", &ModuleConfigRecord::HorseCost, LeftValueCol, 9, 9, Number},
    {'D', "fairy-cost", &ModuleConfigRecord::FairyCost, LeftValueCol, 10, 9, Number},
    {'E', "rename-weapon-cost", &ModuleConfigRecord::RenameWeaponCost, LeftValueCol, 11, 9, Number},
    {'F', "rename-armour-cost", &ModuleConfigRecord::RenameArmourCost, LeftValueCol, 12, 9, Number},
    {'G', "change-alias-cost", &ModuleConfigRecord::ChangeAliasCost, LeftValueCol, 13, 9, Number},
    {'H', "child-cost", &ModuleConfigRecord::ChildCost, LeftValueCol, 14, 9, Number},
    {'I', "inn-cost", &ModuleConfigRecord::InnCost, LeftValueCol, 15, 9, Number},
    {'J', "horse-refund", &ModuleConfigRecord::HorseRefund, LeftValueCol, 19, 9, Number},
    {'K', "fairy-refund", &ModuleConfigRecord::FairyRefund, LeftValueCol, 20, 9, Number},
    {'L', "child-refund", &ModuleConfigRecord::ChildRefund, LeftValueCol, 21, 9, Number},
    {'M', "training-hit-points", &ModuleConfigRecord::TrainingHitPoints, RightValueCol, 9, 3, Number},
    {'N', "training-charm", &ModuleConfigRecord::TrainingCharm, RightValueCol, 10, 2, Number},
    {'O', "training-defense", &ModuleConfigRecord::TrainingDefense, RightValueCol, 11, 3, Number},
    {'P', "training-strength", &ModuleConfigRecord::TrainingStrength, RightValueCol, 12, 3, Number},
    {'Q', "genie-charm", &ModuleConfigRecord::GenieCharm, RightValueCol, 16, 2, Number},
    {'R', "genie-defense", &ModuleConfigRecord::GenieDefense, RightValueCol, 17, 3, Number},
    {'S', "genie-strength", &ModuleConfigRecord::GenieStrength, RightValueCol, 18, 3, Number},
    {'T', "cavern-fights-per-day", &ModuleConfigRecord::CavernFightsPerDay, RightValueCol, 20, 2, Number},
    {'U', "remove-fairy-shop", &ModuleConfigRecord::RemoveFairyShop, RightValueCol, 21, 0, YesNo},
    {'Z', "max-random-events", &ModuleConfigRecord::MaxRandomEvents, LeftValueCol, 23, 2, Number},
};

const Item* FindItem(char key) {
  for (const Item& item : Items)
    if (item.Key == key) return &item;
  return nullptr;
}

struct Line {
  const char* Text;
  char Item;  // the item whose value follows the text; 0 for none
};

// Written one after the other from row 1.
constexpr Line LeftColumn[] = {
    {"`2                  Tamberlyncitadel Version 1.25 - Configuration", 0},
    {"`2                  -=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-", 0},
    {"", 0},
    {"`2 (`5A`2) Red Dragon Directory      : `5", 'A'},
    {"`2 (`5B`2) Tamberlyncitadel Dir      : `5", 'B'},
    {"", 0},
    {"`2 Prices:", 0},
    {"", 0},
    {"`2 (`5C`2) Cost to Purchase a Horse  : `5", 'C'},
    {"`2 (`5D`2) Cost to Purchase a Fairy  : `5", 'D'},
    {"`2 (`5E`2) Cost to ReName Weapon     : `5", 'E'},
    {"`2 (`5F`2) Cost to ReName Armour     : `5", 'F'},
    {"`2 (`5G`2) Cost to Change Alias      : `5", 'G'},
    {"`2 (`5H`2) Cost to Purchase a Child  : `5", 'H'},
    {"`2 (`5I`2) Cost to stay at the Inn   : `5", 'I'},
    {"", 0},
    {"`2 Refunds:", 0},
    {"", 0},
    {"`2 (`5J`2) Refund when Horse is sold : `5", 'J'},
    {"`2 (`5K`2) Refund when Fairy is sold : `5", 'K'},
    {"`2 (`5L`2) Refund when Child is sold : `5", 'L'},
};

struct PlacedLine {
  int Row;
  Line Content;
};

constexpr PlacedLine RightColumn[] = {
    {7, {"`2 Training Center Rewards:", 0}},          {9, {"`2 (`5M`2) Hit Point Reward  : `5", 'M'}},
    {10, {"`2 (`5N`2) Charm Reward      : `5", 'N'}}, {11, {"`2 (`5O`2) Defense Reward    : `5", 'O'}},
    {12, {"`2 (`5P`2) Strength Reward   : `5", 'P'}}, {14, {"`2 The Genie Rewards:", 0}},
    {16, {"`2 (`5Q`2) Charm to award    : `5", 'Q'}}, {17, {"`2 (`5R`2) Defense to award  : `5", 'R'}},
    {18, {"`2 (`5S`2) Strength to award : `5", 'S'}}, {20, {"`2 (`5T`2) Cavern Fights/Day : `5", 'T'}},
    {21, {"`2 (`5U`2) Remove Fairy Shop : `5", 'U'}},
};

void WriteLine(const Line& line) {
  const Item* item = FindItem(line.Item);
  if (!item) {
    WriteLabelled(line.Text, "");
    return;
  }
  const std::string& value = ModuleConfig.*(item->Value);
  WriteLabelled(line.Text, item->Kind == Number ? ShownAsNumber(value) : value);
}

void SaveAndRedraw() {
  SaveModuleConfig(ConfigFileName);
  DrawMiscOptions();
}

void EditItem(const Item& item) {
  std::string& field = ModuleConfig.*(item.Value);
  EditInBand(field, item.Col, item.Row, item.Width, item.Width);
  if (item.Kind == Directory) field = AsEditedDirectory(field);
  SaveAndRedraw();
}

void AskFairyShop() {
  MoveCursor(1, 25);
  WriteColored("`2 Do you wish to disable the Vaveduz-O-Vo Shop? <`5Y`2>es/<`5N`2>o: ");
  char answer;
  do answer = UpCaseChar(static_cast<char>(ReadMenuKey()));
  while (answer != 'Y' && answer != 'N');
  ModuleConfig.RemoveFairyShop = answer == 'Y' ? "YES" : "NO";
  SaveAndRedraw();
}

void AskRandomEvents() {
  MoveCursor(1, 25);
  WriteColored("`2 How many Random Events will you allow per day? (`51 `2to `510`2): `5");
  ReadField(ModuleConfig.MaxRandomEvents, 2);
  SaveAndRedraw();
}

}  // namespace

std::span<const MiscOptionItem> MiscOptionItems() { return Items; }

std::string AsEditedDirectory(const std::string& typed) { return WithBackslash(UpCaseDirectory(typed)); }

void DrawMiscOptions() {
  ClearWindow();
  for (const Line& line : LeftColumn) WriteLine(line);
  for (const PlacedLine& line : RightColumn) {
    MoveCursor(RightLabelCol, line.Row);
    WriteLine(line.Content);
  }
  MoveCursor(1, 23);
  WriteLine({"`2 (`5Z`2) Max. Random Events / Day  : `5", 'Z'});
  MoveCursor(1, 25);
  WriteColored("`2 Select: (`50`2 To Quit): `5");
}

void MiscOptionsScreen() {
  DrawMiscOptions();
  for (;;) {
    const uint8_t key = ReadMenuKey();
    const char choice = UpCaseChar(static_cast<char>(key));
    const Item* item = choice >= 'A' && choice <= 'T' ? FindItem(choice) : nullptr;
    if (item != nullptr) {
      EditItem(*item);
    } else if (choice == 'U') {
      AskFairyShop();
    } else if (choice == 'Z') {
      AskRandomEvents();
    } else if (choice == '0') {
      SaveModuleConfig(ConfigFileName);
      return;
    }
    // Not a slip: capital Q (or Page Down, its scan code) edits item Q like
    // a small q, then leaves.
    if (key == 'Q') return;
  }
}
