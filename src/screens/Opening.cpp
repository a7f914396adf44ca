// The opening movie scene: it leads to the title once the movie has ended,
// was skipped or is not there.
#include "saved/SystemData.h"
#include "screens/CADV.h"
#include "script/ClickTests.h"

std::string CADV::OpeningMoviePath() const {
  return std::string(systemRecord.highQualityMovies != 0 ? "DATA\\1\\" : "DATA\\2\\") + "opening";
}

// The engine has no movie player yet, so the opening counts as missing and
// the title follows in the next frame.
void CADV::Opening_Start() {
  opening.openingPlaying = false;
  opening.openingFinished = true;
}

void CADV::Opening_Proc() {
  if (opening.openingFinished && scene == SCENE_OPENING) {
    scene = SCENE_TITLE;
    title.titleState = TitleState::kEntering;
  }
}

void CADV::Opening_Flip() {
  if (!opening.openingPlaying) return;
  if (Opening_SkipRequested()) {
    opening.openingPlaying = false;
    opening.openingFinished = true;
  }
}

// Left click and Decide do not skip: only a deliberate cancel does.
bool CADV::Opening_SkipRequested() const {
  if (AltEnterHeld(app->Input()) || !app->WindowActive() || confirmOpen || dialog.resetDialogOpen) {
    return false;
  }
  return (mouseInside && rightClick) || app->IsActionTriggered(ACTION_CANCEL, 0);
}
