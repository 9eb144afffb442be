/*
 * Compares each value with what StoredValue makes of it and gathers the misfits into one list per
 * file, so that a file yields at most one such warning. The price and refund rules come after and
 * judge only values that passed this first test. They also need the module's configuration to have
 * been read.
 */
#include <string_view>

#include "commands/check_findings.h"
#include "commands/settings.h"
#include "frame/number_text.h"
#include "frame/text_helpers.h"

namespace {

using enum FindingLevel;

// A value that set would not store so, as the list names it: the screen
// shows such a number as 0, and TC.EXE may read it otherwise still. A
// directory's control character has its own finding.
std::string ValueProblem(const Setting& setting) {
  const std::string value = TrimSpaces(*setting.Field);
  if (setting.Kind == ItemKind::Directory && FindControlChar(value) != std::string::npos) return {};
  const std::optional<std::string> stored = StoredValue(setting, value);
  // A directory passes as soon as it has a stored form, even one spelled differently; a value of
  // another kind must already equal its stored form.
  if (stored && (setting.Kind == ItemKind::Directory || *stored == value)) return {};
  if (value.empty()) return std::string(setting.Name) + " is empty";
  return std::string(setting.Name) + "=" + VisibleText(value) + " (set takes " + AcceptedValues(setting) + ")";
}

// The name must be that of a setting, since the result of FindSetting is used directly.
int32_t NumberOf(const char* name) { return TextToNumber(*FindSetting(name)->Field); }

bool WholeNumberIn(const char* name) { return ValueProblem(*FindSetting(name)).empty(); }

}  // namespace

std::vector<Finding> ValueFindings(bool moduleConfig, bool bankConfig) {
  std::vector<Finding> findings;
  std::string problems[2];  // TC.Cfg's, tcbank.cfg's
  for (const Setting& setting : AllSettings()) {
    // A bank limit of 0, or no number, has its finding with the others.
    if (setting.InBankConfig ? !bankConfig || TextToNumber(*setting.Field) <= 0 : !moduleConfig) continue;
    const std::string problem = ValueProblem(setting);
    // The bool serves as the index: false is 0, TC.Cfg's list, and true is 1, tcbank.cfg's.
    std::string& list = problems[setting.InBankConfig];
    if (!problem.empty()) list += (list.empty() ? "" : ", ") + problem;
  }
  // The first and last settings stand for the two files, so the list must begin with a setting of
  // one and end with one of the other.
  for (const Setting* setting : {&AllSettings().front(), &AllSettings().back()})
    if (const std::string& list = problems[setting->InBankConfig]; !list.empty())
      findings.push_back({Warning, std::string(setting->FileName) + ": " + list +
                                       ": set them with igmsetup set NAME=VALUE or on the screen"});
  if (!moduleConfig) return findings;
  for (const Setting& setting : AllSettings()) {
    const std::string_view name = setting.Name;
    if (!name.ends_with("-cost") || !WholeNumberIn(setting.Name) || NumberOf(setting.Name) >= 0) continue;
    findings.push_back({Warning, std::string(name) + " " + NumberToText(NumberOf(setting.Name)) +
                                     " is a negative price: the player is paid for it"});
  }
  static constexpr const char* Refunds[][2] = {
      {"horse-refund", "horse-cost"}, {"fairy-refund", "fairy-cost"}, {"child-refund", "child-cost"}};
  for (const auto& [refund, cost] : Refunds) {
    // A refund of 500 against a cost of 500 is reported, 499 is not; a refund of 0 or less is
    // passed over.
    if (!WholeNumberIn(refund) || !WholeNumberIn(cost) || NumberOf(refund) <= 0 || NumberOf(refund) < NumberOf(cost))
      continue;
    findings.push_back({Warning, std::string(refund) + " " + NumberToText(NumberOf(refund)) + " is not below " + cost +
                                     " " + NumberToText(NumberOf(cost)) +
                                     ": buying and selling again makes money; keep every refund below its price"});
  }
  return findings;
}
