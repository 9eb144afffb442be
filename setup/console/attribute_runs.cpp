#include "console/attribute_runs.h"

#include <algorithm>
#include <vector>

namespace {

constexpr char Escape = '\x1b';

enum class Part {
  Sgr,      // ESC [ numbers m
  Charset,  // ESC ( X: the character set G0
  Move,     // a cursor move, which attributes do not touch
  Content,  // anything that shows or erases, with the attributes in force
  Opaque,   // an SGR sequence this does not read: attributes unknown
};

struct Token {
  Part Kind;
  std::string_view Bytes;
  std::string_view Numbers;      // of an SGR sequence
  std::vector<int> Values = {};  // Numbers read, once
};

std::vector<int> NumbersOf(std::string_view numbers) {
  std::vector<int> values{0};
  for (char c : numbers) {
    if (c == ';')
      values.push_back(0);
    else
      values.back() = std::min(values.back() * 10 + (c - '0'), 100000);
  }
  return values;
}

bool PlainNumbers(std::string_view numbers) {
  return std::all_of(numbers.begin(), numbers.end(), [](char c) { return (c >= '0' && c <= '9') || c == ';'; });
}

// A control sequence: ESC [, parameter bytes, intermediate bytes, a final byte.
Token ControlSequence(std::string_view bytes, size_t at) {
  size_t end = at + 2;
  while (end < bytes.size() && bytes[end] >= 0x30 && bytes[end] <= 0x3F) ++end;
  const std::string_view numbers = bytes.substr(at + 2, end - at - 2);
  const size_t intermediates = end;
  while (end < bytes.size() && bytes[end] >= 0x20 && bytes[end] <= 0x2F) ++end;
  if (end == bytes.size()) return {Part::Content, bytes.substr(at), {}};
  const char final = bytes[end];
  const std::string_view sequence = bytes.substr(at, end + 1 - at);
  const bool plain = end == intermediates && PlainNumbers(numbers);
  if (final == 'm' && plain) return {Part::Sgr, sequence, numbers, NumbersOf(numbers)};
  if (final == 'm') return {Part::Opaque, sequence, numbers};
  // Cursor moves, the scrolling region (which homes the cursor) and the
  // cursor's visibility.
  constexpr std::string_view Moves = "ABCDEFGHdf`r";
  if (plain && Moves.find(final) != std::string_view::npos) return {Part::Move, sequence, {}};
  if (numbers == "?25" && (final == 'h' || final == 'l')) return {Part::Move, sequence, {}};
  return {Part::Content, sequence, {}};
}

std::vector<Token> Tokens(std::string_view bytes) {
  std::vector<Token> tokens;
  for (size_t at = 0; at < bytes.size();) {
    const char c = bytes[at];
    Token token{Part::Content, bytes.substr(at, 1), {}};
    if (c == Escape && at + 1 < bytes.size() && bytes[at + 1] == '[') {
      token = ControlSequence(bytes, at);
    } else if (c == Escape && at + 2 < bytes.size() && bytes[at + 1] == '(') {
      token = {Part::Charset, bytes.substr(at, 3), {}};
    } else if (c == Escape) {
      token.Bytes = bytes.substr(at, std::min<size_t>(2, bytes.size() - at));
    } else if (c == '\b' || c == '\r') {
      token.Kind = Part::Move;
    } else if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) {
      size_t end = at;
      while (end < bytes.size() && (static_cast<unsigned char>(bytes[end]) >= 0x20 && bytes[end] != 0x7F)) ++end;
      token.Bytes = bytes.substr(at, end - at);
    }
    tokens.push_back(token);
    at += token.Bytes.size();
  }
  return tokens;
}

// What the SGR sequences so far have left: the attributes other than the
// colours, whether each colour is the terminal's own, and G0.
struct Attributes {
  std::vector<int> On;
  bool DefaultFg = true, DefaultBg = true;
  char G0 = 'B';
  bool Plain() const { return On.empty() && DefaultFg && DefaultBg && G0 == 'B'; }
};

enum class Number { Reset, Fg, Bg, Other };

