// Where an observer log lives: the file "<object>.log" in the folder
// "userlogs" of the program folder. Every reader and writer of log files (the
// observer log form, its export and the observer-log import) goes through
// these names, so a log is found again under the name it was written with.
#pragma once

#include <cstddef>
#include <string>

constexpr char kObsLogFolder[] = "userlogs";
// The longest object part of a log file name, in bytes of 8-bit text.
constexpr std::size_t kObsLogNameMax = 19;

// The userlogs folder's path; the folder is made when it is missing.
std::string ObsLogFolder();

// The file name (no folder, 8-bit text) of the log of an object: a plain
// name as it stands, at most kObsLogNameMax bytes, and ".log". A name that is
// not a plain file name (a separator, ':', '?', '%' and the like, a leading
// or trailing dot or blank, "." and "..", or none at all) has each such byte
// written "%XX" ("%2E%2E.log", "a%2Fb.log"; no name: "%00.log"), so the logs
// of two different objects never share a file.
std::string ObsLogFileName(const char* object);

// The path of a listed or mapped file name (8-bit text) inside the userlogs
// folder: an existing file whose name differs only in case is used as it is,
// a new one is made in lower case. Empty when the name would lead outside
// the folder.
std::string ObsLogFilePath(const std::string& fileName);
