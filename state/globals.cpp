#include "state/globals.h"

#include <cstring>
#include <string>

#include "state/prefs.h"
#include "platform/net/http.h"

int curYear = 2000, curMonth = 1, curDay = 1, curHour = 0, curMinute = 0, curSecond = 0;
SelectionCriteria selectionCriteria{};
char txtBuffer[kTxtBufferSize];

int networkUp = 0;
int IsNetworkUp() { return networkUp; }
void SetNetworkUp(int flag) { networkUp = flag; }

int CheckInternetConnection() {
  const std::string server(prefs.dataServerUrl, strnlen(prefs.dataServerUrl, sizeof prefs.dataServerUrl));
  networkUp = server.empty() || platform::CanConnect(server.c_str()) ? 1 : 0;
  return networkUp;
}
