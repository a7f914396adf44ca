// The shared click tests and the hover rule, as pure functions.
#include <gtest/gtest.h>

#include "script/ClickTests.h"

namespace {

// Left 100, top 200, right 164, bottom 232. For a click these four edge values count as outside,
// so the accepted points run from 101 to 163 across and from 201 to 231 down.
constexpr ClickRect kButton = {100, 200, 164, 232};

// Each row changes a default ClickState, so the defaults matter: window active, cursor inside, no
// Alt+Enter, no open dialog. If one of these defaults changed, rows that set nothing but a click
// would no longer give Yes.
TEST(ClickTests, GuardsAreasAndClicks) {
  const ClickState plain{};
  auto with = [&](auto change) {
    ClickState s = plain;
    change(s);
    return s;
  };
  const auto click = [](ClickState& s) { s.click = true; };
  // The inner lambda captures x and y by value because it is called later by `with`, after these
  // parameters are gone.
  const auto at = [](int x, int y) {
    return [=](ClickState& s) {
      s.click = true;
      s.x = x;
      s.y = y;
    };
  };
  using V = ClickVerdict;
  // A null area differs from kClickAnywhere: without a click, null still gives AskAction while
  // kClickAnywhere gives No.
  const struct {
    const char* what;
    ClickState state;
    const ClickRect* area;
    ClickVerdict expected;
  } cases[] = {
      {"no rectangle, click", with(click), nullptr, V::Yes},
      {"no rectangle, no click asks the action", plain, nullptr, V::AskAction},
      {"Alt+Enter refuses", with([](ClickState& s) { s.click = true, s.altEnterHeld = true; }),
       nullptr, V::No},
      {"inactive window refuses",
       with([](ClickState& s) { s.click = true, s.windowActive = false; }), nullptr, V::No},
      {"open dialog refuses", with([](ClickState& s) { s.click = true, s.confirmOpen = true; }),
       &kButton, V::No},
      {"cursor outside: only the action",
       with([](ClickState& s) { s.click = true, s.mouseInside = false; }), &kClickAnywhere,
       V::AskAction},
      {"anywhere: click alone", with(click), &kClickAnywhere, V::Yes},
      {"anywhere: no click never asks", plain, &kClickAnywhere, V::No},
      {"keys only: a click is ignored", with(click), &kKeysOnly, V::AskAction},
      {"inside the rectangle", with(at(101, 201)), &kButton, V::Yes},
      {"inside, far corner", with(at(163, 231)), &kButton, V::Yes},
      {"on the left edge", with(at(100, 210)), &kButton, V::AskAction},
      {"on the top edge", with(at(120, 200)), &kButton, V::AskAction},
      {"on the right edge", with(at(164, 210)), &kButton, V::AskAction},
      {"on the bottom edge", with(at(120, 232)), &kButton, V::AskAction},
      {"inside without a click", with([](ClickState& s) { s.x = 120, s.y = 210; }), &kButton,
       V::AskAction},
  };
  for (const auto& c : cases) EXPECT_EQ(ClickTest(c.state, c.area), c.expected) << c.what;
}

// The numbers fit a box 8 pixels wide and high whose top-left corner is the given point: 92 + 8 =
// 100 just touches the left edge, 93 + 8 = 101 overlaps it by one.
TEST(ClickTests, HoverBoxOverlapsStrictly) {
  const struct {
    int x, y;
    bool hovered;
  } cases[] = {
      {92, 192, false},   // box corner touches the button's corner
      {93, 193, true},    // one pixel of overlap
      {163, 231, true},   // last pixel inside
      {164, 210, false},  // box starts on the right edge
      {120, 232, false},  // box starts on the bottom edge
      {120, 150, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsHovered(c.x, c.y, kButton), c.hovered) << c.x << "," << c.y;
  }
}

}  // namespace
