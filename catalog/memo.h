// Memos: text the program exports for the user (the selection as user-object
// lines, satellite elements), kept as userlists\<date>_noctimemo_<time>.txt.
#pragma once

#include <string>
#include <vector>

// The memo's file name for the program's current date and time
// ("20240305_noctimemo_0709.txt").
std::string MemoFileName();

// Writes text as the memo of the current minute (an earlier memo of the same
// minute is replaced). Failures are reported ("Can't open memo:", "Error
// while exporting memo."); the result is 1 in every case. Callers that tell
// the user where the memo went take its name (fileName) and whether it was
// written (written), so that a failure is never followed by their success
// message.
int ExportMemo(const char* text, std::string* fileName = nullptr, bool* written = nullptr);
// The exports call it after ExportMemo; there is nothing left to do.
void EndMemoExport();

// The exports offered to the user: the selection as user-object lines (the
// lines a user catalog import reads back) and the satellite elements as
// three-line sets. Each tells the user where the memo went and returns the
// entries written; 0 when there was nothing to export or the memo could not
// be written (both said in an alert).
int ExportSelectionMemo();
int ExportSatelliteMemo();

// The folder of the memos (userlists\ under the program folder), made when
// missing, and the names of its memo files ("*.txt", any case) in the order
// the folder gives them.
std::string MemoFolder();
std::vector<std::string> ListMemoFiles();
