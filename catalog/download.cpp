/*
 * Fetches data for the catalog readers in one of three ways: a file from the program's import
 * folder, a URL by HTTP, or a request to the configured data server. GetData drives the sequence:
 * it resets the caller's buffer to a single zero byte and publishes it through fetchBuffer and
 * fetchRunning, offers a memo first in the non-local modes, then picks a source by mode.
 * LoadFileFromUrl wraps FetchUrl, turns each HTTP error into an alert and appends the terminating
 * zero byte. FetchUrl lays the busy indicator and progress callbacks over a copy of the HTTP
 * defaults and records a cancellation in fetchCancelled.
 */
#include "catalog/download.h"

#include <cstdio>
#include <cstring>

#include "state/alert.h"
#include "catalog/memo.h"
#include "catalog/services.h"
#include "platform/fs/fs.h"
#include "platform/hooks.h"

int32_t fetchRunning = 0;
int32_t fetchCancelled = 0;
// Points at the caller's buffer only while GetData or LoadMemoInstead runs; both reset it
// afterwards.
std::vector<uint8_t>* fetchBuffer = nullptr;
int32_t fetchFromMemo = 0;
std::string dataServerBase;
uint32_t dataServerParam1 = 1;
uint32_t dataServerRequestNumber = 90817263;

namespace {

// Passed to HttpGet as the waiting callback; FetchUrl takes the cursor down with HideWaitCursor(1)
// once the request returns.
void KeepBusy() { ShowWaitCursor(1); }

// The busy box shows how far the download is and takes the user's Cancel.
bool ShowProgress(uint64_t received, uint64_t total) { return platform::BusyProgress(received, total); }

// "The answer is too large (more than 16384 KB)." for the current limit.
void AlertTooLarge(const char* what, const char* name) {
  // The longest message, "file" with a limit of ten digits in KB, still fits in 96 bytes.
  char text[96];
  std::snprintf(text, sizeof text, "The %s is too large (more than %zu KB).", what,
                platform::HttpDefaults().maxBytes / 1024);
  ShowAlert(text, name);
}

}  // namespace

// The defaults are copied, so the callbacks and a maxBytes override apply to this request only;
// fetchCancelled is rewritten on every call, so it only describes the latest fetch.
platform::HttpResult FetchUrl(const char* url, std::vector<uint8_t>* data, size_t maxBytes) {
  platform::HttpOptions options = platform::HttpDefaults();
  options.waiting = KeepBusy;
  options.progress = ShowProgress;
  if (maxBytes > 0) options.maxBytes = maxBytes;
  const platform::HttpResult r = platform::HttpGet(url, data, options);
  HideWaitCursor(1);
  fetchCancelled = r.error == platform::HttpError::Cancelled ? 1 : 0;
  return r;
}

// A null url becomes "" and is passed on, so the failure is reported by the normal alert path.
size_t LoadFileFromUrl(const char* url, std::vector<uint8_t>* data) {
  if (!data) {
    ShowAlert("LoadFileFromUrl", "Null buffer pointer");
    return 0;
  }
  if (!url) url = "";
  const platform::HttpResult r = FetchUrl(url, data);
  switch (r.error) {
    case platform::HttpError::None:
      data->push_back(0);
      // r.bytes counts the answer alone, not the zero byte just appended.
      return r.bytes;
    case platform::HttpError::Init:
      ShowAlert("Failed to initialize Internet connection.", "");
      break;
    case platform::HttpError::Unreachable:
      ShowAlert("Web is not reachable", url);
      break;
    case platform::HttpError::Stalled:
      ShowAlert("The server stopped answering.", url);
      break;
    case platform::HttpError::TooLarge:
      AlertTooLarge("answer", url);
      break;
    case platform::HttpError::Cancelled:
      break;  // the user's own choice: nothing to say
    default:
      // What the server answered (its status, or an answer cut short).
      ShowAlert(platform::HttpFailureText(r).c_str(), url);
      break;
  }
  data->assign(1, 0);  // nothing of a failed answer stays behind
  return 0;
}

