// Background and character layers in process, without a device: loads and
// their cache, the transitions' lengths and where they leave the buffers.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Application.h"
#include "platform/gfx/Device.h"
#include "platform/os/Os.h"
#include "platform/text/Encoding.h"
#include "resources/Log.h"
#include "resources/PackArchive.h"
#include "saved/GalleryData.h"
#include "saved/SystemData.h"
#include "screens/CADV.h"
#include "support/GameDir.h"
#include "support/Png.h"
#include "support/TempDir.h"

namespace {

using testsupport::SolidPng;

// Each test gets a fresh engine over two small archives in a temporary game folder. Several table
// tests call SetUp again for each row, so whatever a row needs beyond the defaults must be set
// after that call.
class LayersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    os::SetGameDir(dir.path());
    systemRecord = SystemRecord{};
    GalleryData_Clear();
    ClearLog();
    // Static, so the pictures are encoded once per process although SetUp runs for each test and
    // again for table rows.
    static const std::string bg1 = SolidPng(800, 600, 0xFF102030);
    static const std::string bg2 = SolidPng(800, 600, 0xFF405060);
    static const std::string chr = SolidPng(512, 600, 0xFFAA0000);
    testsupport::WriteArchive(dir / "bg.pkd", {{"BG\\one.png", bg1}, {"BG\\two.png", bg2}});
    testsupport::WriteArchive(dir / "chr.pkd", {{"CHR\\a.png", chr}});
    ASSERT_TRUE(bgArchive.Open(dir / "bg.pkd"));
    ASSERT_TRUE(chrArchive.Open(dir / "chr.pkd"));
    adv = std::make_unique<CADV>(theApp);
    adv->replayOrigin = 6;
    adv->scene = CADV::SCENE_SCRIPT;
    adv->InitLayers();
    adv->frameMs = 16;
  }

  // Runs the script's commands until one sets a wait, then frames of 16 ms
  // until the effect ends; returns those frames (0: nothing waited).
  int Run(const std::string& utf8) {
    EXPECT_TRUE(adv->script.LoadFromText("SCP\\t.scp", testsupport::GameText(utf8)));
    int frames = 0;
    // Frames add up over all the waits of the script: two fades of 160 ms return 20. The cap of
    // 1000 turns an effect that never ends into a wrong count instead of a hang.
    while (adv->script.GetPos() < adv->script.Count() && frames < 1000) {
      adv->Script_Exec();
      while (adv->effectBusy && frames < 1000) Frame(), ++frames;
    }
    return frames;
  }
  // Time is simulated: the clock moves by the same 16 ms as frameMs, so frame counts don't depend
  // on the machine. The draw calls are what advance the effects.
  void Frame() {
    adv->frameStartMs += 16;
    adv->DrawBackground();
    adv->DrawCharacters();
  }
  // Searches everything logged since the last ClearLog, as a substring. Log lines are Shift-JIS
  // and are converted first, so callers pass UTF-8.
  bool Logged(const std::string& utf8) const {
    for (const std::string& l : LogLines()) {
      if (text::SjisToUtf8(l).find(utf8) != std::string::npos) return true;
    }
    return false;
  }

  // Declared before adv, so the folder is removed only after the engine is destroyed.
  testsupport::TempDir dir;
  std::unique_ptr<CADV> adv;
};

TEST_F(LayersTest, BackgroundLoadCacheAndBufferNames) {
  Run("@bg_load BG\\one.png\n");
  EXPECT_EQ(adv->background.buffers[1].lastName, "BG\\one.png");
  EXPECT_STREQ(adv->background.buffers[1].savedName, "BG\\one.png");
  EXPECT_TRUE(Logged("@bg_load. channel1 : BG\\one.png"));
  // Has to be checked before the second load: the log accumulates, so afterwards the cache line
  // could not be told apart.
  EXPECT_FALSE(Logged("@bg_load PNG load cache."));
  Run("@bg_load BG\\one.png\n");
  EXPECT_TRUE(Logged("@bg_load PNG load cache."));

  // A missing picture is logged, but its name is still recorded.
  Run("@bg_load BG\\none.png\n");
  EXPECT_TRUE(Logged("指定されたファイル BG\\none.png のロードに失敗"));
  EXPECT_EQ(adv->background.buffers[1].lastName, "BG\\none.png");
}

