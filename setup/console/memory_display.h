#pragma once
// The in-memory display: a script of keys in, and what the program last
// showed (cells, cursor, cursor shape) and its beeps out. Time is virtual:
// waits advance the clock at once.
#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "console/console.h"

// Exit code of a run whose key script ran out while it waited for a key.
constexpr int ScriptExhausted = 1000;

class MemoryDisplay : public Display {
 public:
  // The script, in the order the keys are pressed.
  MemoryDisplay& Type(std::string_view keys);
  MemoryDisplay& Key(uint8_t code);
  MemoryDisplay& Extended(uint8_t scan);
  MemoryDisplay& Break();
  // Runs check when the program has read every key before it, with the
  // screen shown as it stands.
  MemoryDisplay& Then(std::function<void()> check);

  // What was last shown. Columns and rows are 1-based screen positions.
  uint8_t CharAt(int col, int row) const;
  uint8_t AttrAt(int col, int row) const;
  std::string RowText(int row) const;  // all 80 characters
  std::string TextAt(int col, int row, int length) const;
  int CursorCol() const { return Shown.CursorX + 1; }
  int CursorRow() const { return Shown.CursorY + 1; }
  bool CursorShown() const { return (Shown.CursorStart & CursorHiddenBit) == 0; }
  uint8_t CursorStartLine() const { return Shown.CursorStart; }
  uint8_t CursorEndLine() const { return Shown.CursorEnd; }
  int Beeps() const { return BeepCount; }
  uint64_t ElapsedNs() const { return Clock; }
  bool Finished() const { return FinishedRun; }

  void Show(const ConsoleState& console) override;
  bool KeyWaiting() override;
  KeyPress TakeKey() override;
  void Beep() override { ++BeepCount; }
  bool OneRowShort() const override { return ShortTerminal; }
  // A terminal of 24 rows: what is shown is the short screen's view.
  bool ShortTerminal = false;
  uint64_t NowNs() override { return Clock; }
  void SleepNs(uint64_t ns) override { Clock += ns; }
  void Finish(const ConsoleState& console) override;

 private:
  struct Step {
    KeyPress Key;
    bool IsBreak = false;
    std::function<void()> Check;
  };
  void RunChecks();
  void ShowAsItIs(const ConsoleState& console);
  struct ShownScreen {
    Cell Screen[ScreenRows][ScreenCols];
    uint8_t CursorX = 0, CursorY = 0, CursorStart = 0, CursorEnd = 0;
  } Shown;
  std::deque<Step> Script;
  int BeepCount = 0;
  uint64_t Clock = 1'000'000'000;
  bool FinishedRun = false;
};
