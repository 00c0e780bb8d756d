/*
 * Runs the list manager form, a five-page view of the user's own files in which each page filters
 * one folder by one extension. A page change or any file action calls RefreshListManager, which
 * rescans the folder into listManagerFiles, shows the page's controls and sizes the owner-data
 * list, whose rows DrawListManagerRow paints from that vector. A row tap stores its index in
 * listManagerSelection, and ChosenPath turns that index back into a checked path for Load and
 * Delete. The switcher reaches the form through the kListManagerForm description: setUp once, draw
 * (ListManagerInit) on each opening, command for control events, which go to
 * ListManagerHandleControl.
 */
#include "catalog/ui/listmanager.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "state/alert.h"
#include "state/globals.h"
#include "state/helpers.h"
#include "state/moment.h"
#include "state/prefs.h"
#include "app/controls.h"
#include "app/customctl.h"
#include "drawing/colors.h"
#include "app/dialogs.h"
#include "drawing/draw.h"
#include "drawing/formlayout.h"
#include "drawing/formstyle.h"
#include "app/forms.h"
#include "app/home.h"
#include "catalog/bytes.h"
#include "catalog/criteria.h"
#include "catalog/listfile.h"
#include "catalog/memo.h"
#include "catalog/selection.h"
#include "catalog/ui/tripper_form.h"
#include "catalog/userimport.h"
#include "platform/fs/fs.h"
#include "platform/win/controls.h"

using namespace platform;

// The Lists page's placeholder name; Save refuses it as a list name.
const char kNewListName[] = "<New list name>";
std::vector<std::string> listManagerFiles;
char listManagerName[64] = "";

namespace {

// The redraw flag handed to the switcher through kListManagerForm; ListManagerReleaseControls sets
// it to 1.
int lmRedraw = 0;
ShellActivateInfo lmActivate;

// SS_NOTIFY makes these bordered statics report taps, so a tap on the name box reaches labelTap.
constexpr uint32_t kBoxField = kVis | SS_NOTIFY | WS_BORDER;
// An owner-data list holds no items: SetListChoices gives it a row count and DrawListManagerRow
// paints each row.
constexpr uint32_t kRowListStyle = kListStyle | LVS_OWNERDRAWFIXED | LVS_OWNERDATA;

// Items with style 0 (the @ button, the formats line and Memo) start hidden and RefreshListManager
// shows them per page. The formats line shares the date row, y 28, and is shown only on import
// pages, where the date is hidden. RedrawShownControls walks this same table, so an item added
// here is repainted too.
const DialogItem kLmItems[] = {
    {kButtonClass, "ListManager", kLmTitle, kVis, 0, 0, 52, 10},
    {kButtonClass, "", kLmPageTrigger, kVis, 56, 0, 62, 10},
    {kListViewClass, "", kLmPageList, kListStyle, 56, 0, 66, 60},
    {kButtonClass, "?", kLmHelp, kVis, 126, 0, 11, 10},
    {kStaticClass, "Name", kLmNameLabel, kVis, 2, 15, 22, 10},
    {kStaticClass, ":", kLmNameColon, kVis, 24, 15, 4, 10},
    {kStaticClass, "", kLmName, kBoxField, 28, 14, 92, 10},
    {kButtonClass, "@", kLmDownload, 0, 123, 13, 14, 12},
    {kStaticClass, "Date", kLmDateLabel, kVis, 2, 28, 22, 10},
    {kStaticClass, ":", kLmDateColon, kVis, 24, 28, 4, 10},
    {kStaticClass, "", kLmDate, kBoxField, 28, 27, 50, 10},
    {kStaticClass, "", kLmTime, kBoxField, 82, 27, 33, 10},
    {kStaticClass, "Formats: docs/import-formats.md", kLmWebLine, 0, 2, 28, 134, 10},
    {kListViewClass, "", kLmList, kRowListStyle, 2, 40, 134, 141},
    // The bottom row in the bottom band, as on every form.
    {kButtonClass, "<", kLmBack, kVis, 2, 184, 14, 11},
    {kButtonClass, "Load", kLmLoad, kVis, 20, 184, 14, 11},
    {kButtonClass, "Save", kLmSave, kVis, 38, 184, 14, 11},
    {kButtonClass, "Memo", kLmMemo, 0, 56, 184, 26, 11},
    {kButtonClass, "Del", kLmDelete, kVis, 122, 184, 14, 11},
};
const DialogTemplate kLmTemplate{kListManagerFormId, 0, 0, 0, 138, 180, "ListManager", kLmItems,
                                 static_cast<int>(sizeof kLmItems / sizeof kLmItems[0])};

// These three tables are indexed by page and must keep one order: 0 Lists, 1 User Catalogs, 2
// Locations, 3 Eyepieces, 4 Logs.
const char* const kPageRows[kListManagerPages] = {"Lists", "User Catalogs", "User Locations", "User Eyepieces",
                                                  "User Logs"};
const char* const kDefaultNames[kListManagerPages] = {kNewListName, "user_object", "location_list",
                                                      "eyepiece_list", "log_list"};
const char* const kExtensions[kListManagerPages] = {".lst", ".ppc", ".loc", ".eyp", ".txt"};

// The list the program saves at its stop and reads at its start.
const char kOwnListFile[] = "last_list.lst";

bool ValidPage(int page) { return page >= 0 && page < kListManagerPages; }
// Only the Lists page has its own folder; pages 1 to 4 share usercatalogs and are told apart by
// extension alone.
const char* Folder(int page) { return page == 0 ? "userlists" : "usercatalogs"; }

HWND Form() { return currentFormWnd; }

// The strict > refuses a bare extension as a name; "a.LST" (size 5 > 4) compares ".LST" with
// ".lst" and matches.
bool EndsWithNoCase(const std::string& name, const char* ending) {
  const std::size_t n = std::strlen(ending);
  return name.size() > n && strcasecmp(name.c_str() + name.size() - n, ending) == 0;
}

}  // namespace

