#include "assist/obslog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "state/arrays.h"
#include "state/helpers.h"
#include "state/prefs.h"
#include "assist/objinfo.h"
#include "catalog/exchange.h"
#include "catalog/obslogfile.h"
#include "catalog/records.h"
#include "catalog/userimport.h"
#include "platform/fs/fs.h"
#include "platform/hooks.h"
#include "platform/text.h"
#include "tests/catalog/temp_folder.h"
#include "tests/support/http_server.h"

namespace {

bool DayFirst() { return true; }

ObserverLogRecord Log(const char* object) {
  ObserverLogRecord r{};
  r.ident = kObserverLogIdent;
  std::snprintf(r.objectName, sizeof r.objectName, "%s", object);
  r.year = 2013;
  r.month = 12;
  r.day = 15;
  r.hour = 21;
  r.minute = 30;
  r.ra = 5.5f;
  r.dec = -5.4f;
  r.visualLimit = 62;
  std::snprintf(r.logText, sizeof r.logText, "%s", "seen");
  return r;
}

class ObsLogFiles : public ::testing::Test {
 protected:
  TempFolder home;

  void SetUp() override {
    platform::SetProgramFolder(home.path);
    platform::SetBoxEcho(false);
    platform::ClearRecordedBoxes();
    platform::SetDateOrderQuery(DayFirst);
    dateOrderCache = -1;
    SetDefaultPrefs();
    ObsLogAllocRecord();
  }
  void TearDown() override {
    ObsLogFreeRecord();
    platform::SetProgramFolder("");
    platform::SetDateOrderQuery(nullptr);
    dateOrderCache = -1;
  }
  std::string Logs(const std::string& file) { return home / ("userlogs/" + file); }
  void Store(const ObserverLogRecord& r, const std::string& file) {
    std::vector<uint8_t> b(kObserverLogRecordSize);
    ObserverLogRecordToBytes(r, b.data());
    WriteBytes(Logs(file), b);
  }
  std::vector<std::string> Boxes() {
    std::vector<std::string> r;
    for (auto& b : platform::RecordedBoxes()) r.push_back(b.text);
    return r;
  }
  std::vector<std::string> Files() {
    std::vector<std::string> r = platform::ListFolder(home / "userlogs");
    return r;
  }
  static std::string Text(const std::string& path) {
    std::vector<uint8_t> b = ReadBytes(path);
    return std::string(b.begin(), b.end());
  }
  int Find(const std::string& name) {
    ObsLogListFiles();
    for (int i = 0; i < obsLogFileList.count; ++i)
      if (ObsLogListedName(i) == name) return i;
    return -1;
  }
};

}  // namespace

