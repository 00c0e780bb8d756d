// Downloads: one file by HTTP into a buffer that grows up to the download
// limit (platform::kHttpMaxBody unless the HTTP defaults say otherwise), or,
// in the local mode, a file the user copied into the program's "import" folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/net/http.h"

extern int32_t fetchRunning;                // 1 while GetData works
extern int32_t fetchCancelled;              // 1 when the user cancelled the last FetchUrl
extern std::vector<uint8_t>* fetchBuffer;  // the buffer GetData fills, null when none runs
extern int32_t fetchFromMemo;              // 1 when the last GetData's data came from a memo

// The data server: base address (empty: no server, requests report "Web is
// not reachable"), the values of "param1" and "param3". The program sets the
// base from its preferences (page 7/7) at start-up and when it is changed.
extern std::string dataServerBase;
extern uint32_t dataServerParam1;
extern uint32_t dataServerRequestNumber;  // 90817263 unless configured

// GET url into *data with the busy indicator up while the request runs; the
// indicator shows the progress and the user may cancel (HttpError::Cancelled,
// fetchCancelled set). No message; *data holds the answer only on success
// (HttpGet). maxBytes 0: the download limit of the HTTP defaults.
platform::HttpResult FetchUrl(const char* url, std::vector<uint8_t>* data, size_t maxBytes = 0);

// GET url into *data. Returns the answer's size; *data then holds the answer
// and one zero byte behind it, so a text reads as a C string. 0 on any
// failure, reported by an alert (an answer over the limit is refused whole,
// never cut; a download the user cancelled is not reported), and *data holds
// just the zero byte.
size_t LoadFileFromUrl(const char* url, std::vector<uint8_t>* data);

// The data-server request for `what`, every query value percent-encoded;
// empty when no server is configured. param5 is 2 for data files, 1 for pictures.
std::string BuildDataServerRequest(const char* what, int param5 = 2);

// The memo in place of a download: when memo files are there (userlists\)
// the user is asked whether to load one instead of what; on Yes the memo
// import form runs while the request waits for it, and its Import fills
// *buffer (the text and one zero byte behind it). -1 when no memo was offered
// or the user chose the download; 0 when the form was left without a memo
// (nothing to say: the user's own choice, or the form told why); 1 when a
// memo's text is in *buffer.
int LoadMemoInstead(const char* what, std::vector<uint8_t>* buffer);

// mode 4: "import\" + the file name part of what; mode 5: what itself by HTTP;
// any other mode: the data-server request. *buffer ends up with the data and
// one zero byte behind it (just the zero byte when nothing was obtained). 1
// when data was obtained: at least one byte from the server, or the local file
// read (also when empty). A local file over the download limit is refused
// with a message. Modes other than 4 first offer a memo (LoadMemoInstead).
int GetData(int32_t mode, const char* what, std::vector<uint8_t>* buffer);
