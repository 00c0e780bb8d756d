// The data server's address as typed and as read back from a stored
// preference value: CheckServerAddress on the text, and the load of a value
// whose address field holds the bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "state/prefs.h"
#include "platform/net/http.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);  // cut at the first NUL by the check
  if (platform::CheckServerAddress(text.c_str()) == platform::ServerAddressProblem::None) {
    // An accepted address is http or https and has no blank or control byte.
    if (!platform::IsHttpUrl(text.c_str())) std::abort();
    for (const char* p = text.c_str(); *p; ++p)
      if (static_cast<unsigned char>(*p) <= 0x20 || static_cast<unsigned char>(*p) >= 0x7F) std::abort();
  }

  // The same bytes in the address field (block bytes 1004..1259) of a value
  // of this version.
  PrefsBlob blob{};
  SetDefaultPrefs();
  BuildPrefsBlob(&blob);
  std::memcpy(blob.bytes + kCurrentLocationSize + 1004, data, size < kServerUrlSize ? size : kServerUrlSize);
  LoadPrefsFromBytes(blob.bytes, kPrefsBlobSize);
  const size_t length = strnlen(prefs.dataServerUrl, kServerUrlSize);
  if (length == kServerUrlSize) std::abort();  // ends inside its field
  if (length > 0 && platform::CheckServerAddress(prefs.dataServerUrl) != platform::ServerAddressProblem::None)
    std::abort();
  return 0;
}
