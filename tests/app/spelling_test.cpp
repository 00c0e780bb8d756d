// The texts the program and its tools show (every string literal of their
// sources: labels, list rows, titles, messages) are spelt right: each word is
// in hunspell's English dictionary or in the project's word list of astronomy
// names, catalog codes and the handheld's own words (spelling_words.txt).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/text.h"
#include "tests/support/source_packages.h"

namespace {
namespace spelling {

namespace fs = std::filesystem;

// A text as the program holds it (Windows-1252), with where it starts.
struct Literal {
  int line = 0;
  std::string text;
};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The string literals of a C++ source, escapes decoded, each with the line it
// starts on; literals that follow each other with only blanks or comments
// between them are one text, as the compiler makes them. Comments and
// character literals are passed over.
std::vector<Literal> StringLiterals(const std::string& src) {
  std::vector<Literal> found;
  int line = 1;
  bool joinable = false;  // only blanks and comments since the last literal
  for (size_t i = 0; i < src.size(); ++i) {
    const char c = src[i];
    if (c == '\n' || c == ' ' || c == '\t' || c == '\r') {
      if (c == '\n') ++line;
    } else if (c == '/' && i + 1 < src.size() && src[i + 1] == '/') {
      while (i + 1 < src.size() && src[i + 1] != '\n') ++i;
    } else if (c == '/' && i + 1 < src.size() && src[i + 1] == '*') {
      for (i += 2; i + 1 < src.size() && !(src[i] == '*' && src[i + 1] == '/'); ++i)
        if (src[i] == '\n') ++line;
      ++i;
    } else if (c == '\'' || c == '"') {
      std::string text;
      const int start = line;
      for (++i; i < src.size() && src[i] != c && src[i] != '\n'; ++i) {
        if (src[i] != '\\' || i + 1 >= src.size()) {
          text += src[i];
          continue;
        }
        const char e = src[++i];
        if (e == 'x') {
          int value = 0;
          while (i + 1 < src.size() && HexDigit(src[i + 1]) >= 0) value = value * 16 + HexDigit(src[++i]);
          text += static_cast<char>(value);
        } else if (e >= '0' && e <= '7') {
          int value = e - '0';
          for (int n = 0; n < 2 && i + 1 < src.size() && src[i + 1] >= '0' && src[i + 1] <= '7'; ++n)
            value = value * 8 + (src[++i] - '0');
          text += static_cast<char>(value);
        } else {
          text += e == 'n' ? '\n' : e == 't' ? '\t' : e == 'r' ? '\r' : e;
        }
      }
      if (c == '"') {
        if (joinable && !found.empty())
          found.back().text += text;
        else
          found.push_back({start, text});
        joinable = true;
      }
      continue;
    } else {
      joinable = false;
      continue;
    }
  }
  return found;
}

bool IsLetter(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c != 0xD7 && c != 0xF7);
}
bool IsUpper(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE); }

// The words of a shown text that a dictionary can judge. Passed over:
// - a text that is one word in small letters (a key, a file's stem, a mode:
//   never shown as it is);
// - a token with a digit or a sign of code or paths in it ("%d", "M31",
//   "noctivane_hr.ppc", ".txt", "#:Q#", "e.g.");
// - a word of one or two letters (too short to tell from a code: Az, Fd,
//   RA), one in capitals (acronyms and codes: NGC, OPNCL) and one with a
//   capital after its first letter (identifiers, codes and names written as
//   one word: GoTo, CMa, SBb, SetField).
std::vector<std::string> CheckedWords(const std::string& text) {
  std::vector<std::string> words;
  size_t first = text.find_first_not_of(" \t\n\r");
  size_t last = text.find_last_not_of(" \t\n\r");
  if (first == std::string::npos) return words;
  bool oneWord = true;
  for (size_t i = first; i <= last; ++i)
    if (text[i] < 'a' || text[i] > 'z') oneWord = false;
  if (oneWord) return words;
  std::istringstream in(text);
  std::string token;
  while (in >> token) {
    // Sentence signs and bullets around a token are not part of it.
    auto edge = [](char c) {
      return !IsLetter(static_cast<unsigned char>(c)) &&
             std::string("_/\\@=%#$<>{}[]|~^*+0123456789").find(c) == std::string::npos;
    };
    size_t b = 0, e = token.size();
    while (b < e && token[b] != '.' && edge(token[b])) ++b;
    if (b + 1 < e && token[b] == '.' && IsLetter(static_cast<unsigned char>(token[b + 1]))) continue;  // ".txt"
    while (b < e && edge(token[b])) ++b;
    while (e > b && edge(token[e - 1])) --e;
    token = token.substr(b, e - b);
    if (token.find_first_of("_/\\@=%#$<>{}[]|~^*+0123456789.:") != std::string::npos) continue;
    std::string word;
    auto take = [&] {
      while (!word.empty() && word.back() == '\'') word.pop_back();
      bool inner = false;
      for (size_t k = 1; k < word.size(); ++k) inner = inner || IsUpper(static_cast<unsigned char>(word[k]));
      if (word.size() >= 3 && !inner) words.push_back(word);
      word.clear();
    };
    for (char ch : token) {
      if (IsLetter(static_cast<unsigned char>(ch)) || (ch == '\'' && !word.empty()))
        word += ch;
      else
        take();
    }
    take();
  }
  return words;
}