// The folder is made when missing.
void ListManagerScan(int page) {
  // Cleared first, so an invalid page leaves the list empty.
  listManagerFiles.clear();
  if (!ValidPage(page)) return;
  const std::string folder = ProgramPath(Folder(page), true);
  MakeFolders(folder);
  for (const std::string& name : ListFolder(folder)) {
    // The list the program keeps between runs is its own, not one of the user's.
    if (page == 0 && strcasecmp(name.c_str(), kOwnListFile) == 0) continue;
    if (EndsWithNoCase(name, kExtensions[page]) && FileExists(folder + "/" + name)) listManagerFiles.push_back(name);
  }
}

namespace {

// The chosen row's file: its real path, empty without a chosen row or when the
// name would lead out of the page's folder.
std::string ChosenPath(int page, std::string* name = nullptr) {
  // Reads listManagerSelection, not the list view's highlight; RowChosen stores the row there
  // before calling.
  const int row = listManagerSelection;
  if (!ValidPage(page) || row < 0 || row >= static_cast<int>(listManagerFiles.size())) return std::string();
  const std::string& file = listManagerFiles[static_cast<std::size_t>(row)];
  // Any name that SafePathComponent would change is refused rather than altered. PathInside then
  // checks the joined path a second time.
  if (SafePathComponent(file, file.size()) != file) return std::string();
  const std::string folder = ProgramPath(Folder(page), true);
  const std::string path = folder + "/" + file;
  if (!PathInside(folder, path)) return std::string();
  if (name) *name = file;
  return path;
}

// The selection is recorded even when the list window is missing or the row is -1; only a real row
// in a real window is highlighted and scrolled into view.
void SelectRow(int row) {
  HWND list = GetDlgItem(Form(), kLmList);
  SetListSelection(kLmList, row);
  if (list == nullptr || row < 0) return;
  SelectListItem(list, row);
  EnsureListItemVisible(list, row);
}

// A list's moment: "21:30 LT" while it is now, "21:30 set" for another.
void ShowDateTime(int day, int month, int year, int hour, int minute) {
  // One buffer serves both fields, so kDateTextSize must fit the longer of the two texts.
  char text[kDateTextSize];  // room for the foot's time too
  FormatDate(text, sizeof text, day, month, year);
  SetField(kLmDate, text);
  FormatFootTime(text, sizeof text, year, month, day, hour, minute);
  SetField(kLmTime, text);
}

void EraseForm() {
  BindFormAsDrawTarget(Form());
  Dc* dc = GetDrawDC();
  if (dc != nullptr) EraseBelowTitle(dc);
}

// After an erase: a control that stays shown is not painted again on its own.
void RedrawShownControls(HWND form) {
  for (const DialogItem& item : kLmItems) {
    if (item.id == kLmPageList) continue;  // the drop-down list paints itself while open
    HWND ctl = GetDlgItem(form, item.id);
    if (ctl != nullptr && IsWindowVisible(ctl)) RedrawObject(form, item.id);
  }
  // Each control's redraw may change the draw target, so the form is bound again for the drawing
  // that follows.
  BindFormAsDrawTarget(form);
}

// A list file's stored name, date and time into the fields.
void ShowListHeader(const std::string& path) {
  // Only the first kListHeaderSize bytes are read. The name sits at offset 4, and the moment is
  // stored as 32-bit values: year at 44, month 48, day 52, hour 56, minute 60.
  std::vector<uint8_t> header;
  if (!FileExists(path) || !ReadWholeFile(path, &header, kListHeaderSize)) {
    ShowAlert("Can't open file.", path.c_str());
    return;
  }
  // A file shorter than the header is refused before any offset is read.
  if (header.size() < kListHeaderSize) {
    ShowAlert("Can't read header.", "");
    return;
  }
  // The extra zeroed byte ends the string even when the stored name fills all kListNameSize bytes.
  char name[kListNameSize + 1] = {};
  std::memcpy(name, header.data() + 4, kListNameSize);
  SetField(kLmName, name);
  ShowDateTime(GetI32(header.data() + 52), GetI32(header.data() + 48), GetI32(header.data() + 44),
               GetI32(header.data() + 56), GetI32(header.data() + 60));
}

// On the Lists page the file's stored name and moment fill the fields. Other pages show the file
// name without its extension, and only they highlight the row here.
void RowChosen() {
  const int page = listManagerPage;
  const int row = GetListSelection(kLmList);
  if (row < 0 || row >= static_cast<int>(listManagerFiles.size())) return;
  listManagerSelection = row;
  std::string name;
  const std::string path = ChosenPath(page, &name);
  if (path.empty()) return;
  if (page == 0) {
    ShowListHeader(path);
    return;
  }
  // Every extension is four characters, so "objects.ppc" becomes "objects"; a name of four
  // characters or fewer is left whole.
  if (name.size() > 4) name.resize(name.size() - 4);
  SetField(kLmName, name.c_str());
  SelectRow(row);
}

// The order of steps matters. The path is checked first, then the name length, then KeepUsersList,
// whose true stops the load. The form history is popped before the switch so that Back from the
// target form skips this one.
void Load() {
  const int page = listManagerPage;
  std::string name;
  if (ChosenPath(page, &name).empty()) return;
  // The current user catalog is kept by its name in the preferences: a longer
  // name would open another file.
  if (page == 1 && name.size() >= sizeof prefs.userCatalogName) {
    ShowAlert("This name is too long for a user catalog:", name.c_str());
    return;
  }
  // A list file or a user catalog replaces the observing list.
  if ((page == 0 || page == 1) && KeepUsersList()) return;
  LoadUserFile(name.c_str(), page);
  PopFormHistory();  // the list manager is not come back to
  switch (page) {
    case 0: SwitchToForm(kVazevOzerperFormId); break;
    case 1:
      SelectObjects(0, 63, 0);
      SwitchToForm(kVazevOzerperFormId);
      break;
    case 2: SwitchToForm(kLocationListFormId); break;
    case 3: SwitchToForm(kPref3FormId); break;
    default: SwitchToForm(kObserverLogFormId); break;
  }
}

void Save() {
  // selectionListCount must be at least 1, so an empty selection is never saved.
  if (selectionListCount < 1) {
    ShowAlert("Please select at least one object", "");
    return;
  }
  // 35 bytes hold the 33 characters the name dialog allows, plus room to spare.
  char name[35] = "";
  GetField(kLmName, name, sizeof name);
  // Refused: an empty name, the placeholder, and any name that SafePathComponent reduces to
  // nothing.
  if (name[0] == '\0' || std::strcmp(name, kNewListName) == 0 || SafePathComponent(name).empty()) {
    ShowAlert("Please type a name for the list.", "");
    return;
  }
  SaveUserList(name);
  // The rescan makes the new file show in the list.
  RefreshListManager();
}

void Delete() {
  std::string name;
  const std::string path = ChosenPath(listManagerPage, &name);
  if (path.empty()) return;
  const std::string question = "Delete " + name + "?";
  // AskYesNo is true for No.
  if (AskYesNo(question.c_str(), "The file is removed for good.")) return;
  // After the removal, RefreshListManager clamps listManagerSelection to the shorter list.
  RemoveFile(path);
  RefreshListManager();
}

void Download() {
  const int page = listManagerPage;
  // Only the import pages 1 to 4 download; the Lists page keeps its @ button hidden anyway.
  if (page < 1 || page >= kListManagerPages) return;
  GetField(kLmName, listManagerName, sizeof listManagerName);
  int done = 0;
  switch (page) {
    case 1: done = ImportUserObjectCatalog(listManagerName); break;
    case 2: done = ImportLocationCatalog(listManagerName); break;
    case 3: done = ImportEyepieceCatalog(listManagerName); break;
    default: done = ImportObserverLogs(listManagerName); break;
  }
  if (done) tripperRecord = 0;  // the observing list's panel starts again at its first entry
  RefreshListManager();
  // The name the user typed stays for the next try, whatever came of this one.
  SetField(kLmName, listManagerName);
}

// The form's draw hook, run at each opening. It rereads the item limit, sets the page popup to the
// stored page, shows the always-present controls, then refreshes.
void ListManagerInit() {
  tripperMaxItems = GetMaxSelectedItems();
  if (ValidPage(listManagerPage)) SetPopupList(kLmPageTrigger, kLmPageList, listManagerPage);
  HWND form = Form();
  for (int id : {kLmList, kLmBack, kLmLoad, kLmSave, kLmDelete}) Show(form, id, 1);
  RefreshListManager();
}

// Why a page's list has no file to show.
const char* const kNoFiles[kListManagerPages] = {"No list saved yet.", "No user catalog yet: name one, tap @.",
                                                 "No location list yet: name one, tap @.",
                                                 "No eyepiece list yet: name one, tap @.",
                                                 "No log list yet: name one, tap @."};

// A valid empty page is given one row by RefreshListManager, and row 0 then shows the page's
// reason text in place of a file name. The selected flag is not used.
void DrawListManagerRow(int16_t row, const Rectangle* rect, int /*selected*/) {
  if (rect != nullptr && row == 0 && listManagerFiles.empty() && ValidPage(listManagerPage)) {
    const char* reason = kNoFiles[listManagerPage];
    DrawChars(reason, static_cast<int>(std::strlen(reason)), rect->x + SX(2), rect->y);
    return;
  }
  if (rect == nullptr || row < 0 || row >= static_cast<int>(listManagerFiles.size())) return;
  const std::string& name = listManagerFiles[static_cast<std::size_t>(row)];
  DrawChars(name.c_str(), static_cast<int>(name.size()), rect->x + SX(2), rect->y);
}

// When GetLayoutDelta reports no change, nothing moves. Otherwise Help moves right by dx, the
// bottom row moves down by dy, Delete moves both ways, and the file list grows by dx and dy.
void ListManagerLayout(HWND form, int width, int height) {
  int dx = 0, dy = 0;
  if (!GetLayoutDelta(form, width, height, &dx, &dy)) return;
  MoveObject(form, kLmHelp, dx, 0, 0, 0);
  for (int id : {kLmBack, kLmLoad, kLmSave, kLmMemo}) MoveObject(form, id, 0, dy, 0, 0);
  MoveObject(form, kLmDelete, dx, dy, 0, 0);
  MoveObject(form, kLmList, 0, 0, dx, dy);
}

void ListManagerSetUp(HWND form) {
  InitButton(form, kLmHelp, 5076, 0, 0);
  InitButton(form, kLmDownload, -1, 0, 0);
  InitButton(form, kLmBack, 5074, 0, 0);
  InitButton(form, kLmLoad, 5147, 0, 0);
  InitButton(form, kLmSave, 5148, 0, 0);
  InitButton(form, kLmMemo, -1, 0, 0);
  InitButton(form, kLmDelete, 1975, 0, 0);
  // The page names are added from the last page down to the first.
  for (int i = kListManagerPages - 1; i >= 0; --i) AddListItem(form, kLmPageList, kPageRows[i]);
  InitPopup(form, kLmPageTrigger, kLmPageList, -1, kListManagerPages, 0);
  for (int id : {kLmName, kLmDate, kLmTime}) InitLabel(form, id, 0);  // tappable
  InitList(form, kLmList, 0, -1, 1);
}

void ListManagerReleaseControls(HWND form) {
  for (int id : {kLmTitle, kLmHelp, kLmPageTrigger, kLmName, kLmDate, kLmTime, kLmList, kLmBack, kLmLoad, kLmSave,
                 kLmDelete, kLmDownload, kLmMemo})
    ReleaseControl(form, id);
  // Marks the form for redrawing once its controls are released.
  lmRedraw = 1;
}

void PaintCycleEnd(HWND form) {
  // The screen is saved only when UnderlineOpenForm returns true.
  if (UnderlineOpenForm(form)) SaveScreen();
}

// The result is always set to 1, but false still tells the caller the event was not handled. A
// title tap acts as Back, and a pick in the page popup arrives with the trigger's id and is mapped
// to kLmPageList. Any other list notification is passed on.
bool ListManagerCommand(HWND form, int id, int listId, LRESULT* result) {
  *result = 1;
  if (id == cmdTitleTap) id = kLmBack;
  if (id == kLmPageTrigger && listId == kLmPageList) id = kLmPageList;
  else if (listId != 0) return false;
  BindFormAsDrawTarget(form);
  if (!ListManagerHandleControl(id)) return false;
  PaintCycleEnd(form);
  return true;
}

// Binds the owner-data file list to its row painter.
const FormListRows kLmRows[] = {{kLmList, DrawListManagerRow}};

const FormDesc kListManagerForm{
    .formId = kListManagerFormId,
    .dialog = &kLmTemplate,
    .titleId = kLmTitle,
    .title = "ListManager",
    .redraw = &lmRedraw,
    .activate = &lmActivate,
    .setUp = ListManagerSetUp,
    .layout = ListManagerLayout,
    .history = true,
    .draw = ListManagerInit,
    .bottomMargin = 22,
    .underlineTitle = true,
    .done = FormDone::kCommand,
    .command = ListManagerCommand,
    .labelTap = [](HWND form, int id) {
      // The date and time only show the list's; a tap changes nothing.
      if (id == kLmName) EditFieldInDialog(form, kLmName, "Name", 33);
      // Runs after every label tap, whether or not a field was edited.
      PaintCycleEnd(form);
    },
    .listRows = kLmRows,
    .release = ListManagerReleaseControls,
    // The Lists page shows the list's moment, read at each opening.
    .shows = kShowsMoment | kShowsPlace,
    .refresh = ListMomentRefresh,
};

}  // namespace