TEST_F(ObsLogFiles, ObjectNamesMapToFilesInsideTheLogFolder) {
  struct Case {
    const char* object;
    const char* file;
  };
  const Case cases[] = {
      {"M42", "M42.log"},
      {"../../x", "%2E%2E%2F..%2Fx.log"},
      {"a/b", "a%2Fb.log"},
      {"a_b", "a_b.log"},
      {"M42: Orion?", "M42%3A Orion%3F.log"},
      {"123456789012345678901234567890", "1234567890123456789.log"},
      {"", "%00.log"},
      {"..", "%2E%2E.log"},
      {".", "%2E.log"},
      {" .", "%20%2E.log"},
      {"50%", "50%25.log"},
      {"NGC \xE9t\xE9", "NGC \xE9t\xE9.log"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.object);
    EXPECT_EQ(ObsLogFileName(c.object), c.file);
    *obsLogRecord = Log(c.object);
    ASSERT_EQ(ObsLogSave(-1), 1);
    // It is listed under its name, made in lower case, and loads back with its object.
    std::string made = c.file;
    for (char& ch : made) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    const int at = Find(made);
    ASSERT_GE(at, 0);
    ASSERT_EQ(ObsLogLoad(at), 1);
    EXPECT_STREQ(obsLogRecord->objectName, ObserverLogRecord(Log(c.object)).objectName);
    EXPECT_EQ(obsLogRecord->listIndex, at);
  }
  // Nothing was written outside the folder, no log is a hidden file and each
  // object has a file of its own; 8-bit names are UTF-8 on the disk.
  EXPECT_FALSE(std::filesystem::exists(home / "x.log"));
  EXPECT_TRUE(std::filesystem::exists(Logs("ngc \xC3\xA9t\xC3\xA9.log")));
  EXPECT_EQ(Files().size(), std::size(cases));
  for (const std::string& f : Files()) EXPECT_NE(f[0], '.') << f;
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(ObsLogFiles, SaveRenamesReplacesOnlyWhenAskedAndKeepsTheOldLogOnFailure) {
  *obsLogRecord = Log("M42");
  ASSERT_EQ(ObsLogSave(-1), 1);
  // Edited and renamed: the new file is there, the old one gone.
  ASSERT_EQ(ObsLogLoad(Find("m42.log")), 1);
  std::strcpy(obsLogRecord->objectName, "M1");
  ASSERT_EQ(ObsLogSave(obsLogRecord->listIndex), 1);
  EXPECT_EQ(Files(), std::vector<std::string>{"m1.log"});

  // Saving with another log's name, whatever its case, asks first; No keeps
  // both as they were.
  Store(Log("M43"), "M43.log");
  ASSERT_EQ(ObsLogLoad(Find("m1.log")), 1);
  std::strcpy(obsLogRecord->objectName, "m43");
  std::strcpy(obsLogRecord->logText, "replaced");
  platform::ClearRecordedBoxes();
  platform::QueueBoxAnswer(platform::BoxAnswer::No);
  EXPECT_EQ(ObsLogSave(obsLogRecord->listIndex), 0);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"A log named m43.log exists. Replace it?\n"});
  EXPECT_EQ(Files(), (std::vector<std::string>{"M43.log", "m1.log"}));
  // Yes: that one file is replaced under its own name.
  platform::QueueBoxAnswer(platform::BoxAnswer::Yes);
  EXPECT_EQ(ObsLogSave(Find("m1.log")), 1);
  EXPECT_EQ(Files(), std::vector<std::string>{"M43.log"});
  ASSERT_EQ(ObsLogLoad(Find("M43.log")), 1);
  EXPECT_STREQ(obsLogRecord->logText, "replaced");

  // A rename whose file cannot be written says so and keeps the old log.
  std::filesystem::create_directories(Logs("blocked.log/inside"));
  std::strcpy(obsLogRecord->objectName, "Blocked");
  platform::ClearRecordedBoxes();
  EXPECT_EQ(ObsLogSave(obsLogRecord->listIndex), 0);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].rfind("Fail to write log file.\n", 0), 0u) << Boxes()[0];
  EXPECT_NE(Boxes()[0].find("blocked.log"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(Logs("M43.log")));
}

TEST_F(ObsLogFiles, LoadAndDeleteRefuseWhatTheyCannotUse) {
  Store(Log("Good"), "Good.log");
  ObserverLogRecord bad = Log("Bad");
  bad.ident = 42;
  Store(bad, "Bad.log");
  WriteBytes(Logs("Short.LOG"), std::vector<uint8_t>(100, 1));
  WriteBytes(Logs("other.txt"), std::vector<uint8_t>(456, 1));
  ObsLogListFiles();
  ASSERT_EQ(obsLogFileList.count, 3);  // any case of ".log", nothing else

  *obsLogRecord = Log("Kept");
  EXPECT_EQ(ObsLogLoad(-1), 0);
  EXPECT_EQ(ObsLogLoad(3), 0);
  EXPECT_EQ(ObsLogLoad(Find("Bad.log")), 0);
  EXPECT_EQ(ObsLogLoad(Find("Short.LOG")), 0);
  EXPECT_STREQ(obsLogRecord->objectName, "Kept");
  const std::vector<std::string> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 4u);
  EXPECT_EQ(boxes[0], "Please select an observation log.\n");
  EXPECT_EQ(boxes[1], "Please select an observation log.\n");
  EXPECT_EQ(boxes[2], "It seems your log data are corrupted.\n");
  EXPECT_EQ(boxes[3].rfind("Fail to read log file.\n", 0), 0u);

  platform::ClearRecordedBoxes();
  EXPECT_EQ(ObsLogDelete(-1), 0);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Please select an observation log.\n"});
  EXPECT_EQ(ObsLogDelete(Find("Good.log")), 1);
  EXPECT_EQ(obsLogFileList.count, 2);
  EXPECT_EQ(Find("Good.log"), -1);

  ObsLogFreeRecord();
  ObsLogFreeRecord();  // the stop sequence may run it again
  EXPECT_EQ(obsLogRecord, nullptr);
}

