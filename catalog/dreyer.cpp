// Dreyer descriptions: the ordered dictionary and the translation.
#include "catalog/dreyer.h"

#include <cctype>
#include <cstring>

namespace {

// One dictionary row: the abbreviation compared against the code and the words written in its
// place.
struct DreyerWord {
  const char* abbreviation;
  const char* meaning;
};

// Searched in this order; the first abbreviation that begins the rest of the
// code wins, so a longer one stands before its own prefix.
const DreyerWord kWordsA[] = {
    {"!!!", "a magnificent"}, {"!!", "very remarkable"}, {"!", "remarkable"}, {"***", "triple star"},
    {"**", "double star"}, {"*", "star"}, {"alm", "almost"}, {"app", "appended"}, {"att", "attached"},
    {"am", "among"}, {"Ab", "about"}, {"biN", "binuclear"}, {"be", "between"},
    {"bf", "brightest towards the following side"}, {"bn", "brightest towards the north side"},
    {"bp", "brightest towards the preceding side"}, {"bs", "brightest towards the south side"},
    {"b", "brighter"}, {"B", "bright"}, {"cont", "in contact"}, {"com", "cometic"}, {"ch", "chevelure"},
    {"co", "coarse, coarsely"}, {"close", "close"}, {"cl.", "cluster"}, {"c", "considerably"},
    {"Cl", "cluster"}, {"C", "compressed"}, {"diffic", "difficult"}, {"dist", "distance"},
    {"def", "defined"}, {"dif", "diffused"}, {"d", "diameter"}, {"D", "double"}, {"exc", "eccentric"},
    {"ee", "most extremely"}, {"er", "easily resolvable"}, {"e", "extremely"}, {"E", "extended"},
    {"f", "following"}, {"F", "faint"}, {"gr", "group"}, {"glob.", "globular"}, {"g", "gradually"},
    {"inv", "involved"}, {"iF", "irregular figure"}, {"i", "irregular"},
};

// Row index of the conditional "p" ("pretty") in kWordsB.
constexpr std::size_t kPrettyRow = 17;
// "p" appears twice: row 17 ("pretty") is skipped when PrettyApplies fails, so the scan falls
// through to row 18 ("preceding"). "pg", "pm" and "ps" come before both rows, so they match first.
const DreyerWord kWordsB[] = {
    {"l", "little"}, {"L", "large"}, {"mm", "mixed magnitudes"}, {"mn", "milky nebulosity"}, {"m", "much"},
    {"M", "middle"}, {"neby", "nebulosity"}, {"neb", "nebula"}, {"nf", "north following"},
    {"np", "north preceding"}, {"nr", "near"}, {"n", "north"}, {"N", "Nucleus"}, {"prob", "probably"},
    {"pg", "pretty gradually"}, {"pm", "pretty much"}, {"ps", "pretty suddenly"}, {"p", "pretty"},
    {"p", "preceding"}, {"PN", "planetary nebula"}, {"P", "poor"}, {"quad", "quadrilateral"},
    {"quar", "quartile"}, {"rrr", "well resolved"}, {"rr", "partially resolved"}, {"r", "resolvable"},
    {"Ri", "rich in stars"}, {"RR", "exactly round"}, {"R", "round"}, {"stell", "stellar"},
    {"st", "stars from"}, {"susp", "suspected"}, {"sev", "several"}, {"sc", "scattered"},
    {"sf", "south following"}, {"sh", "shaped"}, {"sm", "smaller"}, {"sp", "south preceding"},
    {"s", "south"}, {"S", "small"}, {"trap", "trapezium"}, {"triN", "trinuclear"}, {"var", "variable"},
    {"vv", "very, very"}, {"v", "very"}, {"w", "with"}, {"...", " to "},
};

// The translation cursor: position in the code and in the translation.
std::size_t inPos = 0;
// Shared by LookUp and TranslateDreyer and reset at the start of each translation; LookUp moves
// both forward on a match.
std::size_t outPos = 0;

// A digit run stops here; the translation stops growing past kStopLength.
constexpr std::size_t kRunLimit = 195;
// The loop stops once outPos passes 190. kRunLimit also bounds the copied runs, so a long number
// cannot overrun out.
constexpr std::size_t kStopLength = 190;

// rest[0] is the 'p'. "pF" gives "pretty". "p i" gives "pretty" through rest[2]. "p," gives
// "preceding". rest[2] is read only when rest[1] is not NUL, so the read stays within the string.
bool PrettyApplies(const char* rest) {
  const char next = rest[1];
  if (next == '\0') return false;
  if (std::strchr("FBLSR", next) != nullptr) return true;
  return rest[2] == 'i';
}

// Takes the first row whose abbreviation is a prefix of rest. out needs room for the meaning, a
// blank and the NUL terminator.
template <std::size_t N>
int LookUp(const DreyerWord (&words)[N], const char* rest, char* out, bool conditional) {
  if (rest == nullptr || out == nullptr) return 0;
  for (std::size_t i = 0; i < N; ++i) {
    const std::size_t length = std::strlen(words[i].abbreviation);
    if (std::strncmp(rest, words[i].abbreviation, length) != 0) continue;
    if (conditional && i == kPrettyRow && !PrettyApplies(rest)) continue;
    const std::size_t meaning = std::strlen(words[i].meaning);
    std::memcpy(out, words[i].meaning, meaning);
    out[meaning] = ' ';
    out[meaning + 1] = '\0';
    // One less than the abbreviation's length, because the caller's loop adds the last step with
    // ++inPos.
    inPos += length - 1;
    outPos += meaning + 1;
    return 1;
  }
  return 0;
}

}  // namespace

int DreyerWordsA(const char* rest, char* out) { return LookUp(kWordsA, rest, out, false); }

int DreyerWordsB(const char* rest, char* out) { return LookUp(kWordsB, rest, out, true); }

// Trace of "vF, S": "v" gives "very ", "F" gives "faint ", the comma gives ", ", the blank matches
// no row and is copied, and "S" gives "small ". The result is "very faint ,  small ".
void TranslateDreyer(const char* code, char* out) {
  inPos = 0;
  outPos = 0;
  if (out == nullptr) return;
  out[0] = '\0';
  if (code == nullptr) return;
  const std::size_t n = std::strlen(code);
  while (inPos < n) {
    const char c = code[inPos];
    if (c == ',') {
      out[outPos++] = ',';
      out[outPos++] = ' ';
    } else if (DreyerWordsA(code + inPos, out + outPos) || DreyerWordsB(code + inPos, out + outPos)) {
      // the meaning is in place
    } else {
      out[outPos++] = c;
      // A number takes the rest of its word with it: "14m" is copied as "14m", not translated as
      // "14" and "much".
      if (std::isdigit(static_cast<unsigned char>(c))) {
        while (inPos + 1 < n && code[inPos + 1] != ' ' && code[inPos + 1] != ',' && outPos < kRunLimit)
          out[outPos++] = code[++inPos];
      } else if (c == '=') {
        // The character after '=' is skipped unwritten, so "= 7" becomes "=7".
        if (inPos + 1 < n) ++inPos;  // the blank after the sign
        while (inPos + 1 < n && code[inPos + 1] != ' ' && outPos < kRunLimit) out[outPos++] = code[++inPos];
      } else if (c == '(') {
        while (inPos + 1 < n && code[inPos + 1] != ')' && outPos < kRunLimit) out[outPos++] = code[++inPos];
      }
    }
    // The ')' ending a parenthesis run is handled on the next pass, where no row matches it, so it
    // is copied as it stands.
    out[outPos] = '\0';
    if (outPos > kStopLength) break;
    ++inPos;
  }
}
