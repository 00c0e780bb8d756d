// The list manager (form 1050, "ListManager"): the user's own files on five
// pages (saved object lists, user catalogs, locations, eyepieces, observer
// logs). A page lists its files; Load makes one current and opens the form
// that uses it, Del removes it, Save keeps the selection as a list, Memo
// exports the selection as user-object lines to a memo (Lists and User
// Catalogs pages), and "@" downloads a catalog of the typed name from the data
// address, or loads a memo in its place when the user chooses one.
#pragma once

#include <string>
#include <vector>

enum ListManagerCtl : int {
  kLmList = 1051,
  kLmName = 1052,
  kLmDate = 1053,
  kLmTime = 1054,
  kLmBack = 1055,
  kLmLoad = 1056,
  kLmSave = 1057,
  kLmDelete = 1058,
  kLmHelp = 1059,
  kLmDownload = 1060,
  kLmPageTrigger = 1061,
  kLmPageList = 1062,
  kLmMemo = 1063,
  kLmNameLabel = 138,
  kLmNameColon = 139,
  kLmDateLabel = 140,
  kLmDateColon = 141,
  kLmWebLine = 142,
  kLmTitle = 8012,
};

constexpr int kListManagerPages = 5;
extern const char kNewListName[];  // "<New list name>", the Lists page's name field

// The file names of the page shown, whole, in the order of the folder.
extern std::vector<std::string> listManagerFiles;
extern char listManagerName[64];  // the name last sent to a download

void RegisterListManagerForm();
// Shows the page's controls, lists its files and puts its name in the field.
void RefreshListManager();
// The refresh's listing: the page's files into listManagerFiles (every regular
// file of its folder whose name ends with its extension, in any case).
void ListManagerScan(int page);
// The actions of the form's controls; 1 handled, 0 not one of them.
int ListManagerHandleControl(int controlId);
// The help of a page: first and second line.
void ListManagerHelp(int page, const char** line1, const char** line2);
