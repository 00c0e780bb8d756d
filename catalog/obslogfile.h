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

// The file name (no folder, 8-bit text) of the log of an object: the object
// cleaned to one safe name component (separators, ':' , '?' and the like
// become '_'), at most kObsLogNameMax bytes, and ".log". An empty name, or
// one that cleans to nothing, gives ".log".
std::string ObsLogFileName(const char* object);

// The path of a listed or mapped file name (8-bit text) inside the userlogs
// folder: an existing file whose name differs only in case is used as it is,
// a new one is made in lower case. Empty when the name would lead outside
// the folder.
std::string ObsLogFilePath(const std::string& fileName);
