/*
 * Tests growable arrays whose element access raises the count and, when needed, the capacity, so
 * any non-negative index can be written at once. Capacity grows from n to 2n+1 until the index
 * fits. New slots start zeroed, and old elements keep their values. Name lists apply the same rule
 * to fixed-size text slots and cut long texts to fit. Owned strings hold heap buffers that survive
 * growth and are freed by the array's destructor.
 */
#include "state/arrays.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

// A fresh array has capacity 10 and count 0. After that, the count is the highest index touched
// plus one, and it never goes down.
TEST(Arrays, AccessRuleCountsAndGrows) {
  IntArray a;
  EXPECT_EQ(a.capacity, 10);
  EXPECT_EQ(a.count, 0);

  *IntArrayAt(&a, 3) = 33;  // inside the capacity: count = index + 1
  EXPECT_EQ(a.count, 4);
  EXPECT_EQ(a.capacity, 10);
  *IntArrayAt(&a, 1) = 11;  // below the count: nothing changes
  EXPECT_EQ(a.count, 4);

  // Past the capacity: 10 -> 21 -> 43 -> 87 until index 50 fits.
  int32_t* far = IntArrayAt(&a, 50);
  ASSERT_NE(far, nullptr);
  EXPECT_EQ(a.capacity, 87);
  EXPECT_EQ(a.count, 51);
  EXPECT_EQ(*far, 0);
  EXPECT_EQ(*IntArrayAt(&a, 1), 11);  // old elements moved over
  EXPECT_EQ(*IntArrayAt(&a, 3), 33);
  for (int i = 4; i < 87; ++i) EXPECT_EQ(a.items[i], 0) << i;  // new slots zero

  IntArrayAt(&a, 87);  // exactly the capacity: one growth to 175
  EXPECT_EQ(a.capacity, 175);
  // A negative index or a missing array returns null and changes nothing.
  EXPECT_EQ(IntArrayAt(&a, -1), nullptr);
  EXPECT_EQ(IntArrayAt(nullptr, 0), nullptr);
}

TEST(Arrays, NameListsKeepTextsWithinSlots) {
  NameList64 list;
  std::string longName(200, 'n');
  char* slot = NameListPut(&list, 0, longName.c_str());
  ASSERT_NE(slot, nullptr);
  // The 200-character name is cut so that it and its terminator fill the slot exactly.
  EXPECT_EQ(std::strlen(slot), kName64Size - 1);
  NameListPut(&list, 1, "second.log");
  NameListPut(&list, 12, "far.log");  // grows to 21
  EXPECT_EQ(list.capacity, 21);
  EXPECT_EQ(list.count, 13);
  EXPECT_STREQ(NameListAt(&list, 1), "second.log");
  EXPECT_STREQ(NameListAt(&list, 12), "far.log");
  // Slot 11 was never written but lies below the count, so it reads as an empty, zeroed text.
  EXPECT_STREQ(NameListAt(&list, 11), "");
  EXPECT_EQ(std::strlen(NameListAt(&list, 0)), kName64Size - 1);
  NameListPut(&list, 1, nullptr);
  EXPECT_STREQ(NameListAt(&list, 1), "");

  NameList256 lines;
  std::string longLine(1000, 'x');
  // Index 30 needs two growths, 10 -> 21 -> 43, and the 1000-character line is cut to the slot
  // size.
  EXPECT_EQ(std::strlen(NameList256Put(&lines, 30, longLine.c_str())), kName256Size - 1);
  EXPECT_EQ(lines.capacity, 43);
  EXPECT_EQ(lines.count, 31);
}

TEST(Arrays, OwnedStringsSurviveGrowth) {
  OwnedStringArray ports;
  for (int i = 0; i < 10; ++i) EXPECT_EQ(ports.items[i].text, nullptr);
  OwnedString* s = StringArrayAt(&ports, 2);
  s->text = new char[6];
  std::memcpy(s->text, "COM2:", 6);
  s->length = 5;
  StringArrayAt(&ports, 25);  // grows 10 -> 21 -> 43
  EXPECT_EQ(ports.capacity, 43);
  EXPECT_STREQ(StringArrayAt(&ports, 2)->text, "COM2:");
  EXPECT_EQ(StringArrayAt(&ports, 2)->length, 5);
  EXPECT_EQ(StringArrayAt(&ports, 24)->text, nullptr);

  OwnedString t;
  OwnedStringInit(&t);
  EXPECT_EQ(t.text, nullptr);
  EXPECT_EQ(t.length, 0);
  OwnedStringFree(&t);  // freeing an empty string is harmless
  OwnedStringFree(StringArrayAt(&ports, 2));
  EXPECT_EQ(StringArrayAt(&ports, 2)->text, nullptr);
  // The destructor frees what is left (checked by the sanitizer build).
  OwnedString* keep = StringArrayAt(&ports, 40);
  keep->text = new char[2]{'x', '\0'};
  keep->length = 1;
}

// Assign reuses a buffer that is long enough and takes a new one otherwise;
// no text reads as "".
TEST(Arrays, OwnedStringAssignKeepsOrGrowsItsBuffer) {
  OwnedString s;
  OwnedStringInit(&s);
  EXPECT_STREQ(OwnedStringText(&s), "");
  EXPECT_STREQ(OwnedStringText(nullptr), "");
  ASSERT_TRUE(OwnedStringAssign(&s, "COM12:"));
  EXPECT_STREQ(OwnedStringText(&s), "COM12:");
  EXPECT_EQ(s.length, 6);
  const char* buffer = s.text;
  ASSERT_TRUE(OwnedStringAssign(&s, "COM1:"));
  // "COM1:" needs no more room than the six-character buffer already held, so the same buffer is
  // reused.
  EXPECT_EQ(s.text, buffer);
  EXPECT_STREQ(OwnedStringText(&s), "COM1:");
  ASSERT_TRUE(OwnedStringAssign(&s, "/dev/ttyUSB0"));
  EXPECT_STREQ(OwnedStringText(&s), "/dev/ttyUSB0");
  EXPECT_EQ(s.length, 12);
  ASSERT_TRUE(OwnedStringAssign(&s, nullptr));
  EXPECT_STREQ(OwnedStringText(&s), "");
  EXPECT_EQ(s.length, 0);
  EXPECT_FALSE(OwnedStringAssign(nullptr, "x"));
  OwnedStringFree(&s);
}

TEST(Arrays, ProgramWideListsStartEmpty) {
  // Program-wide lists start like local ones, at capacity 10 with nothing counted.
  EXPECT_EQ(serialPortList.capacity, 10);
  EXPECT_EQ(memoFileList.capacity, 10);
  EXPECT_EQ(alertLine1Queue.count, 0);
}
