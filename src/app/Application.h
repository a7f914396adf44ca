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
#include "platform/gfx/Device.h"
#include "platform/window/Window.h"
#include "screens/CADV.h"

class Application {
 public:
  Application();
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // Start-up and loop (the entry point runs them in order).
  int InitInstance(const RunOptions& run);  // 1 ok, 0 end quietly
  bool Init();
  int Frame();
  // Handles one window event as the window procedure would.
  void HandleEvent(const window::Event& ev);

  void StartCaptureGame(const std::string& stageName);
  void ReturnToStory();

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
  int32_t gameMode = 0;

  // ---- our own ----
  std::unique_ptr<window::Window> mainWindow;
  // Whether the player asked for full screen (saved setting, "-full");
  // honoured once the device exists.
  bool startFullscreen = false;
  RunOptions runOptions;
  int framesRun = 0;  // frames entered while running, for --frames and --screenshot

 private:
  void FillPresentParams();
  void SetRenderStates(bool samplers);
  void SetMatrices();
  void AfterPresent();
};

// The one instance, built with the other process-wide objects.
extern Application theApp;
