// Shared by the table generators (astro/gen, ephem/gen): reading the CSV
// files of data/tables/ and writing numbers as C++ literals.
#pragma once

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace gencsv {

using Row = std::vector<std::string>;

// Data rows of a CSV file: comment lines and the header row are skipped.
// On failure `tool` names the generator in the message on stderr.
inline bool ReadCsv(const char* tool, const std::string& path, std::vector<Row>* rows) {
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "%s: cannot read %s\n", tool, path.c_str());
    return false;
  }
  std::string line;
  bool header = true;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    if (header) {
      header = false;
      continue;
    }
    Row row;
    std::stringstream ss(line);
    std::string cell;
    while (std::getline(ss, cell, ',')) row.push_back(cell);
    rows->push_back(row);
  }
  return true;
}

// A number written so that the C++ compiler reads it as a double literal.
inline std::string Dbl(const std::string& text) {
  if (text.find_first_of(".eE") == std::string::npos) return text + ".0";
  return text;
}

}  // namespace gencsv
