#include "script/MovieScreen.h"

#include "audio/SoundSettings.h"
#include "saved/SystemData.h"

bool StartMovie(MoviePlayer& player, gfx::Device* device, const std::string& path) {
  if (player.Open(device, MovieSoundDevice(), path, true, MoviePercent(systemRecord.movieVolume)) !=
      0) {
    return false;
  }
  if (!player.Run()) {
    player.Close();
    return false;
  }
  return true;
}

void DrawMovieScreen(MoviePlayer& player, float x, float y) {
  if (!player.IsOpen()) return;
  // One more try at once, no more: the frame never waits on the device.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!gfx::Failed(player.DrawQuad(x, y, 800.0f, 600.0f))) return;
  }
}
