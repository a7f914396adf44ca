// Shift-JIS text measured and cut by characters, as the message window, the
// choices and the list readers count them.
//
// Byte rules: 0x81..0x9F and 0xE0..0xFF lead a two-byte character (whatever
// the next byte is); any other byte below 0x80 is a one-byte character; the
// remaining bytes (0x80, 0xA0..0xDF) count nothing. A lead byte that is the
// last byte of the text has no trail byte: it counts nothing either, so no
// helper ever reads past the end or hands out half a character.
//
// A byte that counts nothing travels with the character after it, or with
// the end of the text when no character follows. Indexes are zero-based.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

bool SjisIsLeadByte(unsigned char c);

// Number of characters in `text`.
int SjisCharCount(std::string_view text);

// Bytes taken by the first `count` characters: the whole text when it holds
// no more than `count` characters, 0 for count <= 0.
size_t SjisPrefixBytes(std::string_view text, int count);

// The bytes of character `index` alone (one or two bytes); empty when the
// text has no such character.
std::string SjisCharAt(std::string_view text, int index);

// `count` characters starting at character `first`, clipped to the text;
// empty when first or count is negative or first is past the end.
std::string SjisSubstr(std::string_view text, int first, int count);

// The text cut at every comma that is a character of its own (a comma
// byte after a lead byte is a trail byte). Always at least one field:
// "" gives {""}, "a,,b," gives {"a", "", "b", ""}.
std::vector<std::string> SjisSplitCommas(std::string_view text);
