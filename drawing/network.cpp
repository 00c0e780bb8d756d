// Network reachability: one connection attempt to a fixed address.
#include <curl/curl.h>

#include <string>

#include "drawing/draw.h"

namespace {
std::string checkUrl = "http://www.example.com/";
}

void SetConnectionCheckUrl(const char* url) { checkUrl = url ? url : ""; }

int CheckInternetConnection() {
  networkUp = 0;
  if (checkUrl.empty()) return 0;
  CURL* curl = curl_easy_init();
  if (curl == nullptr) return 0;
  curl_easy_setopt(curl, CURLOPT_URL, checkUrl.c_str());
  curl_easy_setopt(curl, CURLOPT_CONNECT_ONLY, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, 5000L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  networkUp = curl_easy_perform(curl) == CURLE_OK ? 1 : 0;
  curl_easy_cleanup(curl);
  return networkUp;
}
