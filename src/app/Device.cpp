// Creating, resetting and releasing the graphics device, and the render
// target switches the action game uses.
#include "app/Application.h"
#include "app/Globals.h"
#include "platform/gfx/StandardMatrices.h"
#include "platform/os/Os.h"
#include "platform/text/Encoding.h"
#include "resources/CSprite.h"
#include "resources/CheckResult.h"
#include "resources/Log.h"

namespace {

constexpr const char* kColourModeText =
    "16bit/32bit色モード以外でDirectXは動作できません\n"
    "画面モードを変更するか、フルスクリーンで起動してください";

// Only 16-bit 5-6-5 and 32-bit X8R8G8B8 desktops pass. The back buffer takes the desktop's own
// format, so CreateDevice and ToggleDisplayMode ask this before they build any parameters.
bool AcceptedDesktop(gfx::Format f) {
  return f == gfx::Format::R5G6B5 || f == gfx::Format::X8R8G8B8;
}

}  // namespace

// Reads displayMode and windowed, so both must be up to date before the call. It starts from a
// fresh structure, so nothing set for an earlier device or mode carries over.
void Application::FillPresentParams() {
  presentParams = gfx::PresentParams{};
  presentParams.backBufferWidth = window::kClientWidth;
  presentParams.backBufferHeight = window::kClientHeight;
  presentParams.backBufferFormat = displayMode.format;
  presentParams.backBufferCount = 1;
  presentParams.windowed = windowed;
  presentParams.autoDepthStencil = true;
  presentParams.depthFormat = gfx::Format::D16;
  presentParams.lockableBackBuffer = true;
  presentParams.refreshRate = 0;
  presentParams.presentInterval = 0;
}

// Blending is set on each call; with samplers false the texture addressing and filter are left as
// the device has them, which is how ResetDevice calls it.
void Application::SetRenderStates(bool samplers) {
  device->SetAlphaBlendEnable(true);
  device->SetBlend(gfx::Blend::SrcAlpha, gfx::Blend::InvSrcAlpha);
  if (samplers) {
    device->SetAddress(gfx::Address::Wrap, gfx::Address::Wrap);
    device->SetFilter(gfx::Filter::Linear, gfx::Filter::Linear);
  }
}

// Puts the matrices back to their defaults. Only projection and view go to the device here; world
// and orthoProjection are just kept in their members.
void Application::SetMatrices() {
  view = gfx::DefaultView();
  projection = gfx::DefaultProjection();
  world = gfx::MatrixIdentity();
  orthoProjection = gfx::OrthoProjection();
  device->SetTransform(gfx::TransformKind::Projection, projection);
  device->SetTransform(gfx::TransformKind::View, view);
}

// Each failure returns before running is set, and ResetDevice and Shutdown do nothing while
// running is false. The format check comes before the parameters are filled, because they copy
// that format.
bool Application::CreateDevice(window::Window* win, bool windowedFlag) {
  if (win == nullptr) return false;
  if (!win->DesktopMode(&displayMode)) return false;
  if (!AcceptedDesktop(displayMode.format)) {
    os::ShowMessageBox(text::J(kColourModeText), "", os::MessageIcon::None);
    return false;
  }
  windowed = windowedFlag;
  FillPresentParams();

  // Every device kind (hardware or reference, either vertex processing)
  // maps to the software device here; it is created thread-safe anyway.
  gfx::DeviceConfig config;
  config.params = presentParams;
  config.presenter = win;
  device = gfx::CreateSoftwareDevice(config);
  if (!device) {
    os::ShowMessageBox(text::J("DirectXデバイスの作成に失敗しました"), "", os::MessageIcon::None);
    return false;
  }
  // The parameters this device was created with; ResetDevice falls back to them when it is refused
  // new ones.
  savedPresentParams = presentParams;

  SetRenderStates(true);
  running = true;
  device->SetViewport(gfx::Viewport{});
  SetMatrices();
  // Both times start equal, so the first difference taken between them is not measured from some
  // older value.
  frameStartMs = prevFrameStartMs = os::TimeMs();
  CreateDeviceResources();
  return true;
}

void Application::CreateDeviceResources() {
  captureGame.CreateDeviceResources(device.get());
  story.CreateDeviceResources(device.get());
  backBuffer = device->GetBackBuffer();
  depthSurface = device->GetDepthSurface();
}

// Must run before the device is reset or destroyed, with CreateDeviceResources as its counterpart
// after a successful reset. The surface pointers are cleared so that RestoreBackBuffer asks the
// device instead of using old ones.
void Application::ReleaseDeviceResources() {
  backBuffer = nullptr;
  depthSurface = nullptr;
  captureGame.ReleaseDeviceResources();
  story.ReleaseDeviceResources();
  boundTexture = nullptr;
}

// Rebuilds the device in the current mode, for instance after the desktop format changed. The
// order matters: fresh parameters, everything released, the reset, then resources, states and
// matrices again.
void Application::ResetDevice() {
  if (!running) return;
  if (!mainWindow || !mainWindow->DesktopMode(&displayMode)) return;
  // A render texture may still be the target; it is unbound while the textures and the saved
  // surface pointers still exist.
  RestoreBackBuffer();
  FillPresentParams();
  ReleaseDeviceResources();
  if (gfx::Failed(device->Reset(presentParams))) {
    presentParams = savedPresentParams;
    if (gfx::Failed(device->Reset(presentParams))) return;
  }
  CreateDeviceResources();
  SetRenderStates(false);
  SetMatrices();
  deviceResetNotice = true;
}

// The games let go of their resources while the device is still there. Clearing running makes a
// second call harmless.
void Application::Shutdown() {
  if (!running) return;
  ReleaseDeviceResources();
  device.reset();
  running = false;
}

// With any of the three missing nothing changes, so colour target and depth surface are switched
// together or not at all. RestoreBackBuffer undoes it.
void Application::SetRenderTexture(gfx::Texture* texture, gfx::Surface* depth) {
  if (texture == nullptr || depth == nullptr || device == nullptr) return;
  device->SetRenderTarget(texture->GetSurface());
  device->SetDepthSurface(depth);
}

void Application::RestoreBackBuffer() {
  if (device == nullptr) return;
  device->SetRenderTarget(backBuffer != nullptr ? backBuffer : device->GetBackBuffer());
  device->SetDepthSurface(depthSurface != nullptr ? depthSurface : device->GetDepthSurface());
}

// The checks that return false come before anything is released, so a refused switch leaves the
// present mode and its resources as they were.
bool Application::ToggleDisplayMode() {
  if (!mainWindow || device == nullptr) return false;
  if (!mainWindow->DesktopMode(&displayMode)) return false;
  if (!AcceptedDesktop(displayMode.format)) {
    os::ShowMessageBox(text::J(kColourModeText), "", os::MessageIcon::None);
    return false;
  }
  // This still copies the old windowed flag; the branch below then overwrites
  // presentParams.windowed with the new mode.
  FillPresentParams();
  ReleaseDeviceResources();
  if (windowed) {
    windowed = false;
    presentParams.windowed = false;
    if (!mainWindow->SetFullscreen(true))
      Log(kLogFailure, "the window could not enter full screen");
    CheckResult(device->Reset(presentParams));
  } else {
    presentParams.windowed = true;
    windowed = true;
    if (!mainWindow->SetFullscreen(false))
      Log(kLogFailure, "the window could not leave full screen");
    CheckResult(device->Reset(presentParams));
  }
  SetRenderStates(true);
  CreateDeviceResources();
  SetMatrices();
  running = true;
  deviceResetNotice = true;
  return true;
}