TEST_F(ObsLogFiles, ExportWritesPartsWithHeadingsAndCountsOnlyWrittenLogs) {
  const std::string heading =
      "Date;Time;Object;RA;Dec;Type;Obj Mag;Const;Moon;Sun;Vis. Mag;Transparency;Seeing;Scope;Location;Filter;Log\n";
  auto exportAll = [&] {
    platform::ClearRecordedBoxes();
    platform::QueueBoxAnswer(platform::BoxAnswer::Yes);
    return ObsLogExport();
  };
  // Nothing listed.
  EXPECT_EQ(ObsLogExport(), 0);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Nothing to export.\n"});

  // One log: no "s"; No to the question writes nothing.
  Store(Log("A"), "A.log");
  platform::ClearRecordedBoxes();
  platform::QueueBoxAnswer(platform::BoxAnswer::No);
  EXPECT_EQ(ObsLogExport(), 0);
  EXPECT_FALSE(std::filesystem::exists(Logs("logs_1.txt")));
  EXPECT_EQ(exportAll(), 1);
  EXPECT_EQ(Boxes().back(), "1 Observer log exported to userlogs/logs_1.txt.\n");

  // Three logs, one corrupted file beside them: listed, neither loaded nor exported.
  Store(Log("B"), "B.log");
  Store(Log("C"), "C.log");
  ObserverLogRecord bad = Log("D");
  bad.ident = 1;
  Store(bad, "D.log");
  EXPECT_EQ(exportAll(), 1);
  const std::vector<std::string> boxes = Boxes();
  EXPECT_EQ(boxes.back(), "3 Observer logs exported to userlogs/logs_4.txt.\n");
  EXPECT_NE(std::find(boxes.begin(), boxes.end(), "It seems your log data are corrupted.\n" + Logs("D.log")),
            boxes.end());
  const std::string part = Text(Logs("logs_4.txt"));
  EXPECT_EQ(part.rfind("Noctivane Observer log 1\n" + heading, 0), 0u);
  EXPECT_EQ(std::count(part.begin(), part.end(), '\n'), 5);
  EXPECT_NE(part.find(";A;"), std::string::npos);
  EXPECT_EQ(part.find(";D;"), std::string::npos);

  // Every file corrupted: an empty part named with the listed count, count 0.
  std::filesystem::remove_all(home / "userlogs");
  Store(bad, "D.log");
  Store(bad, "E.log");
  EXPECT_EQ(exportAll(), 1);
  EXPECT_EQ(Boxes().back(), "0 Observer log exported to userlogs/logs_2.txt.\n");
  EXPECT_TRUE(std::filesystem::exists(Logs("logs_2.txt")));
  EXPECT_EQ(Text(Logs("logs_2.txt")), "");
}

TEST_F(ObsLogFiles, ExportSplitsLongTextIntoNumberedParts) {
  // About 400 bytes a line: the first part passes 65036 bytes after 163 or so logs.
  const int total = 200;
  for (int i = 0; i < total; ++i) {
    ObserverLogRecord r = Log("");
    std::snprintf(r.objectName, sizeof r.objectName, "L%03d", i);
    std::memset(r.logText, 'x', 280);
    Store(r, std::string(r.objectName) + ".log");
  }
  platform::QueueBoxAnswer(platform::BoxAnswer::Yes);
  ASSERT_EQ(ObsLogExport(), 1);
  std::vector<std::string> parts;
  for (const std::string& f : Files())
    if (f.rfind("logs_", 0) == 0) parts.push_back(f);
  ASSERT_EQ(parts.size(), 2u);
  const std::string last = "logs_" + std::to_string(total) + ".txt";
  const std::string first = parts[0] == last ? parts[1] : parts[0];
  const std::string a = Text(Logs(first)), b = Text(Logs(last));
  // The part's text fills the program's 64 KB buffer, and the file holds it as it is.
  EXPECT_GT(a.size(), 65036u);
  EXPECT_LT(a.size(), 65536u);
  EXPECT_EQ(b.rfind("Noctivane Observer log 2\nDate;", 0), 0u);
  // The first part is named with the list position of the next part's first log.
  const int next = std::stoi(first.substr(5));
  char nextName[16];
  std::snprintf(nextName, sizeof nextName, "L%03d", next);
  EXPECT_EQ(ObsLogListedName(next), std::string(nextName) + ".log");
  EXPECT_EQ(b.find(std::string(";") + nextName + ";"), b.find('\n', b.find('\n') + 1) + 1 + 19);
  EXPECT_EQ(std::count(a.begin(), a.end(), '\n') - 2 + std::count(b.begin(), b.end(), '\n') - 2, total);
  const std::vector<std::string> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 3u);  // the question, then one count a part
  EXPECT_EQ(boxes[1], std::to_string(next) + " Observer logs exported to userlogs/" + first + ".\n\n");
  EXPECT_EQ(boxes[2], std::to_string(total) + " Observer logs exported to userlogs/" + last + ".\n");
}

