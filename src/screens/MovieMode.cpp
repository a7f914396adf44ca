// Movie mode: the nine movies of the story, each playable once the story
// has opened it, chosen with a bar of four buttons and played full screen.
#include <cstdio>

#include "audio/MovieFiles.h"
#include "audio/SoundObjects.h"
#include "platform/text/Encoding.h"
#include "resources/Log.h"
#include "resources/MovieModeSheet.h"
#include "resources/PackArchive.h"
#include "saved/GalleryData.h"
#include "saved/SystemData.h"
#include "screens/CADV.h"
#include "script/MovieScreen.h"

namespace {

// The files "f1add" .. "f9add" that "@movie_load f<k>add.mpg" releases.
constexpr const char* kMovieNames[MovieModeState::kMovies] = {
    "f1add", "f2add", "f3add", "f4add", "f5add", "f6add", "f7add", "f8add", "f9add"};

// What the demo's movies show.
constexpr const char* kMovieTitles[MovieModeState::kMovies] = {
    "灯台の光",   "夕暮れの波", "流れ星の夜", "祭りの花火",    "港の夜明け",
    "揺れる提灯", "海の泡",     "万華鏡",     "テストパターン"};

void LoadPictures(CADV& adv) {
  MovieModeState& m = adv.movieMode;
  if (m.picturesReady) return;
  m.picturesReady = true;
  for (int k = 0; k < MovieModeState::kMovies; ++k) m.titles[k] = text::J(kMovieTitles[k]);
  CImage picture;
  if (picture.LoadPng(moviemode_sheet::kSheetName, systemArchive) != 0 ||
      !m.sheet.Create(adv.device, picture.Width(), picture.Height(), gfx::Format::A8R8G8B8) ||
      m.sheet.Upload(picture.Pixels()) != 0) {
    m.sheet.Release();
    Log(kLogFailure, std::string("system sheet not loaded: ") + moviemode_sheet::kSheetName);
  }
  m.titlePicture.Load(adv.device, moviemode_sheet::kTitleName, systemArchive, adv.systemStaging);
}

}  // namespace

void CADV::MOVIEMODE_Init() {
  LoadPictures(*this);
  MovieMode_StopMovie();
  movieMode.hoveredItem = MovieModeState::kHoverBar;
  movieMode.hoveredButton = MovieModeState::kPrevious;
  movieMode.hovering = false;
  movieMode.pulseMs = 0;
}

void CADV::MOVIEMODE_Proc() {
  MovieModeState& m = movieMode;
  if (m.moviePlaying) {
    if (m.movieEnded || IsCancel()) MovieMode_StopMovie();
    return;
  }
  if (confirmOpen) return;
  m.hovering = media_bar::Hover(cursor[0], cursor[1], &m.hoveredItem, &m.hoveredButton);
  if (IsCancel()) {
    MovieMode_Leave(false);
    return;
  }
  // A left click counts on an element only; Decide acts on the last one
  // the cursor was on.
  const bool decided = m.hovering ? IsDecide() : IsDecide(&kKeysOnly);
  if (!decided) return;
  if (m.hoveredItem == MovieModeState::kHoverClose) {
    MovieMode_Leave(true);
    return;
  }
  storySystemSe[kSystemSeOk].Play(false);
  MovieMode_Act(m.hoveredButton);
}

void CADV::MovieMode_Act(int32_t button) {
  MovieModeState& m = movieMode;
  switch (button) {
    case MovieModeState::kPrevious:
      m.currentMovie = m.currentMovie == 0 ? MovieModeState::kMovies - 1 : m.currentMovie - 1;
      break;
    case MovieModeState::kNext:
      m.currentMovie = m.currentMovie == MovieModeState::kMovies - 1 ? 0 : m.currentMovie + 1;
      break;
    case MovieModeState::kPlay: MovieMode_Play(); break;
    case MovieModeState::kStop: MovieMode_StopMovie(); break;
    default: break;
  }
}

void CADV::MovieMode_Play() {
  MovieModeState& m = movieMode;
  if (!GalleryData_MovieReleased(m.currentMovie + 1)) return;
  const std::string path =
      MovieGamePath(systemRecord.highQualityMovies != 0, kMovieNames[m.currentMovie]);
  if (!MovieFileExists(path)) {
    char msg[1024];
    std::snprintf(msg, sizeof msg, text::J("指定されたファイル(%s)がありません。").c_str(),
                  path.c_str());
    LogAt(kLogFailure, msg, "CADV::MOVIEMODE_Proc", 0);
    return;
  }
  MovieMode_StopMovie();
  // The title's music would play over the movie's own sound; the title
  // starts it again when the screen is left.
  storyBgm.Stop();
  if (!StartMovie(m.player, device, path)) return;
  m.moviePlaying = true;
  m.movieEnded = false;
}

void CADV::MovieMode_StopMovie() {
  movieMode.player.Close();
  movieMode.moviePlaying = false;
  movieMode.movieEnded = false;
}

void CADV::MovieMode_Leave(bool closeButton) {
  storySystemSe[kSystemSeCancel].Play(false);
  MovieMode_StopMovie();
  scene = SCENE_TITLE;
  if (closeButton) title.titleState = TitleState::kEntryDone;
  SubBGLoadFromPNG(1, "SYSTEM\\blank.png");
  SubBGLoadFromPNG(0, "SYSTEM\\TITLE\\title.png");
  blackSprite.SetAlpha(255);
  title.backgroundMode = 0;
  storyBgm.Stop();
}
