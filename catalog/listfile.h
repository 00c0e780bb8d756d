// Object list files: the selection list kept on the device as
// userlists\<name>.lst (a 68-byte header with the list's name and moment,
// ListMoment, then the 76-byte selection records), and the
// entry point that makes a user catalog, location or eyepiece file current.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr std::size_t kListHeaderSize = 68;
constexpr std::size_t kListNameSize = 40;

// Writes the current list to userlists\<name>.lst (replaced as a whole). An
// empty list writes nothing. 1 when written; 0 otherwise (a failed write is
// said with the path, the system's reason and what the file still holds).
int SaveUserList(const char* name);
// The stop's save of the list the user has, as userlists\last_list.lst: an
// empty list too, so that the next start finds it empty. The stop's failure
// (atStop) is written to standard error too.
int SaveLastList(bool atStop = false);
// The start's load of userlists\last_list.lst. A damaged file is said with
// its path and the reason, kept beside it as last_list.lst.bad, and the list
// starts empty.
void LoadLastList();

// kind 0: loads the list file userlists\<fileName> (extension included);
// kind 1: makes usercatalogs\<fileName> the user-object catalog;
// kind 2 / 3: makes usercatalogs\<fileName> the location / eyepiece catalog.
// Any other kind does nothing. A list file that cannot be read or is damaged
// (its header or records cut, records that are not those of a list) is
// refused, said with its path and the reason, and leaves the list as it was.
void LoadUserFile(const char* fileName, int kind);

// The list manager's page (0 lists, 1 user catalogs, 2 locations, 3
// eyepieces, 4 observer logs) and its last chosen row (-1 none); both outlive
// the form, so it opens again where the user left it.
extern int32_t listManagerPage;
extern int32_t listManagerSelection;
// Chooses the page the list manager opens on; the caller then switches to it.
void SetListManagerPage(int page);
