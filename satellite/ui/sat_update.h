// The element update: the Iridium and the visual-satellite element files are
// fetched and their sets replace (and, on Import, are added to) the records
// of the satellite database.
#pragma once

#include <string>
#include <vector>

#include "catalog/records.h"

// Mode 2 replaces the records whose name is in a file; mode 3 also appends
// the sets whose name is not found. 1 when both files were processed. The
// files come through the download layer: one that cannot be fetched stops
// the update with that layer's message and its reason ("Web is not
// reachable", "The server answered 404 Not Found."), one without a valid set
// with "No data retreived from" and the address.
int UpdateTLEs(int mode);

// The sets of one element file: three non-blank lines each, a name line and
// the lines starting with "1 " and "2 ". Carriage returns and trailing blanks
// are dropped, NUL bytes end a line, lines longer than a slot are cut.
// Lines that do not start a set are passed over one at a time.
std::vector<SatelliteRecord> SplitTleSets(const std::string& text);

// The name as it is compared: trailing blanks removed.
std::string TrimmedName(const char* name);
