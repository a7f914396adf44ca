#include "resources/SjisCut.h"

namespace {
bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || c >= 0xE0; }
}  // namespace

size_t SjisCutLength(const std::string& text, size_t maxBytes) {
  if (text.size() <= maxBytes) return text.size();
  size_t i = 0;
  while (i < maxBytes) {
    const size_t width = IsLeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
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