// With base "srv" the result is
// "srv/getdata.php?param1=1&param2=65&param3=90817263&param4=30&param5=2&param6=" followed by the
// encoded what; only param5 and param6 vary between calls.
std::string BuildDataServerRequest(const char* what, int param5) {
  if (dataServerBase.empty()) return std::string();
  std::string base = dataServerBase;
  if (base.back() != '/') base += '/';
  char fixed[160];
  std::snprintf(fixed, sizeof fixed, "getdata.php?param1=%u&param2=%d&param3=%u&param4=%d&param5=%d&param6=",
                dataServerParam1, 65, dataServerRequestNumber, 30, param5);
  return base + fixed + platform::UrlEncode(what ? what : "");
}

namespace {

// Only the last path component of what is used, so "a/b\\c.txt" reads "import\\c.txt". An empty
// file still returns 1, with the buffer holding only the zero byte. On any failure the buffer is
// left as the caller had it.
int ReadImportFile(const char* what, std::vector<uint8_t>* buffer) {
  std::string name = what ? what : "";
  size_t cut = name.find_last_of("/\\");
  if (cut != std::string::npos) name = name.substr(cut + 1);
  name = platform::SafePathComponent(name);
  if (name.empty()) return 0;
  std::string path = platform::ProgramPath(std::string("import\\") + name);
  if (path.empty() || !platform::FileExists(path)) return 0;
  const size_t limit = platform::HttpDefaults().maxBytes;
  // One byte over the limit tells a file that is too large from one that fits.
  std::vector<uint8_t> data;
  if (!platform::ReadWholeFile(path, &data, limit + 1)) return 0;
  if (data.size() > limit) {
    AlertTooLarge("file", name.c_str());
    return 0;
  }
  data.push_back(0);
  buffer->swap(data);
  return 1;
}

}  // namespace

int LoadMemoInstead(const char* what, std::vector<uint8_t>* buffer) {
  // -1 means "go on with the download"; the same value comes back when AskYesNo returns nonzero.
  if (!buffer || !selectionServices.runMemoImport || ListMemoFiles().empty()) return -1;
  if (AskYesNo("Load the data from a memo file instead?", what ? what : "")) return -1;
  // The outer values are saved and restored, so a call made while another GetData is running hands
  // fetchBuffer and fetchRunning back unchanged.
  std::vector<uint8_t>* const outerBuffer = fetchBuffer;
  const int32_t outerRunning = fetchRunning;
  buffer->assign(1, 0);
  fetchBuffer = buffer;
  fetchRunning = 1;
  selectionServices.runMemoImport();
  fetchRunning = outerRunning;
  fetchBuffer = outerBuffer;
  // The import may leave the buffer empty or without a terminator; this guarantees the trailing
  // zero byte.
  if (buffer->empty() || buffer->back() != 0) buffer->push_back(0);
  return buffer->size() > 1 ? 1 : 0;
}

int GetData(int32_t mode, const char* what, std::vector<uint8_t>* buffer) {
  fetchBuffer = buffer;
  fetchFromMemo = 0;
  if (!buffer) return 0;
  buffer->assign(1, 0);
  fetchRunning = 1;
  int result = 0;
  // Mode 4 never offers a memo. A memo result of 0 or 1 means the user chose the memo, so no
  // download is attempted.
  const int memo = mode == 4 ? -1 : LoadMemoInstead(what, buffer);
  fetchFromMemo = memo == 1 ? 1 : 0;
  if (memo >= 0) {
    result = memo;
  } else if (mode == 4) {
    result = ReadImportFile(what, buffer);
  } else if (mode == 5) {
    // At least one byte is needed: an empty HTTP answer counts as no data.
    result = LoadFileFromUrl(what, buffer) > 0 ? 1 : 0;
  } else {
    std::string request = BuildDataServerRequest(what);
    if (request.empty())
      ShowAlert("Web is not reachable", what ? what : "");
    else
      result = LoadFileFromUrl(request.c_str(), buffer) > 0 ? 1 : 0;
  }
  fetchRunning = 0;
  fetchBuffer = nullptr;  // the caller's buffer is its own again
  return result;
}
