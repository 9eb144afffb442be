#include "console/output/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Shown(const std::vector<KeyPress>& keys) {
  std::string out;
  for (const KeyPress& key : keys)
    out.append("(").append(std::to_string(key.Char)).append(",").append(std::to_string(key.Scan)).append(")");
  return out;
}

std::vector<KeyPress> Decoded(std::string_view bytes, Charset typed = Charset::Cp437) {
  KeyDecoder decoder;
  decoder.Typed = typed;
  std::vector<KeyPress> keys;
  DecodeKeys(decoder, bytes, keys);
  return keys;
}

constexpr KeyPress Escape{27, 0};
constexpr KeyPress Letter{'x', 0};

// Every sequence of the table gives its key, whole or byte by byte.
TEST(KeyDecoderTest, EverySequenceWholeOrByteByByte) {
  for (const Charset typed : {Charset::Cp437, Charset::Utf8, Charset::Ascii})
    for (const KeySequence& sequence : KeySequences()) {
      SCOPED_TRACE(testing::PrintToString(std::string(sequence.Bytes)));
      const std::vector<KeyPress> expected = {sequence.Key, Letter};
      EXPECT_EQ(Shown(Decoded(std::string(sequence.Bytes) + "x", typed)), Shown(expected));
      KeyDecoder decoder;
      decoder.Typed = typed;
      std::vector<KeyPress> keys;
      for (const char byte : sequence.Bytes) DecodeKeys(decoder, std::string_view(&byte, 1), keys);
      DecodeKeys(decoder, "x", keys);
      EXPECT_EQ(Shown(keys), Shown(expected));
    }
}

TEST(KeyDecoderTest, KeysOfBbsAndVtTerminals) {
  const std::pair<std::string_view, KeyPress> cases[] = {
      // SyncTERM
      {"\x1b[V", {0, 0x49}},
      {"\x1b[U", {0, 0x51}},
      {"\x1b[K", {0, 0x4F}},
      {"\x1b[@", {0, 0x52}},
      {"\x7f", {0, 0x53}},
      {"\b", {8, 0}},
      // VT100, VT220, xterm
      {"\x1b[A", {0, 0x48}},
      {"\x1bOD", {0, 0x4B}},
      {"\x1bOH", {0, 0x47}},
      {"\x1b[F", {0, 0x4F}},
      {"\x1b[1~", {0, 0x47}},
      {"\x1b[4~", {0, 0x4F}},
      {"\x1b[6~", {0, 0x51}},
      {"\x1bOP", {0, 0x3B}},
      {"\x1b[15~", {0, 0x3F}},
      {"\x1b[21~", {0, 0x44}},
      {"\x1b[23~", {0, 0x85}},
      {"\x1b[24~", {0, 0x86}},
  };
  for (const auto& [bytes, key] : cases)
    EXPECT_EQ(Shown(Decoded(bytes)), Shown({key})) << testing::PrintToString(std::string(bytes));
  // One reading for every sequence: none is the start of another.
  for (const KeySequence& a : KeySequences())
    for (const KeySequence& b : KeySequences())
      if (&a != &b) {
        EXPECT_NE(b.Bytes.substr(0, a.Bytes.size()), a.Bytes) << testing::PrintToString(std::string(a.Bytes));
      }
}

TEST(KeyDecoderTest, DelIsBackspaceOnATerminalEmulator) {
  KeyDecoder decoder;
  decoder.DelIsBackspace = true;
  std::vector<KeyPress> keys;
  DecodeKeys(decoder, "\x7f\b\x1b[3~", keys);
  EXPECT_EQ(Shown(keys), Shown({KeyPress{8, 0}, KeyPress{8, 0}, KeyPress{0, 0x53}}));
}

