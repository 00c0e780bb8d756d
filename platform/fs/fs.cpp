#include "platform/fs/fs.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <time.h>

namespace platform {

namespace {

std::string programFolder;
bool programFolderSet = false;

std::string Lower(const std::string& s) {
  std::string r = s;
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return r;
}

std::string StripTrailingSlash(std::string p) {
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return p;
}

// The entry of folder named like name, ignoring ASCII case; name itself when
// it exists as written or when nothing matches.
bool FindEntryIgnoringCase(const std::string& folder, const std::string& name, std::string* found) {
  std::string exact = folder.empty() ? name : folder + "/" + name;
  struct stat st;
  if (lstat(exact.c_str(), &st) == 0) {
    *found = name;
    return true;
  }
  DIR* d = opendir(folder.empty() ? "." : folder.c_str());
  if (!d) return false;
  bool ok = false;
  std::string best;
  while (dirent* e = readdir(d)) {
    if (strcasecmp(e->d_name, name.c_str()) == 0) {
      // Several case variants: take the smallest name so the choice is stable.
      if (!ok || best > e->d_name) best = e->d_name;
      ok = true;
    }
  }
  closedir(d);
  if (ok) *found = best;
  return ok;
}

}  // namespace

void SetProgramFolder(const std::string& path) {
  programFolder = StripTrailingSlash(path);
  programFolderSet = !path.empty();
}

const std::string& ProgramFolder() {
  if (!programFolderSet) {
    const char* home = std::getenv("NOCTIVANE_HOME");
    if (home && *home) {
      programFolder = StripTrailingSlash(home);
    } else {
      const char* xdg = std::getenv("XDG_DATA_HOME");
      if (xdg && *xdg) {
        programFolder = StripTrailingSlash(xdg) + "/noctivane";
      } else {
        const char* user = std::getenv("HOME");
        programFolder = std::string(user && *user ? user : ".") + "/.local/share/noctivane";
      }
    }
    programFolderSet = true;
  }
  return programFolder;
}

bool ProgramFolderFromArgs(int* argc, char** argv) {
  int out = 1;
  bool ok = true;
  for (int i = 1; i < *argc; ++i) {
    const char* a = argv[i];
    if (std::strcmp(a, "--home") == 0) {
      if (i + 1 < *argc) {
        SetProgramFolder(argv[++i]);
      } else {
        ok = false;
      }
      continue;
    }
    if (std::strncmp(a, "--home=", 7) == 0) {
      if (a[7])
        SetProgramFolder(a + 7);
      else
        ok = false;
      continue;
    }
    argv[out++] = argv[i];
  }
  *argc = out;
  argv[out] = nullptr;
  return ok;
}

std::string JoinPath(const std::string& folder, const std::string& relative, bool forCreate) {
  std::string path = StripTrailingSlash(folder);
  bool trailing = !relative.empty() && (relative.back() == '\\' || relative.back() == '/');
  bool missing = false;  // once a level is missing, nothing below it can exist
  size_t i = 0;
  while (i <= relative.size()) {
    size_t j = relative.find_first_of("\\/", i);
    if (j == std::string::npos) j = relative.size();
    std::string part = relative.substr(i, j - i);
    i = j + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") return std::string();
    std::string name = part;
    if (!missing) {
      std::string found;
      if (FindEntryIgnoringCase(path, part, &found))
        name = found;
      else
        missing = true;
    }
    if (missing && forCreate) name = Lower(part);
    path = path.empty() ? name : (path == "/" ? "/" + name : path + "/" + name);
  }
  if (trailing) path += "/";
  return path;
}

std::string ProgramPath(const std::string& relative, bool forCreate) {
  return JoinPath(ProgramFolder(), relative, forCreate);
}

std::string SafePathComponent(const std::string& name, std::size_t maxLength) {
  std::string r;
  r.reserve(name.size());
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' ||
        c == '<' || c == '>' || c == '|')
      r += '_';
    else
      r += static_cast<char>(c);
  }
  size_t start = 0;
  while (start < r.size() && (r[start] == '.' || r[start] == ' ')) ++start;
  r.erase(0, start);
  if (r.size() > maxLength) r.resize(maxLength);
  while (!r.empty() && (r.back() == ' ' || r.back() == '.')) r.pop_back();
  return r;
}

namespace {

// Absolute, normalised form; existing parts resolved through realpath.
std::string Canonical(const std::string& path) {
  std::string abs = path;
  if (abs.empty() || abs[0] != '/') {
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd)) return std::string();
    abs = std::string(cwd) + "/" + abs;
  }
  // Resolve the longest existing prefix, then append the rest lexically.
  std::vector<std::string> parts;
  size_t i = 0;
  while (i <= abs.size()) {
    size_t j = abs.find('/', i);
    if (j == std::string::npos) j = abs.size();
    std::string p = abs.substr(i, j - i);
    i = j + 1;
    if (p.empty() || p == ".") continue;
    if (p == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(p);
  }
  std::string resolved = "/";
  size_t k = 0;
  for (; k < parts.size(); ++k) {
    std::string next = (resolved == "/" ? "/" : resolved + "/") + parts[k];
    char buf[PATH_MAX];
    if (!realpath(next.c_str(), buf)) break;
    resolved = buf;
  }
  for (; k < parts.size(); ++k) resolved = (resolved == "/" ? "/" : resolved + "/") + parts[k];
  return resolved;
}

}  // namespace

bool PathInside(const std::string& folder, const std::string& path) {
  std::string f = Canonical(folder);
  std::string p = Canonical(path);
  if (f.empty() || p.empty()) return false;
  if (f == "/") return true;
  return p == f || (p.size() > f.size() && p.compare(0, f.size(), f) == 0 && p[f.size()] == '/');
}