TEST_F(LayersTest, CharacterLoadFailureKeepsThePicture) {
  // With a device, so that the picture kept is the one in the textures.
  gfx::DeviceConfig config;
  std::unique_ptr<gfx::Device> device = gfx::CreateSoftwareDevice(config);
  ASSERT_NE(device, nullptr);
  adv->device = device.get();
  // SetUp ran this before the device was set; running it again lets the layers make their textures
  // on it.
  adv->InitLayers();
  Run("@chr_load A,CHR\\a.png\n");
  EXPECT_TRUE(Logged("@chr_load. no(0) channel(1) : CHR\\a.png"));
  Run("@chr_load A,CHR\\missing.png\n");
  EXPECT_TRUE(Logged("PNG Load failed. -> CHR\\missing.png"));
  EXPECT_TRUE(Logged("@chr_load failed. no(0) channel(1) : CHR\\missing.png"));
  // Unlike a background, a character buffer keeps its old name when the load fails, matching the
  // picture it still holds.
  EXPECT_EQ(adv->characters[0].buffers[1].lastName, "CHR\\a.png");
  TiledPicture& kept = adv->characters[0].buffers[1];
  ASSERT_TRUE(kept.TexturesMade());
  // The last tile of the first texture: row 7, column 31 of the picture.
  gfx::LockedRect texels;
  ASSERT_FALSE(gfx::Failed(kept.textures[0].texture->Lock(&texels)));
  const auto* rows = static_cast<const uint8_t*>(texels.bits);
  const uint32_t first = *reinterpret_cast<const uint32_t*>(rows);
  // Texel (255, 255) of a 256 x 256 texture: 255 rows of pitch bytes, then 255 texels of 4 bytes.
  // Rows are stepped by pitch because it may exceed 256 * 4.
  const uint32_t last = *reinterpret_cast<const uint32_t*>(rows + 255 * texels.pitch + 255 * 4);
  kept.textures[0].texture->Unlock();
  EXPECT_EQ(first, 0xFFAA0000u);
  EXPECT_EQ(last, 0xFFAA0000u);
  // The device is local and dies with this test body, while adv lives on in the fixture. Its
  // pointer is cleared and every texture released first, so nothing refers to a dead device.
  adv->device = nullptr;
  for (CharacterSlot& slot : adv->characters) {
    for (TiledPicture& b : slot.buffers) b.Release();
  }
  for (TiledPicture& b : adv->background.buffers) b.Release();
}

TEST_F(LayersTest, BackgroundChangeLengthByEffectSpeed) {
  struct Case {
    int ms, effectSpeed, frames;
  };
  // 1000 ms is 62.5 frames, so 63. Speed 1 halves it to 500 ms, 31.25 frames, so 32; speed 2
  // leaves a single frame. A change of 1 ms is done at once and never waits.
  const Case cases[] = {{1, 0, 0}, {1000, 0, 63}, {1000, 1, 32}, {1000, 2, 1}};
  for (const Case& c : cases) {
    SetUp();
    // Must follow SetUp, which resets systemRecord.
    systemRecord.effectSpeed = c.effectSpeed;
    EXPECT_EQ(Run("@bg_load BG\\two.png\n@bg_change " + std::to_string(c.ms) + "\n"), c.frames)
        << c.ms << " " << c.effectSpeed;
    EXPECT_EQ(adv->background.current, 1);
    EXPECT_FALSE(adv->background.fadeActive);
  }
}

TEST_F(LayersTest, CrossFadeHalfway) {
  Run("@bg_load BG\\two.png\n");
  // Loaded and executed by hand, because Run would play the fade to its end and the halfway state
  // could not be seen.
  adv->script.LoadFromText("SCP\\t.scp", "@bg_change 1000\r\n");
  adv->Script_Exec();
  EXPECT_EQ(adv->scriptState, 4);
  for (int i = 0; i < 31; ++i) Frame();  // 496 ms: the new picture on top, half in
  // The current buffer switches only when the fade ends.
  EXPECT_EQ(adv->background.current, 0);
  // 255 * 496 / 1000 = 126.5; the tolerance of 1 covers rounding.
  EXPECT_NEAR(adv->background.buffers[1].Tiles()[0].alpha[0], 126, 1);
  // Back from 1 to 0: the old picture on top fades out.
  while (adv->effectBusy) Frame();
  EXPECT_EQ(adv->background.current, 1);
  Run("@bg_load BG\\one.png\n");
  adv->script.LoadFromText("SCP\\t.scp", "@bg_change 1000\r\n");
  adv->Script_Exec();
  for (int i = 0; i < 16; ++i) Frame();  // 256 ms left 744
  EXPECT_EQ(adv->background.current, 1);
  // Buffer 1 is on top in both directions, so now its alpha falls: 255 * 744 / 1000 = 189.7.
  EXPECT_NEAR(adv->background.buffers[1].Tiles()[0].alpha[0], 189, 1);
}

