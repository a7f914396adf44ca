/*
 * Fills an AppData from the key and value tokens of CONFIG\APPDATA.TXT, cutting values to byte
 * limits. A failed load is logged and leaves the defaults.
 */
#include "resources/AppData.h"

#include "platform/text/Encoding.h"
#include "resources/CSCRIPT.h"
#include "resources/Log.h"
#include "resources/SjisCut.h"

namespace {

// The fields were fixed buffers of 100, 104 and 104 bytes with terminators.
constexpr size_t kTitleBytes = 99;
constexpr size_t kClassNameBytes = 103;
constexpr size_t kPrefixBytes = 103;

void CopyCut(std::string* field, const std::string& value, size_t limit, const char* key) {
  *field = value;
  // Logs only when something was cut; size() is then the length after the cut.
  if (SjisCutTo(field, limit)) {
    Log(kLogFailure, std::string("CONFIG\\APPDATA.TXT: value of ") + key + " cut to " +
                         std::to_string(field->size()) + " bytes");
  }
}

}  // namespace

bool LoadAppData(AppData* out, PackArchive& archive) {
  *out = AppData{};
  CSCRIPT script;
  if (!script.Load("CONFIG\\APPDATA.TXT", archive)) {
    Log(kLogFailure, text::J("コンフィグファイル CONFIG\\APPDATA.TXT の読み込みに失敗しました"));
    return false;
  }
  for (;;) {
    const std::string& token = script.GetToken();
    if (token == "\n") continue;
    if (token == "EOF") break;
    if (token == "APP_TITLE") {
      const std::string& value = script.GetToken();
      CopyCut(&out->appTitle, value, kTitleBytes, "APP_TITLE");
      // Starts again from the uncut token because its limit is larger: a 101-byte title is cut in
      // appTitle but stays whole here.
      out->className = value;
      SjisCutTo(&out->className, kClassNameBytes);
    } else if (token == "LOG_PREFIX") {
      CopyCut(&out->logPrefix, script.GetToken(), kPrefixBytes, "LOG_PREFIX");
    }
  }
  return true;
}
