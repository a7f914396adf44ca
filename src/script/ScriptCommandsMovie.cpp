// The script's movie: "@movie_load" opens it (and releases the nine movies
// of movie mode), "@movie_play" plays it while the script waits, and
// "@movie_stop" closes it.
#include <cstdio>

#include "audio/MovieFiles.h"
#include "audio/SoundSettings.h"
#include "platform/text/Encoding.h"
#include "resources/Log.h"
#include "saved/GalleryData.h"
#include "saved/SystemData.h"
#include "script/MovieScreen.h"
#include "script/ScriptCommands.h"
#include "script/ScriptPlay.h"

namespace {

// "f1add.mpg" .. "f9add.mpg": the movie's number 1..9, else 0.
int ReleasedMovieNumber(const std::string& name) {
  if (name.size() != 9 || name.compare(0, 1, "f") != 0 || name.compare(2, 7, "add.mpg") != 0)
    return 0;
  const char digit = name[1];
  return digit >= '1' && digit <= '9' ? digit - '0' : 0;
}

void MovieLoad(ScriptPlay& adv, const std::string& word, const std::string& name) {
  if (name.size() <= 4) {
    LogArgumentError(adv, word, name);
    return;
  }
  // A second load replaces the first movie, which never played to its end.
  adv.StopScriptMovie();
  const int number = ReleasedMovieNumber(name);
  if (number != 0) {
    GalleryData_SetMovie(number);
    char msg[1024];
    std::snprintf(msg, sizeof msg, text::J("%s[%d] のムービーをオープンしました。").c_str(),
                  name.c_str(), number - 1);
    LogScript(adv.script, kLogNotice, msg);
  }
  const std::string path =
      MovieGamePath(systemRecord.highQualityMovies != 0, name.substr(0, name.size() - 4));
  if (!MovieFileExists(path)) {
    char msg[1024];
    std::snprintf(msg, sizeof msg, text::J("指定されたファイル(%s)がありません。").c_str(),
                  path.c_str());
    LogScript(adv.script, kLogFailure, msg);
    return;
  }
  if (adv.scriptMovie.Open(adv.device, MovieSoundDevice(), path, true,
                           MoviePercent(systemRecord.movieVolume)) != 0) {
    LogScript(adv.script, kLogFailure, word + " failed. " + name);
    return;
  }
  StoreRecordText(adv.record.lastMovie, name);
}

void MoviePlay(ScriptPlay& adv, const std::string& word) {
  if (!adv.scriptMovie.IsOpen() || !adv.scriptMovie.Run()) {
    // Nothing to wait for: the script goes on.
    LogScript(adv.script, kLogFailure, word + text::J(": 再生するムービーがありません。"));
    return;
  }
  adv.moviePlaying = true;
  adv.movieEnded = false;
}

}  // namespace

void ScriptPlay::DrawScriptMovie() {
  if (!moviePlaying || movieEnded) return;
  // The window's own fades and the ending show no movie, but its end still
  // counts, or the script would wait for ever.
  const bool windowFade =
      scriptState >= ScriptState::kUserHide && scriptState <= ScriptState::kWindowFadeShow;
  if (!windowFade && scriptState != ScriptState::kEnding) {
    DrawMovieScreen(scriptMovie, layerOffsetX, layerOffsetY);
  }
  if (scriptMovie.PollEnd() == -1) {
    scriptMovie.Close();
    movieEnded = true;
  }
}

void ScriptPlay::StopScriptMovie() {
  scriptMovie.Close();
  moviePlaying = false;
  movieEnded = false;
}

CommandResult RunMovieCommand(ScriptPlay& adv, const std::string& word) {
  if (word.compare(0, 7, "@movie_") != 0) return CommandResult::kNotMine;
  if (word == "@movie_load") {
    MovieLoad(adv, word, adv.script.GetToken());
    return CommandResult::kEndsFrame;
  }
  if (word == "@movie_play") {
    MoviePlay(adv, word);
    return CommandResult::kEndsFrame;
  }
  if (word == "@movie_stop") {
    adv.StopScriptMovie();
    return CommandResult::kEndsFrame;
  }
  return CommandResult::kNotMine;
}
