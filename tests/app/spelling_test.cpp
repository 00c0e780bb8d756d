// The program's own texts (every string literal of its sources: labels,
// list rows, titles, messages) hold none of the misspellings a user met.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The string literals of a C++ source, each with its line number; comments
// and character literals are passed over.
std::vector<std::pair<int, std::string>> StringLiterals(const std::string& text) {
  std::vector<std::pair<int, std::string>> found;
  int line = 1;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n') {
      ++line;
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      while (i < text.size() && text[i] != '\n') ++i;
      --i;
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      for (i += 2; i + 1 < text.size() && !(text[i] == '*' && text[i + 1] == '/'); ++i)
        if (text[i] == '\n') ++line;
      ++i;
    } else if (c == '\'' || c == '"') {
      std::string literal;
      for (++i; i < text.size() && text[i] != c && text[i] != '\n'; ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) literal += text[i++];
        literal += text[i];
      }
      if (c == '"') found.emplace_back(line, literal);
    }
  }
  return found;
}

TEST(ShownTexts, HoldNoneOfTheMisspellingsUsersMet) {
  const std::vector<std::string> wrong = {
      "To go back from on page", "Hobbyst", "Hipparchos", "Informations", "Hershel", "Brighest", "Persistant",
      "Aligment", "Alignement", "Port,and", "connexion", "GMT (mn)"};
  // The network failure message is rewritten on its own.
  const std::string networkMessage = "Network connexion is not available.";
  const fs::path top = NOCT_SOURCE_DIR;
  int files = 0;
  for (const char* folder : {"app", "assist", "astro", "catalog", "chart", "drawing", "eclipse", "ephem", "main",
                             "platform", "satellite", "scope", "solarsys", "state", "tools"}) {
    for (const auto& entry : fs::recursive_directory_iterator(top / folder)) {
      const std::string ext = entry.path().extension().string();
      if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
      // The packages the data is built from are not the program's texts.
      if (entry.path().string().find("/deb/") != std::string::npos) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      ++files;
      for (const auto& [line, literal] : StringLiterals(text.str())) {
        if (literal == networkMessage) continue;
        for (const std::string& w : wrong)
          EXPECT_EQ(literal.find(w), std::string::npos)
              << fs::relative(entry.path(), top).string() << ":" << line << ": \"" << literal << "\" has " << w;
      }
    }
  }
  EXPECT_GT(files, 100);
}

}  // namespace
