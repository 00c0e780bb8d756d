// Object pictures: their folders and names, and the fetch of a missing one.
#include "catalog/images.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "state/alert.h"
#include "state/globals.h"
#include "astro/constellation.h"
#include "catalog/download.h"
#include "catalog/tables.h"
#include "platform/fs/fs.h"
#include "platform/gfx/image.h"
#include "platform/net/http.h"

using namespace platform;

char imageFileName[kImageFileNameSize] = {};
int32_t imageFolderKind = 0;
int32_t imageCatalog = 0;
int32_t slideIndex = 0;

namespace {
constexpr std::size_t kNameMax = 29;
}  // namespace

const char* ImageFolder(int folderKind, int catalog) {
  switch (folderKind) {
    case kImageObject:
      switch (catalog) {
        case 1: return "img\\abell";
        case kCatConstellation: return "img\\const";
        case kCatIc: return "img\\ic";
        case kCatMessier: return "img\\messier";
        case kCatNgc: return "img\\ngc";
        case kCatPlanet: return "img\\planet";
        default: return "img\\misc";
      }
    case kImageShot: return "shots";
    case kImageMars: return "mars";
    case kImageMoon: return "moon";
    case kImageSmallMoon: return "small_moon";
    case kImageMap: return "maps";
    default: return nullptr;
  }
}

std::string ObjectImagePath(const char* name, int folderKind, int catalog) {
  const char* folder = ImageFolder(folderKind, catalog);
  if (folder == nullptr || name == nullptr) return std::string();
  std::string base(name, strnlen(name, kNameMax));
  for (char& c : base) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const std::size_t comma = base.find(',');
  if (comma != std::string::npos) base.resize(comma);
  if (folderKind == kImageObject && catalog == kCatConstellation) {
    // The name is the constellation's row; its abbreviation names the file.
    std::size_t i = 0;
    while (i < base.size() && base[i] == ' ') ++i;
    if (i == base.size() || !std::isdigit(static_cast<unsigned char>(base[i]))) return std::string();
    const long row = std::strtol(base.c_str() + i, nullptr, 10);
    if (row < 0 || row >= kConstellationCount) return std::string();
    base = constellationTable[row].abbr;
    for (char& c : base) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  if (folderKind == kImageMars) {
    const std::size_t blank = base.find_last_of(' ');
    if (blank != std::string::npos && blank > 0) base.resize(blank);
  }
  const std::string file = SafePathComponent(base, 60);
  if (file.empty()) return std::string();
  return std::string(folder) + "\\" + file + ".jpg";
}

bool IsJpegData(const uint8_t* data, std::size_t size) {
  return data != nullptr && size >= 4 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

namespace {

// The picture from the data server into path (inside its existing folder).
int FetchPicture(const std::string& relative, const std::string& path) {
  if (!IsNetworkUp()) return 0;
  std::string wanted = relative;
  for (char& c : wanted) c = c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const std::string request = BuildDataServerRequest(wanted.c_str(), 1);
  if (request.empty()) {
    // No data server: every picture is missing, without a message.
    SetNetworkUp(0);
    return 0;
  }
  std::vector<uint8_t> buffer;
  const HttpResult r = FetchUrl(request.c_str(), &buffer, kMaxPictureBytes);
  // No server, or one that stops answering, answers nothing or speaks no
  // HTTP: later pictures are not tried.
  if (r.error == HttpError::Init || r.error == HttpError::Unreachable || r.error == HttpError::BadUrl ||
      r.error == HttpError::NotHttp || r.error == HttpError::Stalled || (r.error == HttpError::None && r.bytes == 0)) {
    SetNetworkUp(0);
    return 0;
  }
  // A refused status, a cut answer or one too large: nothing is kept.
  if (r.error != HttpError::None) return 0;
  if (r.bytes < kMinPictureBytes || r.bytes > buffer.size() || !IsJpegData(buffer.data(), r.bytes)) return 0;
  // A header that asks for more pixels than the program draws, or than the
  // answer can hold, is never kept: every later look at it would refuse it.
  long width = 0, height = 0;
  if (JpegPictureSize(buffer.data(), r.bytes, &width, &height)) {
    const std::string why = PictureSizeProblem(width, height, r.bytes);
    if (!why.empty()) {
      const std::string name = relative.substr(relative.find_last_of('\\') + 1);
      ShowAlert(("The picture " + name + " from the data server is not kept:").c_str(), (why + ".").c_str());
      return 0;
    }
  }
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos || !FolderExists(path.substr(0, slash))) return 0;
  if (!PathInside(ProgramFolder(), path)) return 0;
  return WriteFileAtomic(path, buffer.data(), r.bytes) ? 1 : 0;
}

}  // namespace

int GetObjectImage(const char* name, int folderKind, int catalog) {
  imageCatalog = catalog;
  if (ImageFolder(folderKind, catalog) == nullptr) {
    ShowAlert("Unknown image folder", "");
    return 0;
  }
  const std::string relative = ObjectImagePath(name, folderKind, catalog);
  if (relative.empty()) return 0;
  const std::string path = ProgramPath(relative, true);
  if (path.empty()) return 0;
  if (FileExists(path)) return 1;
  return FetchPicture(relative, path);
}
