// The checklist pages.
#include "assist/ui/checklist_form.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "state/alert.h"
#include "state/formids.h"
#include "state/prefs.h"
#include "app/controls.h"
#include "app/customctl.h"
#include "app/dialogs.h"
#include "drawing/colors.h"
#include "drawing/draw.h"
#include "drawing/formstyle.h"
#include "app/forms.h"
#include "platform/win/controls.h"

using namespace platform;

// One mark per checkbox across the three pages: entries 0-10, 11-21 and 22-31, each page's
// firstMark plus the item index.
int32_t checklistMarks[kChecklistMarkCount] = {};

namespace {

struct Group {
  const char* label;
  std::vector<const char*> items;  // empty texts: the personal item fields
};

// firstMark is the sum of the item counts of the pages before, so box and text ids never collide
// between pages.
struct Page {
  int formId;
  const char* title;
  int firstMark;  // the page's first entry of checklistMarks
  Group groups[2];
  int okId, nextId, prevId;  // 0 for none
  int hiddenRows;            // the last rows shown only on taller screens
};

// Pages 1 and 2 hold 11 items, page 3 holds 10; Ok only on page 1, Prev on pages 2 and 3, Next on
// pages 1 and 2.
const Page pages[3] = {
    {kCheckList1FormId,
     "CheckList 1/3",
     0,
     {{"Astronomical Equipment",
       {"Telescope OTA", "Mount or Base", "Assembly Hardware & Tools", "Drive Battery", "Eyepieces & Filters",
        "Finderscope or Telrad"}},
      {"Observing Equipment",
       {"Table", "Observing Chair", "Noctivane :-), Charts, Atlas", "Log and Pencils", "Flashlight and Batteries"}}},
     kCheckOk1Button,
     kCheckNext1Button,
     0,
     3},
    {kCheckList2FormId,
     "CheckList 2/3",
     11,
     {{"Photography",
       {"Camera & Lenses, Web Cam", "Cables and power plugs", "Laptop", "Tripod/Mount or T-Adapter",
        "Guiding Equipment", "Stopwatch"}},
      {"Creature Comforts", {"Water", "Warm Beverage", "Snack Food", "Sleeping Bag and Tent", "Warm Clothes"}}},
     0,
     kCheckNext2Button,
     kCheckPrev2Button,
     3},
    {kCheckList3FormId,
     "CheckList 3/3",
     22,
     {{"Just in Case",
       {"Cell Phone", "Jumper Cables", "Fully Inflated Spare Tire", "Observing Buddy",
        "Someone knows where you'll be"}},
      {"Personal Items", {"", "", "", "", ""}}},
     0,
     0,
     kCheckPrev3Button,
     2},
};

int ItemCount(const Page& p) { return static_cast<int>(p.groups[0].items.size() + p.groups[1].items.size()); }
// Holds only because the last page's first group has five items: indexes 5-9 are the personal
// fields 0-4.
bool IsPersonal(const Page& p, int i) { return p.formId == kCheckList3FormId && i >= 5; }

// The templates: the bold group labels, a text and a box per item, the page
// buttons at the bottom (dialog units of the 138 x 180 design).
std::vector<DialogItem> BuildItems(const Page& p) {
  std::vector<DialogItem> v;
  v.push_back({kButtonClass, p.title, kCheckTitle, kVis, 0, 0, 60, 10});
  v.push_back({kButtonClass, "", kCheckInfoButton, kVis, 127, 0, 10, 10});
  // Rows start at y 14: a group label takes 10, each item 11, and 2 separate the groups. Page 1's
  // items land at 24-79 and 102-146, above the buttons at 168.
  int y = 14, i = 0;
  for (int g = 0; g < 2; ++g) {
    v.push_back({kStaticClass, p.groups[g].label, g == 0 ? kCheckGroup1Label : kCheckGroup2Label, kVis, 2, y, 110,
                 9});
    y += 10;
    for (const char* text : p.groups[g].items) {
      // Box ids follow the mark index, so a box's id minus kCheckFirstBox is its entry of
      // checklistMarks.
      const int box = kCheckFirstBox + p.firstMark + i;
      if (IsPersonal(p, i))
        v.push_back({kStaticClass, "", kCheckFirstItemField + (i - 5), kVis | SS_NOTIFY, 6, y, 114, 9});
      else
        v.push_back({kStaticClass, text, kCheckFirstItemText + p.firstMark + i, kVis, 6, y, 114, 9});
      v.push_back({kButtonClass, "", box, kVis | BS_AUTOCHECKBOX, 124, y, 10, 9});
      y += 11;
      ++i;
    }
    y += 2;
  }
  // Ok and Prev share the bottom-left spot; no page has both.
  if (p.okId) v.push_back({kButtonClass, "Ok", p.okId, kVis, 5, 168, 26, 11});
  if (p.prevId) v.push_back({kButtonClass, "Prev", p.prevId, kVis, 5, 168, 26, 11});
  if (p.nextId) v.push_back({kButtonClass, "Next", p.nextId, kVis, 107, 168, 26, 11});
  return v;
}

// The templates point into these vectors, which are built before them by their order in this file
// and must outlive them.
std::vector<DialogItem> items[3] = {BuildItems(pages[0]), BuildItems(pages[1]), BuildItems(pages[2])};
const DialogTemplate templates[3] = {
    {kCheckList1FormId, 0, 0, 0, 138, 180, "CheckList 1/3", items[0].data(), static_cast<int>(items[0].size())},
    {kCheckList2FormId, 0, 0, 0, 138, 180, "CheckList 2/3", items[1].data(), static_cast<int>(items[1].size())},
    {kCheckList3FormId, 0, 0, 0, 138, 180, "CheckList 3/3", items[2].data(), static_cast<int>(items[2].size())},
};

// Each form's data is its Page, set in MakeDesc.
const Page& PageOf(HWND form) { return *static_cast<const Page*>(FormOf(form)->data); }
int PageIndex(const Page& p) { return static_cast<int>(&p - pages); }

// Each page's first-paint flag and activation record.
int firstPaints[3] = {1, 1, 1};
ShellActivateInfo activates[3];
void Init() {
  HWND form = currentFormWnd;
  const Page& p = PageOf(form);
  // Page 3 fills its personal fields from prefs, at most 29 characters each.
  if (p.formId == kCheckList3FormId)
    for (int k = 0; k < 5; ++k) {
      char text[32];
      std::snprintf(text, sizeof text, "%.29s", prefs.checklistItems[k]);
      SetField(kCheckFirstItemField + k, text);
    }
  const int count = ItemCount(p);
  // Boxes are set from the kept marks, so a page shows what was ticked when it was last left.
  for (int i = 0; i < count; ++i) SetCheck(form, kCheckFirstBox + p.firstMark + i, checklistMarks[p.firstMark + i]);
  // The last rows only on a screen taller than 260 design pixels.
  int width = 0, height = 0;
  GetDisplayExtent(&width, &height);
  // Short screens hide the last hiddenRows items: on page 1 rows 8, 9 and 10, on page 3 the last
  // two personal fields.
  const bool tall = height > static_cast<int>(260 * screenScaleY);
  for (int i = count - p.hiddenRows; i < count; ++i) {
    const int box = kCheckFirstBox + p.firstMark + i;
    const int text = IsPersonal(p, i) ? kCheckFirstItemField + (i - 5) : kCheckFirstItemText + p.firstMark + i;
    Show(form, box, tall ? 1 : 0);
    Show(form, text, tall ? 1 : 0);
  }
}

// The page's boxes and personal items into their keeping places.
void Save(HWND form) {
  const Page& p = PageOf(form);
  const int count = ItemCount(p);
  for (int i = 0; i < count; ++i)
    checklistMarks[p.firstMark + i] = GetCheck(form, kCheckFirstBox + p.firstMark + i) ? 1 : 0;
  if (p.formId == kCheckList3FormId)
    for (int k = 0; k < 5; ++k) {
      // The buffer holds 28 characters; the copy is cut again to the preference's own size.
      char text[29] = {};
      GetField(kCheckFirstItemField + k, text, sizeof text);
      std::snprintf(prefs.checklistItems[k], sizeof prefs.checklistItems[k], "%s", text);
    }
}

void SetUp(HWND form) {
  const Page& p = PageOf(form);
  InitButton(form, kCheckInfoButton, 5076, 1, 0);
  InitFontLabel(form, kCheckGroup1Label);
  InitFontLabel(form, kCheckGroup2Label);
  if (p.formId == kCheckList3FormId)
    for (int k = 0; k < 5; ++k) InitLabel(form, kCheckFirstItemField + k, 0);
  // The redraw flag is found through the page's place in pages.
  firstPaints[PageIndex(p)] = 1;
}

void Layout(HWND form, int width, int height) {
  int dx = 0, dy = 0;
  if (!GetLayoutDelta(form, width, height, &dx, &dy)) return;
  const Page& p = PageOf(form);
  // Ok and Prev follow the bottom edge, Next the bottom-right corner, the info button the right
  // edge.
  if (p.okId) MoveObject(form, p.okId, 0, dy, 0, 0);
  if (p.prevId) MoveObject(form, p.prevId, 0, dy, 0, 0);
  if (p.nextId) MoveObject(form, p.nextId, dx, dy, 0, 0);
  MoveObject(form, kCheckInfoButton, dx, 0, 0, 0);
}

// Resets the flag and releases the controls SetUp styled, plus the title.
void Release(HWND form) {
  const Page& p = PageOf(form);
  firstPaints[PageIndex(p)] = 1;
  ReleaseControl(form, kCheckInfoButton);
  ReleaseControl(form, kCheckGroup1Label);
  ReleaseControl(form, kCheckGroup2Label);
  ReleaseControl(form, kCheckTitle);
  if (p.formId == kCheckList3FormId)
    for (int k = 0; k < 5; ++k) ReleaseControl(form, kCheckFirstItemField + k);
}

bool Command(HWND form, int id, int, LRESULT* result) {
  *result = 1;
  const Page& p = PageOf(form);
  // A title tap or id 1 acts as Ok on page 1 and as Prev on the other pages.
  if (id == cmdTitleTap || id == 1) id = p.okId ? p.okId : p.prevId;
  // The info alert leaves the page without saving.
  if (id == kCheckInfoButton) {
    ShowAlert("Use this Checklist to remind you to bring everything you will need for your observing trip.", "");
    return true;
  }
  int next = 0;
  switch (id) {
    case kCheckOk1Button: next = kHomeFormId; break;
    case kCheckNext1Button: next = kCheckList2FormId; break;
    case kCheckPrev2Button: next = kCheckList1FormId; break;
    case kCheckNext2Button: next = kCheckList3FormId; break;
    case kCheckPrev3Button: next = kCheckList2FormId; break;
    default: return false;
  }
  // Every move saves the page first; an unknown id has already returned false without saving.
  Save(form);
  SwitchToForm(next);
  return true;
}

void LabelTap(HWND form, int labelId) {
  // Only the five personal fields are editable.
  if (labelId < kCheckFirstItemField || labelId >= kCheckFirstItemField + 5) return;
  SaveScreen();
  // At most 25 characters (the box keeps one less than its maximum).
  EditFieldInDialog(form, labelId, "Label:", 26);
}

FormDesc MakeDesc(int page) {
  const Page& p = pages[page];
  // data points at the page, so the shared handlers find it through PageOf.
  return FormDesc{
      .formId = p.formId,
      .dialog = &templates[page],
      .titleId = kCheckTitle,
      .title = p.title,
      .data = &p,
      .redraw = &firstPaints[page],
      .activate = &activates[page],
      .setUp = SetUp,
      .layout = Layout,
      .history = true,
      .draw = Init,
      .bottomMargin = 22,
      .underlineTitle = true,
      .done = FormDone::kCommand,
      .command = Command,
      .labelTap = LabelTap,
      .release = Release,
      .shows = kShowsNothing,
  };
}

const FormDesc descs[3] = {MakeDesc(0), MakeDesc(1), MakeDesc(2)};

}  // namespace

void RegisterChecklistForms() {
  // Every start of the program shows the boxes clear.
  for (int32_t& mark : checklistMarks) mark = 0;
  for (const FormDesc& d : descs) RegisterForm(d);
}
