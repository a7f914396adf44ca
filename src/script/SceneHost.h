// What script play asks of the scenes around it: the story engine's scene
// controller implements this, so that script play never names a screen.
#pragma once

class SceneHost {
 public:
  virtual ~SceneHost() = default;

  // The script scene's system buttons, hot keys and in-game menu, each frame
  // after the layers and the message window.
  virtual void ScriptSystem_Proc() = 0;
  // The in-game menu back to closed, as a new story starts.
  virtual void ResetInGameMenu() = 0;
  // The in-game menu slides in or out: the script's own input waits.
  virtual bool MenuSliding() const = 0;
  // Fades the story's sound out, writes text.dat and shows the title.
  virtual void ReturnToTitle() = 0;
  // A replayed scene reached the end of its script: back to the gallery it
  // was started from (`origin` 8 the CG gallery, 9 the memories).
  virtual void ReturnToGallery(int origin) = 0;
};
