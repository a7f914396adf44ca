// Devices that report what their owner has set: no SDL at all, so headless
// runs and tests see exactly the input their script describes.
#include <algorithm>
#include <cstdio>

#include "platform/input/Input.h"

namespace input {
namespace {

// A view onto a ScriptedInput that the caller owns and must keep alive as long as this object.
// Clearing `readable` makes the reads and Acquire fail, as if the devices were lost.
class ScriptedSource final : public Source {
 public:
  explicit ScriptedSource(ScriptedInput* state) : state_(state) {}

  bool ReadKeyboard(uint8_t (&keys)[kKeyCount]) override {
    if (!state_->readable) return false;
    std::copy(std::begin(state_->keys), std::end(state_->keys), std::begin(keys));
    return true;
  }

  bool ReadMouse(MouseState* out) override {
    if (!state_->readable) return false;
    *out = MouseState{};
    out->dx = state_->dx;
    out->dy = state_->dy;
    out->wheel = state_->wheel;
    std::copy(std::begin(state_->mouseButtons), std::end(state_->mouseButtons), out->buttons);
    std::copy(std::begin(state_->mousePressed), std::end(state_->mousePressed), out->pressed);
    // Presses, motion and wheel are handed out once: the read copies them and then clears them in
    // the shared state, so a second read in the same frame reports none. Held buttons stay.
    std::fill(std::begin(state_->mousePressed), std::end(state_->mousePressed), uint8_t{0});
    state_->dx = state_->dy = state_->wheel = 0;
    return true;
  }

  bool Acquire() override {
    if (!state_->readable) return false;
    // Drops motion gathered before the device was acquired, so the first read doesn't jump.
    state_->dx = state_->dy = state_->wheel = 0;
    return true;
  }

  bool ListPads(std::vector<PadInfo>* out) override {
    out->clear();
    // OpenPad applies the same clamp, so each listed index can be opened.
    const int count = std::clamp(state_->padCount, 0, kMaxPads);
    for (int i = 0; i < count; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "Scripted pad %d", i);
      out->push_back(PadInfo{name, "zonar input script", PadKind::Gamepad});
    }
    return true;
  }

  bool OpenPad(int listIndex) override {
    if (listIndex < 0 || listIndex >= std::clamp(state_->padCount, 0, kMaxPads)) return false;
    // ReadPad's index counts opened pads, not listed ones: if only pad 2 is opened, index 0 reads
    // pads[2].
    opened_.push_back(listIndex);
    return true;
  }

  void UpdatePads() override {}

  bool ReadPad(int index, PadState* out) override {
    if (!state_->readable || index < 0 || index >= static_cast<int>(opened_.size())) return false;
    *out = state_->pads[opened_[static_cast<size_t>(index)]];
    return true;
  }

 private:
  ScriptedInput* state_;
  std::vector<int> opened_;
};

}  // namespace

std::unique_ptr<Source> CreateScriptedSource(ScriptedInput* state) {
  return std::make_unique<ScriptedSource>(state);
}

}  // namespace input
