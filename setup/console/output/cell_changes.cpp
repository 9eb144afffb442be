#include "console/output/cell_changes.h"

namespace {

bool IsBlank(const Cell& cell) { return cell.Char == ' ' || cell.Char == 0 || cell.Char == 0xFF; }

constexpr uint8_t Background = 0x70;

void TakePen(Cell& blank, const Cell& from) {
  if ((blank.Attr & Background) == (from.Attr & Background)) blank.Attr = from.Attr;
}

}  // namespace

bool LooksSame(const Cell& a, const Cell& b) {
  if (IsBlank(a) && IsBlank(b)) return (a.Attr & Background) == (b.Attr & Background);
  return a.Char == b.Char && a.Attr == b.Attr;
}

void ChooseBlankPens(std::vector<CellChange>& changes) {
  const Cell* nextText = nullptr;
  for (auto it = changes.rbegin(); it != changes.rend(); ++it) {
    if (!IsBlank(it->Look))
      nextText = &it->Look;
    else if (nextText)
      TakePen(it->Look, *nextText);
  }
  for (size_t i = 1; i < changes.size(); ++i)
    if (IsBlank(changes[i].Look)) TakePen(changes[i].Look, changes[i - 1].Look);
}
