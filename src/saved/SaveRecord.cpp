#include "saved/SaveRecord.h"

#include <cstring>

#include "resources/SjisCut.h"

SaveRecord EmptySaveRecord() {
  SaveRecord r;
  std::memset(&r, 0, sizeof r);
  r.version = kSaveRecordVersion;
  return r;
}

void StoreRecordText(char* field, size_t fieldBytes, std::string_view text) {
  std::memset(field, 0, fieldBytes);
  if (fieldBytes == 0) return;
  const size_t n = SjisCutLength(text, fieldBytes - 1);
  // An empty view may hold no pointer at all, which memcpy must not see.
  if (n > 0) std::memcpy(field, text.data(), n);
}
