#include "state/globals.h"

int curYear = 2000, curMonth = 1, curDay = 1, curHour = 0, curMinute = 0, curSecond = 0;
SelectionCriteria selectionCriteria{};
char txtBuffer[kTxtBufferSize];

int networkUp = 0;
int IsNetworkUp() { return networkUp; }
void SetNetworkUp(int flag) { networkUp = flag; }
