#include "tools/dbwrite/dbwrite.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "catalog/dbfile.h"
#include "platform/fs/fs.h"

#ifdef NOCT_PDB_TOOLS
const int ppcOutput = 0;
#else
const int ppcOutput = 1;
#endif

const ToolDatabase cometToolDb = {"noctivane_comet.ppc", "noctivane_comet.pdb", "Noctivane Comet", "pl11", 128, 3,
                                  3153600002u};
const ToolDatabase userObjectToolDb = {"noctivane_user_objects.ppc", "noctivane_user_objects.pdb",
                                       "Noctivane UserObj", "pl13", 60, 23, 3153600123u};
const ToolDatabase satelliteToolDb = {"noctivane_satellites.ppc", "noctivane_satellites.pdb",
                                      "Noctivane Satellite", "pl12", 213, 3, 3153600002u};
const ToolDatabase eyepieceToolDb = {"noctivane_eyepiece.ppc", "noctivane_eyepiece.pdb", "Noctivane Eyepiece",
                                     "pl62", 72, 3, 3153600002u};

uint16_t SwapShort(uint16_t v) { return ppcOutput ? v : static_cast<uint16_t>((v >> 8) | (v << 8)); }

uint32_t SwapLong(uint32_t v) { return ppcOutput ? v : __builtin_bswap32(v); }

float SwapFloat(float v) {
  if (ppcOutput) return v;
  uint32_t u;
  std::memcpy(&u, &v, 4);
  u = __builtin_bswap32(u);
  std::memcpy(&v, &u, 4);
  return v;
}

double SwapDouble(double v) {
  if (ppcOutput) return v;
  uint64_t u;
  std::memcpy(&u, &v, 8);
  u = __builtin_bswap64(u);
  std::memcpy(&v, &u, 8);
  return v;
}

namespace {

// Puts numbers in the byte order of the form.
struct Putter {
  uint8_t* p;
  bool le;
  void U16(size_t at, uint16_t v) const {
    if (le) {
      p[at] = uint8_t(v);
      p[at + 1] = uint8_t(v >> 8);
    } else {
      p[at] = uint8_t(v >> 8);
      p[at + 1] = uint8_t(v);
    }
  }
  void U32(size_t at, uint32_t v) const {
    for (int i = 0; i < 4; ++i) p[at + (le ? i : 3 - i)] = uint8_t(v >> (8 * i));
  }
  void F32(size_t at, float v) const {
    uint32_t u;
    std::memcpy(&u, &v, 4);
    U32(at, u);
  }
  void Text(size_t at, const char* s, size_t width) const {
    size_t n = strnlen(s, width - 1);
    std::memcpy(p + at, s, n);  // the rest stays zero
  }
};

uint32_t TypeNumber(const char* t) {
  return (uint32_t(uint8_t(t[0])) << 24) | (uint32_t(uint8_t(t[1])) << 16) | (uint32_t(uint8_t(t[2])) << 8) |
         uint32_t(uint8_t(t[3]));
}

}  // namespace

std::vector<uint8_t> ToolHeaderBytes(const ToolDatabase& db, uint32_t count, bool ppc) {
  if (ppc) {
    std::vector<uint8_t> h(kDbHeaderSize, 0);
    Putter w{h.data(), true};
    w.U32(0, kPpcToolVersion);
    w.U32(4, TypeNumber(db.type));
    w.U32(8, count);
    w.U32(12, db.recordSize);
    return h;
  }
  std::vector<uint8_t> h(kPalmHeaderSize + kPalmEntrySize * count, 0);
  Putter w{h.data(), false};
  w.Text(0, db.pdbName, 32);
  w.U16(32, 0x0808);
  w.U16(34, db.pdbVersion);
  w.U32(36, db.pdbDate);
  w.U32(40, db.pdbDate);
  w.U32(44, db.pdbDate);
  w.U32(60, TypeNumber(db.type));
  w.U32(64, TypeNumber("QRW1"));
  w.U16(76, static_cast<uint16_t>(count));
  for (uint32_t k = 0; k < count; ++k)
    w.U32(kPalmHeaderSize + kPalmEntrySize * k, kPalmHeaderSize + kPalmEntrySize * count + k * db.recordSize);
  return h;
}

