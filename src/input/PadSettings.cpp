/*
 * Parses the pad settings text into the configurations and gathers a message for each value it
 * cannot accept. LoadPadSettings reads the file and passes its bytes to ReadPadSettings, which
 * cuts them into lines and feeds them to a Reader. The Reader remembers the current key and
 * configuration, so the order of the lines matters. Nothing is reset first: a record the file does
 * not mention keeps what it held.
 */
#include "input/PadSettings.h"

#include <climits>
#include <cstdio>
#include <iterator>

#include "platform/os/Os.h"
#include "platform/text/Encoding.h"
#include "resources/Log.h"
#include "resources/SafeFile.h"

PadConfig padConfigs[kPadConfigCount];

namespace {

// Lines were read into a 256-byte buffer: longer ones arrive in pieces.
constexpr size_t kLineBytes = 255;
// Far more than three configurations take; a larger file is read up to here.
constexpr size_t kPadSettingsMaxBytes = 1u << 20;

// The position is the key's number: from index 2 on, the order must be that of PadRecordIndex,
// since the record is found by subtracting kFirstRecordKey.
constexpr const char* kKeys[] = {
    ":PAD_NO",     ":TYPE",       ":AXIS_XPOS",  ":AXIS_YPOS",     ":AXIS_ZPOS",
    ":AXIS_XROLL", ":AXIS_YROLL", ":AXIS_ZROLL", ":BUTTON_1",      ":BUTTON_2",
    ":BUTTON_3",   ":BUTTON_4",   ":BUTTON_L1",  ":BUTTON_L2",     ":BUTTON_L3",
    ":BUTTON_R1",  ":BUTTON_R2",  ":BUTTON_R3",  ":BUTTON_SELECT", ":BUTTON_START",
};
constexpr int kKeyPadNo = 0;
constexpr int kKeyType = 1;
constexpr int kFirstRecordKey = 2;
// 2 + 6 = 8, the place of ":BUTTON_1"; keys 2..7 take axis values, those from 8 on a single input
// name.
constexpr int kFirstButtonKey = kFirstRecordKey + PADREC_BUTTON_1;

// The position is stored as the record's target, so "BUTTON_1" must stay at 6 and "SLIDER2" at 22.
constexpr const char* kInputs[] = {
    "IX",        "IY",        "IZ",        "IRX",       "IRY",       "IRZ",
    "BUTTON_1",  "BUTTON_2",  "BUTTON_3",  "BUTTON_4",  "BUTTON_5",  "BUTTON_6",
    "BUTTON_7",  "BUTTON_8",  "BUTTON_9",  "BUTTON_10", "BUTTON_11", "BUTTON_12",
    "BUTTON_13", "BUTTON_14", "BUTTON_15", "SLIDER1",   "SLIDER2",
};

// In the order of PadType; the spelling is what the file has to contain.
constexpr const char* kTypes[] = {"DEGITAL", "ANALOG", "HANDLE"};

// The match is exact, with no trimming or folding of case: "IX " or "ix" gives -1.
int IndexIn(std::string_view text, const char* const* names, int count) {
  for (int i = 0; i < count; ++i) {
    if (text == names[i]) return i;
  }
  return -1;
}

// Decimal number the way the C library's atoi reads one (leading blanks, a
// sign, digits up to the first other byte; nothing is 0), but saturating
// instead of overflowing.
int32_t DecimalValue(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  int64_t v = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    v = v * 10 + (s[i] - '0');
    // Capped one above INT32_MAX so that "-2147483648" still comes out exactly; without a minus
    // the line below brings it down to INT32_MAX.
    if (v > static_cast<int64_t>(INT32_MAX) + 1) v = static_cast<int64_t>(INT32_MAX) + 1;
  }
  if (negative) v = -v;
  if (v > INT32_MAX) v = INT32_MAX;
  return static_cast<int32_t>(v);
}

// Empty fields are kept, so n commas always give n + 1 fields: "IX,,5" has three, the middle one
// empty.
std::vector<std::string_view> SplitAtCommas(std::string_view s) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  while (true) {
    const size_t comma = s.find(',', start);
    if (comma == std::string_view::npos) {
      fields.push_back(s.substr(start));
      return fields;
    }
    fields.push_back(s.substr(start, comma - start));
    start = comma + 1;
  }
}

// Holds the state between lines. A key stays in force until the next one, so a second value under
// it overwrites the first. At the start configuration 1 and ":PAD_NO" are current, so a value
// before any key is taken as a configuration number.
class Reader {
 public:
  explicit Reader(PadConfig (&configs)[kPadConfigCount]) : configs_(configs) {}

