// Damaged catalog files. The readers of the files the chart draws from check
// the fields of every record they hand out (places, magnitudes, indexes into
// their tables, numbers that are no number) and leave out the ones out of
// range; each damaged file is said once per run, by name and with the number
// of records left out: "noctivane_hip_16k.ppc is damaged: 2 stars skipped."
//
// A file is checked once when it is opened, by one pass over its records. The
// result is remembered for the run (by path, size, modification time and
// file), so opening the same file again costs one stat, and for read-only
// files it marks the damaged records on the handle, so the chart's drawing
// looks up one flag per record instead of checking every star again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "catalog/dbfile.h"

// One entry's bytes in range.
using EntryCheck = bool (*)(const uint8_t* entry);

// Checks the open file h: each record holds entriesPerRecord entries of
// entrySize bytes at its start, each judged by check. A read-only file gets
// h->damagedRecords (empty when nothing is damaged); h->damageChecked is set
// either way. A file with damaged entries is reported with the nouns given
// (one, many: "star", "stars"), unless report is false (a check made ahead
// of the file's use: its report comes when it is opened for use).
// -> the number of damaged entries.
// A record's first `entries` entries all in range: a quick pass over a whole
// record, after which only a record it refuses is judged entry by entry.
using RecordCheck = bool (*)(const uint8_t* record, int entries);

int CheckDamagedRecords(DbFileHandle* h, int entriesPerRecord, std::size_t entrySize, EntryCheck check,
                        const char* one, const char* many, RecordCheck whole = nullptr, bool report = true);

// Whether record `record` of the checked file h holds a damaged entry.
inline bool RecordDamaged(const DbFileHandle* h, int record) {
  return record >= 0 && static_cast<std::size_t>(record) < h->damagedRecords.size() && h->damagedRecords[record] != 0;
}

// "<file name> is damaged: <count> <nouns> skipped." once per file per run;
// nothing for a count of 0.
void ReportDamagedFile(const std::string& path, int count, const char* one, const char* many);

// A file that is there but was refused at open (empty, cut short, a header
// that does not fit, unreadable, or a writable copy that could not be made),
// said once per file per run like a damaged one; nothing for a missing file.
void ReportRefusedFile(const DbOpenFailure& failure);

// A file holding more records than the program reads: "<file name> holds
// 70000 records; only the first 65535 are used.", once per file per run.
void ReportUnreadRecords(const std::string& path, uint32_t held, uint32_t used);

// Forgets what was reported and remembered (a new run, in tests).
void ForgetDamagedFiles();