void ToolCometBytes(const CometRecord& r, uint8_t out[128], bool ppc) {
  std::memset(out, 0, 128);
  Putter w{out, ppc};
  w.U32(0, r.kind);
  std::memcpy(out + 4, r.name, 32);
  out[36] = static_cast<uint8_t>(r.orbitType);
  std::memcpy(out + 40, r.designation, 8);
  const float reals[] = {r.perihelionDay, r.epochJD, r.workPerihelionJD, r.workE, r.workA, r.workQ,
                         r.workPeri, r.workNode, r.workIncl, r.workEquinox, r.q, r.meanAnomaly,
                         r.e, r.peri, r.node, r.incl, r.h, r.g};
  for (size_t i = 0; i < sizeof reals / sizeof reals[0]; ++i) w.F32(48 + 4 * i, reals[i]);
  w.U16(120, static_cast<uint16_t>(r.number));
  w.U16(122, static_cast<uint16_t>(r.perihelionYear));
  w.U16(124, static_cast<uint16_t>(r.perihelionMonth));
}

void ToolUserObjectBytes(const ObjectRecord& r, uint8_t out[60], bool ppc) {
  std::memset(out, 0, 60);
  Putter w{out, ppc};
  w.U32(0, static_cast<uint32_t>(r.catalog));
  w.U32(4, static_cast<uint32_t>(r.number));
  w.U32(8, static_cast<uint32_t>(r.kind));
  w.U32(12, static_cast<uint32_t>(r.constellation));
  w.F32(16, r.ra);
  w.F32(20, r.dec);
  w.F32(24, r.magnitude);
  w.F32(28, r.size1);
  w.F32(32, r.size2);
  w.U16(36, static_cast<uint16_t>(r.extra));
  w.U16(38, static_cast<uint16_t>(r.typeCode));
  w.Text(40, r.name, 20);
}

void ToolEyepieceBytes(const EyepieceRecord& r, uint8_t out[72], bool ppc) {
  std::memset(out, 0, 72);
  Putter w{out, ppc};
  w.Text(0, r.brandName, 28);
  w.Text(28, r.brandCode, 4);
  w.Text(32, r.eyepieceName, 32);
  w.F32(64, r.focalLength);
  w.F32(68, r.apparentField);
}

const char* ToolOutputFile(const ToolDatabase& db) { return ppcOutput ? db.ppcFile : db.pdbFile; }

bool ReadToolLine(FILE* in, std::string* line) {
  line->clear();
  int c;
  bool any = false;
  while ((c = std::fgetc(in)) != EOF) {
    any = true;
    if (c == '\n') break;
    if (line->size() <= kMaxToolLine) line->push_back(static_cast<char>(c));
  }
  if (!any) return false;
  while (!line->empty() && (line->back() == '\r' || line->back() == '\n')) line->pop_back();
  return true;
}

uint32_t CountToolLines(FILE* in) {
  std::string line;
  uint32_t n = 0;
  while (ReadToolLine(in, &line)) ++n;
  std::rewind(in);
  return n;
}

const char* ToolLineFault(const std::string& line) {
  if (line.size() > kMaxToolLine) return "longer than 4096 characters";
  for (char c : line) {
    auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) return "control characters";
  }
  return nullptr;
}

