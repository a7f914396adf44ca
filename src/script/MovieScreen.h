// Movies shown over the whole screen: the opening, movie mode's movies and
// the script's movies open, start and draw the same way.
#pragma once

#include <string>

#include "audio/MoviePlayer.h"
#include "platform/gfx/Device.h"

// Opens the movie at the game path `path` with its sound at the movie
// volume setting's level, and starts it. False when it cannot be opened
// (the player has shown and logged why) or started; nothing is left open.
bool StartMovie(MoviePlayer& player, gfx::Device* device, const std::string& path);

// The movie's latest frame over (x, y)-(x + 800, y + 600). A failing bind
// or draw is tried once more in the same frame; a second failure leaves
// this frame without the picture. Nothing when no movie is open.
void DrawMovieScreen(MoviePlayer& player, float x = 0.0f, float y = 0.0f);
