// Text encodings: game text is Shift-JIS (code page 932) in memory; the
// source files and the Linux side (stderr, window titles, file names) are
// UTF-8.
#pragma once

#include <string>

namespace text {

// Conversions. Bytes that cannot be converted become '?'; never throws.
std::string SjisToUtf8(const std::string& sjis);
std::string Utf8ToSjis(const std::string& utf8);

// The program's fixed Japanese messages are written in UTF-8 in the source;
// J() gives their code page 932 bytes, converted once and cached.
const std::string& J(const char* utf8Literal);

}  // namespace text
