/*
 * Holds the search criteria, the scratch buffer and the network flag. CheckInternetConnection sets
 * the flag and keeps the reason for a failure in a private text. ShowNetworkProblem later puts
 * that text into its alert, so it can only name the server after a failed check.
 */
#include "state/globals.h"

#include <cstring>
#include <string>

#include "state/alert.h"
#include "state/prefs.h"
#include "platform/net/http.h"

SelectionCriteria selectionCriteria{};
char txtBuffer[kTxtBufferSize];

int networkUp = 0;
int IsNetworkUp() { return networkUp; }
void SetNetworkUp(int flag) { networkUp = flag; }

namespace {
std::string networkProblem;  // why the last check failed
}  // namespace

int CheckInternetConnection() {
  // strnlen stops at the field's size, in case the stored URL fills it with no terminator.
  const std::string server(prefs.dataServerUrl, strnlen(prefs.dataServerUrl, sizeof prefs.dataServerUrl));
  std::string why;
  // With no server configured, the flag is set without trying a connection.
  networkUp = server.empty() || platform::CanConnect(server.c_str(), 5000, &why) ? 1 : 0;
  networkProblem = networkUp ? std::string() : "The data server " + server + " can't be reached: " + why + ".";
  return networkUp;
}

void ShowNetworkProblem(const char* more) {
  // When no failed check has been recorded, a general sentence stands in for the reason.
  const std::string line1 = networkProblem.empty() ? std::string("The network connection is not available.") : networkProblem;
  std::string line2 = "This feature needs it.";
  if (more != nullptr && *more) line2 += std::string(" ") + more;
  ShowAlert(line1.c_str(), line2.c_str());
}
