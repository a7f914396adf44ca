#include "app/Application.h"

#include "app/Globals.h"
#include "audio/SoundDevice.h"
#include "audio/SoundSettings.h"
#include "input/CInput.h"
#include "platform/os/Os.h"
#include "platform/sdl/SdlLibrary.h"
#include "platform/text/Encoding.h"
#include "resources/Log.h"
#include "resources/PackArchive.h"
#include "saved/SystemData.h"
#include "saved/SystemStartup.h"

// The game's round buffers wait for its first round.
Application::Application() : captureGame(CaptureGame::DeferBuffers{}), story(*this) {
  world = gfx::MatrixIdentity();
}

Application::~Application() = default;

namespace {

// "special" two digits ".scp": the name the title gives a special scenario.
bool IsSpecialScenarioName(const std::string& name) {
  return name.size() == 13 && name.compare(0, 7, "special") == 0 && name[7] >= '0' &&
         name[7] <= '9' && name[8] >= '0' && name[8] <= '9' && name.compare(9, 4, ".scp") == 0;
}

// A restored game's rounds have all but no time limit.
constexpr int kRestoredTimeLimitMs = 999000;

// Opens one of the three archives that start-up needs after the window exists.
bool OpenArchive(PackArchive& archive, const char* name) {
  if (archive.Open(name)) return true;
  os::ShowMessageBox(std::string(name) + " not found. Initialize failed.", appTitle,
                     os::MessageIcon::None);
  return false;
}

}  // namespace

int Application::InitInstance(const RunOptions& run) {
  runOptions = run;
  mainWindow = window::CreateWindow(run.headless);
  if (!mainWindow) return 0;

  // Centre the 800 x 600 client area on the desktop's work area.
  const window::Rect work = mainWindow->WorkArea();
  const int x = work.right / 2 - window::kClientWidth / 2;
  const int y = work.bottom / 2 - window::kClientHeight / 2;
  if (!mainWindow->Create(text::SjisToUtf8(appTitle), x, y)) {
    if (const std::string why = sdl::LoadFailure(); !why.empty()) Log(kLogFailure, why);
    return 0;
  }
  if (!run.screenshots.empty()) mainWindow->KeepFrames(true);

  // Every data file is addressed relative to the game directory.
  Log(kLogNotice, text::J("フルインストール"));

  if (!OpenArchive(thumbArchive, "thumb.pkd") || !OpenArchive(bgArchive, "bg.pkd") ||
      !OpenArchive(chrArchive, "chr.pkd")) {
    initFailureCode = -1;
    return 0;
  }

  // system.dat (or the defaults), with the game's own switches stored in it.
  SystemData_Startup(commandLine, &windowed);
  startFullscreen = !windowed;

  // "padsetting.txt", then the input devices.
  if (!InitInput()) return 0;

  // Sound. Without a sound card the program runs silent.
  LogAt(kLogProgress, "DirectSound Create", "InitInstance", 0);
  const SoundDevice::Kind soundKind = !run.audioCapture.empty() ? SoundDevice::Kind::Capture
                                      : run.headless            ? SoundDevice::Kind::Silent
                                                                : SoundDevice::Kind::SoundCard;
  if (soundDevice.Create(soundKind, run.audioCapture)) {
    GiveSoundDevice(soundDevice.Get(), SystemSoundSettings());
  }

  if (!running && !CreateDevice(mainWindow.get(), true)) {
    os::ShowMessageBox("DirectX Create Failed...", "", os::MessageIcon::None);
    return 0;
  }

  mainWindow->Show();
  // Players expect the mode they chose to come back; the device is always
  // created windowed, so switch once it exists.
  if (startFullscreen && !ToggleDisplayMode()) {
    Log(kLogFailure, "full screen could not be entered; staying in a window");
  }
  return 1;
}

bool Application::Init() {
  if (!initPending) return true;
  initPending = false;
  if (mainWindow) {
    mainWindow->UseCustomCursor();
    customCursor = true;
  }
  captureGame.Init(device.get(), this);
  story.Init(device.get());
  // Authors and tests go straight into a story, past the opening and title;
  // a special scenario's script starts as one, with saving offered.
  if (!runOptions.startScript.empty()) {
    story.StartNewStory("SCP\\" + runOptions.startScript,
                        IsSpecialScenarioName(runOptions.startScript));
  }
  return true;
}

