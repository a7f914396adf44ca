// The opening movie scene: it leads to the title once the movie has ended,
// was skipped or is not there.
#include "audio/MovieFiles.h"
#include "saved/SystemData.h"
#include "screens/CADV.h"
#include "script/ClickTests.h"
#include "script/MovieScreen.h"

std::string CADV::OpeningMoviePath() const {
  return MovieGamePath(systemRecord.highQualityMovies != 0, "opening");
}

// A missing movie is no error: the title follows in the next frame.
void CADV::Opening_Start() {
  opening.openingPlaying = MovieFileExists(OpeningMoviePath());
  opening.openingPending = opening.openingPlaying;
  opening.openingFinished = !opening.openingPlaying;
}

void CADV::Opening_Proc() {
  if (opening.openingPending) {
    opening.openingPending = false;
    // One that is there but cannot be played (the player has shown why)
    // is passed over the same way.
    if (!StartMovie(opening.player, device, OpeningMoviePath())) {
      opening.openingPlaying = false;
      opening.openingFinished = true;
    }
  }
  if (opening.openingFinished && scene == SCENE_OPENING) {
    scene = SCENE_TITLE;
    title.titleState = TitleState::kEntering;
  }
}

void CADV::Opening_Flip() {
  if (!opening.openingPlaying) return;
  if (Movie_Flip(opening.player)) {
    opening.player.Close();
    opening.openingPlaying = false;
    opening.openingFinished = true;
  }
}

bool CADV::Movie_Flip(MoviePlayer& player) {
  DrawMovieScreen(player);
  return player.PollEnd() == -1 || Opening_SkipRequested();
}

// Left click and Decide do not skip: only a deliberate cancel does.
bool CADV::Opening_SkipRequested() const {
  if (AltEnterHeld(app->Input()) || !app->WindowActive() || confirmOpen || dialog.resetDialogOpen) {
    return false;
  }
  return (mouseInside && rightClick) || app->IsActionTriggered(ACTION_CANCEL, 0);
}