  void Line(std::string_view line) {
    if (const int key = IndexIn(line, kKeys, static_cast<int>(std::size(kKeys))); key >= 0) {
      key_ = key;
      return;
    }
    // After a bad ":PAD_NO" the values are still checked but change no configuration.
    PadConfig* config = config_ >= 0 ? &configs_[config_] : nullptr;
    if (key_ == kKeyPadNo) {
      const int32_t number = DecimalValue(line);
      // "2" selects index 1; "0", "4" and text without digits, which reads as 0, select none.
      if (number >= 1 && number <= kPadConfigCount) {
        config_ = number - 1;
      } else {
        config_ = -1;
        Complain(text::J(":PAD_NOに指定できるのは1-3の数値です。"));
      }
    } else if (key_ == kKeyType) {
      const int type = IndexIn(line, kTypes, 3);
      if (type < 0) {
        Complain(text::J(":TYPEに指定できるのはDEGITAL/ANALOG/HANDLEのいずれかです。"));
      } else if (config != nullptr) {
        config->type = type;
      }
    } else if (key_ < kFirstButtonKey) {
      // ":AXIS_XPOS" is key 2 and goes to record 0, ":BUTTON_L1" is key 12 and goes to record 10.
      Axis(line, config != nullptr ? &config->records[key_ - kFirstRecordKey] : nullptr);
    } else {
      Button(line, config != nullptr ? &config->records[key_ - kFirstRecordKey] : nullptr);
    }
  }

  std::vector<std::string> complaints;

 private:
  std::string KeyName() const { return std::string(kKeys[key_]).substr(1); }

  void Complain(const std::string& message) { complaints.push_back(message); }

  // Takes "input,min,max,divisor". A wrong number of fields leaves the record alone, while an
  // unknown input or a max below min is only complained about and the numbers are stored all the
  // same.
  void Axis(std::string_view line, PadRecord* record) {
    const std::vector<std::string_view> fields = SplitAtCommas(line);
    if (fields.size() != 4) {
      Complain(std::string(":") + KeyName() + text::J("のパラメーター数が異常です。"));
      return;
    }
    const int target = IndexIn(fields[0], kInputs, static_cast<int>(std::size(kInputs)));
    if (target < 0) Complain(std::string(":") + KeyName() + text::J("のパラメーターが異常です。"));
    const int32_t min = DecimalValue(fields[1]);
    const int32_t max = DecimalValue(fields[2]);
    if (max < min) {
      Complain(std::string(":") + KeyName() + text::J(" minがmaxより大きく指定されています。"));
    }
    int32_t divisor = DecimalValue(fields[3]);
    // A divisor that is 0, missing or not a number is stored as 1.
    if (divisor == 0) divisor = 1;
    // Checked this late so that the complaints come even when no configuration is selected.
    if (record == nullptr) return;
    if (target >= 0) record->target = target;
    record->min = min;
    record->max = max;
    record->divisor = divisor;
  }

  // Changes the target alone; axis and slider names are accepted here as well as buttons.
  void Button(std::string_view line, PadRecord* record) {
    const int target = IndexIn(line, kInputs, static_cast<int>(std::size(kInputs)));
    if (target < 0) {
      Complain(std::string(":") + KeyName() + text::J("のパラメーターが異常です。"));
      return;
    }
    if (record != nullptr) record->target = target;
  }

  PadConfig (&configs_)[kPadConfigCount];
  int config_ = 0;
  int key_ = kKeyPadNo;
};

}  // namespace

std::vector<std::string> ReadPadSettings(std::string_view bytes,
                                         PadConfig (&configs)[kPadConfigCount]) {
  Reader reader(configs);
  size_t pos = 0;
  while (pos < bytes.size()) {
    // One piece: through the next line feed, at most kLineBytes bytes.
    size_t end = pos;
    // A line of 300 characters arrives as pieces of 255 and 45, and each is judged as a line of
    // its own.
    while (end < bytes.size() && end - pos < kLineBytes) {
      if (bytes[end++] == '\n') break;
    }
    std::string_view piece = bytes.substr(pos, end - pos);
    pos = end;
    // CR and LF end the text, and so does a zero byte inside it.
    const size_t stop = piece.find_first_of(std::string_view("\r\n\0", 3));
    if (stop != std::string_view::npos) piece = piece.substr(0, stop);
    // Blank lines are skipped, so they neither change the key nor cause a complaint.
    if (!piece.empty()) reader.Line(piece);
  }
  return reader.complaints;
}

bool LoadPadSettings(const std::string& fileName) {
  std::vector<uint8_t> raw;
  bool longer = false;
  const FileProblem problem =
      ReadRegularFilePrefix(os::ResolveGamePath(fileName), kPadSettingsMaxBytes, &raw, &longer);
  // Returns before any parsing, so padConfigs stays as it was.
  if (problem != FileProblem::None) {
    Log(kLogFailure, fileName + ": " + std::string(FileProblemText(problem)));
    return false;
  }
  if (longer) {
    Log(kLogFailure, fileName + ": larger than " + std::to_string(kPadSettingsMaxBytes) +
                         " bytes; only the lines up to there are read");
  }
  // The Reader works on views into this copy, and the complaints are shown only after the whole
  // text has been applied.
  const std::string bytes(raw.begin(), raw.end());
  for (const std::string& message : ReadPadSettings(bytes, padConfigs)) {
    // Passed as an argument, not as the format, because a message could contain a percent sign.
    ShowError("%s", message.c_str());
  }
  return true;
}
