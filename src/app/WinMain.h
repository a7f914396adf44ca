// The process start: archives, settings, the single-instance guard, the
// application's start-up and the message loop. Returns the exit code.
#pragma once

#include <functional>
#include <string>

#include "app/RunOptions.h"

class Application;

// Run after every frame of the loop, before that frame's screenshots: a
// driver that plays from what the frame left on the screen (the tests' bot)
// decides the next frame's input here.
using AfterFrameHook = std::function<void(Application&)>;

int WinMain(const std::string& commandLineText, const RunOptions& run,
            const AfterFrameHook& afterFrame = {});
