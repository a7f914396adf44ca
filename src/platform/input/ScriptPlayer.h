// Plays an input script into the state a scripted source reports.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/input/Input.h"
#include "platform/input/InputScript.h"

namespace window {
class Window;
}

namespace input {

class ScriptPlayer {
 public:
  // Events of one frame keep their order in the file.
  explicit ScriptPlayer(std::vector<ScriptEvent> events);

  // The pads the script talks about: the highest pad number plus one.
  int PadCount() const { return padCount_; }

  // Applies, in order, every event of frames up to `frame` not applied yet.
  // Mouse lines move the cursor of `win` (when given) and add the motion.
  void Apply(int frame, ScriptedInput* state, window::Window* win);

 private:
  std::vector<ScriptEvent> events_;
  size_t next_ = 0;
  int padCount_ = 0;
};

}  // namespace input
