/*
 * Checks how script text is cut into a token stream, and how that stream is then read, searched
 * and repositioned. The tests load a short text and either compare the stored tokens by index or
 * step with GetToken and watch token, line and position. A source line that yields tokens is
 * followed in the stream by a five-token marker carrying the number of the next line, so the
 * expected indices and line numbers all follow from it. The log is shared state: tests that count
 * its lines clear it before they start and again when they end.
 */
#include <gtest/gtest.h>

#include <vector>

#include "resources/CSCRIPT.h"
#include "resources/Log.h"
#include "unit/resources/TestArchive.h"

namespace {

using Tokens = std::vector<std::string>;

// The five tokens that follow a line's tokens; `next` is the following line.
Tokens Marker(int next) { return {"\n", "@LINE", "\n", std::to_string(next), "\n"}; }

// Joins the pieces in order, so that a case reads as the words of a line followed by its marker.
Tokens Cat(std::initializer_list<Tokens> parts) {
  Tokens out;
  for (const Tokens& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Goes by index up to Count(), not through GetToken, so the markers show up as stored. A Count()
// of -1 gives an empty list.
Tokens Stream(const CSCRIPT& s) {
  Tokens out;
  for (int i = 0; i < s.Count(); ++i) out.push_back(s.TokenAt(i));
  return out;
}

TEST(CscriptTokenizer, TokenStreams) {
  struct Case {
    const char* what;
    std::string text;
    Tokens tokens;
  };
  const Case cases[] = {
      {"one blank", "@bg_load file\r\n", Cat({{"@bg_load", "file"}, Marker(2)})},
      {"two blanks", "@bg_load  file\r\n", Cat({{"@bg_load", "file"}, Marker(2)})},
      {"tab", "@bg_load\tfile\r\n", Cat({{"@bg_load", "file"}, Marker(2)})},
      {"blank then tab", "@bg_load \tfile\r\n", Cat({{"@bg_load", "file"}, Marker(2)})},
      {"comment", "word//more text\r\nnext\r\n", Cat({{"word"}, Marker(2), {"next"}, Marker(3)})},
      {"blank before comment", "word // c\r\n", Cat({{"word", ""}, Marker(2)})},
      {"comment-only line", "// c\r\nx\r\n", Cat({{"x"}, Marker(3)})},
      {"slashes in quotes", "\"a // b\"\r\n", Cat({{"\"a // b\""}, Marker(2)})},
      {"quotes kept", "\"x y\" z\r\n", Cat({{"\"x y\"", "z"}, Marker(2)})},
      {"quote inside a word", "a\"b c\"d e\r\n", Cat({{"a\"b c\"d", "e"}, Marker(2)})},
      {"line end in quotes", "\"x\r\ny\" z\r\n", Cat({{"\"xy\"", "z"}, Marker(3)})},
      {"last line without line end", "a\r\nb c", Cat({{"a"}, Marker(2), {"b"}})},
      {"lone LF and CR are ordinary", "a\nb\rc\r\n", Cat({{"a\nb\rc"}, Marker(2)})},
      {"empty lines add nothing", "\r\n\t\r\na\r\n", Cat({{"a"}, Marker(4)})},
      {"blank-only line", "\r\n  \r\na\r\n", Cat({{""}, Marker(3), {"a"}, Marker(4)})},
      {"blank at line end stays pending", "a \r\n\r\nb\r\n",
       Cat({{"a", ""}, Marker(2), {""}, Marker(3), {"b"}, Marker(4)})},
      // A line that ends in a tab still ends: its tokens are not run into
      // the next line's.
      {"tab at line end", "a\t\r\nb\r\n", Cat({{"a"}, Marker(2), {"b"}, Marker(3)})},
      {"tabs between and after", "a\tb\t\r\n", Cat({{"a", "b"}, Marker(2)})},
      {"double-byte text", "\x95\x5C \x82\xA0\r\n", Cat({{"\x95\x5C", "\x82\xA0"}, Marker(2)})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CSCRIPT s;
    ASSERT_TRUE(s.LoadFromText("t.scp", c.text));
    EXPECT_EQ(Stream(s), c.tokens);
    // One index past the last token answers with an empty string.
    EXPECT_EQ(s.TokenAt(s.Count()), "");
  }
}

TEST(CscriptReader, LineEndsReadTwiceThenEmptyOnceThenEof) {
  CSCRIPT s;
  ASSERT_TRUE(s.LoadFromText("t.scp", "a b\r\n\r\nc\r\n"));
  const std::vector<std::pair<std::string, int>> expected = {
      {"a", 1},  {"b", 1},  {"\n", 1}, {"\n", 2},  {"c", 2},
      {"\n", 2}, {"\n", 4}, {"", 4},   {"EOF", 4}, {"EOF", 4}};
  for (const auto& [token, line] : expected) {
    EXPECT_EQ(s.GetToken(), token);
    EXPECT_EQ(s.GetLine(), line) << "after " << token;
  }
  // The stream has 13 tokens. The empty token after the last one moves the position from 13 to 14,
  // and further EOF reads leave it there.
  EXPECT_EQ(s.GetPos(), s.Count() + 1);
}

// A reader that called itself for each marker word would go 100000 calls deep here. The loop
// allows ten reads, so the whole run has to be passed inside a few calls, and the test still ends
// if EOF never comes.
TEST(CscriptReader, MarkerWordsInTheTextDoNotRecurse) {
  std::string text;
  for (int i = 0; i < 100000; ++i) text += "@LINE ";
  text += "7 x y\r\n";
  CSCRIPT s;
  ASSERT_TRUE(s.LoadFromText("t.scp", text));
  std::string last;
  for (int i = 0; i < 10 && last != "EOF"; ++i) last = s.GetToken();
  EXPECT_EQ(last, "EOF");
}

TEST(CscriptReader, EmptyOrFailedLoadYieldsOnlyEof) {
  CSCRIPT s;
  EXPECT_FALSE(s.LoadFromText("t.scp", ""));
  // The count is -1, not 0: Count() + 1 is then 0, and EOF comes at once, without the empty token
  // that ends a loaded stream.
  EXPECT_EQ(s.Count(), -1);
  EXPECT_EQ(s.GetToken(), "EOF");

  TempDir dir;
  PackArchive archive;
  MakeArchive(dir / "s.pkd", {{"SCP\\a.scp", "x\r\n"}, {"SCP\\empty.scp", ""}}, &archive);
  // The entry is stored as "a.scp": the lookup ignores case, while GetName keeps the caller's
  // spelling.
  ASSERT_TRUE(s.Load("SCP\\A.SCP", archive));
  EXPECT_EQ(s.GetName(), "SCP\\A.SCP");
  EXPECT_EQ(s.GetToken(), "x");
  for (const char* path : {"SCP\\missing.scp", "SCP\\empty.scp", ""}) {
    // A good load comes first in each round, so that a failing one has old tokens to drop. The
    // name changes even when the load fails.
    ASSERT_TRUE(s.Load("SCP\\a.scp", archive));
    EXPECT_FALSE(s.Load(path, archive)) << path;
    EXPECT_EQ(s.GetName(), path);
    EXPECT_EQ(s.GetToken(), "EOF") << path;
  }
}

TEST(CscriptReader, SetPosStaysInsideTheStream) {
  CSCRIPT s;
  ASSERT_TRUE(s.LoadFromText("t.scp", "a b\r\n"));
  s.SetPos(1);
  EXPECT_EQ(s.GetToken(), "b");
  // "a b\r\n" makes 7 tokens, so 1000 is cut to 7: one empty token, then EOF. Setting a position
  // below 0 goes to the start and also revives a reader that had reached EOF.
  s.SetPos(1000);
  EXPECT_EQ(s.GetPos(), s.Count());
  EXPECT_EQ(s.GetToken(), "");
  EXPECT_EQ(s.GetToken(), "EOF");
  s.SetPos(-4);
  EXPECT_EQ(s.GetPos(), 0);
  EXPECT_EQ(s.GetToken(), "a");
}

TEST(CscriptReader, OverlongTokenIsCutAndLoggedOnce) {
  ClearLog();
  CSCRIPT s;
  // The cut falls in front of the two-byte character, never between its bytes. The remaining 3002
  // bytes of the word are dropped and do not become a second token.
  const std::string longWord = std::string(4094, 'a') + "\x82\xA0" + std::string(3000, 'b');
  ASSERT_TRUE(s.LoadFromText("SCP\\long.scp", "x\r\n" + longWord + " next\r\n"));
  // x and its marker take indices 0 to 5, the long word 6, "next" 7, and the second marker 8 to
  // 12.
  ASSERT_EQ(s.Count(), 13);
  EXPECT_EQ(s.TokenAt(6), std::string(4094, 'a'));
  EXPECT_EQ(s.TokenAt(7), "next");
  ASSERT_EQ(LogLines().size(), 1u);
  EXPECT_EQ(LogLines()[0].rfind("[SCP\\long.scp : 2] ", 0), 0u) << LogLines()[0];
  ClearLog();
}

// dup: and top: come before the starting point "here:", the region A1[ ... ]
// lies between them; dup: occurs again after it.
const char kLabels[] =
    "dup: first\r\n"
    "top: t\r\n"
    "A1[\r\n"
    "mid: m\r\n"
    "]\r\n"
    "here: h\r\n"
    "dup: second\r\n"
    "after: a\r\n";

// The result is -1 when the label is not found and 0 or 1 when it is; the jump happens in both of
// these cases. With clickable set, 1 means the way led out of a region: from here: back to top:
// passes "A1[" and gives 1, back to mid: passes only "]" and gives 0.
TEST(CscriptJumpLabel, SearchForwardThenBackward) {
  struct Case {
    const char* from;
    const char* label;
    bool clickable;
    int result;
    const char* next;
  };
  const Case cases[] = {
      {"*here", "*dup", false, 0, "second"},  // the later one wins
      {"*here", "*top", false, 0, "t"},
      {"*here", "*top", true, 1, "t"},  // backward past the opening "A1["
      {"*here", "*mid", true, 0, "m"},  // still inside the region
      {"*here", "*after", true, 0, "a"},
      {"*mid", "*here", true, 1, "h"},  // forward past the closing "]"
      {"*mid", "*here", false, 0, "h"},
      {"*top", "*mid", true, 0, "m"},
      {"*here", "#dup", false, 0, "second"},  // the first character is not looked at
      {"*here", "*DUP", false, -1, "h"},      // case-sensitive; position kept
      {"*here", "*", false, -1, "h"},
      {"*here", "", false, -1, "h"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " -> " + c.label);
    CSCRIPT s;
    ASSERT_TRUE(s.LoadFromText("t.scp", kLabels));
    // Places the reader just behind the starting label, so a search that fails must still read "h"
    // or the like next.
    ASSERT_EQ(s.JumpLabel(c.from, false), 0);
    EXPECT_EQ(s.JumpLabel(c.label, c.clickable), c.result);
    EXPECT_EQ(s.GetToken(), c.next);
  }
}

// A true result does not prove that the word was found: it also comes when a text without a final
// line end runs out. False goes with a reader that stands at EOF.
TEST(CscriptSkipToToken, FindsTheWordOrStops) {
  struct Case {
    const char* text;
    bool result;
    const char* next;
  };
  const Case cases[] = {
      {"a b {\r\nx\r\n", true, "\n"},
      {"a \r\n\r\n{ x\r\n", true, "x"},  // empty tokens and line ends passed over
      {"a b\r\n", false, "EOF"},
      {"a b c ", true, ""},  // no line end: the tokens run out first
      {"  ", true, ""},      // no tokens at all
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CSCRIPT s;
    ASSERT_TRUE(s.LoadFromText("t.scp", c.text));
    EXPECT_EQ(SkipToToken(s, "{"), c.result);
    EXPECT_EQ(s.GetToken(), c.next);
  }
}

TEST(CscriptLogScript, NameAndCurrentLine) {
  ClearLog();
  CSCRIPT s;
  ASSERT_TRUE(s.LoadFromText("SCP\\x.scp", "a\r\nb\r\nc\r\n"));
  // The word must be in the text, since GetToken returns EOF without end and the loop would never
  // stop.
  while (s.GetToken() != "c") {
  }
  LogScript(s, 2, "message");
  ASSERT_EQ(LogLines().size(), 1u);
  EXPECT_EQ(LogLines()[0], "[SCP\\x.scp : 3] message\n");
  ClearLog();
}

}  // namespace