std::string Utf8(const std::string& windows1252) { return platform::Cp1252ToUtf8(windows1252); }

// Every shown text of the program's and its tools' sources, by file. The
// build-time generators (the tables of astro/gen and ephem/gen, the shipped
// data of mkdata and the pictures of mkres) speak to the developer building
// them, never to a user.
std::map<std::string, std::vector<Literal>> ShownTexts() {
  std::map<std::string, std::vector<Literal>> texts;
  const fs::path top = NOCT_SOURCE_DIR;
  for (const char* folder : {"app", "assist", "astro", "catalog", "chart", "drawing", "eclipse", "ephem", "main",
                             "platform", "satellite", "scope", "solarsys", "state", "tools"}) {
    for (const auto& entry : fs::recursive_directory_iterator(top / folder)) {
      const std::string ext = entry.path().extension().string();
      if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
      const std::string rel = fs::relative(entry.path(), top).generic_string();
      bool generator = false;
      for (const char* g : {"astro/gen/", "ephem/gen/", "tools/mkdata/", "tools/mkres/"})
        if (rel.rfind(g, 0) == 0) generator = true;
      if (generator) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      texts[rel] = StringLiterals(text.str());
    }
  }
  return texts;
}

// The project's word list (UTF-8): words apart by blanks, '#' starts a
// comment.
std::vector<std::string> ProjectWords() {
  std::ifstream in(fs::path(NOCT_SOURCE_DIR) / "tests/app/spelling_words.txt");
  std::vector<std::string> words;
  std::string line;
  while (std::getline(in, line)) {
    line = line.substr(0, line.find('#'));
    std::istringstream fields(line);
    std::string word;
    while (fields >> word) words.push_back(word);
  }
  return words;
}

std::string Capitalised(std::string word) {
  if (!word.empty() && word[0] >= 'a' && word[0] <= 'z') word[0] = static_cast<char>(word[0] - 'a' + 'A');
  return word;
}

// Whether the word list holds the word, or in small letters the word
// capitalised.
bool Listed(const std::vector<std::string>& listed, const std::string& word) {
  for (const std::string& w : listed)
    if (w == word || Capitalised(w) == word) return true;
  return false;
}

// hunspell with the en_US dictionary (Debian's hunspell and hunspell-en-us).
class Checker {
 public:
  // The words (UTF-8) the dictionary does not know; Error() says when
  // hunspell could not tell.
  std::set<std::string> Unknown(const std::set<std::string>& words) {
    error_.clear();
    std::string input = (fs::path(testing::TempDir()) / "noct-spelling-XXXXXX").string();
    const int fd = mkstemp(input.data());
    if (fd < 0) {
      error_ = "no temporary file for the words";
      return {};
    }
    close(fd);
    const std::string errors = input + ".err";
    {
      std::ofstream out(input, std::ios::binary | std::ios::trunc);
      for (const std::string& w : words) out << w << '\n';
    }
    const std::string command = "hunspell -i UTF-8 -d en_US -l < '" + input + "' 2> '" + errors + "'";
    std::set<std::string> unknown;
    if (FILE* pipe = popen(command.c_str(), "r")) {
      char buffer[512];
      while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        std::string w(buffer);
        while (!w.empty() && (w.back() == '\n' || w.back() == '\r')) w.pop_back();
        unknown.insert(w);
      }
      const int status = pclose(pipe);
      std::ifstream err(errors);
      std::stringstream said;
      said << err.rdbuf();
      if (status != 0 || !said.str().empty()) error_ = "hunspell failed: " + said.str();
    } else {
      error_ = "could not start hunspell";
    }
    fs::remove(input);
    fs::remove(errors);
    return unknown;
  }
  const std::string& Error() const { return error_; }

  // Empty when the checker works: it is there, has its dictionary and tells
  // a known word from a misspelt one.
  std::string Failure() {
    if (std::system("command -v hunspell > /dev/null 2>&1") != 0) return "hunspell is not installed";
    const std::set<std::string> unknown = Unknown({"planet", "personnal"});
    if (!error_.empty()) return error_;
    if (unknown != std::set<std::string>{"personnal"})
      return "hunspell's en_US dictionary is missing (it judged \"planet\" and \"personnal\" wrongly)";
    return "";
  }

 private:
  std::string error_;
};