TEST_F(LayersTest, ScrollLeft) {
  Run("@bg_load BG\\two.png\n");
  adv->script.LoadFromText("SCP\\t.scp", "@bg_scroll left,1000\r\n");
  adv->Script_Exec();
  EXPECT_TRUE(adv->scrollPending);
  for (int i = 0; i < 25; ++i) Frame();
  // 25 frames are 400 ms of 1000, and 0.4 of the 800 pixel width is 320.
  EXPECT_NEAR(adv->background.scrollProgress, 320.0f, 0.01f);
  int frames = 25;
  while (adv->effectBusy) Frame(), ++frames;
  EXPECT_EQ(frames, 63);
  EXPECT_EQ(adv->background.current, 1);
  EXPECT_FALSE(adv->scrollPending);
  // Without a length the command is refused: it logs an argument error and starts no scroll.
  Run("@bg_scroll left\n");
  EXPECT_TRUE(Logged("コマンド引数に問題があります。"));
  EXPECT_FALSE(adv->background.scrollActive);
}

TEST_F(LayersTest, ThreeBandWipe) {
  Run("@bg_load BG\\two.png\n");
  adv->script.LoadFromText("SCP\\t.scp", "@bg_wipe3 1000\r\n");
  adv->Script_Exec();
  Frame();  // every cell drops by 12 (16 x 0.755)
  // The wipe fades out the old picture's tiles, each from its own starting value. Values above 255
  // act as a delay, since the alpha is capped there.
  const TiledPicture& old = adv->background.buffers[0];
  // 733 - 12 = 721 is still above 255, so this tile stays opaque.
  EXPECT_EQ(old.Tiles()[0].alpha[0], 255);                     // row 0, column 0: 733
  EXPECT_EQ(old.Tiles()[12 * kBgColumns].alpha[0], 243);       // row 12, column 0: 255
  EXPECT_EQ(old.Tiles()[12 * kBgColumns + 1].alpha[0], 253);   // 265 - 12
  EXPECT_EQ(old.Tiles()[26 * kBgColumns + 49].alpha[0], 243);  // row 26, column 49
  int frames = 1;
  while (adv->effectBusy) Frame(), ++frames;
  EXPECT_EQ(frames, 63);
  EXPECT_EQ(adv->background.current, 1);
  EXPECT_EQ(adv->background.buffers[1].Tiles()[0].alpha[0], 255);
}

TEST_F(LayersTest, SlideLengthsAndEnds) {
  struct Case {
    const char* command;
    int length;
    float endX, endY;
  };
  // The length is the distance divided by the speed, rounded down, times 10 ms. From the top, 600
  // px at speed 7 gives 85 steps, so 850; from the left, 512 px at 8 gives 64, so 640; the move's
  // 462 px at 10 gives 46, so 460.
  const Case cases[] = {
      {"@chr_slide_in A,top,2,10", 600, 144, 0},
      {"@chr_slide_in A,top,2,7", 850, 144, 0},
      {"@chr_slide_in A,left,1,8", 640, 0, 0},
      {"@chr_move A,4,10", 460, 376, 0},  // from -86: 462 px
  };
  for (const Case& c : cases) {
    SetUp();
    Run("@chr_load A,CHR\\a.png\n");
    adv->script.LoadFromText("SCP\\t.scp", std::string(c.command) + "\r\n");
    adv->Script_Exec();
    const CharacterSlot& slot = adv->characters[0];
    EXPECT_EQ(slot.slideLength, c.length) << c.command;
    int frames = 0;
    while (adv->effectBusy && frames < 1000) Frame(), ++frames;
    // Rounded up to whole frames: 850 ms takes 54, 640 ms exactly 40.
    EXPECT_EQ(frames, (c.length + 15) / 16) << c.command;
    // The end is exact even where the rounded steps fall short, as 85 steps of 7 px cover only 595
    // of 600.
    EXPECT_FLOAT_EQ(slot.x, c.endX);
    EXPECT_FLOAT_EQ(slot.y, c.endY);
    // 460 occurs only in the move's row, so it serves to pick that row out.
    EXPECT_EQ(slot.visible, c.length != 460);  // a move does not show the slot
  }
}