bool ToolTextNumber(const std::string& text, double* value) {
  size_t i = 0, n = text.size();
  while (i < n && text[i] == ' ') ++i;
  while (n > i && text[n - 1] == ' ') --n;
  size_t start = i;
  if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
  bool digits = false, point = false;
  for (; i < n; ++i) {
    if (text[i] >= '0' && text[i] <= '9') {
      digits = true;
    } else if (text[i] == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  if (!digits) return false;
  double v = std::strtod(text.substr(start, n - start).c_str(), nullptr);
  if (!std::isfinite(v)) return false;  // hundreds of digits
  *value = v;
  return true;
}

bool ToolColumnsNumber(const std::string& line, size_t first, size_t last, double* value) {
  if (first >= line.size()) return false;
  return ToolTextNumber(line.substr(first, last - first + 1), value);
}

bool ToolColumnsBlank(const std::string& line, size_t first, size_t last) {
  for (size_t i = first; i <= last && i < line.size(); ++i)
    if (line[i] != ' ') return false;
  return true;
}

FILE* OpenToolFile(const char* fileName) {
  // Opened without waiting, then checked: the open of a FIFO or a device
  // would otherwise wait for a writer that never comes.
  const int fd = open(fileName, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const int error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    close(fd);
    errno = error;
    return nullptr;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  FILE* in = fdopen(fd, "r");
  if (!in) close(fd);
  return in;
}

bool ToolFileIsNoList(const char* fileName) {
  struct stat st;
  return stat(fileName, &st) == 0 && !S_ISREG(st.st_mode);
}

void SayCannotOpen(const char* fileName) {
  const int error = errno;
  if (ToolFileIsNoList(fileName))
    std::printf("Can't open file %s: it is not a regular file\n", fileName);
  else
    std::printf("Can't open file %s: %s\n", fileName, std::strerror(error));
}

FILE* OpenToolInput(const char* fileName, void (*usage)()) {
  FILE* in = OpenToolFile(fileName);
  if (!in) {
    SayCannotOpen(fileName);
    usage();
  }
  return in;
}

void ToolOutput::Add(const uint8_t* bytes, size_t size) {
  records_.insert(records_.end(), bytes, bytes + size);
  ++written_;
}

void ToolOutput::Refuse(int number, const char* why) {
  std::fflush(stdout);  // in its place among the lines said on standard output
  std::fprintf(stderr, "Line %d: refused (%s)\n", number, why ? why : "unreadable");
  ++refused_;
}

bool ToolOutput::NextLine(FILE* in, std::string* line) {
  while (ReadToolLine(in, line)) {
    ++lineNumber_;
    const char* fault = ToolLineFault(*line);
    if (!fault) return true;
    Refuse(lineNumber_, fault);
  }
  return false;
}

bool ToolOutput::CloseInput(FILE* in, const char* fileName) {
  bool ok = !std::ferror(in);
  std::fclose(in);
  if (!ok) std::printf("Can't read file %s\n", fileName);
  listRead_ = ok;
  return ok;
}

int RunConsoleTool(int argc, const ToolDatabase& db, void (*usage)(), void (*convert)(ToolOutput*, const char*)) {
  if (argc >= 2) {
    usage();
    return 0;
  }
  const char* file = ToolOutputFile(db);
  // What an earlier run that was killed while it wrote left behind, as the
  // program removes its own at its start.
  platform::RemoveStaleTempFiles(".", {file});
  ToolOutput output;
  convert(&output, db.pdbName);
  if (!output.ListRead()) return 1;  // the converter has said why
  if (output.Written() == 0) {
    std::printf("No records, lines refused %u: %s is left as it was\n", output.Refused(), file);
    return 1;
  }
  // The program counts and indexes records in 16 bits (and so does the Palm
  // header): a longer database would be read as a cut one.
  if (output.Written() > kDbMaxReadableRecords) {
    std::printf("The list gives %u records, more than the %u the program reads: %s is left as it was\n",
                output.Written(), kDbMaxReadableRecords, file);
    return 1;
  }
  std::vector<uint8_t> bytes = ToolHeaderBytes(db, output.Written(), ppcOutput != 0);
  bytes.insert(bytes.end(), output.Records().begin(), output.Records().end());
  // A stop asked for while the file is written (Ctrl+C, a kill of the
  // terminal or of the session) waits the few milliseconds of the write: the
  // file is then the old one or the new one, and no temporary file stays.
  sigset_t stops, before;
  sigemptyset(&stops);
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&stops, signal);
  sigprocmask(SIG_BLOCK, &stops, &before);
  const bool written = platform::WriteFileAtomic(file, bytes.data(), bytes.size());
  const int error = errno;
  sigprocmask(SIG_SETMASK, &before, nullptr);
  if (!written) {
    std::printf("Can't create file %s: %s; it is left as it was\n", file, std::strerror(error));
    return 1;
  }
  std::printf("Records written %u, lines refused %u\n", output.Written(), output.Refused());
  return 0;
}
