// Any bytes as a story script, run through the dispatcher and the script
// scene's handlers for a bounded number of frames, with no window or device.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/os/Os.h"
#include "resources/Log.h"
#include "screens/CADV.h"
#include "screens/GalleryData.h"
#include "screens/SystemData.h"

namespace {

// Files the commands write (system.dat, data.dat) go to a scratch directory.
const bool scratchDir = [] {
  char tmpl[] = "/tmp/zonar-fuzz-scriptXXXXXX";
  if (mkdtemp(tmpl) != nullptr) os::SetGameDir(tmpl);
  os::SetHeadless(true);
  return true;
}();

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  (void)scratchDir;
  systemRecord = SystemRecord{};
  GalleryData_Clear();
  auto adv = std::make_unique<CADV>();
  adv->cgList = {"cg01", "cg02"};
  adv->script.LoadFromText("SCP\\fuzz.scp", std::string(reinterpret_cast<const char*>(data), size));
  adv->scene = CADV::SCENE_SCRIPT;
  adv->frameMs = 16;
  for (int frame = 0; frame < 64; ++frame) {
    adv->Script_Exec();
    adv->Script_Flip();
    // Let the next frame dispatch whatever the last one waited for.
    adv->scriptState = 0;
    adv->waitActive = false;
  }
  LogLines().clear();
  return 0;
}
