/*
 * Wraps libcurl's easy interface for one-shot GET requests and connection probes, with the address
 * checks and user texts around them. HttpGet builds a handle from HttpOptions, streams the body
 * through WriteBody into the caller's vector under a byte limit, and lets OnProgress drive the
 * caller's waiting and progress functions. It then hands curl's result code, the final status and
 * the flags the callbacks set to Classify, which reduces them to one HttpError. HttpFailureText
 * turns that result into a message. curl's global setup runs once, on first use, through
 * CurlReady.
 */
#include "platform/net/http.h"

#include <curl/curl.h>
#include <strings.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/hooks.h"

namespace platform {

namespace {

// The outcome of the one global init is kept; a failed init is never tried again.
std::once_flag curlInitOnce;
bool curlReady = false;

// HttpGet's default argument reads this at each call, so a change applies to every later call that
// passes no options.
HttpOptions httpDefaults;

constexpr uint32_t kWaitingStepMs = 200;

// Shared with WriteBody through CURLOPT_WRITEDATA; tooLarge tells Classify that a write error came
// from the limit.
struct Sink {
  std::vector<uint8_t>* body;
  size_t limit;
  bool tooLarge = false;
};

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  Sink* s = static_cast<Sink*>(user);
  const size_t n = size * count;
  // Written as the room left, so no sum can overflow and the body never grows past the limit: with
  // limit 100, 90 bytes kept and a chunk of 20, 20 > 10 refuses it. Taking fewer bytes than
  // offered makes curl end with CURLE_WRITE_ERROR.
  if (n > s->limit - s->body->size()) {
    // More than the limit: the whole answer is refused, nothing is kept.
    s->tooLarge = true;
    return 0;
  }
  s->body->insert(s->body->end(), reinterpret_cast<uint8_t*>(data), reinterpret_cast<uint8_t*>(data) + n);
  return n;
}

// last is the tick of the latest waiting call; cancelled separates the caller's stop from other
// aborts.
struct Progress {
  void (*waiting)();
  bool (*progress)(uint64_t, uint64_t);
  uint32_t last;
  bool cancelled = false;
};

int OnProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
  Progress* p = static_cast<Progress*>(user);
  const uint32_t ticks = TickCountMs();
  // Unsigned subtraction keeps the interval right across a 32-bit tick wrap; the ticks are the
  // program's clock, so a manual clock drives these calls.
  if (p->waiting && ticks - p->last >= kWaitingStepMs) {
    p->last = ticks;
    p->waiting();
  }
  // curl reports an unknown length as 0 or less, which is passed on as 0.
  if (p->progress && p->progress(now > 0 ? static_cast<uint64_t>(now) : 0, total > 0 ? static_cast<uint64_t>(total) : 0)) {
    p->cancelled = true;
    return 1;  // the transfer ends with CURLE_ABORTED_BY_CALLBACK
  }
  return 0;
}

bool Is2xx(long status) { return status >= 200 && status <= 299; }

// The order of the tests decides the result: the caller's cancel first, then connection failures,
// then protocol errors, then a non-2xx status ahead of the size limit, so a 404 with an oversized
// body reports Status.
HttpError Classify(CURLcode rc, long status, bool tooLarge, bool requestSent, bool cancelled) {
  if (cancelled && rc == CURLE_ABORTED_BY_CALLBACK) return HttpError::Cancelled;
  if (rc == CURLE_COULDNT_RESOLVE_HOST || rc == CURLE_COULDNT_RESOLVE_PROXY || rc == CURLE_COULDNT_CONNECT)
    return HttpError::Unreachable;
  // A time-out before the request went out is a connection that never came.
  if (rc == CURLE_OPERATION_TIMEDOUT) return requestSent ? HttpError::Stalled : HttpError::Unreachable;
  // The address passed the program's own check before the request went out:
  // a protocol refused now is a redirect's target, or an answer in no HTTP
  // (curl takes a reply without a status line for HTTP/0.9, which it refuses).
  if (rc == CURLE_TOO_MANY_REDIRECTS) return HttpError::RedirectLoop;
  // After a 3xx status a malformed or refused address can only be the redirect's target.
  if (rc == CURLE_UNSUPPORTED_PROTOCOL || rc == CURLE_URL_MALFORMAT) {
    if (status >= 300 && status <= 399) return HttpError::BadRedirect;
    // Refused after the request went out means the reply was not HTTP; otherwise the address
    // itself was at fault.
    return rc == CURLE_UNSUPPORTED_PROTOCOL && requestSent ? HttpError::NotHttp : HttpError::BadUrl;
  }
  if (rc == CURLE_WEIRD_SERVER_REPLY) return HttpError::NotHttp;
  // A non-2xx status wins over any later write or transfer error.
  if (status != 0 && !Is2xx(status)) return HttpError::Status;
  if ((rc == CURLE_WRITE_ERROR && tooLarge) || rc == CURLE_FILESIZE_EXCEEDED) return HttpError::TooLarge;
  if (rc != CURLE_OK) return HttpError::Transfer;
  // rc is OK here; a status of 0 still fails as Status.
  return Is2xx(status) ? HttpError::None : HttpError::Status;
}

