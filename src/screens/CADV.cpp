/*
 * Brings the engine up once a device exists and draws the pieces that are cut from the shared
 * system sheets. Init loads sheets, fonts, message window and title first, then starts the
 * opening, so the title is already set up when its turn comes. A sheet that fails to load does not
 * stop start-up: it is logged and left empty, and DrawPiece then skips every piece on it.
 */
#include "screens/CADV.h"

#include <algorithm>

#include "resources/CImage.h"
#include "resources/Log.h"
#include "resources/PackArchive.h"
#include "saved/GalleryData.h"
#include "saved/ReadText.h"
#include "script/Glyph.h"

void CADV::Init(gfx::Device* dev) {
  device = dev;
  LoadSystemSheets();
  CreateSystemFonts(systemFonts);  // a missing face is logged; its texts stay blank
  textbox.Create(device);
  InitLayers();  // also places the message window
  Title_Init();
  GalleryData_Read();  // a missing data.dat leaves every entry unreleased
  scene = SCENE_OPENING;
  title.titleState = TitleState::kEntering;
  ReadText_Read();
  // Frame returns kFrameNotReady until this is set, so it comes after the resources the scenes
  // draw with.
  engineReady = true;
  Opening_Start();
  Gallery_ReadLists();
}

std::vector<text::FontRequest> CADV::StartupFontRequests() {
  // Each face CreateSystemFonts and CreateStoryFont ask for, once.
  std::vector<text::FontRequest> faces = SystemFontFaces();
  faces.push_back(StoryFontFace());
  std::vector<text::FontRequest> requests;
  for (const text::FontRequest& face : faces) {
    // The size is left out of the comparison: one face wanted at two sizes gives a single request,
    // the first one met.
    const bool known = std::any_of(requests.begin(), requests.end(), [&](const auto& r) {
      return r.family == face.family && r.bold == face.bold && r.italic == face.italic;
    });
    if (!known) requests.push_back(face);
  }
  return requests;
}

// The sheets live in the managed pool, which survives a device reset.
void CADV::CreateDeviceResources(gfx::Device* dev) { device = dev; }

void CADV::ReleaseDeviceResources() {}

void CADV::LoadSystemSheets() {
  for (int i = 0; i < kSystemSheetCount; ++i) {
    CImage picture;
    CTexture& sheet = systemSheets[i];
    // Emptied before loading, so a failure cannot leave an earlier picture in place.
    sheet.Release();
    if (picture.LoadPng(kSystemSheetNames[i], systemArchive) != 0) {
      Log(kLogFailure, std::string("system sheet not loaded: ") + kSystemSheetNames[i]);
      continue;
    }
    if (!sheet.Create(device, picture.Width(), picture.Height(), gfx::Format::A8R8G8B8) ||
        sheet.Upload(picture.Pixels()) != 0) {
      // A texture that was created but not filled is dropped again, so DrawPiece does not show
      // undefined pixels.
      sheet.Release();
      Log(kLogFailure, std::string("system sheet not uploaded: ") + kSystemSheetNames[i]);
    }
  }
}

void CADV::DrawPiece(const SheetPiece& piece, float x, float y, int alpha) {
  DrawPiece(piece, x, y, static_cast<float>(piece.rect.Width()),
            static_cast<float>(piece.rect.Height()), alpha, 0xFFFFFF);
}

void CADV::DrawPiece(const SheetPiece& piece, float x, float y, float pw, float ph, int alpha,
                     uint32_t rgb) {
  CTexture& sheet = systemSheets[piece.sheet];
  if (!sheet.valid || device == nullptr) return;
  const float w = static_cast<float>(sheet.width);
  const float h = static_cast<float>(sheet.height);
  const SheetRect& r = piece.rect;
  // Texture coordinates are fractions of the sheet: a left edge of 64 on a sheet 256 wide becomes
  // 0.25. The target size pw x ph does not enter into them, which is what stretches the piece.
  sprite.Set(x, y, pw, ph, static_cast<float>(r.left) / w, static_cast<float>(r.top) / h,
             static_cast<float>(r.right) / w, static_cast<float>(r.bottom) / h, &sheet);
  sprite.SetColor(rgb);
  sprite.SetAlpha(alpha);
  sprite.Draw(device, x, y, pw, ph);
}
