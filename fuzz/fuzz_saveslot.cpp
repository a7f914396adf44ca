// Any bytes as a save slot file: what loading it takes from it, then a few
// frames of the restored scene (the message it resumes at, its speakers and
// clickable regions) and a jump back to the snapshot the message took.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "app/Application.h"
#include "platform/os/Os.h"
#include "resources/Log.h"
#include "resources/PackArchive.h"
#include "resources/PackFormat.h"
#include "saved/SaveSlots.h"
#include "screens/CADV.h"

namespace {

std::unique_ptr<CADV> adv;

// A script a record can name, "SCP\\f.scp": messages by two speakers and a
// clickable block, so that restored speakers and counters are used.
constexpr char kScript[] =
    "@text,1\r\n{\r\n\x82\xA0\r\n}\r\n]\r\n@text,5\r\n{\r\n\x82\xA2\r\n}\r\n"
    "A0[\r\n$[1]++\r\n]\r\n@text,0\r\n{\r\n\x82\xA4\r\n}\r\n";

}  // namespace

// Loose names in the record are looked up in an empty scratch folder. Set up
// here, not in a static initialiser: the paths module's own statics may not
// be constructed yet at that point.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char tmpl[] = "/tmp/zonar-fuzz-saveslotXXXXXX";
  if (mkdtemp(tmpl) != nullptr) os::SetGameDir(tmpl);
  os::SetHeadless(true);
  PackEntry script;
  script.name = "SCP\\f.scp";
  script.data.assign(kScript, kScript + sizeof kScript - 1);
  std::string error;
  const std::string pack = std::string(tmpl) + "/system.pkd";
  if (WritePackArchive(pack, {script}, &error)) systemArchive.Open(pack);
  adv = std::make_unique<CADV>(theApp);
  adv->InitLayers();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SaveRecord record;
  const SlotRead read = ParseSaveSlot(data, size, &record);
  const bool whole = size == kSaveRecordBytes;
  if ((read == SlotRead::kOk) != (whole && std::memcmp(data, "\xE8\x03\0\0", 4) == 0)) {
    __builtin_trap();
  }
  if (read != SlotRead::kOk) return 0;

  adv->scene = CADV::SCENE_SCRIPT;
  adv->frameMs = 16;
  adv->RestoreRecord(record, ScriptPlay::RestoreFrom::kSlot);
  if (adv->backlog.backlogCount != 0 || adv->scriptState != 0) __builtin_trap();
  for (int frame = 0; frame < 4; ++frame) {
    adv->Script_Exec();
    adv->Script_Flip();
    adv->Clickable_Proc();
    adv->scriptState = 0;
    adv->waitActive = false;
  }
  if (adv->backlog.backlogCount > 0) adv->BackLog_Jump(0);
  ClearLog();
  return 0;
}
