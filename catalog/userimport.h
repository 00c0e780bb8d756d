// The user's own data brought in as text from the data address: a catalog of
// personal objects, an eyepiece list, a location list (each replacing the
// database of the typed name under usercatalogs\) and observer logs (one
// userlogs\<object>.log per line).
#pragma once

#include <cstddef>
#include <string>

// The download buffer of an import: the text is read up to 65535 bytes, so the
// last byte of the buffer stays zero.
constexpr std::size_t kImportBufferSize = 65536;
// The longest name the user may give: its ".ppc" file name still fits the
// 52-byte userCatalogName.
constexpr std::size_t kUserFileNameMax = 47;

// The typed name as one file-name component in *out; false (after an alert)
// when it cleans to nothing or is longer than kUserFileNameMax.
bool UserFileName(const char* name, std::string* out);

// The address of <name>.txt below the data address (dataUrl). A dataUrl of
// fewer than 10 characters is first replaced by the data server's "data/"
// folder and the preferences are stored.
std::string UserDataAddress(const std::string& name);

// Each downloads <name>.txt and replaces the database <name>.ppc (made the
// current user catalog), <name>.loc or <name>.eyp with the text's lines, as a
// whole and only when at least one line was read, with the counts or the
// format help. 1 when the text was read (also when no line was accepted), 0
// when the name, the download or the writing failed (each reported).
int ImportUserObjectCatalog(const char* name);
int ImportEyepieceCatalog(const char* name);
int ImportLocationCatalog(const char* name);
// Writes one userlogs\<object name>.log per accepted line (a later line of the
// same object replaces the earlier log); a log that cannot be written counts
// as rejected. 1 / 0 as above.
int ImportObserverLogs(const char* name);
