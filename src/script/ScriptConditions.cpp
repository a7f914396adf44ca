/*
 * Runs the script's if-blocks and flag blocks by moving its read position: a block that applies is
 * left to the dispatcher, one that does not is skipped token by token. An if-condition is
 * collected into a queue and worked off from the left, three words at a time, with each result put
 * back in front as the next left operand. RunIfStatement and RunElse share ifStack: true means the
 * first branch ran and its else must be skipped, false that the else branch was entered. Truth
 * codes are reversed: 0 holds, 1 does not.
 */
#include "script/ScriptConditions.h"

#include <deque>

#include "platform/text/Encoding.h"
#include "resources/Log.h"
#include "saved/GalleryData.h"
#include "script/ScriptPlay.h"
#include "script/ScriptVariables.h"

namespace {

// Outcome of one comparison: its truth code or value, or failure.
struct Compared {
  bool ok = false;
  int32_t value = 0;
};

// An empty operand counts as 0, and so does a variable whose index is too large; other bad
// operands fail the whole condition.
bool OperandValue(ScriptPlay& adv, const std::string& token, int32_t* out) {
  if (token.find('$') == std::string::npos) {
    if (token.empty()) {
      *out = 0;
      return true;
    }
    if (!IsDigits(token)) {
      LogScript(adv.script, kLogFailure, text::J("数字以外の文字は使用できません。"));
      return false;
    }
    *out = DigitsValue(token);
    return true;
  }
  VarRef ref;
  switch (ParseVariable(adv, token, &ref)) {
    case VarParse::Ok: *out = VariableAt(adv, ref); return true;
    case VarParse::TooLarge: *out = 0; return true;
    case VarParse::NoBracket:
    case VarParse::NotDigits: break;
  }
  return false;
}

// 3 < 5 gives 0 and 5 < 3 gives 1. A lone operand gives its own value, and an unknown operator
// leaves ok false.
Compared Compare(ScriptPlay& adv, const std::string& left, const std::string& op,
                 const std::string& right) {
  Compared r;
  const bool known = op == "==" || op == "<" || op == ">" || (op.empty() && right.empty());
  if (!known) return r;
  int32_t a = 0;
  int32_t b = 0;
  if (!OperandValue(adv, left, &a) || !OperandValue(adv, right, &b)) return r;
  r.ok = true;
  if (op == "==") {
    r.value = a == b ? 0 : 1;
  } else if (op == "<") {
    r.value = a < b ? 0 : 1;
  } else if (op == ">") {
    r.value = a > b ? 0 : 1;
  } else {
    r.value = a;
  }
  return r;
}

std::string TakeFront(std::deque<std::string>& queue) {
  if (queue.empty()) return std::string();
  std::string t = std::move(queue.front());
  queue.pop_front();
  return t;
}

const char* kNoClose = "{に対応する}がありません。";

}  // namespace

bool RunIfStatement(ScriptPlay& adv) {
  CSCRIPT& script = adv.script;
  LogScript(script, kLogNotice, text::J("if条件分岐"));

  std::deque<std::string> queue;
  int depth = 0;
  for (;;) {
    const std::string& t = script.GetToken();
    if (t == "EOF") {
      LogScript(script, kLogFailure, text::J("if( に対応する ){ が見つかりません。"));
      return false;
    }
    // Parentheses are counted for the log only and are not queued, so they do not change the order
    // of evaluation.
    if (t == "(") {
      ++depth;
    } else if (t == ")") {
      if (--depth < 0) LogScript(script, kLogFailure, text::J(")が多すぎます。"));
    } else if (t == "){") {
      break;
    } else {
      queue.push_back(t);
    }
  }

  bool holds = false;
  for (;;) {
    const std::string left = TakeFront(queue);
    const std::string op = TakeFront(queue);
    const std::string right = TakeFront(queue);
    const Compared c = Compare(adv, left, op, right);
    if (!c.ok) return false;  // the block's statements then run as plain script
    // For 3 < 5 == 0 the first round puts "0" in front of "== 0" and the second gives 0 again, so
    // the condition holds. A lone operand other than 0 or 1 is not put back, which empties the
    // queue and ends in the failure below.
    if (c.value == 0 || c.value == 1) queue.push_front(c.value == 0 ? "0" : "1");
    if (queue.empty()) {
      LogScript(script, kLogFailure, text::J("式の評価に失敗しました。"));
      return false;
    }
    if (queue.size() == 1) {
      holds = queue.front() == "0";
      break;
    }
  }

  if (holds) {
    adv.ifStack.push_back(true);
    LogScript(script, kLogNotice, text::J("式の結果(true)"));
    return false;
  }
  LogScript(script, kLogNotice, text::J("式の結果(false)"));
  for (;;) {
    const std::string& t = script.GetToken();
    if (t == "}else{") {
      adv.ifStack.push_back(false);
      return false;
    }
    if (t == "}") return false;
    if (t == "EOF") {
      LogScript(script, kLogFailure, text::J(kNoClose));
      return false;
    }
  }
}

bool RunElse(ScriptPlay& adv) {
  // Needs an entry on ifStack, which the dispatcher checks before it calls.
  if (!adv.ifStack.back()) {
    adv.ifStack.pop_back();
    return true;
  }
  for (;;) {
    const std::string& t = adv.script.GetToken();
    if (t == "}") break;
    if (t == "EOF") {
      LogScript(adv.script, kLogFailure, text::J(kNoClose));
      return false;
    }
  }
  adv.ifStack.pop_back();
  return true;
}

namespace {

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i];
    char y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

}  // namespace

// The block runs when the picture is released, and also when its name is not in the list. The
// place of the first match in cgList is the index the gallery is asked for.
bool RunFlagIf(ScriptPlay& adv) {
  const std::string name = adv.script.GetToken();
  int index = -1;
  for (size_t k = 0; k < adv.cgList.size(); ++k) {
    if (SameIgnoringCase(adv.cgList[k], name)) {
      index = static_cast<int>(k);
      break;
    }
  }
  if (index < 0) {
    LogScript(adv.script, kLogFailure, text::J("フラグのないファイル名です。 : ") + name);
    return true;
  }
  if (GalleryData_CgReleased(index)) return true;
  for (;;) {
    const std::string& t = adv.script.GetToken();
    if (t == "#endif") return true;
    if (t == "EOF") {
      LogScript(adv.script, kLogFailure, text::J("#ifに対応する#endifがありません。"));
      return false;
    }
  }
}
