// The console tools' list reading: lines stay bounded, a faultless line has
// no control byte, and a column number is always a finite value.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/dbwrite/dbwrite.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  FILE* in = fmemopen(const_cast<uint8_t*>(data), size, "r");
  if (!in) return 0;
  ToolOutput output;
  std::string line;
  while (output.NextLine(in, &line)) {
    if (line.size() > kMaxToolLine || ToolLineFault(line)) std::abort();
    for (size_t first = 0; first < line.size() && first < 128; first += 7) {
      double v = 0;
      if (ToolColumnsNumber(line, first, first + 10, &v) && !std::isfinite(v)) std::abort();
      if (ToolColumnsNumber(line, first, first + 10, &v) && ToolColumnsBlank(line, first, first + 10)) std::abort();
    }
  }
  if (!output.CloseInput(in, "fuzz")) std::abort();
  return 0;
}
