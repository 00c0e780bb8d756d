// Memos: text the program exports for the user (the selection as user-object
// lines, satellite elements), kept as userlists\<date>_noctimemo_<time>.txt.
#pragma once

#include <string>

// The memo's file name for the program's current date and time
// ("20240305_noctimemo_0709.txt").
std::string MemoFileName();

// Writes text as the memo of the current minute (an earlier memo of the same
// minute is replaced). Failures are reported ("Can't open memo:", "Error
// while exporting memo."); the result is 1 in every case, so the callers go on
// with their own message.
int ExportMemo(const char* text);
// The exports call it after ExportMemo; there is nothing left to do.
void EndMemoExport();
