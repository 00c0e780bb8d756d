// The observer log's files: the working record, the list of stored logs,
// loading, saving and deleting one log, and the text export of all of them
// into parts "logs_<n>.txt" of at most about 64 KB.
#pragma once

#include <string>

#include "catalog/records.h"

// The one working record: made by the observer log form's first paint, kept
// until the program stops (ObsLogFreeRecord). Null while there is none.
extern ObserverLogRecord* obsLogRecord;
// Makes obsLogRecord (zeroed) when there is none; false when it cannot.
bool ObsLogAllocRecord();
// Frees obsLogRecord; a second call does nothing.
void ObsLogFreeRecord();

// A local date and time of the log's sky values.
struct ObsLogMoment {
  int year, month, day, hour, minute, second;
};
// Remembered by every save for the next new log (not stored between runs):
// the visual limit in tenths, -1 for none (then it is computed).
extern int obsLogLastTransparency, obsLogLastSeeing, obsLogLastEyepiece, obsLogLastVisualLimit;
extern char obsLogLastFilter[16];
// Fills a log for a moment at the current location: the Moon's illuminated
// percent (for the whole hour) and the Sun's altitude; a new log starts
// afresh from the remembered choices, the telescope's aperture, the current
// location and object. A new log, and a stored one the user has just chosen
// an object for in the Finder (fromFinder), take the object of the current
// selection entry, or else of the Finder's choice.
void ObsLogFillRecord(ObserverLogRecord* record, const ObsLogMoment& at, bool newLog, bool fromFinder);

// Lists the "*.log" files of userlogs (any case) into obsLogFileList, as 8-bit
// names with ".log". Returns 1.
int ObsLogListFiles();
// The listed name at a position, "" outside the list.
std::string ObsLogListedName(int index);

// Loads the listed log at position selected into obsLogRecord: 1 when loaded.
// No selection (-1 or out of the list): "Please select an observation log.".
int ObsLogLoad(int selected);
// Writes obsLogRecord as the log of its object; oldListIndex is the list
// position of the file it was loaded from, -1 for a new log. The new file is
// written whole before the old one goes (only when the name changed).
// Returns 1 when written, 0 when not (refused, or it failed with a message).
int ObsLogSave(int oldListIndex);
// Deletes the listed log at position selected and lists the files again.
// Returns 1 when a file was deleted.
int ObsLogDelete(int selected);
// Writes every listed log as text into the parts "logs_<n>.txt": 1 when
// exported, 0 when there was nothing or the user said No.
int ObsLogExport();