// What one number of an SGR sequence sets; `at` moves past the numbers of
// an extended colour.
Number Apply(const std::vector<int>& numbers, size_t& at, Attributes& attributes) {
  const int n = numbers[at];
  auto extended = [&] {
    if (at + 1 < numbers.size()) at += numbers[at + 1] == 5 ? 2 : numbers[at + 1] == 2 ? 4 : 0;
  };
  if (n == 0) {
    attributes = {{}, true, true, attributes.G0};
    return Number::Reset;
  }
  if ((n >= 30 && n <= 39) || (n >= 90 && n <= 97)) {
    if (n == 38) extended();
    attributes.DefaultFg = n == 39;
    return Number::Fg;
  }
  if ((n >= 40 && n <= 49) || (n >= 100 && n <= 107)) {
    if (n == 48) extended();
    attributes.DefaultBg = n == 49;
    return Number::Bg;
  }
  std::vector<int>& on = attributes.On;
  if (n >= 21 && n <= 29) {
    // 22 ends bold and faint, 25 both blinks; the others their own.
    auto ended = [n](int a) { return a == n - 20 || (n == 22 && a == 1) || (n == 25 && a == 6); };
    on.erase(std::remove_if(on.begin(), on.end(), ended), on.end());
  } else if (std::find(on.begin(), on.end(), n) == on.end()) {
    on.push_back(n);
  }
  return Number::Other;
}

bool Resets(const Token& token) {
  if (token.Kind != Part::Sgr) return false;
  const std::vector<int>& numbers = token.Values;
  Attributes ignored;
  for (size_t at = 0; at < numbers.size(); ++at) {
    if (Apply(numbers, at, ignored) == Number::Reset) return true;
  }
  return false;
}

void Follow(const Token& token, Attributes& attributes) {
  if (token.Kind == Part::Charset) attributes.G0 = token.Bytes[2];
  if (token.Kind != Part::Sgr) return;
  const std::vector<int>& numbers = token.Values;
  for (size_t at = 0; at < numbers.size(); ++at) Apply(numbers, at, attributes);
}

// Whether the held reset must go first: the update shows or erases before it
// has set both colours itself, or writes what this does not read.
bool NeedsReset(const std::vector<Token>& tokens) {
  bool fg = false, bg = false;
  Attributes ignored;
  for (const Token& token : tokens) {
    if (token.Kind == Part::Opaque) return true;
    if (token.Kind == Part::Content) return !(fg && bg);
    if (token.Kind != Part::Sgr) continue;
    const std::vector<int>& numbers = token.Values;
    for (size_t at = 0; at < numbers.size(); ++at) {
      switch (Apply(numbers, at, ignored)) {
        case Number::Reset:
          return false;  // it resets the terminal itself
        case Number::Fg:
          fg = true;
          break;
        case Number::Bg:
          bg = true;
          break;
        case Number::Other:
          break;
      }
    }
  }
  return false;
}

// The tokens, with each run of SGR sequences as one.
void AppendJoined(std::string& out, const std::vector<Token>& tokens, size_t end) {
  for (size_t i = 0; i < end;) {
    if (tokens[i].Kind != Part::Sgr || i + 1 == end || tokens[i + 1].Kind != Part::Sgr) {
      out += tokens[i++].Bytes;
      continue;
    }
    out += "\x1b[";
    for (bool first = true; i < end && tokens[i].Kind == Part::Sgr; ++i, first = false) {
      if (!first) out += ';';
      out += tokens[i].Numbers.empty() ? std::string_view("0") : tokens[i].Numbers;
    }
    out += 'm';
  }
}

}  // namespace

std::string MendAttributes(std::string_view update, HeldReset& held) {
  const std::vector<Token> tokens = Tokens(update);
  std::string out;
  if (!held.Bytes.empty() && NeedsReset(tokens)) {
    out = std::move(held.Bytes);
    held.Bytes.clear();
  }
  // The closing run: the SGR and character set sequences at the end. It is
  // held back where it takes nothing away but colours.
  size_t run = tokens.size();
  while (run > 0 && (tokens[run - 1].Kind == Part::Sgr || tokens[run - 1].Kind == Part::Charset)) --run;
  const bool opaque = std::any_of(tokens.begin(), tokens.end(), [](const Token& t) { return t.Kind == Part::Opaque; });
  Attributes before;
  for (size_t i = 0; i < run; ++i) Follow(tokens[i], before);
  Attributes after = before;
  for (size_t i = run; i < tokens.size(); ++i) Follow(tokens[i], after);
  const bool hold = !opaque && run < tokens.size() && after.Plain() && before.On.empty() && before.G0 == 'B';
  const size_t sent = hold ? run : tokens.size();
  AppendJoined(out, tokens, sent);
  // What the update sends makes the terminal what the library believes it
  // is: by a reset, or by colours set before anything shows.
  const bool settles = std::any_of(tokens.begin(), tokens.begin() + static_cast<long>(sent),
                                   [](const Token& t) { return t.Kind == Part::Content || Resets(t); });
  if (settles) held.Bytes.clear();
  if (hold) {
    held.Bytes.clear();
    for (size_t i = run; i < tokens.size(); ++i) held.Bytes += tokens[i].Bytes;
  }
  return out;
}