int Application::Frame() {
  if (!running) return -1;
  ++framesRun;
  os::AdvanceFrame();
  soundDevice.Pump();  // a clocked sound device plays up to the new time

  frameStartMs = os::TimeMs();
  frameElapsedMs = static_cast<int32_t>(frameStartMs - prevFrameStartMs);
  prevFrameStartMs = frameStartMs;

  PollInput();

  switch (device->TestCooperativeLevel()) {
    case gfx::CoopLevel::Lost: return 0;
    case gfx::CoopLevel::NotReset: ResetDevice(); return 0;
    case gfx::CoopLevel::Ok: break;
  }

  mainWindow->CursorPos(&cursorPos[0], &cursorPos[1]);
  mouseInside = !(windowed && (cursorPos[0] < 0 || cursorPos[0] >= window::kClientWidth ||
                               cursorPos[1] < 0 || cursorPos[1] >= window::kClientHeight));
  UpdateMouse();

  RestoreBackBuffer();
  device->SetFilter(gfx::Filter::Linear, gfx::Filter::Linear);
  device->SetAddress(gfx::Address::Wrap, gfx::Address::Wrap);
  device->SetBlend(gfx::Blend::SrcAlpha, gfx::Blend::InvSrcAlpha);

  gfx::Viewport vp;
  device->SetViewport(vp);
  device->BeginScene();
  bool toggle = false;
  if (!gfx::Failed(device->Clear(true, 0xFF000000u, true, 1.0f))) {
    if (deviceResetNotice) {
      captureGame.RenderFieldPicture();
      deviceResetNotice = false;
    }
    int result = 0;
    if (gameMode == kGameModeStory) {
      result = story.Frame(frameElapsedMs);
    } else if (gameMode == kGameModeCapture) {
      result = captureGame.Frame(frameElapsedMs);
    }
    toggle = (result == CADV::kFrameSwitchDisplay);
  }
  device->EndScene();

  RestoreBackBuffer();
  if (gfx::Failed(device->Present())) ResetDevice();

  // A script's changes of the system variables, stored once per frame.
  SystemData_WriteIfChanged(windowed);

  if (toggle) {
    if (ToggleDisplayMode()) {
      SystemData_Write(windowed);
      captureGame.RenderFieldPicture();
    } else {
      quitRequested = true;
    }
  }

  if (quitRequested) {
    running = false;
    PostQuit(0);
  }
  return 0;
}

void Application::HandleEvent(const window::Event& ev) {
  switch (ev.kind) {
    case window::Event::Kind::Close:
      // Closing destroys the window: release the device and end the loop.
      Shutdown();
      PostQuit(0);
      break;
    case window::Event::Kind::Activate:
      theInput.Reacquire();
      windowActive = true;
      break;
    case window::Event::Kind::Deactivate: windowActive = false; break;
    case window::Event::Kind::Expose:
    case window::Event::Kind::Other: break;
  }
}

void Application::PostQuit(int code) {
  if (quitPosted) return;
  quitPosted = true;
  quitCode = code;
}

void Application::StartCaptureGame(const std::string& stageName) {
  // The story's hand-over shows in the log beside its "Load Script" lines.
  Log(kLogNotice, "Start Capture Game [" + stageName + "]");
  captureGame.StartStage(stageName);
  gameMode = kGameModeCapture;
}

void Application::ReturnToStory(const std::string& background, const std::string& script) {
  story.ResumeAfterRound(background, script);
  gameMode = kGameModeStory;
}

void Application::DrawStoryTransition() { story.DrawTileTransition(captureGame.frameMs); }

CaptureCounters Application::GetCaptureCounters() const {
  return {captureGame.score, captureGame.stage.roundNumber, captureGame.boss.hp, captureGame.lives};
}

void Application::RestoreCaptureCounters(const CaptureCounters& counters) {
  captureGame.score = counters.score;
  captureGame.stage.roundNumber = counters.roundNumber;
  captureGame.boss.hp = counters.bossHp;
  captureGame.boss.shownHp = counters.bossHp;
  captureGame.lives = counters.lives;
  captureGame.defaultTimeMs = kRestoredTimeLimitMs;
  captureGame.timeLeftMs = kRestoredTimeLimitMs;
}

void Application::DrawRoundHud() {
  const int round = captureGame.stage.roundNumber;
  if (round == 1 || round == 2) captureGame.DrawHud();
}
