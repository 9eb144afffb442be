#include "docs/doc_menu.h"

#include "console/console.h"
#include "console/console_streams.h"
#include "console/pc_keys.h"
#include "docs/browse_file.h"
#include "docs/browse_lines.h"
#include "frame/colour_text.h"
#include "frame/frame_state.h"
#include "frame/menu_key.h"
#include "frame/menu_marker.h"
#include "frame/text_helpers.h"

namespace {

constexpr int FirstEntryRow = 4, LastEntryRow = 7;
// Between a direct key and its action MenuRow holds 19 to 22, which no
// marker row can be.
constexpr int FirstSelection = 19, LastSelection = 22;

struct DocEntry {
  char Key;
  const char* Text;
  const char* File;  // none for Quit
};

// In screen order from row 4.
constexpr DocEntry Entries[] = {
    {'1', "`2 (`51`2) View The Tamberlyncitadel Documentation File", "TC.Doc"},
    {'2', "`2 (`52`2) View What's New In This Version of Tamberlyncitadel", "WhatsNew.125"},
    {'3', "`2 (`53`2) View The Tamberlyncitadel History", "History.Doc"},
    {'Q', "`2 (`5Q`2)uit to Main Menu", nullptr},
};

void WriteLineAt(int row, const char* text) {
  MoveCursor(3, row);
  WriteColored(text);
  ConsoleOut << LineEnd;
}

void DrawDocMenu() {
  ClearWindow();
  Console.CurrentAttr = 0x07;
  MoveCursor(3, 9);
  WriteColored("`2 Make your choice, mortal: `5");
  for (int row = LastEntryRow; row >= FirstEntryRow; --row) WriteLineAt(row, Entries[row - FirstEntryRow].Text);
  WriteLineAt(2, "");
  DrawMarker(Frame.MenuRow);
}

void StartDocMenu() {
  Frame.MenuRow = FirstEntryRow;
  DrawDocMenu();
}

void ShowDocument(const char* fileName) {
  EraseMarker();
  MoveCursor(1, 11);
  LoadBrowseFile(fileName);
  BrowseFile();
  StartDocMenu();
}

// The entry a direct key or Enter has chosen; nullptr when none.
const DocEntry* ChosenEntry(char key) {
  for (int i = 0; i <= LastEntryRow - FirstEntryRow; ++i)
    if (key == Entries[i].Key) Frame.MenuRow = static_cast<int16_t>(FirstSelection + i);
  const int row = Frame.MenuRow;
  const bool selected = row >= FirstSelection && row <= LastSelection;
  if (!selected && key != PcKey::Enter) return nullptr;
  const int index = selected ? row - FirstSelection : row - FirstEntryRow;
  if (index < 0 || index > LastEntryRow - FirstEntryRow) return nullptr;
  return &Entries[index];
}

}  // namespace

void DocMenu() {
  StartDocMenu();
  for (;;) {
    const char key = UpCaseChar(static_cast<char>(ReadMenuKey()));
    if (key == ScanCode::Up) MoveMarker(-1, FirstEntryRow, LastEntryRow);
    if (key == ScanCode::Down) MoveMarker(+1, FirstEntryRow, LastEntryRow);
    if (const DocEntry* entry = ChosenEntry(key)) {
      if (!entry->File) {
        Frame.MenuRow = FirstEntryRow;
        return;
      }
      ShowDocument(entry->File);
    }
    if (key == PcKey::Escape) return;
  }
}
