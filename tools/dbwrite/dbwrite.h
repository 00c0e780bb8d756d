// The database-file writer of the console tools: the ".ppc" record-file form
// (little-endian, what the handheld program reads) or, when the tools are
// built with NOCT_PDB_TOOLS, the Palm ".pdb" form (big-endian).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "catalog/records.h"

// 1: the tools write ".ppc"; 0: ".pdb". Fixed when the tools are built.
extern const int ppcOutput;

// Byte order of the chosen form: unchanged for ".ppc", reversed for ".pdb"
// (on this little-endian machine).
uint16_t SwapShort(uint16_t v);
uint32_t SwapLong(uint32_t v);
float SwapFloat(float v);
double SwapDouble(double v);

// A tool's database: output names, Palm name, type, record size, Palm header
// version and date.
struct ToolDatabase {
  const char* ppcFile;
  const char* pdbFile;
  const char* pdbName;
  const char* type;  // four characters
  uint32_t recordSize;
  uint16_t pdbVersion;
  uint32_t pdbDate;  // seconds from 1904-01-01
};
extern const ToolDatabase cometToolDb, userObjectToolDb, satelliteToolDb, eyepieceToolDb;

constexpr uint32_t kPpcToolVersion = 24;
constexpr uint32_t kPalmHeaderSize = 78;
constexpr uint32_t kPalmEntrySize = 8;

// The header bytes for count records: 16 bytes of ".ppc" when ppc is set,
// else the 78-byte Palm header followed by the record list.
std::vector<uint8_t> ToolHeaderBytes(const ToolDatabase& db, uint32_t count, bool ppc);

// Record bytes in the byte order of the form (ppc: little-endian).
void ToolCometBytes(const CometRecord& r, uint8_t out[128], bool ppc);
void ToolUserObjectBytes(const ObjectRecord& r, uint8_t out[60], bool ppc);  // old 60-byte layout
void ToolEyepieceBytes(const EyepieceRecord& r, uint8_t out[72], bool ppc);

// The output file name of the tool for the form of ppcOutput.
const char* ToolOutputFile(const ToolDatabase& db);

// The longest input line a tool takes; a longer one is refused.
constexpr size_t kMaxToolLine = 4096;

// Reads one whole line without its CR / LF. false at the end of the file
// (a last line without a line end is still a line). At most kMaxToolLine + 1
// characters of a line are kept; the rest is read and dropped, so a line that
// is too long shows as longer than kMaxToolLine.
bool ReadToolLine(FILE* in, std::string* line);
// Counts the lines ReadToolLine would give, then rewinds.
uint32_t CountToolLines(FILE* in);

// Why no tool takes a line, whatever its form: "longer than 4096 characters"
// or "control characters" (NUL and the other bytes below a blank, and DEL).
// nullptr for a line without either.
const char* ToolLineFault(const std::string& line);

// Columns first..last (from 0) of the line as a decimal number: blanks around
// it, an optional sign, digits with at most one point; columns past the end of
// the line are blanks. false for blank columns and for anything else (no
// exponents, no "nan" or "inf"), value then unchanged.
bool ToolColumnsNumber(const std::string& line, size_t first, size_t last, double* value);
// True when columns first..last are all blanks (or past the end of the line).
bool ToolColumnsBlank(const std::string& line, size_t first, size_t last);
// The same number test for a whole text.
bool ToolTextNumber(const std::string& text, double* value);

// Opens the tool's input list for reading: a regular file only (a folder, a
// FIFO or a device of that name is not a list, and is never waited on).
// nullptr, saying nothing, when it fails: errno tells why (EISDIR, EINVAL for
// what is not a regular file).
FILE* OpenToolFile(const char* fileName);
// Whether something that is not a regular file stands under that name.
bool ToolFileIsNoList(const char* fileName);
// Says "Can't open file <name>: <the system's reason>" (or ": it is not a
// regular file") after OpenToolFile failed, errno as it left it.
void SayCannotOpen(const char* fileName);
// OpenToolFile, saying why (SayCannotOpen) and printing the usage when it fails.
FILE* OpenToolInput(const char* fileName, void (*usage)());

// The new database while a converter makes it: its records, kept in memory
// until the whole input list has been read, and the account of the list's
// lines. The tool's main writes it out (RunConsoleTool).
class ToolOutput {
 public:
  // Appends one record of the database's record size.
  void Add(const uint8_t* bytes, size_t size);
  // Counts input line `number` as refused and says so on standard error:
  // "Line %d: refused (why)", every refused line with its reason.
  void Refuse(int number, const char* why);
  // The next line of the list (see ReadToolLine), numbered from 1. Lines
  // with a ToolLineFault are refused here and passed over. false at the end.
  bool NextLine(FILE* in, std::string* line);
  // Number of the last line NextLine read.
  int LineNumber() const { return lineNumber_; }
  // Closes the list. false, saying "Can't read file <name>", when reading it
  // failed; only a list read through to its end lets the database be written.
  bool CloseInput(FILE* in, const char* fileName);

  uint32_t Written() const { return written_; }
  uint32_t Refused() const { return refused_; }
  bool ListRead() const { return listRead_; }
  const std::vector<uint8_t>& Records() const { return records_; }

 private:
  std::vector<uint8_t> records_;
  uint32_t written_ = 0;
  uint32_t refused_ = 0;
  int lineNumber_ = 0;
  bool listRead_ = false;
};

// The main of a console tool: with any argument, prints the usage and gives 0.
// Otherwise runs convert with a ToolOutput and the Palm name, says how many
// records were written and lines refused, and replaces the output file of db
// through a temporary file beside it (a stop asked for meanwhile waits for
// its end; the temporary files of a run killed before, at least 10 s old, are
// removed first). The old file stays as it was, and the
// result is 1, when the list could not be opened or read, when no record
// came out of it, when it gave more records than the program reads
// (kDbMaxReadableRecords), or when the new file cannot be written; 0 when
// written.
int RunConsoleTool(int argc, const ToolDatabase& db, void (*usage)(), void (*convert)(ToolOutput*, const char*));