// The order of steps matters: scan, hide the other page's controls, erase, then show this page's
// controls. The erase wipes what the hidden controls left behind, and RedrawShownControls repaints
// what is shown at the end. An invalid page ends up with no files and no rows.
void RefreshListManager() {
  HWND form = Form();
  const int page = listManagerPage;
  if (form == nullptr) return;
  if (page == 0) {
    ListManagerScan(0);
    for (int id : {kLmDownload, kLmWebLine}) Show(form, id, 0);
    EraseForm();
    for (int id : {kLmNameLabel, kLmNameColon, kLmDateLabel, kLmDateColon, kLmName, kLmDate, kLmTime, kLmSave,
                   kLmDelete, kLmMemo})
      Show(form, id, 1);
    SetField(kLmName, kNewListName);
    const CivilTime m = ListMoment();
    ShowDateTime(m.day, m.month, m.year, m.hour, m.minute);
  } else if (ValidPage(page)) {
    SetField(kLmName, kDefaultNames[page]);
    ListManagerScan(page);
    for (int id : {kLmDate, kLmTime, kLmSave, kLmDateLabel, kLmDateColon}) Show(form, id, 0);
    // The selection goes out as user-object lines: a user catalog reads them back.
    Show(form, kLmMemo, page == 1 ? 1 : 0);
    EraseForm();
    for (int id : {kLmNameLabel, kLmNameColon, kLmName, kLmWebLine, kLmDownload, kLmDelete}) Show(form, id, 1);
  } else {
    listManagerFiles.clear();
  }
  const int count = static_cast<int>(listManagerFiles.size());
  HWND list = GetDlgItem(form, kLmList);
  // An empty page's list has one row: the reason it is empty.
  if (list != nullptr) SetListChoices(list, nullptr, count > 0 || !ValidPage(page) ? count : 1);
  if (count > 0) {
    // After a deletion, 3 files with a stored selection of 3 becomes row 2, the new last row.
    if (listManagerSelection >= count) listManagerSelection = count - 1;
    SelectRow(listManagerSelection);
  } else {
    SetListSelection(kLmList, -1);
  }
  RedrawShownControls(form);
}

