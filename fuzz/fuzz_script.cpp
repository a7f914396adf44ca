// Any bytes as a story script, run through the dispatcher and the script
// scene's handlers for a bounded number of frames, with no window or device.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/Application.h"
#include "platform/os/Os.h"
#include "resources/Log.h"
#include "saved/GalleryData.h"
#include "saved/SystemData.h"
#include "screens/CADV.h"

// Files the commands write (system.dat, data.dat) go to a scratch directory.
// Set up here, not in a static initialiser: the paths module's own statics
// may not be constructed yet at that point.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char tmpl[] = "/tmp/zonar-fuzz-scriptXXXXXX";
  if (mkdtemp(tmpl) != nullptr) os::SetGameDir(tmpl);
  os::SetHeadless(true);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  systemRecord = SystemRecord{};
  GalleryData_Clear();
  auto adv = std::make_unique<CADV>(theApp);
  adv->cgList = {"cg01", "cg02"};
  adv->script.LoadFromText("SCP\\fuzz.scp", std::string(reinterpret_cast<const char*>(data), size));
  adv->scene = CADV::SCENE_SCRIPT;
  adv->frameMs = 16;
  for (int frame = 0; frame < 64; ++frame) {
    adv->Script_Exec();
    // A script that circles without ending a frame costs the dispatcher's
    // whole token budget every frame: one such frame shows the guard holds.
    if (!LogLines().empty() &&
        LogLines().back().find("without ending a frame") != std::string::npos) {
      break;
    }
    adv->Script_Flip();
    // Let the next frame dispatch whatever the last one waited for.
    adv->scriptState = 0;
    adv->waitActive = false;
  }
  ClearLog();
  return 0;
}