// A log of no object (a night's note: no name, no place) exports blank RA,
// Dec and constellation fields, not a place at 0h 0 deg in Pisces; a log of
// an object keeps them.
TEST_F(ObsLogFiles, ALogOfNoObjectExportsNoPlace) {
  ObserverLogRecord none = Log("");
  none.ra = 0.0f;
  none.dec = 0.0f;
  Store(none, "Note.log");
  Store(Log("M42"), "M42.log");
  platform::QueueBoxAnswer(platform::BoxAnswer::Yes);
  ASSERT_EQ(ObsLogExport(), 1);
  const std::string part = Text(Logs("logs_2.txt"));
  std::vector<std::vector<std::string>> rows;
  size_t at = part.find('\n', part.find('\n') + 1) + 1;
  while (at < part.size()) {
    const size_t end = part.find('\n', at);
    std::vector<std::string> fields;
    for (size_t p = at, q; p < end; p = q + 1) {
      q = part.find(';', p);
      if (q == std::string::npos || q > end) q = end;
      fields.push_back(part.substr(p, q - p));
    }
    rows.push_back(fields);
    at = end + 1;
  }
  ASSERT_EQ(rows.size(), 2u);
  for (const auto& f : rows) {
    ASSERT_GT(f.size(), 7u);
    SCOPED_TRACE(f[2]);
    if (f[2] == "M42") {
      EXPECT_EQ(f[3], "05h30m00");
      EXPECT_EQ(f[7], "Ori");
    } else {
      EXPECT_EQ(f[3], " ");  // RA
      EXPECT_EQ(f[4], " ");  // Dec
      EXPECT_EQ(f[7], " ");  // constellation
    }
  }
}

TEST_F(ObsLogFiles, ExportedLineComesBackFieldForField) {
  ObserverLogRecord r = Log("M42; Orion\nNebula");
  std::snprintf(r.telescope, sizeof r.telescope, "Dob;200");
  std::snprintf(r.location, sizeof r.location, "Yard\r\nEast");
  std::snprintf(r.filter, sizeof r.filter, "UHC;O3");
  std::snprintf(r.logText, sizeof r.logText, "line one;\nline two");
  r.choices[0] = 2;
  r.choices[1] = 1;
  r.choices[2] = -1;
  Store(r, "M42.log");
  platform::QueueBoxAnswer(platform::BoxAnswer::Yes);
  ASSERT_EQ(ObsLogExport(), 1);
  const std::string part = Text(Logs("logs_1.txt"));
  const size_t line = part.find('\n', part.find('\n') + 1) + 1;
  ObserverLogRecord back;
  ASSERT_GT(ParseObserverLogLine(part.c_str() + line, &back), 0);
  EXPECT_STREQ(back.objectName, "M42, Orion Nebula");
  EXPECT_STREQ(back.telescope, "Dob,200");
  EXPECT_STREQ(back.location, "Yard  East");
  EXPECT_STREQ(back.filter, "UHC,O3");
  EXPECT_STREQ(back.logText, "line one,\nline two");
  EXPECT_EQ(back.day, 15);
  EXPECT_EQ(back.hour, 21);
  EXPECT_EQ(back.visualLimit, 62);
  EXPECT_EQ(back.choices[0], 2);
  EXPECT_EQ(back.choices[1], 1);
  EXPECT_EQ(back.choices[2], -1);
}

