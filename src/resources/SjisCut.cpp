/*
 * Steps through the text one unit at a time from the front and stops before the unit that would
 * cross the limit.
 */
#include "resources/SjisCut.h"

#include "resources/SjisText.h"

size_t SjisCutLength(std::string_view text, size_t maxBytes) {
  if (text.size() <= maxBytes) return text.size();
  size_t i = 0;
  while (i < maxBytes) {
    const size_t width = SjisIsLeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
    // With two double-byte characters and maxBytes 3, i stops at 2 because 2 + 2 exceeds 3.
    if (i + width > maxBytes) break;
    i += width;
  }
  return i;
}

bool SjisCutTo(std::string* text, size_t maxBytes) {
  if (text->size() <= maxBytes) return false;
  text->resize(SjisCutLength(*text, maxBytes));
  return true;
}