bool IsHostChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

bool IsIpv6Char(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' || c == '.';
}

// host [":" port] between begin and end.
bool IsAuthority(const char* begin, const char* end) {
  // p walks the authority from its first byte.
  const char* p = begin;
  // Between brackets only hex digits, ':' and '.' are allowed, with no check of the address's
  // structure; "[]" fails.
  if (p < end && *p == '[') {
    ++p;
    const char* start = p;
    while (p < end && IsIpv6Char(*p)) ++p;
    if (p == start || p >= end || *p != ']') return false;
    ++p;
  } else {
    const char* start = p;
    while (p < end && IsHostChar(*p)) ++p;
    // The host name must be non-empty and not start with '-' or '.'; the first other byte must
    // then be ':' or the end.
    if (p == start || *start == '-' || *start == '.') return false;
  }
  if (p == end) return true;
  if (*p != ':') return false;
  ++p;
  // The port takes 1 to 5 digits, so the sum cannot overflow: ":8080" passes, ":0" and ":65536"
  // fail.
  if (p == end || end - p > 5) return false;
  long port = 0;
  for (; p < end; ++p) {
    if (*p < '0' || *p > '9') return false;
    port = port * 10 + (*p - '0');
  }
  return port >= 1 && port <= 65535;
}

// Unlisted codes give "", and HttpFailureText then leaves out the space.
const char* StatusReason(long status) {
  switch (status) {
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 408: return "Request Timeout";
    case 410: return "Gone";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    default: return "";
  }
}

