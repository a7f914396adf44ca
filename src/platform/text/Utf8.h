// UTF-8 decoding for the text that arrives as UTF-8 (source files, font
// requests) and must be handled character by character.
#pragma once

#include <cstddef>
#include <string>

namespace text {

// Decodes strict UTF-8 (no overlong forms, no surrogates, nothing above
// U+10FFFF). False on the first bad sequence, with its byte offset in
// *badOffset when given; *out then holds the characters before it.
bool DecodeUtf8(const std::string& utf8, std::u32string* out, size_t* badOffset = nullptr);

// One character as UTF-8 (an invalid code point gives U+FFFD).
std::string EncodeUtf8(char32_t c);

}  // namespace text
