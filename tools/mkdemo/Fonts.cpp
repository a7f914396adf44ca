/*
 * Caches opened faces by family, size and style, so a repeated request returns the same object.
 */
#include "Fonts.h"

const text::FontFace* Fonts::Get(const std::string& family, int pixelSize, bool bold, bool italic,
                                 std::string* error) {
  const auto key = std::make_tuple(family, pixelSize, bold, italic);
  auto it = faces_.find(key);
  if (it != faces_.end()) return &it->second;
  text::FontRequest request;
  request.family = family;
  request.pixelSize = pixelSize;
  request.bold = bold;
  request.italic = italic;
  text::FontFace face;
  if (!face.Open(request, error)) return nullptr;
  // Map nodes don't move, so pointers handed out earlier survive later insertions.
  return &faces_.emplace(key, std::move(face)).first->second;
}
