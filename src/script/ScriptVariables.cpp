/*
 * Runs the script statements that change a numbered variable. RunVariableStatement has
 * ParseVariable turn the token into a bank and index, reads any "=" and value from the script
 * itself, and stores through Change, which logs the old and new values. Local and Fav values are
 * reached through the ScriptPlay, Sys values through the shared systemRecord, so a Sys write also
 * marks the system data as changed.
 */
#include "script/ScriptVariables.h"

#include <cstdio>

#include "platform/text/Encoding.h"
#include "resources/Log.h"
#include "saved/SystemData.h"
#include "script/ScriptPlay.h"

namespace {

// `max` is the highest index accepted, itself included: $FAV[5] parses, $FAV[6] is TooLarge.
// `change` must take index, old and new value as three ints, in that order.
struct BankInfo {
  int max;
  const char* tooLarge;
  const char* change;
  int changeLevel;
};

const BankInfo& Info(VarBank bank) {
  static const BankInfo kLocal = {
      100, "スクリプト変数番号に指定できる最大値(%d)を超えた数字が使用されています。",
      "ローカル変数 : $[%d] (%d) -> (%d)", kLogProgress};
  static const BankInfo kFav = {
      5, "好感度変数番号に指定できる最大値(%d)を超えた数字が使用されています。",
      "好感度変数 : $FAV[%d] (%d) -> (%d)", kLogNotice};
  static const BankInfo kSys = {
      32, "システム変数番号に指定できる最大値(%d)を超えた数字が使用されています。",
      "システム変数 : $SYS[%d] (%d) -> (%d)", kLogNotice};
  switch (bank) {
    case VarBank::Fav: return kFav;
    case VarBank::Sys: return kSys;
    case VarBank::Local: break;
  }
  return kLocal;
}

void Change(ScriptPlay& adv, VarRef ref, int32_t value) {
  int32_t& slot = VariableAt(adv, ref);
  // Copied before the write, because `slot` is a reference and the log needs both values.
  const int32_t old = slot;
  slot = value;
  const BankInfo& info = Info(ref.bank);
  char msg[256];
  std::snprintf(msg, sizeof msg, text::J(info.change).c_str(), ref.index, old, value);
  LogScript(adv.script, info.changeLevel, msg);
  if (ref.bank == VarBank::Sys) SystemData_MarkChanged();
}

}  // namespace

bool IsDigits(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Expects digits only, so callers check IsDigits first. Stopping inside the loop keeps `v` far
// from 64-bit overflow: "2147483648" gives 2147483647.
int32_t DigitsValue(const std::string& digits) {
  int64_t v = 0;
  for (char c : digits) {
    v = v * 10 + (c - '0');
    if (v > INT32_MAX) return INT32_MAX;
  }
  return static_cast<int32_t>(v);
}

// `*out` is written only on Ok. For "$FAV[3]++" the brackets are at 4 and 6, leaving "3"; whatever
// follows "]" is ignored here.
VarParse ParseVariable(ScriptPlay& adv, const std::string& token, VarRef* out) {
  VarRef ref;
  if (token.compare(0, 4, "$FAV") == 0) {
    ref.bank = VarBank::Fav;
  } else if (token.compare(0, 4, "$SYS") == 0) {
    ref.bank = VarBank::Sys;
  }
  const size_t open = token.find('[', 1);
  if (open == std::string::npos) {
    LogScript(adv.script, kLogFailure, text::J("スクリプト変数に[がありません。"));
    return VarParse::NoBracket;
  }
  const size_t close = token.find(']', open);
  if (close == std::string::npos) {
    LogScript(adv.script, kLogFailure, text::J("スクリプト変数に]がありません。"));
    return VarParse::NoBracket;
  }
  const std::string digits = token.substr(open + 1, close - open - 1);
  if (!digits.empty() && !IsDigits(digits)) return VarParse::NotDigits;
  // "$[]" means index 0. A huge index saturates, so it fails the maximum check instead of wrapping
  // into range.
  const int32_t index = digits.empty() ? 0 : DigitsValue(digits);
  const BankInfo& info = Info(ref.bank);
  if (index > info.max) {
    char msg[256];
    std::snprintf(msg, sizeof msg, text::J(info.tooLarge).c_str(), info.max);
    LogScript(adv.script, kLogFailure, msg);
    return VarParse::TooLarge;
  }
  ref.index = index;
  *out = ref;
  return VarParse::Ok;
}

int32_t& VariableAt(ScriptPlay& adv, VarRef ref) {
  switch (ref.bank) {
    case VarBank::Fav: return adv.record.favVars[ref.index];
    case VarBank::Sys: return systemRecord.sysVars[ref.index];
    case VarBank::Local: break;
  }
  return adv.LocalVar(ref.index);
}

bool RunVariableStatement(ScriptPlay& adv, const std::string& token) {
  VarRef ref;
  const VarParse parsed = ParseVariable(adv, token, &ref);
  if (parsed == VarParse::NotDigits) return false;
  const bool usable = parsed == VarParse::Ok;

  const size_t plus = token.find("++");
  const size_t minus = token.find("--");
  if ((plus != std::string::npos && plus > 0) || (minus != std::string::npos && minus > 0)) {
    if (usable) {
      // Wraps like the 32-bit value it is, instead of overflowing.
      const uint32_t old = static_cast<uint32_t>(VariableAt(adv, ref));
      const bool up = plus != std::string::npos && plus > 0;
      Change(adv, ref, static_cast<int32_t>(up ? old + 1u : old - 1u));
    }
    return true;
  }

  const std::string op = adv.script.GetToken();
  if (op != "=") return false;
  const std::string value = adv.script.GetToken();
  if (!IsDigits(value)) return false;
  // An unusable reference has still had its "=" and value read, so they are not left behind as the
  // next statement.
  if (usable) Change(adv, ref, DigitsValue(value));
  return false;
}