// A slow line splits a key's bytes: each piece keeps the delay waiting,
// and the sequence comes out whole.
TEST(KeyDecoderTest, SplitSequencesComeOutWhole) {
  for (const KeySequence& sequence : KeySequences()) {
    if (sequence.Bytes.size() < 2) continue;
    SCOPED_TRACE(testing::PrintToString(std::string(sequence.Bytes)));
    KeyDecoder decoder;
    std::vector<KeyPress> keys;
    for (size_t i = 0; i + 1 < sequence.Bytes.size(); ++i) {
      DecodeKeys(decoder, sequence.Bytes.substr(i, 1), keys);
      EXPECT_TRUE(AwaitsEscapeDelay(decoder));
    }
    DecodeKeys(decoder, sequence.Bytes.substr(sequence.Bytes.size() - 1), keys);
    EXPECT_FALSE(AwaitsEscapeDelay(decoder));
    EXPECT_EQ(Shown(keys), Shown({sequence.Key}));
  }
}

TEST(KeyDecoderTest, WhatTheEscapeDelayEnds) {
  const std::pair<std::string, std::vector<KeyPress>> cases[] = {
      {"\x1b", {Escape}},
      {"\x1b[", {KeyPress{0, 0x1A}}},  // Alt+[
      {"\x1bO", {KeyPress{0, 0x18}}},  // Alt+O
      {"\x1b[1", {}},                  // a sequence cut short
      {"\x1b[" + std::string(20, '1'), {}},
      {"\x1b[[", {}},
  };
  for (const auto& [bytes, expected] : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(bytes)));
    KeyDecoder decoder;
    std::vector<KeyPress> keys;
    DecodeKeys(decoder, bytes, keys);
    EXPECT_TRUE(AwaitsEscapeDelay(decoder));
    EndEscapeDelay(decoder, keys);
    EXPECT_FALSE(AwaitsEscapeDelay(decoder));
    DecodeKeys(decoder, "x", keys);
    std::vector<KeyPress> then = expected;
    then.push_back(Letter);
    EXPECT_EQ(Shown(keys), Shown(then));
  }
}

