/*
 * Checks the names given to pack entries: conversion from UTF-8 paths to code page 932 with
 * backslashes, then sorting, which also refuses names that clash. Failures come back as false with
 * a reason in the error string, and the tests look for a telling part of it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text/Encoding.h"
#include "resources/PackNames.h"

namespace {

TEST(PackNames, EntryNamesUseBackslashesAndCodePage932) {
  std::string name, error;
  ASSERT_TRUE(PackEntryName("SCP/表示.scp", &name, &error)) << error;
  EXPECT_EQ(name, "SCP\\\x95\x5C\x8E\xA6.scp");  // 0x5C inside "表" is a trail byte

  // 127 bytes is the longest name accepted; 128 is refused below.
  ASSERT_TRUE(PackEntryName(std::string(127, 'a'), &name, &error));
  const struct {
    std::string path, why;
  } refused[] = {
      {"a\\b.txt", "backslash"},
      {"SCP/❤.scp", "code page 932"},
      {std::string(128, 'a'), "limit is 127"},
      {"", "empty"},
  };
  for (const auto& c : refused) {
    EXPECT_FALSE(PackEntryName(c.path, &name, &error)) << c.path;
    EXPECT_NE(error.find(c.why), std::string::npos) << error;
  }
}

std::vector<PackEntry> Entries(const std::vector<std::string>& names) {
  std::vector<PackEntry> entries;
  for (const std::string& n : names) entries.push_back({text::Utf8ToSjis(n), {}});
  return entries;
}

// Bytes compare as unsigned: "C" (0x43) precedes "a" (0x61), and "表" starts with 0x95, so it comes
// last.
TEST(PackNames, SortsByteWise) {
  std::vector<PackEntry> entries = Entries({"b", "表", "C", "a\\z", "a"});
  std::string error;
  ASSERT_TRUE(SortPackEntries(&entries, &error)) << error;
  std::vector<std::string> order;
  for (const PackEntry& e : entries) order.push_back(text::SjisToUtf8(e.name));
  EXPECT_EQ(order, (std::vector<std::string>{"C", "a", "a\\z", "b", "表"}));
}

TEST(PackNames, RefusesNamesTheGameCannotTellApart) {
  const struct {
    std::vector<std::string> names;
    std::string why;
  } cases[] = {
      {{"BG\\sky.png", "x", "bg\\SKY.png"}, "differ only in the case"},
      {{"x", "BG\\sky.png", "BG\\sky.png"}, "two entries named BG\\sky.png"},
  };
  // In both lists "x" stands between clashing names, or beside them, so input order must not
  // matter.
  for (const auto& c : cases) {
    std::vector<PackEntry> entries = Entries(c.names);
    std::string error;
    EXPECT_FALSE(SortPackEntries(&entries, &error));
    EXPECT_NE(error.find(c.why), std::string::npos) << error;
  }
}

}  // namespace
