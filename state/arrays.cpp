/*
 * Holds the program-wide growable arrays and their accessors. Each accessor checks its array
 * pointer, then passes the array's items, capacity and count to one shared growth routine, which
 * returns the slot for an index and, when needed, moves the elements bit for bit into a larger
 * zeroed block. The name lists add bounded text copies on top of that. OwnedString pairs a heap
 * text with its length.
 */
#include "state/arrays.h"

#include <climits>
#include <cstring>
#include <new>

namespace {

// Zero-filled storage for n elements, or nullptr.
template <typename T>
T* NewZeroed(int n) {
  // The trailing () zero-fills every element; nothrow gives nullptr instead of an exception, which
  // the constructors turn into capacity 0.
  return new (std::nothrow) T[static_cast<std::size_t>(n)]();
}

// The shared access rule. Elements are moved bit for bit into new storage
// (for owned strings this hands the text over, which equals copying each text
// and destroying the old element).
template <typename T>
T* GrowableAt(T*& items, int& capacity, int& count, int index) {
  if (index < 0) return nullptr;
  if (index < count) return &items[index];
  if (index < capacity) {
    count = index + 1;
    return &items[index];
  }
  // Growth example: capacity 10 and index 25 give c = 21, then 43, so 43 slots and a count of 26.
  // A capacity of 0 grows as 1, 3, 7, 15.
  long long c = capacity < 0 ? 0 : capacity;
  while (c < static_cast<long long>(index) + 1) c = 2 * c + 1;
  if (c > INT_MAX) c = INT_MAX;  // index <= INT_MAX - 1 here, so it still fits
  T* grown = NewZeroed<T>(static_cast<int>(c));
  if (!grown) return nullptr;
  // Only the first count elements are copied; every later slot of the new block stays zero.
  if (items && count > 0) std::memcpy(static_cast<void*>(grown), items, sizeof(T) * static_cast<std::size_t>(count));
  // The old block is freed without freeing the texts its OwnedString elements point to, because
  // the new block now holds those pointers.
  delete[] items;
  items = grown;
  capacity = static_cast<int>(c);
  count = index + 1;
  return &items[index];
}

// Keeps at most size - 1 characters: a 100-character text in a 64-byte slot keeps 63. A null text
// leaves an empty slot.
char* PutText(char* slot, std::size_t size, const char* text) {
  if (!slot) return nullptr;
  std::size_t n = 0;
  if (text) {
    while (n + 1 < size && text[n]) ++n;
    std::memcpy(slot, text, n);
  }
  slot[n] = '\0';
  return slot;
}

}  // namespace

IntArray::IntArray() : items(NewZeroed<int32_t>(kArrayInitialCapacity)), capacity(items ? kArrayInitialCapacity : 0), count(0) {}
IntArray::~IntArray() { delete[] items; }

NameList256::NameList256()
    : items(NewZeroed<char[kName256Size]>(kArrayInitialCapacity)), capacity(items ? kArrayInitialCapacity : 0), count(0) {}
NameList256::~NameList256() { delete[] items; }

NameList64::NameList64()
    : items(NewZeroed<char[kName64Size]>(kArrayInitialCapacity)), capacity(items ? kArrayInitialCapacity : 0), count(0) {}
NameList64::~NameList64() { delete[] items; }

void OwnedStringInit(OwnedString* s) {
  if (!s) return;
  s->text = nullptr;
  s->length = 0;
}

void OwnedStringFree(OwnedString* s) {
  if (!s) return;
  delete[] s->text;
  s->text = nullptr;
  s->length = 0;
}

const char* OwnedStringText(const OwnedString* s) { return s && s->text ? s->text : ""; }

bool OwnedStringAssign(OwnedString* s, const char* text) {
  if (!s) return false;
  if (!text) text = "";
  const size_t n = std::strlen(text);
  // length is the current text's length, not the buffer's size: after "abcdef" then "ab",
  // assigning "abcd" allocates again.
  if (s->text == nullptr || n > static_cast<size_t>(s->length)) {
    OwnedStringFree(s);
    s->text = new (std::nothrow) char[n + 1];
    // The earlier free has already left the string as (nullptr, 0), so a failed allocation leaves
    // it empty.
    if (s->text == nullptr) return false;
  }
  std::memcpy(s->text, text, n + 1);
  s->length = static_cast<int>(n);
  return true;
}

OwnedStringArray::OwnedStringArray()
    : items(NewZeroed<OwnedString>(kArrayInitialCapacity)), capacity(items ? kArrayInitialCapacity : 0), count(0) {
  for (int i = 0; i < capacity; ++i) OwnedStringInit(&items[i]);
}

OwnedStringArray::~OwnedStringArray() {
  // Every slot up to the capacity is freed, not only up to the count, because owners lower count
  // without freeing texts.
  for (int i = 0; i < capacity; ++i) OwnedStringFree(&items[i]);
  delete[] items;
}

int32_t* IntArrayAt(IntArray* array, int index) {
  if (!array) return nullptr;
  return GrowableAt(array->items, array->capacity, array->count, index);
}

char* NameList256At(NameList256* list, int index) {
  if (!list) return nullptr;
  auto* slot = GrowableAt(list->items, list->capacity, list->count, index);
  // slot points to a whole char array; *slot is its first character.
  return slot ? *slot : nullptr;
}

char* NameListAt(NameList64* list, int index) {
  if (!list) return nullptr;
  auto* slot = GrowableAt(list->items, list->capacity, list->count, index);
  return slot ? *slot : nullptr;
}

OwnedString* StringArrayAt(OwnedStringArray* array, int index) {
  if (!array) return nullptr;
  return GrowableAt(array->items, array->capacity, array->count, index);
}

char* NameList256Put(NameList256* list, int index, const char* text) {
  return PutText(NameList256At(list, index), kName256Size, text);
}

char* NameListPut(NameList64* list, int index, const char* text) {
  return PutText(NameListAt(list, index), kName64Size, text);
}

IntArray controlRegistry;
NameList256 alertLine1Queue;
NameList256 alertLine2Queue;
NameList64 memoFileList;
NameList64 obsLogFileList;
NameList64 listManagerFileList;
OwnedStringArray serialPortList;