// Escape and a character at once is that key with Alt.
TEST(KeyDecoderTest, EscapeAndACharacterIsAnAltKey) {
  struct Case {
    std::string_view bytes;
    Charset typed;
    std::vector<KeyPress> expected;
  };
  const Case cases[] = {
      // Never the plain letter: a menu does nothing with these.
      {"\x1bi", Charset::Cp437, {{0, 0x17}}},
      {"\x1bI", Charset::Cp437, {{0, 0x17}}},
      {"\x1bq", Charset::Utf8, {{0, 0x10}}},
      {"\x1bm", Charset::Ascii, {{0, 0x32}}},
      {"\x1b"
       "1\x1b!",
       Charset::Cp437,
       {{0, 0x78}, {0, 0x78}}},
      {"\x1b=\x1b/\x1b`", Charset::Cp437, {{0, 0x83}, {0, 0x35}, {0, 0x29}}},
      {"\x1b ", Charset::Cp437, {{' ', 0}}},  // the space bar, as the PC gives it
      // No Alt key on the PC: nothing, and the next key counts.
      {"\x1b\xc3\xa9x", Charset::Utf8, {Letter}},
      {"\x1b\x82x", Charset::Cp437, {Letter}},
      {"\x1b\xc3\x1b[A", Charset::Utf8, {{0, 0x48}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
    EXPECT_EQ(Shown(Decoded(c.bytes, c.typed)), Shown(c.expected));
  }
}

TEST(KeyDecoderTest, EscapeAloneAndBeforeOtherKeys) {
  struct Case {
    std::string_view bytes;
    bool delayPassed;
    std::vector<KeyPress> expected;
  };
  const Case cases[] = {
      {"\x1b", false, {}},
      {"\x1b", true, {Escape}},
      {"\x1b\x1b", true, {Escape, Escape}},
      {"\x1b\x1b[A", false, {Escape, KeyPress{0, 0x48}}},
      {"\x1b\r", false, {Escape, KeyPress{13, 0}}},
      {"\x1b\x7f", false, {Escape, KeyPress{0, 0x53}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
    KeyDecoder decoder;
    std::vector<KeyPress> keys;
    DecodeKeys(decoder, c.bytes, keys);
    if (c.delayPassed) EndEscapeDelay(decoder, keys);
    EXPECT_EQ(Shown(keys), Shown(c.expected));
  }
}

TEST(KeyDecoderTest, UnknownSequencesAreDroppedWhole) {
  const std::string cases[] = {
      "\x1b[1;5A",                                                          // Ctrl-Up
      "\x1b[99~",                                                           // a key the PC lacks
      "\x1b[25~",                                                           // F13
      "\x1b[?1;2c",                                                         // a terminal's answer
      "\x1b[=67;84;101c",                                                   // SyncTERM's answer
      "\x1bOx",           "\x1b[[Z", "\x1b[" + std::string(40, '1') + "~",  // overlong
  };
  for (const std::string& bytes : cases) {
    SCOPED_TRACE(testing::PrintToString(bytes));
    EXPECT_EQ(Shown(Decoded(bytes + "x")), Shown({Letter}));
  }
  // A control byte inside a sequence ends it and counts for itself.
  EXPECT_EQ(Shown(Decoded("\x1b[1\r")), Shown({KeyPress{13, 0}}));
  EXPECT_EQ(Shown(Decoded("\x1b[1\x1b[B")), Shown({KeyPress{0, 0x50}}));
}

TEST(KeyDecoderTest, TypedBytesInEachCharacterSet) {
  struct Case {
    Charset typed;
    std::string_view bytes;
    std::vector<KeyPress> expected;
  };
  const Case cases[] = {
      // Code page 437: the codes as they come; control bytes are control keys.
      {Charset::Cp437, "a~", {{'a', 0}, {'~', 0}}},
      {Charset::Cp437, "\x82\xfb\xff", {{0x82, 0}, {0xFB, 0}, {0xFF, 0}}},
      {Charset::Cp437, "\r\t\x01\x1a", {{13, 0}, {9, 0}, {1, 0}, {26, 0}}},
      {Charset::Cp437, std::string_view("\0a", 2), {{'a', 0}}},  // NUL would be the Ctrl-Break entry
      // UTF-8, in code page 437; a glyph of the control range is no control key.
      {Charset::Utf8, "\xc3\xa9", {{0x82, 0}}},
      {Charset::Utf8, "\xe2\x94\x80\xe2\x88\x9a", {{0xC4, 0}, {0xFB, 0}}},
      {Charset::Utf8, "\xe2\x98\xba", {}},  // the smiling face, 1 on the PC
      {Charset::Utf8, "\xe2\x82\xac", {}},  // the euro sign: not in code page 437
      {Charset::Utf8, "\xa9x", {Letter}},   // a stray continuation byte
      {Charset::Utf8, "\xc3x", {Letter}},   // a character cut short
      {Charset::Utf8, "\xc3\x1b[A", {{0, 0x48}}},
      {Charset::Ascii, "\x82x", {Letter}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
    EXPECT_EQ(Shown(Decoded(c.bytes, c.typed)), Shown(c.expected));
  }
  // A UTF-8 character split between two reads.
  KeyDecoder decoder;
  decoder.Typed = Charset::Utf8;
  std::vector<KeyPress> keys;
  DecodeKeys(decoder, "\xe2\x94", keys);
  EXPECT_TRUE(keys.empty());
  EXPECT_FALSE(AwaitsEscapeDelay(decoder));
  DecodeKeys(decoder, "\x80", keys);
  EXPECT_EQ(Shown(keys), Shown({{0xC4, 0}}));
}

// A whole number of milliseconds from 0 to 10000; anything else leaves the default.
TEST(KeyDecoderTest, EscapeDelayFromTheEnvironment) {
  const std::pair<const char*, int> cases[] = {
      {"100", 100}, {"0", 0},    {"10000", 10000}, {"007", 7},         {nullptr, -1},
      {"", -1},     {"abc", -1}, {"-1", -1},       {"5ms", -1},        {" 5", -1},
      {"5 ", -1},   {"+5", -1},  {"10001", -1},    {"4294967296", -1}, {"2.5", -1},
  };
  for (const auto& [value, ms] : cases)
    for (const bool network : {false, true}) {
      SCOPED_TRACE(testing::Message() << (value ? value : "unset") << " network " << network);
      EXPECT_EQ(EscapeDelayMs(value, network), ms >= 0 ? ms : network ? 150 : 25);
    }
}

}  // namespace