void ListManagerHelp(int page, const char** line1, const char** line2) {
  static const char* const kHelp[kListManagerPages] = {
      "\x95 ill the name of your current list then press Save button to keep it.\n\x95 To remove an old list use "
      "Del button.",
      "\x95 To import your own custom text based catalog:\n- Upload the catalog (objects.txt for example) at the URL "
      "indicated in preference 7/7 download data,\n- Type the catalog Name without .txt (i.e objects),\n- Then press "
      "the @ button.",
      "\x95 To import your own text based location list:\n- Upload the file (locations.txt for example) at the URL "
      "indicated in preference 7/7 download data,\n- Type the file Name without .txt (i.e locations),\n- Then press "
      "the @ button.",
      "\x95 To import your own eyepieces list:\n- Upload the file (eyepieces.txt for example) at the URL indicated in "
      "preference 7/7 download data,\n- Type the file Name without .txt (i.e eyepieces),\n- Then press the @ button.",
      "\x95 To import your own logs:\n- Upload the file (logs.txt for example) at the URL indicated in preference 7/7 "
      "download data,\n- Type the file Name without .txt (i.e logs),\n- Then press the @ button.",
  };
  *line1 = ValidPage(page) ? kHelp[page] : "";
  // The import pages name the page of the formats, beside the README in the program's sources.
  *line2 = page == 0 ? "\x95 To Reuse a previous one, select it then press Load button."
                     : "\x95 The fields of each line, with a sample line, are in docs/import-formats.md (see the "
                       "README); a file made offline comes in as a memo from userlists.";
}

