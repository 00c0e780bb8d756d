// The memo import form (form 2900, "Import Memo File"): lists the memos of
// userlists\, previews the start of one, and loads the chosen one into the
// buffer of a waiting data request in place of the data server's answer.
#pragma once

#include <string>
#include <vector>

enum MemoFormCtl : int {
  kMemoList = 2901,
  kMemoOk = 2902,
  kMemoImport = 2903,
  kMemoTitle = 8011,
};

// The memo files listed, whole names, in the order of the folder.
extern std::vector<std::string> memoFiles;

void RegisterImportMemoForm();
// The actions of the form's controls: 1 for the list, else 0.
int MemoImportHandleControl(int controlId);