bool CurlReady() {
  // call_once makes the first use from any thread run curl_global_init exactly once; other callers
  // wait for it.
  std::call_once(curlInitOnce, [] { curlReady = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
  return curlReady;
}

}  // namespace

bool CanConnect(const char* url, long timeoutMs, std::string* why) {
  if (why) why->clear();
  if (!IsHttpUrl(url)) {
    if (why) *why = "it is no http or https address";
    return false;
  }
  CURL* curl = CurlReady() ? curl_easy_init() : nullptr;
  if (curl == nullptr) {
    if (why) *why = "the HTTP client could not be set up";
    return false;
  }
  curl_easy_setopt(curl, CURLOPT_URL, url);
  // Only the connection is made (with TLS for https); no request is sent.
  curl_easy_setopt(curl, CURLOPT_CONNECT_ONLY, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
  // curl then raises no signals for its time-outs, which matters in threaded programs.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  const CURLcode rc = curl_easy_perform(curl);
  long osError = 0;
  // The OS error has to be read before cleanup frees the handle.
  curl_easy_getinfo(curl, CURLINFO_OS_ERRNO, &osError);
  curl_easy_cleanup(curl);
  if (rc == CURLE_OK) return true;
  if (why) {
    char text[120];
    if (rc == CURLE_COULDNT_RESOLVE_HOST || rc == CURLE_COULDNT_RESOLVE_PROXY) {
      *why = "its name was not found (is the network on?)";
    } else if (rc == CURLE_OPERATION_TIMEDOUT || osError == ETIMEDOUT) {
      // Milliseconds are rounded up to whole seconds: 5000 gives 5, 1500 gives 2.
      std::snprintf(text, sizeof text, "it did not answer within %ld s", (timeoutMs + 999) / 1000);
      *why = text;
    } else if (osError == ECONNREFUSED) {
      *why = "the connection was refused (no server listens there)";
    } else if (osError == EHOSTUNREACH || osError == ENETUNREACH || osError == ENETDOWN) {
      *why = "there is no route to it (is the network on?)";
    } else if (osError != 0) {
      *why = std::strerror(static_cast<int>(osError));
    } else {
      *why = curl_easy_strerror(rc);
    }
  }
  return false;
}

std::string HttpFailureText(const HttpResult& r) {
  char text[160];
  switch (r.error) {
    case HttpError::None:
    case HttpError::Cancelled: return std::string();
    case HttpError::Init: return "Failed to initialize Internet connection.";
    case HttpError::BadUrl: return "This is no http or https address:";
    case HttpError::Unreachable: return "Web is not reachable";
    case HttpError::Stalled: return "The server stopped answering.";
    case HttpError::TooLarge: return "The answer is too large.";
    case HttpError::NotHttp: return "The server's answer is not HTTP.";
    case HttpError::BadRedirect: return "The server redirected to a non-http address.";
    case HttpError::RedirectLoop: return "The redirects go round in a circle.";
    case HttpError::Status: {
      const char* reason = StatusReason(r.status);
      // 404 gives "The server answered 404 Not Found."; a code without a reason, such as 418,
      // gives "The server answered 418."
      std::snprintf(text, sizeof text, "The server answered %ld%s%s.", r.status, *reason ? " " : "", reason);
      return text;
    }
    case HttpError::Transfer:
      // A nonzero status means headers came, so the body broke off; otherwise nothing came at all.
      if (r.status != 0) return "The answer broke off before its end.";
      return "The server gave no answer.";
  }
  return std::string();
}

HttpOptions HttpDefaults() { return httpDefaults; }
void SetHttpDefaults(const HttpOptions& options) { httpDefaults = options; }
void ResetHttpDefaults() { httpDefaults = HttpOptions(); }

bool IsHttpUrl(const char* url) {
  // The scheme compares in any case; a null address is no http address.
  return url && (strncasecmp(url, "http://", 7) == 0 || strncasecmp(url, "https://", 8) == 0);
}

ServerAddressProblem CheckServerAddress(const char* text) {
  if (!text || !*text) return ServerAddressProblem::Form;
  for (const char* p = text; *p; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c <= 0x20 || c >= 0x7F) return ServerAddressProblem::Characters;
  }
  if (!IsHttpUrl(text) || std::strpbrk(text, "?#") != nullptr) return ServerAddressProblem::Form;
  const char* authority = text + (text[4] == ':' ? 7 : 8);
  const char* slash = std::strchr(authority, '/');
  // The authority ends at the first '/' or at the end; a path is only checked for its characters.
  const char* end = slash ? slash : authority + std::strlen(authority);
  return IsAuthority(authority, end) ? ServerAddressProblem::None : ServerAddressProblem::Form;
}

std::string UrlEncode(const std::string& value) {
  // A space becomes "%20" and '/' "%2F"; each byte is encoded, so a multibyte UTF-8 character
  // becomes several %XX.
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : value) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

HttpResult HttpGet(const char* url, std::vector<uint8_t>* body, const HttpOptions& options) {
  HttpResult result;
  std::vector<uint8_t> scratch;
  // A null body gets a scratch vector, so WriteBody always has somewhere to write.
  if (!body) body = &scratch;
  body->clear();
  if (!IsHttpUrl(url)) {
    result.error = HttpError::BadUrl;
    return result;
  }
  CURL* curl = CurlReady() ? curl_easy_init() : nullptr;
  // HttpResult starts as Init, so this failure needs no assignment.
  if (!curl) return result;  // HttpError::Init

  Sink sink{body, options.maxBytes};
  // last starts now, so the first periodic waiting call comes after 200 ms; the call at the start
  // is made below.
  Progress progress{options.waiting, options.progress, TickCountMs()};
  curl_easy_setopt(curl, CURLOPT_URL, url);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, options.maxRedirects);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, options.totalTimeoutMs);
  // Less than 1 byte per second for stallSeconds ends the transfer with a time-out, which Classify
  // calls Stalled once the request is out.
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, options.stallSeconds);
  // An announced length over the limit fails before any byte is read.
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBytes));
  curl_easy_setopt(curl, CURLOPT_USERAGENT, options.userAgent);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  // The progress callback is installed only when someone listens; curl calls it only with
  // NOPROGRESS off.
  if (options.waiting || options.progress) {
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &progress);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    if (options.waiting) options.waiting();
  }

  const CURLcode rc = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  long requestSize = 0;
  // A request size above 0 shows the request went out, which separates a connect time-out from a
  // stall.
  curl_easy_getinfo(curl, CURLINFO_REQUEST_SIZE, &requestSize);
  curl_easy_cleanup(curl);

  result.status = status;
  result.error = Classify(rc, status, sink.tooLarge, requestSize > 0, progress.cancelled);
  if (result.error == HttpError::None) {
    result.bytes = body->size();
  } else {
    // shrink_to_fit also gives back the memory a partial body took.
    body->clear();
    body->shrink_to_fit();
  }
  return result;
}

}  // namespace platform
