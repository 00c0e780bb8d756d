// The coefficient tables of data/tables/ (comma-separated), read as text
// cells: blank lines and '#' comments are skipped, the first remaining line is
// the header and is left out.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// The path of a file of data/tables/ in the source tree, e.g.
// TablePath("elp82b_main/elp1_longitude.csv").
inline std::string TablePath(const std::string& name) { return std::string(NOCT_SOURCE_DIR) + "/data/tables/" + name; }

// The data rows of the file, each split at commas; found (when given) tells
// whether the file could be opened.
inline std::vector<std::vector<std::string>> ReadCsv(const std::string& path, bool* found = nullptr) {
  std::vector<std::vector<std::string>> rows;
  std::ifstream in(path);
  if (found) *found = static_cast<bool>(in);
  std::string line;
  bool header = true;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (header) {
      header = false;
      continue;
    }
    std::vector<std::string> row;
    std::stringstream ss(line);
    std::string cell;
    while (std::getline(ss, cell, ',')) row.push_back(cell);
    rows.push_back(row);
  }
  return rows;
}
