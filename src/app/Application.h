// The single application object: owns the window and the graphics device,
// embeds both games, runs the frame loop and switches between window and
// full screen.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/RunOptions.h"
#include "capture/CaptureGame.h"
#include "input/Actions.h"
#include "input/EngineHost.h"
#include "platform/gfx/Device.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptPlayer.h"
#include "platform/window/Window.h"
#include "screens/CADV.h"

class Application : public EngineHost {
 public:
  Application();
  ~Application() override;
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // Start-up and loop (the entry point runs them in order).
  int InitInstance(const RunOptions& run);  // 1 ok, 0 end quietly
  bool Init();
  int Frame();
  // Handles one window event as the window procedure would.
  void HandleEvent(const window::Event& ev);

  // Between the two games (EngineHost).
  void StartCaptureGame(const std::string& stageName) override;
  void ReturnToStory(const std::string& background, const std::string& script) override;
  void DrawStoryTransition() override;
  void DrawRoundHud() override;
  void ClearCaptureRound() override { captureGame.stage.roundNumber = 0; }
  void ClearCaptureScore() override { captureGame.score = 0; }
  CaptureCounters GetCaptureCounters() const override;
  void RestoreCaptureCounters(const CaptureCounters& counters) override;

  // Device (the device source file).
  bool CreateDevice(window::Window* win, bool windowedFlag);
  void ResetDevice();
  void Shutdown();
  void CreateDeviceResources();
  void ReleaseDeviceResources();
  void SetRenderTexture(gfx::Texture* texture, gfx::Surface* depth);
  void RestoreBackBuffer();

  // Window / full screen (the display-mode source file).
  bool ToggleDisplayMode();

  // Input (the input source files). InitInput: "padsetting.txt" and the
  // devices, false when the program must end. PollInput: the input script's
  // events of this frame, then keyboard, mouse and pads.
  bool InitInput();
  void PollInput();
  void UpdateMouse();  // clicks and pad-0 axes, only while the window is active
  bool IsActionTriggered(int action, int pad) override;
  bool IsActionHeld(int action, int pad) override;

  // What the games get of the application (EngineHost).
  CInput& Input() override;
  MouseSnapshot Mouse() const override;
  bool Windowed() const override { return windowed; }
  bool WindowActive() const override { return windowActive; }
  void WarpCursor(int x, int y) override;
  void RequestQuit() override { quitRequested = true; }

  // The exit code that ends the program after a reported start-up failure.
  int initFailureCode = 0;

  // Posts the quit message: the loop ends once it has been taken.
  void PostQuit(int code);
  bool quitPosted = false;
  int quitCode = 0;

  // ---- fields other code reads, in their documented order ----
  bool running = false;
  bool windowed = true;
  bool deviceResetNotice = false;
  gfx::PresentParams presentParams;
  gfx::PresentParams savedPresentParams;
  gfx::DisplayMode displayMode;
  std::unique_ptr<gfx::Device> device;
  gfx::Matrix view{};
  gfx::Matrix projection{};
  gfx::Matrix world{};
  gfx::Matrix orthoProjection{};
  gfx::Surface* backBuffer = nullptr;
  gfx::Surface* depthSurface = nullptr;
  bool initPending = true;
  uint32_t frameStartMs = 0;
  uint32_t prevFrameStartMs = 0;
  bool quitRequested = false;
  int cursorPos[2] = {0, 0};
  bool mouseInside = true;
  bool leftClick = false;
  bool rightClick = false;
  bool windowActive = true;
  int32_t padAxes[8] = {};
  int32_t prevPadAxes[8] = {};
  bool customCursor = false;
  int32_t frameElapsedMs = 0;
  CaptureGame captureGame;
  CADV story;
  // Which game runs its frame: kGameModeStory or kGameModeCapture.
  static constexpr int32_t kGameModeStory = 0;
  static constexpr int32_t kGameModeCapture = 1;
  int32_t gameMode = kGameModeStory;

  // ---- our own ----
  std::unique_ptr<window::Window> mainWindow;
  // Whether the player asked for full screen (saved setting, "-full");
  // honoured once the device exists.
  bool startFullscreen = false;
  RunOptions runOptions;
  int framesRun = 0;  // frames entered while running, for --frames and --screenshot
  // What the devices report in headless and scripted runs, and the script.
  input::ScriptedInput scriptedInput;
  std::unique_ptr<input::ScriptPlayer> inputPlayer;

 private:
  void FillPresentParams();
  void SetRenderStates(bool samplers);
  void SetMatrices();
  void AfterPresent();
};

// The one instance, built with the other process-wide objects.
extern Application theApp;
