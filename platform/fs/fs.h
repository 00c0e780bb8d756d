// The program folder and file services: program-style relative paths
// ("data\\x.ppc") become real paths under the program folder, names the program
// creates are lower case, lookups fall back to a case-insensitive match, names
// from outside become one safe path component, and whole files are replaced
// through a temporary file and a rename.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// ---- program folder --------------------------------------------------------

// Sets the program folder (no trailing '/'). An empty path forgets the choice,
// so the next ProgramFolder() looks at the environment again.
void SetProgramFolder(const std::string& path);

// The program folder: the one set, else $NOCTIVANE_HOME, else
// $XDG_DATA_HOME/noctivane, else $HOME/.local/share/noctivane.
const std::string& ProgramFolder();

// Takes "--home DIR" (or "--home=DIR") out of the command line and sets the
// program folder from it. Returns false when "--home" has no folder after it.
bool ProgramFolderFromArgs(int* argc, char** argv);

// ---- paths -------------------------------------------------------------------

// Joins the program folder and a program-style relative path: backslashes
// become '/', empty components and "." are dropped, ".." is refused (empty
// result). Each component that exists under a different case is used as it
// exists; a component that does not exist is lower-cased when forCreate is
// set and kept as written otherwise. A trailing separator is kept.
std::string ProgramPath(const std::string& relative, bool forCreate = false);

// The same below any folder (no program folder involved).
std::string JoinPath(const std::string& folder, const std::string& relative, bool forCreate = false);

// One safe file-name component from outside text: separators, control bytes,
// ':' and the characters * ? " < > | become '_'; leading dots and blanks and
// trailing blanks and dots are dropped; at most maxLength bytes. Returns an
// empty text when nothing usable is left (or the name is "." or "..").
std::string SafePathComponent(const std::string& name, std::size_t maxLength = 100);

// True when path names folder itself or something below it, after both are
// made absolute and "." / ".." and symbolic links of existing parts resolved.
bool PathInside(const std::string& folder, const std::string& path);

// ---- files and folders --------------------------------------------------------

bool FileExists(const std::string& path);     // a regular file
bool FolderExists(const std::string& path);   // a folder
bool PathExists(const std::string& path);     // anything, a dangling link included
// false with errno telling why (ENOTDIR when a file stands in a folder's place).
bool MakeFolder(const std::string& path);     // one level; an existing folder is fine
bool MakeFolders(const std::string& path);    // every missing level
bool RemoveFile(const std::string& path);     // true when gone afterwards
// Renames from to to (same file system). A file, a link or an empty folder
// already at to is replaced; a folder with entries is not. False when from
// is still where it was.
bool MovePath(const std::string& from, const std::string& to);
// Size of a regular file, -1 when it cannot be read.
long long FileSize(const std::string& path);

// Reads a whole file (at most maxBytes). False when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* out, std::size_t maxBytes = SIZE_MAX);

// Opens path (links followed) for reading, or reading and writing, only when
// it is a regular file: a device, a pipe, a socket or a folder is refused at
// once, without waiting for a writer or reading without end (*notRegular set,
// errno EINVAL). Null with errno on any failure.
std::FILE* OpenRegularFile(const std::string& path, bool writable, bool* notRegular);
// A regular file read whole: exactly the size the file has when it is opened
// (not what a device or a pipe would go on giving). False with errno, and
// *notRegular when it is no regular file.
bool ReadRegularFile(const std::string& path, std::vector<uint8_t>* out, bool* notRegular);

// Writes data to a temporary file beside path, flushes it to the disk and
// renames it over path. On any failure the temporary file is removed, path is
// left as it was and false is returned with errno telling why.
bool WriteFileAtomic(const std::string& path, const void* data, std::size_t size);

// What a killed WriteFileAtomic leaves behind: "<file>.tmpXXXXXX" beside its
// file. Removes those in folder whose file ends with one of endings (".ppc":
// any name with that ending; "prefs.bin": that whole name), when they are
// ours, regular files and at least kStaleTempSeconds old (a younger one may be
// a save that runs right now, in another process).
constexpr long kStaleTempSeconds = 10;
void RemoveStaleTempFiles(const std::string& folder, const std::vector<const char*>& endings);

// Copies src over dst (through WriteFileAtomic). False when src cannot be read.
bool CopyFileOver(const std::string& src, const std::string& dst);

// Names (not paths) of the entries of a folder, sorted; empty on failure.
std::vector<std::string> ListFolder(const std::string& folder);

}  // namespace platform
