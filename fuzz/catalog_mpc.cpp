// Minor Planet Center comet and minor-planet lines.
#include <cstdint>
#include <string>

#include "catalog/elements.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  text = text.c_str();
  size_t pos = 0;
  while (pos < text.size()) {
    CometRecord rec;
    int32_t n = ParseMpcOrbitLine(text.c_str() + pos, &rec);
    pos += n > 0 ? static_cast<size_t>(n) : 1;
  }
  CometRecord rec;
  MpcColumnsToComet(reinterpret_cast<const char*>(data), size, &rec);
  return 0;
}
