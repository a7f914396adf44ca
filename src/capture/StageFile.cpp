/*
 * Turns a loaded script into round settings plus requests for the work that follows. Both loaders
 * empty the requests, fill a CSCRIPT from an archive or from memory and hand it to
 * ApplyStageScript, which looks up one key after another with the same reader. Single values go
 * through FindValue and ReadValue. Lists go through ReadList, which splits each record and passes
 * it to a lambda that checks the field count, then the room in the table, and only then takes a
 * slot. Reader and random generator are shared, so the order of lookups and draws is part of the
 * result.
 */
#include "capture/StageFile.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "resources/Log.h"
#include "resources/SjisText.h"

namespace {

// Callers compute in 64 bits and narrow here, so a sum or product beyond the int range ends at its
// limit instead of overflowing.
int Saturate(int64_t value) {
  return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

// -1 for an odd draw, +1 for an even one.
int RandomSign(MainRandom& random) { return (random.Next() & 1) != 0 ? -1 : 1; }

bool IsSkipped(const std::string& token) { return token.empty() || token == "\n"; }

// After the label: one token dropped (the label line's end in a good file),
// then the first token that is neither a line end nor empty. "EOF" at the end.
std::string ReadValue(CSCRIPT& script) {
  script.GetToken();
  for (;;) {
    const std::string& token = script.GetToken();
    // "EOF" is not skipped, which ends the loop when a label has nothing below it; the caller then
    // gets "EOF" as the value, and StageNumber makes 0 of it.
    if (!IsSkipped(token)) return token;
  }
}

// Jumps to `key`'s label and reads its single value; false when absent.
bool FindValue(CSCRIPT& script, const char* key, std::string* value) {
  if (script.JumpLabel(key, false) < 0) return false;
  *value = ReadValue(script);
  return true;
}

// Calls onRecord(fields, recordText) for every record of the list after the
// reader's position, up to ":ENDDATA" or the end of the file.
template <typename OnRecord>
void ReadList(CSCRIPT& script, OnRecord onRecord) {
  for (;;) {
    const std::string& token = script.GetToken();
    if (token == "EOF" || token == ":ENDDATA") return;
    if (IsSkipped(token)) continue;
    const std::string record = token;  // the reference dies with the next read
    // The callback gets the split fields to read and the whole record for its log lines.
    onRecord(SjisSplitCommas(record), record);
  }
}

void LogShortRecord(const CSCRIPT& script, const char* key, const std::string& record,
                    size_t needed) {
  LogScript(script, kLogFailure,
            std::string(key) + " record \"" + record + "\" has fewer than " +
                std::to_string(needed) + " fields; skipped");
}

void LogTableFull(const CSCRIPT& script, const char* key, int slots) {
  LogScript(script, kLogFailure,
            std::string(key) + " lists more than " + std::to_string(slots) +
                " records; the rest are dropped");
}

// "rnd" draws one number and maps it into the span: base 100 and span 200 give columns 100 to 299
// for a non-negative draw. Any other text is converted without a bound and draws nothing.
int Coordinate(const std::string& field, int base, int span, MainRandom& random) {
  if (field == "rnd") return base + random.Next() % span;
  return StageNumber(field);
}

void ReadEnemies(CSCRIPT& script, StageSettings& s, MainRandom& random) {
  // A list replaces the previous round's from slot 0. Slots past the new count keep their old
  // contents, so readers must stop at enemyCount.
  s.enemyCount = 0;
  bool dropped = false;
  ReadList(script, [&](const std::vector<std::string>& f, const std::string& record) {
    // Checked before a slot is taken or a number drawn, so a bad record does not shift the random
    // sequence for those after it. Only kind 7 reads f[4].
    if (f.size() < 4 || (StageNumber(f[0]) == 7 && f.size() < 5)) {
      LogShortRecord(script, "*TEKISET", record, f.size() < 4 ? 4 : 5);
      return;
    }
    // Keeps the index below inside the table. The loop still reads the remaining records, which
    // brings the reader to the list's end for the next key.
    if (s.enemyCount >= kEnemySlots) {
      if (!dropped) LogTableFull(script, "*TEKISET", kEnemySlots);
      dropped = true;
      return;
    }
    EnemySlot& e = s.enemies[static_cast<size_t>(s.enemyCount++)];
    e.kind = StageNumber(f[0]);
    // Draws happen in a fixed order: column, row, then whatever the kind needs. Reordering these
    // lines would give different placements for the same random sequence.
    e.x = Coordinate(f[1], 100, 200, random);
    e.y = Coordinate(f[2], 75, 150, random);
    e.homeX = e.x;
    e.homeY = e.y;
    e.speed = StageNumber(f[3]);
    e.angleDeg = 0;
    switch (e.kind) {
      case 0:
        e.dirX = RandomSign(random);
        e.dirY = RandomSign(random);
        break;
      case 3:
        e.dirX = 0;
        e.dirY = RandomSign(random);
        break;
      case 4:
        e.dirY = 0;
        e.dirX = RandomSign(random);
        break;
      case 5:
      case 6:
        e.dirX = RandomSign(random);
        e.dirY = 0;
        break;
      case 7:
        e.dirX = RandomSign(random);
        // Here dirY holds the orbit radius, not a sign. The enemy starts that many rows below its
        // centre: home row 100 and radius 50 give row 150. The start angle is a multiple of ten
        // degrees.
        e.dirY = StageNumber(f[4]);
        e.x = e.homeX;
        e.y = Saturate(int64_t{e.homeY} + e.dirY);
        e.angleDeg = 10 * (random.Next() % 36);
        break;
      default: break;  // kinds 1, 2 and unknown ones keep the slot's directions
    }
  });
}

// Follows the same steps as ReadEnemies but draws no random numbers. Each accepted item starts
// present, with its pulse at 0.
void ReadItems(CSCRIPT& script, StageSettings& s) {
  s.itemCount = 0;
  bool dropped = false;
  ReadList(script, [&](const std::vector<std::string>& f, const std::string& record) {
    if (f.size() < 3) {
      LogShortRecord(script, "*ITEMSET", record, 3);
      return;
    }
    if (s.itemCount >= kItemSlots) {
      if (!dropped) LogTableFull(script, "*ITEMSET", kItemSlots);
      dropped = true;
      return;
    }
    ItemSlot& item = s.items[static_cast<size_t>(s.itemCount++)];
    item.kind = StageNumber(f[0]);
    item.x = StageNumber(f[1]);
    item.y = StageNumber(f[2]);
    item.phase = 0;
    item.present = true;
  });
}

}  // namespace

int StageNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  // At most one sign is consumed, so "--5" stops at the second minus and gives 0.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    // Capped one past INT_MAX so that the negative side reaches INT_MIN.
    value = std::min<int64_t>(value * 10 + (text[i] - '0'), int64_t{INT_MAX} + 1);
  }
  // The cap of 2147483648 becomes INT_MIN when negated and is cut to INT_MAX when positive.
  return Saturate(negative ? -value : value);
}

