#include "config/band_field.h"
#include "config/bank_config.h"
#include "console/console.h"
#include "frame/colour_text.h"
#include "frame/menu_key.h"
#include "frame/text_helpers.h"

namespace {

using Item = BankItem;

constexpr int FirstItemRow = 4, ValueCol = 50, BandWidth = 20;

// Items A to F, one per row from row 4.
constexpr Item Items[] = {
    {"`2   (`5A`2) Max. Money contained in Bank            : `5", "max-bank-money", &BankConfigRecord::MaxBankMoney, 9},
    {"`2   (`5B`2) Max. Gems contained in Bank             : `5", "max-bank-gems", &BankConfigRecord::MaxBankGems, 3},
    {"`2   (`5C`2) Max. Forest Fights contained in Bank    : `5", "max-bank-forest-fights",
     &BankConfigRecord::MaxBankForestFights, 3},
    {"`2   (`5D`2) Max. Player Fights contained in Bank    : `5", "max-bank-player-fights",
     &BankConfigRecord::MaxBankPlayerFights, 3},
    {"`2   (`5E`2) Max. Fairie's contained in Fairy Shop   : `5", "max-shop-fairies", &BankConfigRecord::MaxShopFairies,
     2},
    {"`2   (`5F`2) Max. Horse's contained in The Stables   : `5", "max-stable-horses",
     &BankConfigRecord::MaxStableHorses, 2},
};

void EditItem(int index) {
  const Item& item = Items[index];
  EditInBand(BankConfig.*(item.Value), ValueCol, FirstItemRow + index, BandWidth, item.InputWidth);
  SaveBankConfig();
  DrawBankConfig();
}

}  // namespace

std::span<const BankItem> BankItems() { return Items; }

void DrawBankConfig() {
  ClearWindow();
  WriteLabelled("`2Tamberlyncitadel - Configuration", "");
  WriteLabelled("`2-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-", "");
  WriteLabelled("", "");
  for (const Item& item : Items) WriteLabelled(item.Label, ShownAsNumber(BankConfig.*(item.Value)));
  WriteLabelled("", "");
  WriteColored("`2Select: (`50`2 To Quit): `5");
}

void BankConfigScreen() {
  DrawBankConfig();
  for (;;) {
    const uint8_t key = ReadMenuKey();
    const char choice = UpCaseChar(static_cast<char>(key));
    if (choice >= 'A' && choice <= 'F') {
      EditItem(choice - 'A');
    } else if (choice == '0') {
      SaveBankConfig();
      return;
    }
    // Not a slip: capital Q only (or Page Down, its scan code) leaves, unsaved.
    if (key == 'Q') return;
  }
}