bool FileExists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool FolderExists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool PathExists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

bool MakeFolder(const std::string& path) {
  std::string p = StripTrailingSlash(path);
  if (mkdir(p.c_str(), 0755) == 0) return true;
  if (errno != EEXIST) return false;
  if (FolderExists(p)) return true;
  errno = ENOTDIR;  // something that is no folder stands in its place
  return false;
}

bool MakeFolders(const std::string& path) {
  std::string p = StripTrailingSlash(path);
  if (p.empty() || FolderExists(p)) return !p.empty();
  for (size_t i = 1; i < p.size(); ++i)
    if (p[i] == '/' && !FolderExists(p.substr(0, i)) && !MakeFolder(p.substr(0, i))) return false;
  return MakeFolder(p);
}

bool RemoveFile(const std::string& path) {
  return std::remove(path.c_str()) == 0 || !FileExists(path);
}

bool MovePath(const std::string& from, const std::string& to) {
  if (std::rename(from.c_str(), to.c_str()) == 0) return true;
  // A file where a folder goes, or the other way round: the old one makes
  // room when it is a file, a link or an empty folder (remove does either).
  if (errno != EISDIR && errno != ENOTDIR && errno != ENOTEMPTY && errno != EEXIST) return false;
  if (std::remove(to.c_str()) != 0) return false;
  return std::rename(from.c_str(), to.c_str()) == 0;
}

long long FileSize(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return static_cast<long long>(st.st_size);
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* out, std::size_t maxBytes) {
  out->clear();
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  uint8_t buf[16384];
  bool ok = true;
  while (out->size() < maxBytes) {
    size_t want = std::min(sizeof buf, maxBytes - out->size());
    size_t n = std::fread(buf, 1, want, f);
    out->insert(out->end(), buf, buf + n);
    if (n < want) {
      ok = !std::ferror(f);
      break;
    }
  }
  std::fclose(f);
  return ok;
}

std::FILE* OpenRegularFile(const std::string& path, bool writable, bool* notRegular) {
  if (notRegular) *notRegular = false;
  // O_NONBLOCK: opening a FIFO does not wait for its writer.
  const int fd = ::open(path.c_str(), (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return nullptr;
  struct stat st;
  if (fstat(fd, &st) != 0) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return nullptr;
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    if (notRegular) *notRegular = true;
    errno = EINVAL;
    return nullptr;
  }
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  std::FILE* f = fdopen(fd, writable ? "r+b" : "rb");
  if (f == nullptr) {
    const int error = errno;
    ::close(fd);
    errno = error;
  }
  return f;
}

bool ReadRegularFile(const std::string& path, std::vector<uint8_t>* out, bool* notRegular) {
  out->clear();
  std::FILE* f = OpenRegularFile(path, false, notRegular);
  if (f == nullptr) return false;
  struct stat st;
  bool ok = fstat(fileno(f), &st) == 0;
  if (ok) {
    out->resize(static_cast<std::size_t>(st.st_size));
    ok = std::fread(out->data(), 1, out->size(), f) == out->size();
    if (!ok && !std::ferror(f)) errno = EIO;  // the file shrank while it was read
  }
  const int error = errno;
  std::fclose(f);
  if (!ok) {
    out->clear();
    errno = error;
  }
  return ok;
}

bool WriteFileAtomic(const std::string& path, const void* data, std::size_t size) {
  std::string tmpl = path + ".tmpXXXXXX";
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back('\0');
  int fd = mkstemp(name.data());
  if (fd < 0) return false;
  const char* p = static_cast<const char*>(data);
  size_t left = size;
  bool ok = true;
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  if (ok) {
    // Keep the permissions of the file being replaced, else the usual 0644.
    struct stat st;
    mode_t mode = stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
    fchmod(fd, mode);
    ok = fsync(fd) == 0;
  }
  int failure = ok ? 0 : errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    failure = errno;
  }
  if (ok && std::rename(name.data(), path.c_str()) != 0) {
    ok = false;
    failure = errno;
  }
  if (!ok) {
    ::unlink(name.data());
    errno = failure;  // the caller says why
  }
  return ok;
}

bool CopyFileOver(const std::string& src, const std::string& dst) {
  std::vector<uint8_t> data;
  if (!ReadWholeFile(src, &data)) return false;
  return WriteFileAtomic(dst, data.data(), data.size());
}

namespace {

bool IsOwnTempName(const std::string& name, const std::vector<const char*>& endings) {
  const std::size_t mark = name.rfind(".tmp");
  if (mark == std::string::npos || name.size() != mark + 4 + 6) return false;
  for (std::size_t i = mark + 4; i < name.size(); ++i)
    if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
  const std::string base = name.substr(0, mark);
  for (const char* ending : endings) {
    const std::size_t n = std::strlen(ending);
    if (ending[0] != '.' ? base == ending : base.size() > n && base.compare(base.size() - n, n, ending) == 0)
      return true;
  }
  return false;
}

}  // namespace

void RemoveStaleTempFiles(const std::string& folder, const std::vector<const char*>& endings) {
  if (folder.empty()) return;
  const time_t now = time(nullptr);
  for (const std::string& name : ListFolder(folder)) {
    if (!IsOwnTempName(name, endings)) continue;
    const std::string path = folder + "/" + name;
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != getuid()) continue;
    if (now - st.st_mtime < kStaleTempSeconds) continue;
    unlink(path.c_str());
  }
}

std::vector<std::string> ListFolder(const std::string& folder) {
  std::vector<std::string> names;
  DIR* d = opendir(folder.c_str());
  if (!d) return names;
  while (dirent* e = readdir(d)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    names.emplace_back(e->d_name);
  }
  closedir(d);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace platform