void ApplyStageScript(CSCRIPT& script, StageSettings& s, StageRequests& requests,
                      MainRandom& random) {
  requests = StageRequests{};
  std::string value;

  if (FindValue(script, "*STAGE", &value)) s.stageNumber = StageNumber(value);
  if (FindValue(script, "*ROUND", &value)) {
    s.roundNumber = StageNumber(value);
    // Round 1 begins a fresh game, so power and lives go back to their starting values; in other
    // rounds they carry over.
    if (s.roundNumber == 1) {
      s.powerLevel = 0;
      s.lives = 6;
    }
  }
  if (FindValue(script, "*TIME", &value)) {
    // Seconds to milliseconds in 64 bits: 3000000 seconds would be 3000000000 ms, which is held at
    // 2147483647.
    s.timeLeftMs = Saturate(int64_t{StageNumber(value)} * 1000);
  }
  if (script.JumpLabel("*TEKISET", false) >= 0) ReadEnemies(script, s, random);
  if (script.JumpLabel("*ITEMSET", false) >= 0) ReadItems(script, s);
  if (FindValue(script, "*BGSET", &value)) {
    const std::vector<std::string> names = SjisSplitCommas(value);
    if (names.size() < 2) {
      LogShortRecord(script, "*BGSET", value, 2);
    } else {
      requests.loadPictures = true;
      requests.coverPictureName = names[0];
      requests.revealPictureName = names[1];
      // The reveal picture's name is also kept in the settings, which outlive the requests; the
      // cover's name is only in the request.
      s.revealPictureName = names[1];
    }
  }
  if (FindValue(script, "*BGMSET", &value)) {
    s.bgmName = value;
    requests.startMusic = true;
  }
  if (FindValue(script, "*NEXTSCP", &value)) s.nextScript = value;
  if (FindValue(script, "*GAMEOVERSCP", &value)) s.gameOverScript = value;
  // Set before the lookup, so this flag does not carry over from the previous round: without the
  // key, or with a value other than exactly "CONTINUE", the boss gets full HP.
  s.bossHpReset = true;
  if (FindValue(script, "*BOSSHP", &value) && value == "CONTINUE") s.bossHpReset = false;
  if (FindValue(script, "*BOSSSET", &value)) {
    requests.placeBoss = true;
    requests.bossType = StageNumber(value);
  }
}

bool LoadStageFile(const std::string& stageName, StageSettings& settings, StageRequests& requests,
                   MainRandom& random, PackArchive& archive) {
  // Emptied before loading, so a failed read cannot leave the previous round's requests to be
  // carried out again. ApplyStageScript empties them too, for callers that use it directly.
  requests = StageRequests{};
  const std::string path = "STAGEDATA\\" + stageName + ".conf";
  CSCRIPT script;
  if (!script.Load(path, archive)) {
    Log(kLogFailure, "stage file " + path + " cannot be read; the round keeps its old settings");
    return false;
  }
  ApplyStageScript(script, settings, requests, random);
  return true;
}

bool LoadStageText(const std::string& name, const std::string& text, StageSettings& settings,
                   StageRequests& requests, MainRandom& random) {
  requests = StageRequests{};
  CSCRIPT script;
  if (!script.LoadFromText(name, text)) {
    Log(kLogFailure, "stage file " + name + " is empty; the round keeps its old settings");
    return false;
  }
  ApplyStageScript(script, settings, requests, random);
  return true;
}
