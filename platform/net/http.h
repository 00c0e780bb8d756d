// HTTP GET of one file into a growing buffer (libcurl). Only http and https,
// redirects followed (http/https only), connect and total time-outs, and only
// a complete 2xx answer counts. An answer longer than the size limit is a
// failure (TooLarge), never a cut file; a transfer that breaks off before its
// end or stalls is a failure too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// The largest answer the program accepts. The largest files it downloads are
// the element lists (the comet file, a few hundred KB; the satellite lists
// less) and the object pictures (JPEGs of a few hundred KB), so 16 MiB leaves
// ample room while a runaway or hostile server cannot fill the memory.
constexpr size_t kHttpMaxBody = 16 * 1024 * 1024;

// A transfer that brings less than 1 byte per second for this many seconds
// (a server that accepts and then never answers) is abandoned.
constexpr long kHttpStallSeconds = 20;

enum class HttpError {
  None,         // a complete 2xx answer
  Init,         // the HTTP client could not be set up
  BadUrl,       // not an http or https address
  Unreachable,  // the host could not be resolved or connected
  Status,       // the server answered with a status outside 200..299
  Transfer,     // the answer broke off or could not be read
  Stalled,      // connected, but the answer stopped coming (stall window or total time-out)
  TooLarge,     // the answer is longer than the size limit
  Cancelled,    // the caller's progress function asked to stop
  NotHttp,      // the server answered, but not in HTTP (no status line, random bytes)
  BadRedirect,  // a redirect to an address that is not http or https
  RedirectLoop, // more redirects than allowed: they go round in a circle
};

struct HttpResult {
  HttpError error = HttpError::Init;
  long status = 0;   // the last HTTP status seen, 0 when none
  size_t bytes = 0;  // bytes of the answer (the body's size), 0 on failure
};

struct HttpOptions {
  const char* userAgent = "ZirUrod";
  long connectTimeoutMs = 15000;
  long totalTimeoutMs = 120000;
  long maxRedirects = 10;
  size_t maxBytes = kHttpMaxBody;       // a longer answer fails with TooLarge
  long stallSeconds = kHttpStallSeconds;  // less than 1 byte/s for this long fails with Stalled
  // Called once when the request starts and then every 200 ms (clock ticks)
  // while it runs, so the caller can keep its busy indicator going.
  void (*waiting)() = nullptr;
  // Called while the request runs (at least once a second, more often while
  // bytes come) with the bytes received so far and the length the server
  // announced (0 when unknown). Returning true cancels the request
  // (HttpError::Cancelled).
  bool (*progress)(uint64_t received, uint64_t total) = nullptr;
};

// The options of requests that do not pass their own: the values above until
// replaced. Tests shorten the stall window and the size limit here.
HttpOptions HttpDefaults();
void SetHttpDefaults(const HttpOptions& options);
void ResetHttpDefaults();

// Replaces *body with the answer's body. On any failure *body is left empty.
HttpResult HttpGet(const char* url, std::vector<uint8_t>* body, const HttpOptions& options = HttpDefaults());

// Whether a connection to the host (and port) of an http or https address can
// be made now; nothing is requested. False for any other address, with why
// (when given) saying what happened: "the connection was refused", "there is
// no route to it", "it did not answer within 5 s", "its name was not found".
bool CanConnect(const char* url, long timeoutMs = 5000, std::string* why = nullptr);

// The text a user reads for a failed request: what failed and, for an answer
// of the server, its status ("The server answered 404 Not Found."). "" for
// HttpError::None and Cancelled.
std::string HttpFailureText(const HttpResult& result);

// True for an address that starts with "http://" or "https://" (any case).
bool IsHttpUrl(const char* url);

// What is wrong with a server address typed by the user or read back from
// the preferences.
enum class ServerAddressProblem {
  None,
  Characters,  // a space, a control byte or a byte outside printable ASCII
  Form,        // not http:// or https:// + host [+ :port] [+ /path], or a query or fragment
};
// A server address: "http://" or "https://" (scheme in any case), a host name
// or IPv4 address (letters, digits, '-', '.') or a bracketed IPv6 address, an
// optional ":port" (1..65535) and an optional path; no user name, query or
// fragment. The empty text is no address either (Form).
ServerAddressProblem CheckServerAddress(const char* text);

// RFC 3986 percent-encoding of a query value: every byte except
// A-Z a-z 0-9 - . _ ~ becomes %XX.
std::string UrlEncode(const std::string& value);

}  // namespace platform