// The export writes the magnitude the forms show, to a tenth (M81's 6.9 from
// the object information, not the 6.0 of the whole number stored beside it),
// in the program's code page: the degree sign and an accented place name as
// one byte each.
TEST_F(ObsLogFiles, ExportIsWindows1252WithTheObjectsMagnitudeToATenth) {
  objInfoValid = 0;
  currentObject = ObjectRecord{};
  currentObject.magnitude = 6.94f;
  ObserverLogRecord filled;
  ObsLogFillRecord(&filled, ObsLogMoment{2013, 12, 15, 21, 30, 0}, true, false);
  ObserverLogRecord r = Log("M81");
  r.magnitude = filled.magnitude;
  r.magnitudeTenths = filled.magnitudeTenths;
  std::snprintf(r.location, sizeof r.location, "Besan\xE7on");
  r.sunAltitude = -12;
  Store(r, "M81.log");
  platform::QueueBoxAnswer(platform::BoxAnswer::Yes);
  ASSERT_EQ(ObsLogExport(), 1);
  const std::string part = Text(Logs("logs_1.txt"));
  EXPECT_NE(part.find(";6.9;"), std::string::npos) << part;
  EXPECT_NE(part.find(";-12\xB0;"), std::string::npos) << part;
  EXPECT_NE(part.find(";Besan\xE7on;"), std::string::npos) << part;
  // The log file itself keeps the program's layout: 456 bytes, the whole
  // magnitude where it always was.
  const std::vector<uint8_t> stored = ReadBytes(Logs("M81.log"));
  ASSERT_EQ(stored.size(), kObserverLogRecordSize);
  EXPECT_EQ(stored[72], 6);
  EXPECT_EQ(stored[441], 9);  // the tenth, in a byte older logs leave zero
  ObserverLogRecord back;
  const std::string line = part.substr(part.find('\n', part.find('\n') + 1) + 1);
  ASSERT_GT(ParseObserverLogLine(line.c_str(), &back), 0);
  EXPECT_DOUBLE_EQ(ObserverLogMagnitude(back), 6.9);
  EXPECT_STREQ(back.location, "Besan\xE7on");
  EXPECT_EQ(back.sunAltitude, -12);
}

// What the export writes comes back whole through the program's own import:
// no heading line refused, the degree sign and accents as they were, the
// sky's popups as the form showed them, the time's scale said.
TEST_F(ObsLogFiles, AnExportComesBackWholeThroughTheImport) {
  ObserverLogRecord orion = Log("M42");
  orion.dec = -(5 + 23 / 60.0f + 23 / 3600.0f);
  orion.transparency = 0;  // "Excellent", the popup's first row
  orion.seeing = 2;        // "Poor"
  orion.sunAltitude = -18;
  std::snprintf(orion.location, sizeof orion.location, "Besan\xE7on");
  ObserverLogRecord dots = Log("..");
  dots.transparency = -1;  // none chosen
  dots.seeing = 1;
  Store(orion, ObsLogFileName(orion.objectName));
  Store(dots, ObsLogFileName(dots.objectName));
  platform::QueueBoxAnswer(platform::BoxAnswer::Yes);
  ASSERT_EQ(ObsLogExport(), 1);
  const std::string part = Text(Logs("logs_2.txt"));
  EXPECT_NE(part.find(";21:30 LT;M42;"), std::string::npos) << part;
  EXPECT_NE(part.find(";-18\xB0;6.2;Excellent;Poor;"), std::string::npos) << part;
  EXPECT_NE(part.find(";6.2;None;Good;"), std::string::npos) << part;

  for (const std::string& f : Files())
    if (f.size() > 4 && f.substr(f.size() - 4) == ".log") std::filesystem::remove(Logs(f));
  LoopbackHttpServer server([&](const std::string& path) {
    return path == "/data/back.txt" ? LoopbackHttpServer::Ok(part) : LoopbackHttpServer::NotFound();
  });
  std::snprintf(prefs.dataUrl, sizeof prefs.dataUrl, "%s", server.Url("/data/").c_str());
  platform::ClearRecordedBoxes();
  ASSERT_EQ(ImportObserverLogs("back"), 1);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"2 User log uploaded, 0 rejected.\n"});
  for (const ObserverLogRecord* want : {&orion, &dots}) {
    SCOPED_TRACE(want->objectName);
    std::string file = ObsLogFileName(want->objectName);
    for (char& ch : file) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    const int at = Find(file);
    ASSERT_GE(at, 0);
    ASSERT_EQ(ObsLogLoad(at), 1);
    const ObserverLogRecord& back = *obsLogRecord;
    EXPECT_STREQ(back.objectName, want->objectName);
    EXPECT_STREQ(back.location, want->location);
    EXPECT_NEAR(back.dec, want->dec, 1.0 / 3600);
    EXPECT_EQ(back.transparency, want->transparency);
    EXPECT_EQ(back.seeing, want->seeing);
    EXPECT_EQ(back.sunAltitude, want->sunAltitude);
    EXPECT_EQ(back.hour, 21);
    EXPECT_EQ(back.minute, 30);
  }
}