TEST_F(LayersTest, SlideOutLeavesTheSlotEmpty) {
  Run("@chr_load A,CHR\\a.png\n@chr_slide_in A,right,2,20\n@chr_slide_out A,bottom,20\n");
  const CharacterSlot& slot = adv->characters[0];
  EXPECT_TRUE(slot.visible);
  // The slot is emptied by ending on the buffer without a picture; visible stays set.
  EXPECT_EQ(slot.current, 0);
  EXPECT_TRUE(slot.buffers[0].lastName.empty());
  EXPECT_FALSE(adv->chrSlideActive);
  // The picture is still in the other buffer for the next slide in.
  EXPECT_EQ(slot.buffers[1].lastName, "CHR\\a.png");
}

TEST_F(LayersTest, ChangeFadeAndTurn) {
  struct Case {
    const char* script;
    int frames;
    int current;  // slot A's buffer afterwards
    bool visible;
  };
  // Frames are the waits over 16 ms: 480 gives 30, and a fade in and out of 160 each gives 20.
  // Showing a slot adds none. The negative time is logged, yet the change still completes in one
  // frame.
  const Case cases[] = {
      {"@chr_load A,CHR\\a.png\n@chr_change A,320\n", 30, 1, true},  // 320 + 160 ms
      {"@chr_load A,CHR\\a.png\n@chr_fade_in A,160\n", 10, 1, true},
      {"@chr_load A,CHR\\a.png\n@chr_fade_in A,160\n@chr_fade_out A,160\n", 20, 1, false},
      {"@chr_load A,CHR\\a.png\n@chr_show A\n@chr_turn A,160\n", 10, 1, true},
      {"@chr_change A,-5\n", 1, 1, true},
  };
  for (const Case& c : cases) {
    SetUp();
    EXPECT_EQ(Run(c.script), c.frames) << c.script;
    const CharacterSlot& slot = adv->characters[0];
    EXPECT_EQ(slot.current, c.current) << c.script;
    EXPECT_EQ(slot.visible, c.visible) << c.script;
    EXPECT_FALSE(adv->effectBusy);
    if (c.visible) {
      EXPECT_EQ(slot.buffers[slot.current].Tiles()[5].alpha[0], 255) << c.script;
    }
  }
  // SetUp clears the log for each row, so this sees only the last one: the row with -5 must stay
  // last.
  EXPECT_TRUE(Logged("数値が異常です"));
}

TEST_F(LayersTest, BadPositionsAreLoggedAndSkipped) {
  struct Case {
    const char* script;
    const char* logged;
  };
  // Covers an unknown slot letter, a missing file name, slots out of order (CA) and an unknown
  // direction. Each is skipped without a wait, hence 0 frames.
  const Case cases[] = {
      {"@chr_show D\n", "コマンド引数に問題があります。"},
      {"@chr_load A\n", "コマンド引数に問題があります。"},
      {"@chr_fade_in CA,100\n", "コマンド引数に問題があります。"},
      {"@chr_slide_in A,up,2,10\n", "コマンド引数に問題があります。"},
      {"@chr_swap_screen Z\n", "(0-2)の間です。"},
  };
  for (const Case& c : cases) {
    SetUp();
    EXPECT_EQ(Run(c.script), 0) << c.script;
    EXPECT_TRUE(Logged(c.logged)) << c.script;
    EXPECT_FALSE(adv->characters[0].visible) << c.script;
  }
}

TEST_F(LayersTest, BackgroundLoadReleasesCgListEntry) {
  // List entries carry no extension, so BG\two.png has to match BG\two. The entry's index is the
  // one released, and loading is enough: the picture is never shown here.
  adv->cgList = {"BG\\zero", "BG\\two"};
  Run("@bg_load BG\\two.png\n");
  EXPECT_FALSE(GalleryData_CgReleased(0));
  EXPECT_TRUE(GalleryData_CgReleased(1));
}

}  // namespace
