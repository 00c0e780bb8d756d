// Growable arrays of the program: integers, 256-byte texts, 64-byte texts and
// owned strings. Reaching an index at or past the count makes the count that
// index plus one; when the capacity is too small it becomes 2c + 1, repeatedly,
// until the index fits, and the new slots are zero. Storage never shrinks; the
// owners lower `count` themselves when they empty a list.
//
// Each array starts with 10 zeroed slots, capacity 10 and count 0, and frees
// its storage when it is destroyed. The accessors return nullptr only for a
// negative index or when the storage cannot grow.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int kArrayInitialCapacity = 10;

struct IntArray {
  int32_t* items;
  int capacity;
  int count;
  IntArray();
  ~IntArray();
  IntArray(const IntArray&) = delete;
  IntArray& operator=(const IntArray&) = delete;
};

constexpr std::size_t kName256Size = 256;
struct NameList256 {
  char (*items)[kName256Size];
  int capacity;
  int count;
  NameList256();
  ~NameList256();
  NameList256(const NameList256&) = delete;
  NameList256& operator=(const NameList256&) = delete;
};

constexpr std::size_t kName64Size = 64;
struct NameList64 {
  char (*items)[kName64Size];
  int capacity;
  int count;
  NameList64();
  ~NameList64();
  NameList64(const NameList64&) = delete;
  NameList64& operator=(const NameList64&) = delete;
};

// An owned, NUL-terminated text with its length; empty is (nullptr, 0).
struct OwnedString {
  char* text;
  int length;
};
void OwnedStringInit(OwnedString* s);  // no text, length 0
void OwnedStringFree(OwnedString* s);  // frees the text when there is one; leaves it empty
// The text, or "" when there is none.
const char* OwnedStringText(const OwnedString* s);
// A copy of text: into the buffer it has when that is long enough, else into
// a new one; a null text leaves an empty text ("", length 0). False when no
// buffer could be had (the string is then empty).
bool OwnedStringAssign(OwnedString* s, const char* text);

struct OwnedStringArray {
  OwnedString* items;
  int capacity;
  int count;
  OwnedStringArray();
  ~OwnedStringArray();  // frees every element's text, then the storage
  OwnedStringArray(const OwnedStringArray&) = delete;
  OwnedStringArray& operator=(const OwnedStringArray&) = delete;
};

int32_t* IntArrayAt(IntArray* array, int index);
char* NameList256At(NameList256* list, int index);  // a 256-byte slot
char* NameListAt(NameList64* list, int index);      // a 64-byte slot
OwnedString* StringArrayAt(OwnedStringArray* array, int index);

// Bounded copies into a slot (index by the same growth rule): at most 255 or
// 63 characters are kept and the slot is always terminated. Return the slot,
// or nullptr when the index cannot be reached.
char* NameList256Put(NameList256* list, int index, const char* text);
char* NameListPut(NameList64* list, int index, const char* text);

// The program-wide arrays, made before main and released at exit.
extern IntArray controlRegistry;        // custom controls of the open form
extern NameList256 alertLine1Queue;     // waiting alerts, first lines
extern NameList256 alertLine2Queue;     // waiting alerts, second lines
extern NameList64 memoFileList;         // memo import form
extern NameList64 obsLogFileList;       // observer log
extern NameList64 listManagerFileList;  // list manager
extern OwnedStringArray serialPortList; // serial port names
