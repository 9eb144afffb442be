#include "config/bank_config.h"

BankConfigRecord BankConfig;

void LoadBankConfig() {}
void SaveBankConfig() {}
void BankConfigScreen() {}
