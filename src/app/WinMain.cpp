#include "app/WinMain.h"

#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/Application.h"
#include "app/CheckedBuild.h"
#include "app/Globals.h"
#include "audio/CSoundEffect.h"
#include "input/CInput.h"
#include "platform/os/ClockPacing.h"
#include "platform/os/Os.h"
#include "platform/sdl/SdlLibrary.h"
#include "platform/text/Encoding.h"
#include "platform/text/FontFace.h"
#include "platform/window/Window.h"
#include "resources/AppData.h"
#include "resources/FilePrefetch.h"
#include "resources/Log.h"
#include "resources/PackArchive.h"
#include "resources/PngPrefetch.h"
#include "saved/GalleryData.h"
#include "saved/SystemData.h"

namespace {

constexpr int kPrefetchThreads = 5;

// A screenshot that cannot be taken is said on stderr, whatever the log
// goes to, and makes the run end with a failure: a caller waits for the file.
void ScreenshotFailed(const std::string& message, bool* failed) {
  Log(kLogFailure, message);
  std::fprintf(stderr, "zonar: %s\n", message.c_str());
  *failed = true;
}

void TakeScreenshots(const Application& app, int frameIndex, bool* failed) {
  for (const auto& [frame, path] : app.runOptions.screenshots) {
    if (frame != frameIndex) continue;
    const auto& pixels = app.mainWindow->LastFrame();
    if (pixels.empty()) {
      ScreenshotFailed("screenshot " + path + ": no frame has been presented yet", failed);
    } else if (!window::WriteFramePng(path, pixels, window::kClientWidth, window::kClientHeight)) {
      ScreenshotFailed("screenshot " + path + ": the file could not be written", failed);
    }
  }
}

void ScreenshotsNeverReached(const Application& app, bool* failed) {
  for (const auto& [frame, path] : app.runOptions.screenshots) {
    if (frame < app.framesRun) continue;
    ScreenshotFailed("screenshot " + path + ": frame " + std::to_string(frame) +
                         " was never reached (the run ended after " +
                         std::to_string(app.framesRun) + " frames)",
                     failed);
  }
}

}  // namespace

int WinMain(const std::string& commandLineText, const RunOptions& run,
            const AfterFrameHook& afterFrame) {
  Application& app = theApp;
  GalleryData_Clear();  // loaded later by the story engine
  // fontconfig and the first fonts are made ready on a thread of their own
  // while the game starts (see below).
  std::optional<text::FontSearchWarmUp> fontSearch(std::in_place, CADV::StartupFontRequests());

  if (!systemArchive.Open("system.pkd")) {
    os::ShowMessageBox("system.pkd not found. Initialize failed.", "", os::MessageIcon::None);
    return -1;
  }
  if (systemArchive.unreadableEntries > 0) {
    // Scripts and settings would go missing one by one: a black screen at
    // best. Say what is wrong instead of running on.
    os::ShowMessageBox("system.pkd is damaged: " + std::to_string(systemArchive.unreadableEntries) +
                           " of " + std::to_string(systemArchive.entryCount) +
                           " entries cannot be read. Initialize failed.",
                       "", os::MessageIcon::None);
    return -1;
  }
  AppData appData;
  if (!LoadAppData(&appData)) {
    os::ShowMessageBox(text::J("アプリケーション初期化情報の取得に失敗しました。"), "",
                       os::MessageIcon::None);
    return -1;
  }
  appTitle = appData.appTitle;
  appClassName = appData.className;
  logPrefix = appData.logPrefix;

  switch (instanceMutex.Acquire(appTitle)) {
    case os::InstanceGuard::Outcome::OtherRunning:
      // The running copy has been brought to the front.
      Log(kLogNotice, "another copy of the game is running: it was brought to the front");
      return 0;
    case os::InstanceGuard::Outcome::OtherNoWindow:
    case os::InstanceGuard::Outcome::First: break;
  }

  Log(kLogNotice, appTitle + " " + kVersionText + text::J("を起動しました。"));

  commandLine = commandLineText;
  // The first screen's pictures are decoded on threads of their own too.
  // Setting up the window and the sound may fork (a session bus or sound server started on demand).
  // The C library keeps its allocator and loader consistent across a fork, but a sanitizer's
  // allocator is not: a child forked while another thread holds its lock hangs before it runs its
  // program. So in those builds the threads rest from the window's set-up to the device's.
  const PngPrefetchScope prefetch(systemArchive, CADV::StartupPictureNames(), kPrefetchThreads);
  if (!run.headless) sdl::Loaded();
  if (!run.headless && kCheckedBuild) {
    fontSearch.reset();
    PngPrefetch::Pause();
  }
  if (app.InitInstance(run) == 0) return app.initFailureCode;
  instanceMutex.SetWindowReady(true);
  // The title's sounds are read while the story engine sets up the rest.
  std::vector<std::string> soundPaths = CADV::StartupSoundPaths();
  for (std::string& path : soundPaths) path = os::ResolveGamePath(path);
  const FilePrefetchScope soundFiles(std::move(soundPaths), CSoundEffect::kMaxWavBytes);
  PngPrefetch::Resume(kPrefetchThreads);

  app.Init();

  if (run.frames == 0) app.PostQuit(0);
  // A fixed clock does not follow the wall: its frames run back to back.
  os::FramePacer pacer;
  int64_t nextFrameUs = 0;
  bool screenshotFailed = false;
  while (true) {
    window::Event ev;
    if (app.quitPosted) break;  // the quit message is the last one taken
    // Asleep first, so that the events of the frame before and of the sleep
    // are taken with one look at the window system (a past deadline
    // returns at once).
    if (!os::FixedFrameClock()) os::SleepUntilUs(nextFrameUs);
    if (app.mainWindow->PollEvent(&ev)) {
      app.HandleEvent(ev);
      continue;
    }
    if (instanceMutex.TakeActivationRequest()) {
      app.mainWindow->RaiseToFront();
      Log(kLogProgress, "another start of the game: this window was brought to the front");
    }
    if (!app.running) {
      // The device is gone (window destroyed) but no quit was posted.
      app.PostQuit(0);
      continue;
    }
    app.Frame();
    if (!os::FixedFrameClock()) {
      pacer.SetRefreshRate(app.mainWindow->RefreshRate());
      nextFrameUs =
          pacer.NextFrameStart(os::MonotonicUs(), app.mainWindow->PresentWaitedForDisplay());
    }
    if (afterFrame) afterFrame(app);
    TakeScreenshots(app, app.framesRun - 1, &screenshotFailed);
    if (run.frames > 0 && app.framesRun >= run.frames && !app.quitPosted) {
      app.running = false;
      app.PostQuit(0);
    }
  }

  instanceMutex.SetWindowReady(false);
  ScreenshotsNeverReached(app, &screenshotFailed);
  SystemData_WriteIfChanged(app.windowed);
  app.Shutdown();
  if (app.mainWindow) app.mainWindow->Destroy();
  // S and W held as the loop ends: keep this run's log in a dated file.
  if (theInput.IsKeyHeld(0x1F) && theInput.IsKeyHeld(0x11)) {
    WriteLogFile(ExitLogFileName(os::GetLocalTime()));
  }
  return screenshotFailed && app.quitCode == 0 ? 1 : app.quitCode;
}
