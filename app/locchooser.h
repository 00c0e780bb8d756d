// The location database ("pl63", 64-byte records, longitude stored east
// positive) with its access operations, and the location chooser (form 1600)
// that lists it and hands the chosen record to the location form.
#pragma once

#include <cstdint>

#include "catalog/database.h"
#include "drawing/draw.h"
#include "catalog/records.h"
#include "platform/win/dialog.h"
#include "platform/win/win.h"

constexpr char kLocationDbFile[] = "noctivane_location.ppc";
constexpr uint32_t kLocationDbType = DbTypeCode("pl63");

enum LocationListCtl : int {
  kLocListTitleCtl = 8010,
  kLocListList = 1601,
  kLocListLatField = 1602,
  kLocListLonField = 1603,
  kLocListOkButton = 1605,
  kLocListCancelButton = 1606,
};

extern DbSlotPair locationDbSlots;  // the open location database (chooser, import)
extern int locationRecordCount;     // read when the chooser starts

// ---- location database -----------------------------------------------------------------
// Opens usercatalogs\ + name as a writable location database. -> -1 for a null
// or empty name, else non-zero when open.
int LocationDbOpen(const char* fileName);
void LocationDbClose();
uint32_t LocationDbNumRecords();
int LocationDbDeleteRecord(int index);
// index or kDbAppend; -> as DbWriteRecord.
int LocationDbWriteRecord(uint16_t index, const LocationRecord* record);
// Reads record index of data\noctivane_location.ppc (its writable copy) with
// the longitude turned west positive; opens and closes the file by itself.
// -> 1 read, 0 not (closed or missing file, index past the end).
int LocationDbRead(int index, LocationRecord* out);

// ---- chooser ----------------------------------------------------------------------------
// Registers the chooser and its template 1600 with the switcher (the frame's install does).
void RegisterLocationListForm();
void LocationListFormInit();
int LocationListHandleControl(int ctlId);
void LocationListShowCoords();
void LocationListRowDraw(int16_t row, const Rectangle* bounds, int selected);
int LocationListLayout(platform::HWND form, int width, int height);
void LocationListReleaseControls(platform::HWND form);