// Each control action returns 1, so the command handler ends its paint cycle; an unknown id
// returns 0.
int ListManagerHandleControl(int controlId) {
  switch (controlId) {
    case kLmList:
      // The row of an empty list is its reason, not a file to choose.
      if (listManagerFiles.empty()) SetListSelection(kLmList, -1);
      RowChosen();
      return 1;
    case kLmBack: GoBackForm(); return 1;
    case kLmLoad: Load(); return 1;
    case kLmSave: Save(); return 1;
    case kLmDelete: Delete(); return 1;
    case kLmMemo: ExportSelectionMemo(); return 1;
    case kLmHelp: {
      const char* line1 = "";
      const char* line2 = "";
      ListManagerHelp(listManagerPage, &line1, &line2);
      ShowAlert(line1, line2);
      return 1;
    }
    case kLmDownload: Download(); return 1;
    case kLmPageList: {
      const int page = GetListSelection(kLmPageList);
      if (!ValidPage(page)) return 1;
      // The page is stored before RefreshListManager, which reads listManagerPage.
      listManagerPage = page;
      SetPopupList(kLmPageTrigger, kLmPageList, page);
      RefreshListManager();
      return 1;
    }
    default: return 0;
  }
}

void RegisterListManagerForm() { RegisterForm(kListManagerForm); }
