// Any bytes as a script: tokenize, read to the end, search labels.
#include <cstdint>
#include <string>

#include "resources/CSCRIPT.h"
#include "resources/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CSCRIPT script;
  script.LoadFromText("SCP\\fuzz.scp", std::string(reinterpret_cast<const char*>(data), size));
  // Every call moves forward, so count + 1 calls pass the end.
  for (int i = 0; i <= script.Count() && script.GetPos() <= script.Count(); ++i) {
    script.GetToken();
  }
  if (script.GetPos() <= script.Count() || script.GetToken() != "EOF") __builtin_trap();

  for (const char* label : {"*a", "*start", "", "*", "x["}) {
    script.JumpLabel(label, true);
    script.GetToken();
    script.JumpLabel(label, false);
  }
  script.SetPos(script.Count() / 2);
  SkipToToken(script, "{");
  LogScript(script, 0, "done");
  ClearLog();
  return 0;
}