bool CheckerRequired() {
  const char* ci = std::getenv("CI");
  return (ci != nullptr && *ci != '\0') || SourcePackagesRequired();
}

// In a void test body: returns from it, skipping it or (in CI) failing it.
#define NOCT_REQUIRE_CHECKER(checker)                                                                     \
  do {                                                                                                    \
    const std::string why = (checker).Failure();                                                          \
    if (!why.empty()) {                                                                                   \
      if (CheckerRequired())                                                                              \
        GTEST_FAIL() << why << " (run scripts/setup.sh); CI or NOCT_REQUIRE_DATA is set, so the spelling " \
                               "check may not be skipped";                                                \
      GTEST_SKIP() << why << " (run scripts/setup.sh)";                                                   \
    }                                                                                                     \
  } while (0)

TEST(ShownTexts, TheWordsTheCheckerSeesLeaveCodeAndNamesOut) {
  const struct {
    std::string text;
    std::vector<std::string> words;
  } cases[] = {
      {"No personnal object found.", {"personnal", "object", "found"}},
      {"\x95 Tap on the map.\n\x95Scroll the list", {"Tap", "the", "map", "Scroll", "the", "list"}},
      {"Could not open %s: %d objects", {"Could", "not", "open", "objects"}},
      {"Please install noctivane_hr.ppc or a .txt file", {"Please", "install", "file"}},
      {"Goto M31 with the NGC, GoTo or CMa", {"Goto", "with", "the"}},
      {"Can't open the satellites' file (e.g. #:Q#)", {"Can't", "open", "the", "satellites", "file"}},
      {"Chapront&Touz\xe9 1997", {"Chapront", "Touz\xe9"}},
      {"semi-latus rectum", {"semi", "latus", "rectum"}},
      {"jupiter", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(CheckedWords(c.text), c.words) << c.text;
}

TEST(ShownTexts, LiteralsAreDecodedAndJoinedAsTheCompilerDoes) {
  const std::vector<Literal> found = StringLiterals(
      "// \"not this\"\nShow(\"Perso\" /* \"nor this\" */\n  \"nnal \\x95\\\"x\\\"\", 'a', '\"');\nf(\"b\\n\", \"c\");");
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0].line, 2);
  EXPECT_EQ(found[0].text, "Personnal \x95\"x\"");
  EXPECT_EQ(found[1].text, "b\n");
  EXPECT_EQ(found[2].text, "c");
  EXPECT_EQ(found[2].line, 4);
}

// The words of every shown text, in UTF-8, with the texts that use each.
std::map<std::string, std::vector<std::string>> WordsInUse() {
  std::map<std::string, std::vector<std::string>> uses;
  for (const auto& [file, literals] : ShownTexts())
    for (const Literal& l : literals)
      for (const std::string& w : CheckedWords(l.text))
        uses[Utf8(w)].push_back(file + ":" + std::to_string(l.line) + ": \"" + Utf8(l.text) + "\"");
  return uses;
}

TEST(ShownTexts, AreSpeltRight) {
  Checker checker;
  NOCT_REQUIRE_CHECKER(checker);
  const auto uses = WordsInUse();
  EXPECT_GT(uses.size(), 1000u);
  std::set<std::string> words;
  for (const auto& [word, texts] : uses) words.insert(word);
  const std::vector<std::string> listed = ProjectWords();
  std::set<std::string> unknown;
  for (const std::string& w : checker.Unknown(words))
    if (!Listed(listed, w)) unknown.insert(w);
  ASSERT_EQ(checker.Error(), "");
  std::ostringstream report;
  for (const std::string& w : unknown)
    for (const std::string& text : uses.at(w)) report << w << " in " << text << "\n";
  EXPECT_TRUE(unknown.empty()) << unknown.size() << " words are neither in the dictionary nor in "
                               << "tests/app/spelling_words.txt:\n"
                               << report.str();
}

// The word list stays small: each word in it is one the dictionary does not
// know and a shown text uses (a word in small letters covers its capitalised
// form too, as the checker reads it).
TEST(ShownTexts, TheWordListHoldsOnlyWordsInUseTheDictionaryLacks) {
  Checker checker;
  NOCT_REQUIRE_CHECKER(checker);
  const std::vector<std::string> listed = ProjectWords();
  ASSERT_FALSE(listed.empty());
  const auto uses = WordsInUse();
  const std::set<std::string> unknown = checker.Unknown(std::set<std::string>(listed.begin(), listed.end()));
  ASSERT_EQ(checker.Error(), "");
  for (const std::string& w : listed) {
    EXPECT_TRUE(unknown.count(w) != 0) << w << " is in the dictionary already";
    EXPECT_TRUE(uses.count(w) != 0 || uses.count(Capitalised(w)) != 0) << w << " is in no shown text";
  }
}

}  // namespace spelling
}  // namespace
