// The four console tools run as processes in a temporary folder.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "catalog/bytes.h"
#include "catalog/cometupdate.h"
#include "tools/dbwrite/dbwrite.h"

namespace {

struct ToolRun {
  int status;
  std::string out;  // standard output
  std::string err;  // standard error: the refused lines
};

class ToolTest : public ::testing::Test {
 protected:
  std::string dir;
  void SetUp() override {
    char tmpl[] = "/tmp/noct-tools-XXXXXX";
    dir = mkdtemp(tmpl);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  void Write(const std::string& name, const std::string& text) { std::ofstream(dir + "/" + name) << text; }
  std::vector<uint8_t> Read(const std::string& name) {
    std::ifstream f(dir + "/" + name, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  }
  bool Exists(const std::string& name) { return std::filesystem::exists(dir + "/" + name); }
  // Empties the folder for the next case.
  void Clear() {
    for (auto& e : std::filesystem::directory_iterator(dir)) std::filesystem::remove_all(e.path());
  }
  // Names in the folder, sorted: shows a temporary file left behind.
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // timeoutSeconds > 0: a tool still running then is ended (status 124).
  ToolRun Tool(const std::string& tool, const std::string& args = "", int timeoutSeconds = 0) {
    const std::string limit = timeoutSeconds > 0 ? "timeout " + std::to_string(timeoutSeconds) + " " : "";
    const std::string errFile = dir + ".err";  // beside the folder, out of its listing
    std::string cmd = "cd '" + dir + "' && " + limit + NOCT_BINARY_DIR "/tools/" + tool + "/" + tool + " " + args +
                      " 2> '" + errFile + "'";
    FILE* p = popen(cmd.c_str(), "r");
    ToolRun r{-1, "", ""};
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    std::ifstream err(errFile, std::ios::binary);
    r.err.assign(std::istreambuf_iterator<char>(err), std::istreambuf_iterator<char>());
    std::filesystem::remove(errFile);
    return r;
  }
};

std::string Columns(std::initializer_list<std::pair<size_t, std::string>> fields, size_t width) {
  std::string s(width, ' ');
  for (auto& f : fields) s.replace(f.first - 1, f.second.size(), f.second);
  return s;
}

std::string HalleyLine() {
  return Columns({{1, "0001P"}, {15, "1986"}, {20, "02"}, {23, " 9.4590"}, {31, " 0.574414"}, {42, "0.967936"},
                  {52, "111.8560"}, {62, " 59.1446"}, {72, "162.1905"}, {92, " 5.5"}, {97, " 8.0"},
                  {103, "1P/Halley"}},
                 160);
}

std::string CeresLine() {
  return Columns({{1, "000001"}, {9, " 3.34"}, {15, " 0.12"}, {21, "K24AM"}, {27, "  0.00000"}, {38, " 73.27343"},
                  {49, " 80.25221"}, {60, " 10.58780"}, {71, "0.0785"}, {93, "  2.7656"}, {183, "Ceres"}},
                 200);
}

// The line with text put over it from column col (from 1).
std::string With(std::string line, size_t col, const std::string& text) {
  return line.replace(col - 1, text.size(), text);
}

const char kIssSet[] =
    "ISS (ZARYA)\n1 25544U 98067A   24001.50000000  .00016717  00000-0  10270-3 0  9009\n"
    "2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.72125391 12345\n";
const char kHstSet[] =
    "HST\n1 20580U 90037B   24001.50000000  .00001200  00000-0  60000-4 0  9999\n"
    "2 20580  28.4700 100.0000 0002500  90.0000 270.0000 15.15000000 11110\n";

std::string EyepieceLine(const std::string& focal, const std::string& field) {
  return Columns({{1, "Tele Vue"}, {26, "TV "}, {30, "Nagler Type 6 13mm"}, {61, focal}, {67, field}}, 71);
}

const char* OutName(const ToolDatabase& db) { return ToolOutputFile(db); }

}  // namespace

TEST(DbWriter, PpcAndPdbHeaders) {
  auto ppc = ToolHeaderBytes(cometToolDb, 3, true);
  EXPECT_EQ(ppc, (std::vector<uint8_t>{0x18, 0, 0, 0, 0x31, 0x31, 0x6c, 0x70, 3, 0, 0, 0, 0x80, 0, 0, 0}));
  auto pdb = ToolHeaderBytes(cometToolDb, 3, false);
  ASSERT_EQ(pdb.size(), 78u + 24u);
  EXPECT_STREQ(reinterpret_cast<const char*>(pdb.data()), "Noctivane Comet");
  auto be32 = [&](size_t at) {
    return uint32_t(pdb[at]) << 24 | uint32_t(pdb[at + 1]) << 16 | uint32_t(pdb[at + 2]) << 8 | pdb[at + 3];
  };
  EXPECT_EQ(pdb[32], 0x08);
  EXPECT_EQ(pdb[33], 0x08);
  EXPECT_EQ(pdb[35], 3);
  EXPECT_EQ(be32(36), 3153600002u);
  EXPECT_EQ(be32(44), 3153600002u);
  EXPECT_EQ(std::string(pdb.begin() + 60, pdb.begin() + 68), "pl11QRW1");
  EXPECT_EQ(pdb[76] << 8 | pdb[77], 3);
  EXPECT_EQ(be32(78), 102u);
  EXPECT_EQ(be32(86), 230u);
  EXPECT_EQ(be32(94), 358u);
  auto uo = ToolHeaderBytes(userObjectToolDb, 0, false);
  EXPECT_EQ(uo[35], 23);
  EXPECT_EQ(uo.size(), 78u);

  // Record fields follow the byte order of the form.
  CometRecord r;
  r.kind = 13;
  r.number = 1;
  r.q = 1.0f;
  uint8_t le[128], be[128];
  ToolCometBytes(r, le, true);
  ToolCometBytes(r, be, false);
  EXPECT_EQ(le[0], 13);
  EXPECT_EQ(be[3], 13);
  EXPECT_EQ(le[120], 1);
  EXPECT_EQ(be[121], 1);
  EXPECT_EQ(GetF32(le + 88), 1.0f);
  EXPECT_EQ(be[88], 0x3F);
  EXPECT_EQ(be[89], 0x80);
}

TEST_F(ToolTest, ArgumentPrintsUsageOnly) {
  struct {
    const char* tool;
    const char* usage;
  } cases[] = {
      {"mkcomets",
       "Usage:\nPut comet_list.txt and mkcomets.exe in the same folder and run mkcomets.exe.\nOnce done install "
       "noctivane_comet.pdb on your palm."},
      {"mkuserobjects",
       "Usage:\nPut user_object.txt and mkuserobjects.exe in the same folder and run mkuserobjects.exe.\nOnce done "
       "install noctivane_user_object.pdb on your palm or inside the noctivane folder of your memory card.\n"},
      {"mksatellites",
       "Usage:\nPut satellite_list.txt and mksatellites.exe in the same folder and run mksatellites.exe.\nOnce "
       "done install noctivane_satellites.pdb on your palm."},
      {"mkeyepieces",
       "Usage:\nPut eyepiece_list.txt and mkeyepieces.exe in the same folder and run mkeyepieces.exe.\nOnce done "
       "install noctivane_eyepiece.pdb on your palm."},
  };
  for (auto& c : cases) {
    ToolRun r = Tool(c.tool, "help");
    EXPECT_EQ(r.status, 0) << c.tool;
    EXPECT_EQ(r.out, c.usage) << c.tool;
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir));
}

namespace {

// A piece of a list that no record comes from, and how many of its lines are refused.
struct BadPiece {
  std::string text;
  uint32_t refused;
};

// One console tool, with its list and pieces of list text for the cases below.
struct ToolCase {
  const char* tool;
  const char* list;
  const ToolDatabase* db;
  const char* cannotOpen;       // how the tool says its list cannot be opened
  std::string good[2];          // one record each, with their line ends
  std::vector<BadPiece> bad;    // a short line, non-digits, NaN, absurd values, a blank line...
  uint32_t linesAfterLongLine;  // lines of the first good piece after its first line
};

std::vector<ToolCase> ToolCases() {
  std::string halley = HalleyLine(), ceres = CeresLine();
  std::string m31 = "M;31;Andromeda;GALXY;Sb;00:42:44;+41:16:09;3.4;190;60;0";
  std::string iss = kIssSet;
  return {
      {"mkcomets",
       "comet_list.txt",
       &cometToolDb,
       "Can't open file comet_list.txt: No such file or directory\nUsage:\n",
       {halley + "\n", ceres + "\n"},
       {{halley.substr(0, 60) + "\n", 1},
        {With(halley, 15, "19X6") + "\n", 1},
        {With(halley, 42, "     nan") + "\n", 1},
        {With(halley, 72, "999.0000") + "\n", 1},
        {With(ceres, 71, "1.5000000") + "\n", 1},
        {With(ceres, 21, "Z") + "\n", 1},
        {"\n", 1}},
       0},
      {"mkuserobjects",
       "user_object.txt",
       &userObjectToolDb,
       "Can't open file user_object.txt: No such file or directory\n",
       {m31 + "\n", "Mine;7;Mine; ; ;5h34m32;-05:23:00;;;;\n"},
       {{"M;31;Andromeda;GALXY;Sb;00:42:44;nan;3.4;190;60;0\n", 1},
        {"M;31;Andromeda;GALXY;Sb;25:00:00;+41:16:09;3.4;190;60;0\n", 1},
        {"M;31;Andromeda;GALXY;Sb;00:42:44\n", 1},
        {"M;3x;Andromeda;GALXY;Sb;00:42:44;+41:16:09;3.4;190;60;0\n", 1},
        {"M;31;Andromeda;GALXY;Sb;00:42:44;+41:16:09;1e999;190;60;0\n", 1},
        {"\n", 1}},
       0},
      {"mksatellites",
       "satellite_list.txt",
       &satelliteToolDb,
       "Can't open file satellite_list.txt: No such file or directory\nUsage:\n",
       {iss, kHstSet},
       {{With(iss, 81, "8"), 3},                // a wrong checksum: the whole set
        {iss.substr(iss.find('\n') + 1), 2},  // element lines without their name
        {"garbage\n", 1},
        {"\n", 1}},
       2},
      {"mkeyepieces",
       "eyepiece_list.txt",
       &eyepieceToolDb,
       "Can't open file eyepiece_list.txt: No such file or directory\nUsage:\n",
       {EyepieceLine("13.0", "82.0") + "\n", EyepieceLine(" 9", "100") + "\n"},
       {{"Short line\n", 1},
        {EyepieceLine("abc", "82.0") + "\n", 1},
        {EyepieceLine("13.0", " nan") + "\n", 1},
        {EyepieceLine("13.0", "200.0") + "\n", 1},
        {"\n", 1}},
       0},
  };
}

// An old database of recognisable bytes.
std::string OldDatabase() {
  std::string old(400, '\0');
  for (size_t i = 0; i < old.size(); ++i) old[i] = static_cast<char>(i * 7 + 3);
  return old;
}

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

}  // namespace

TEST_F(ToolTest, ListThatCannotBeReadKeepsTheOldDatabase) {
  for (const ToolCase& c : ToolCases()) {
    SCOPED_TRACE(c.tool);
    std::string out = OutName(*c.db);
    // No list and no database: nothing is made.
    ToolRun r = Tool(c.tool);
    EXPECT_NE(r.status, 0);
    EXPECT_EQ(r.out.rfind(c.cannotOpen, 0), 0u) << r.out;
    EXPECT_TRUE(Names().empty());
    // No list: the database stays byte for byte; a folder under the list's name cannot be read either.
    Write(out, OldDatabase());
    for (bool folder : {false, true}) {
      if (folder) std::filesystem::create_directory(dir + "/" + c.list);
      r = Tool(c.tool);
      EXPECT_NE(r.status, 0) << folder;
      if (folder)
        EXPECT_EQ(r.out.rfind("Can't open file " + std::string(c.list) + ": it is not a regular file\n", 0), 0u) << r.out;
      else
        EXPECT_EQ(r.out.rfind(c.cannotOpen, 0), 0u) << r.out;
      EXPECT_EQ(Read(out), Bytes(OldDatabase()));
      EXPECT_EQ(Names().size(), folder ? 2u : 1u);  // no temporary file left
    }
    Clear();
  }
}

TEST_F(ToolTest, GarbageAndEndlessLinesAreRefused) {
  // A line of control bytes, a line of random bytes, then a good line with
  // 10 MB of blanks behind it (which would still parse if read whole).
  static const char kControlBytes[] = "\x00\x01\x02junk\xff\xfe\x1b[2J\x7f";
  std::string garbage = std::string(kControlBytes, sizeof kControlBytes - 1) + "\n";
  std::mt19937 random(7);
  for (int i = 0; i < 3000; ++i) {
    char c = static_cast<char>(random());
    garbage += c == '\n' ? '\0' : c;
  }
  garbage += "\n";
  for (const ToolCase& c : ToolCases()) {
    SCOPED_TRACE(c.tool);
    std::string out = OutName(*c.db);
    Write(out, OldDatabase());
    size_t firstEnd = c.good[0].find('\n');
    Write(c.list, garbage + c.good[0].substr(0, firstEnd) + std::string(10u << 20, ' ') + c.good[0].substr(firstEnd));
    ToolRun r = Tool(c.tool);
    EXPECT_NE(r.status, 0);
    EXPECT_EQ(r.err.rfind("Line 1: refused (control characters)\nLine 2: refused (control characters)\n"
                          "Line 3: refused (longer than 4096 characters)\n",
                          0),
              0u)
        << r.err;
    EXPECT_NE(r.out.find("No records, lines refused " + std::to_string(3 + c.linesAfterLongLine) + ": " + out +
                         " is left as it was\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("Records written"), std::string::npos) << "no count of records that were not written";
    EXPECT_LT(r.out.size(), 4096u);
    EXPECT_EQ(Read(out), Bytes(OldDatabase()));
    EXPECT_EQ(Names().size(), 2u);
    Clear();
  }
}

TEST_F(ToolTest, MixedListWritesTheGoodRecordsOnly) {
  for (const ToolCase& c : ToolCases()) {
    SCOPED_TRACE(c.tool);
    std::string out = OutName(*c.db);
    // The good pieces alone give the reference database.
    std::string goods, mixed;
    uint32_t refused = 0, n = static_cast<uint32_t>(c.bad.size()) + 1;
    for (uint32_t i = 0; i < n; ++i) {
      goods += c.good[i % 2];
      mixed += c.good[i % 2];
      if (i < c.bad.size()) {
        mixed += c.bad[i].text;
        refused += c.bad[i].refused;
      }
    }
    Write(c.list, goods);
    ToolRun r = Tool(c.tool);
    ASSERT_EQ(r.status, 0) << r.out;
    std::vector<uint8_t> reference = Read(out);

    Write(out, OldDatabase());
    Write(c.list, mixed);
    r = Tool(c.tool);
    EXPECT_EQ(r.status, 0);
    std::string report = "Records written " + std::to_string(n) + ", lines refused " + std::to_string(refused) + "\n";
    EXPECT_EQ(r.out.substr(r.out.size() - report.size()), report) << r.out;
    std::vector<uint8_t> b = Read(out);
    EXPECT_EQ(b, reference);
    std::vector<uint8_t> header = ToolHeaderBytes(*c.db, n, ppcOutput != 0);
    ASSERT_EQ(b.size(), header.size() + n * c.db->recordSize);
    EXPECT_TRUE(std::equal(header.begin(), header.end(), b.begin()));
    EXPECT_EQ(Names().size(), 2u);
    Clear();
  }
}

TEST_F(ToolTest, OutputThatCannotBeReplacedIsReported) {
  for (const ToolCase& c : ToolCases()) {
    SCOPED_TRACE(c.tool);
    std::string out = OutName(*c.db);
    std::filesystem::create_directory(dir + "/" + out);
    Write(c.list, c.good[0]);
    ToolRun r = Tool(c.tool);
    EXPECT_NE(r.status, 0);
    const std::string said = "Can't create file " + out + ": Is a directory; it is left as it was\n";
    ASSERT_GE(r.out.size(), said.size()) << r.out;
    EXPECT_EQ(r.out.substr(r.out.size() - said.size()), said) << r.out;
    EXPECT_EQ(r.out.find("Records written"), std::string::npos) << r.out;
    EXPECT_TRUE(std::filesystem::is_empty(dir + "/" + out));
    EXPECT_EQ(Names().size(), 2u);
    Clear();
  }
}

TEST_F(ToolTest, CometsOneRecordPerLine) {
  // The last line has no line end and still gives its whole record.
  Write("comet_list.txt", HalleyLine() + "\r\n" + CeresLine() + "\n" + HalleyLine().substr(0, 111));
  ToolRun r = Tool("mkcomets");
  EXPECT_EQ(r.status, 0);
  auto b = Read(OutName(cometToolDb));
  if (!ppcOutput) GTEST_SKIP() << "built for .pdb";
  ASSERT_EQ(b.size(), 16u + 3 * 128u);
  EXPECT_EQ(std::vector<uint8_t>(b.begin(), b.begin() + 16),
            (std::vector<uint8_t>{0x18, 0, 0, 0, 0x31, 0x31, 0x6c, 0x70, 3, 0, 0, 0, 0x80, 0, 0, 0}));
  const uint8_t* halley = b.data() + 16;
  EXPECT_EQ(GetU32(halley), 13u);
  EXPECT_EQ(halley[36], 'P');
  EXPECT_EQ(GetI16(halley + 120), 1);
  EXPECT_EQ(GetI16(halley + 122), 1986);
  EXPECT_EQ(GetI16(halley + 124), 2);
  EXPECT_FLOAT_EQ(GetF32(halley + 88), 0.574414f);
  const uint8_t* ceres = b.data() + 16 + 128;
  EXPECT_EQ(GetU32(ceres), 18u);
  EXPECT_EQ(GetI16(ceres + 122), 2024);  // M = 0: perihelion at the epoch 2024 Oct 22
  EXPECT_EQ(GetI16(ceres + 124), 10);
  EXPECT_FLOAT_EQ(GetF32(ceres + 48), 22.0f);
  EXPECT_NEAR(GetF32(ceres + 52), 2460605.5, 0.25);  // float epoch: 0.25 d steps near 2.46e6
  EXPECT_STREQ(reinterpret_cast<const char*>(b.data() + 16 + 256 + 4), "1P/Halley");
  EXPECT_NE(r.out.find("Comet: 1P/Halley"), std::string::npos);
  EXPECT_NE(r.out.find("Aster: Ceres"), std::string::npos);
  EXPECT_NE(r.out.find(" 1 5.50000 8.00000 1986 2 9.45900 "), std::string::npos) << r.out;
  std::string end = "Nb Lines 3\nRecords written 3, lines refused 0\n";
  EXPECT_EQ(r.out.substr(r.out.size() - end.size()), end);
}

// Lines of the Minor Planet Center's published formats, put together column
// by column from the format descriptions: a numbered minor planet and an
// unnumbered one of MPCORB.DAT (readable designation in 167-194, the date of
// the last observation in 195-202), one with an epoch of the 1800s, and a
// comet of CometEls.txt (name in 103-158). The comet list tool and the
// program's element update read each line to the same record name.
TEST_F(ToolTest, CometsToolAndUpdateGiveOneNamePerLine) {
  const std::string ceres = Columns({{1, "00001"}, {9, " 3.34"}, {15, " 0.15"}, {21, "K2555"}, {27, "188.70269"},
                                     {38, " 73.27343"}, {49, " 80.25221"}, {60, " 10.58780"}, {71, "0.0789308"},
                                     {81, " 0.21424651"}, {93, "  2.7660512"}, {106, "0"}, {108, "E2024-V47"},
                                     {118, " 7330"}, {124, "125"}, {128, "1801-2024"}, {138, "0.80"}, {143, "M-v"},
                                     {147, "30k"}, {151, "MPCLINUX"}, {162, "4000"}, {167, "(1) Ceres"},
                                     {195, "20241101"}},
                                    202);
  const std::string unnumbered =
      Columns({{1, "K23D00W"}, {9, "24.32"}, {15, " 0.15"}, {21, "K2555"}, {27, " 35.41209"}, {38, "224.23580"},
               {49, "345.32018"}, {60, "  2.15921"}, {71, "0.2464373"}, {81, " 1.20016211"}, {93, "  0.8916478"},
               {106, "4"}, {108, "MPO761520"}, {118, "  135"}, {124, "  1"}, {128, "   16 days"}, {138, "0.43"},
               {143, "M-v"}, {147, "3Ek"}, {151, "MPCLINUX"}, {162, "0802"}, {167, "2023 DW"}, {195, "20230312"}},
              202);
  const std::string old = Columns({{1, "00007"}, {9, " 5.64"}, {15, " 0.15"}, {21, "I9811"}, {27, "  0.00000"},
                                   {38, "145.27810"}, {49, "259.56381"}, {60, "  5.52365"}, {71, "0.2303359"},
                                   {81, " 0.26705131"}, {93, "  2.3856936"}, {167, "(7) Iris"}, {195, "18470813"}},
                                  202);
  const std::string halley = Columns({{1, "0001P"}, {15, "1986"}, {20, "02"}, {23, " 9.4590"}, {31, " 0.574414"},
                                      {42, "0.967936"}, {52, "111.8560"}, {62, " 59.1446"}, {72, "162.1905"},
                                      {82, "19860205"}, {92, " 5.5"}, {97, " 8.0"}, {103, "1P/Halley"},
                                      {160, "98, 1083"}},
                                     168);
  const std::string lines[] = {ceres, unnumbered, old, halley};
  const char* const names[] = {"(1) Ceres", "2023 DW", "(7) Iris", "1P/Halley"};
  Write("comet_list.txt", ceres + "\n" + unnumbered + "\n" + old + "\n" + halley + "\n");
  ToolRun r = Tool("mkcomets");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("Records written 4, lines refused 0\n"), std::string::npos) << r.out;
  auto b = Read(OutName(cometToolDb));
  if (!ppcOutput) GTEST_SKIP() << "built for .pdb";
  ASSERT_EQ(b.size(), 16u + 4 * 128u);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(names[i]);
    CometRecord update;
    ASSERT_TRUE(ParseCheckedMpcLine(lines[i].data(), lines[i].size(), &update));
    const std::string name(update.name);
    EXPECT_EQ(name.substr(0, name.find_last_not_of(' ') + 1), names[i]);  // comet names keep their blank columns
    EXPECT_STREQ(reinterpret_cast<const char*>(b.data() + 16 + 128 * i + 4), update.name);
  }
  // Iris's epoch, 1898 January 1, in both (a float: 0.25 d steps near 2.41e6).
  EXPECT_NEAR(GetF32(b.data() + 16 + 2 * 128 + 52), 2414290.5, 0.25);
}

TEST_F(ToolTest, UserObjectsKeepOnlyObjectsWithAPosition) {
  Write("user_object.txt",
        "M;31;Andromeda;GALXY;Sb;00:42:44;+41:16:09;3.4;190;60;0\n"
        "Mine;1;A very long name iXZZZ;Sb;5h34m32;22\xB0" "00'52;8;1;1;300\n"  // the cut loses 'X'
        "Mine;2;Nowhere;;;0:00:00;nan;1;1;1;1\n"                               // no position
        "Mine;3;South;;; 1:00:00; -00:30:00\n");  // blanks before a sign; no magnitude or sizes
  ToolRun r = Tool("mkuserobjects");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.rfind("Number of Objects 4\nM;31;Andromeda;", 0), 0u) << r.out;
  EXPECT_EQ(r.err, "Line 3: refused (no valid declination)\n");
  std::string end = "Converted 3\nRejected 1\nRecords written 3, lines refused 1\n";
  EXPECT_EQ(r.out.substr(r.out.size() - end.size()), end);
  if (!ppcOutput) GTEST_SKIP() << "built for .pdb";
  auto b = Read(OutName(userObjectToolDb));
  ASSERT_EQ(b.size(), 16u + 3 * 60u);
  EXPECT_EQ(GetU32(b.data() + 8), 3u);
  EXPECT_EQ(GetU32(b.data() + 12), 60u);
  const uint8_t* m31 = b.data() + 16;
  EXPECT_EQ(GetI32(m31), 40);
  EXPECT_EQ(GetI32(m31 + 4), 31);
  EXPECT_EQ(GetI32(m31 + 8), 16);
  EXPECT_EQ(GetI32(m31 + 12), 0);  // Andromeda
  EXPECT_NEAR(GetF32(m31 + 16), 0.71222, 1e-5);
  EXPECT_NEAR(GetF32(m31 + 20), 41.26917, 1e-5);
  EXPECT_EQ(GetI16(m31 + 38), 252);  // "Sb"
  EXPECT_STREQ(reinterpret_cast<const char*>(m31 + 40), "Andromeda");
  const uint8_t* mine = b.data() + 16 + 60;
  EXPECT_EQ(GetI32(mine), 63);      // no such catalogue: the user catalog
  EXPECT_EQ(GetI32(mine + 8), 19);  // no such kind: NEBUL
  EXPECT_NEAR(GetF32(mine + 16), 5 + 34 / 60.0, 1e-5);  // the 'm' separates nothing
  EXPECT_NEAR(GetF32(mine + 20), 22.0, 1e-5);
  EXPECT_EQ(GetI16(mine + 36), 300 & 0xFF);
  EXPECT_STREQ(reinterpret_cast<const char*>(mine + 40), "A very long name i");
  const uint8_t* south = b.data() + 16 + 120;
  EXPECT_NEAR(GetF32(south + 16), 1.0, 1e-6);
  EXPECT_NEAR(GetF32(south + 20), -0.5, 1e-6);
  EXPECT_EQ(GetF32(south + 24), 0.0f);
}

// The tool refuses what the program's own reader would skip as damaged, with
// the reasons the program's import gives.
TEST_F(ToolTest, UserObjectsThatTheProgramWouldCallDamagedAreRefused) {
  Write("user_object.txt",
        "Mine;1;Too bright;;;1:00:00;+10:00:00;-50;1;1;1\n"
        "Mine;2;Sixty one;;;05:61:00;+10:00:00;5;1;1;1\n"
        "Mine;3;Good;;;05:00:00;+10:00:00;5;1;1;1\n"
        "Mine;4;Speck;;;05:00:00;+10:00:00;5;1;0.000000001;1\n");
  ToolRun r = Tool("mkuserobjects");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err,
            "Line 1: refused (no valid magnitude)\nLine 2: refused (no valid right ascension)\n"
            "Line 4: refused (a size below 0.001')\n");
  EXPECT_NE(r.out.find("Records written 1, lines refused 3\n"), std::string::npos) << r.out;
}

TEST_F(ToolTest, SatellitesWholeSetsOnly) {
  std::string set = kIssSet;
  Write("satellite_list.txt", set + set + "SURPLUS\n");
  ToolRun r = Tool("mksatellites");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "ISS (ZARYA)\nISS (ZARYA)\nNb Lines 6\nRecords written 2, lines refused 1\n");
  EXPECT_EQ(r.err, "Line 7: refused (incomplete element set)\n");
  if (!ppcOutput) GTEST_SKIP() << "built for .pdb";
  auto b = Read(OutName(satelliteToolDb));
  ASSERT_EQ(b.size(), 16u + 2 * 213u);
  EXPECT_EQ(GetU32(b.data() + 12), 213u);
  const uint8_t* rec = b.data() + 16 + 213;
  EXPECT_STREQ(reinterpret_cast<const char*>(rec), "ISS (ZARYA)");
  EXPECT_EQ(std::strlen(reinterpret_cast<const char*>(rec + 71)), 69u);
  EXPECT_EQ(rec[142], '2');
}

TEST_F(ToolTest, EyepiecesFixedColumns) {
  Write("eyepiece_list.txt", EyepieceLine("13.0", "82.0") + "\n" + "Short line\n");
  ToolRun r = Tool("mkeyepieces");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("                    Tele Vue  TV               Nagler Type 6 13mm 13.000 82.000\n"),
            std::string::npos)
      << r.out;
  std::string end = "Nb Lines 1\nRecords written 1, lines refused 1\n";
  EXPECT_EQ(r.out.substr(r.out.size() - end.size()), end);
  EXPECT_EQ(r.err, "Line 2: refused (no valid focal length)\n");
  if (!ppcOutput) GTEST_SKIP() << "built for .pdb";
  auto b = Read(OutName(eyepieceToolDb));
  ASSERT_EQ(b.size(), 16u + 72u);
  EXPECT_STREQ(reinterpret_cast<const char*>(b.data() + 16), "Tele Vue");
  EXPECT_STREQ(reinterpret_cast<const char*>(b.data() + 16 + 28), "TV");
  EXPECT_STREQ(reinterpret_cast<const char*>(b.data() + 16 + 32), "Nagler Type 6 13mm");
  EXPECT_FLOAT_EQ(GetF32(b.data() + 16 + 64), 13.0f);
  EXPECT_FLOAT_EQ(GetF32(b.data() + 16 + 68), 82.0f);
}

// A list that is a FIFO (or any file that is not a regular one) is refused at
// once instead of waiting for a writer: a message, exit 1, the old database kept.
TEST_F(ToolTest, AListThatIsAFifoIsRefusedWithoutWaiting) {
  for (const ToolCase& c : ToolCases()) {
    SCOPED_TRACE(c.tool);
    std::string out = OutName(*c.db);
    Write(out, OldDatabase());
    ASSERT_EQ(mkfifo((dir + "/" + c.list).c_str(), 0600), 0);
    ToolRun r = Tool(c.tool, "", 20);
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_EQ(r.out.rfind("Can't open file " + std::string(c.list) + ": it is not a regular file\n", 0), 0u) << r.out;
    EXPECT_EQ(Read(out), Bytes(OldDatabase()));
    Clear();
  }
}

// The program reads at most 65535 records of a database: a list that gives
// more is refused whole, with a message and exit 1, and the old database
// stays; 65535 records are written.
TEST_F(ToolTest, MoreRecordsThanTheProgramReadsAreRefused) {
  const std::string line = "M;31;Andromeda;GALXY;Sb;00:42:44;+41:16:09;3.4;190;60;0\n";
  std::string list;
  list.reserve(line.size() * 70000);
  for (int i = 0; i < 70000; ++i) list += line;
  const std::string out = OutName(userObjectToolDb);
  Write(out, OldDatabase());
  Write("user_object.txt", list);
  ToolRun r = Tool("mkuserobjects");
  ASSERT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("The list gives 70000 records, more than the 65535 the program reads: " + out +
                       " is left as it was\n"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find("Records written"), std::string::npos) << r.out;
  EXPECT_EQ(Read(out), Bytes(OldDatabase()));
  EXPECT_EQ(Names().size(), 2u);  // no temporary file left
  Write("user_object.txt", list.substr(0, line.size() * 65535));
  r = Tool("mkuserobjects");
  ASSERT_EQ(r.status, 0) << r.out;
  const std::vector<uint8_t> b = Read(out);
  ASSERT_EQ(b.size(), 16u + 65535u * 60u);
  EXPECT_EQ(GetU32(b.data() + 8), 65535u);
}

namespace {

// Runs mkuserobjects in dir and sends it the signal the moment its temporary
// output file appears, as a user's Ctrl+C (SIGINT) or a kill -9 may come
// while it writes. True when the signal went while the file was there.
bool KillMkuserobjectsWhileItWrites(const std::string& dir, int signal) {
  const int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  if (watch < 0 || inotify_add_watch(watch, dir.c_str(), IN_CREATE) < 0) return false;
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    execl(NOCT_BINARY_DIR "/tools/mkuserobjects/mkuserobjects", "mkuserobjects", static_cast<char*>(nullptr));
    _exit(127);
  }
  bool sent = false;
  pollfd p{watch, POLLIN, 0};
  while (!sent && poll(&p, 1, 20000) > 0) {
    alignas(inotify_event) char events[4096];
    const ssize_t n = read(watch, events, sizeof events);
    for (ssize_t at = 0; at < n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(events + at);
      if (e->len > 0 && std::strstr(e->name, ".tmp") != nullptr) {
        kill(pid, signal);
        sent = true;
      }
      at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
    }
  }
  if (!sent) kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  close(watch);
  return sent;
}

}  // namespace

// A tool stopped while it writes its database leaves no temporary file: a
// Ctrl+C waits the few milliseconds of the write; what a kill -9 leaves is
// removed by the next run, as the program removes its own at its start, once
// it is old enough not to be another run's write going on.
TEST_F(ToolTest, AToolKilledWhileItWritesLeavesNoTemporaryFile) {
  std::string list;
  for (int i = 0; i < 60000; ++i)
    list += "Mine;" + std::to_string(i) + ";Object " + std::to_string(i) + ";;;" + std::to_string(i % 24) +
            ":30:00;+" + std::to_string(i % 80) + ":00:00;5;1;1;1\n";
  Write("user_object.txt", list);
  const std::string out = OutName(userObjectToolDb);
  const std::vector<std::string> before = {"user_object.txt"};
  for (int run = 0; run < 5; ++run) {
    ASSERT_TRUE(KillMkuserobjectsWhileItWrites(dir, SIGINT));
    std::vector<std::string> names = Names();
    names.erase(std::remove(names.begin(), names.end(), out), names.end());
    EXPECT_EQ(names, before) << "after Ctrl+C number " << run + 1;
  }

  // A kill -9 cannot wait: its leftover goes at the next run once it is old.
  std::string leftover;
  for (int tries = 0; tries < 20 && leftover.empty(); ++tries) {
    ASSERT_TRUE(KillMkuserobjectsWhileItWrites(dir, SIGKILL));
    for (const std::string& name : Names())
      if (name.find(".tmp") != std::string::npos) leftover = name;
  }
  ASSERT_FALSE(leftover.empty()) << "no kill -9 came before the write's end";
  const std::string old = dir + "/" + leftover;
  const utimbuf aMinuteAgo{time(nullptr) - 60, time(nullptr) - 60};
  ASSERT_EQ(utime(old.c_str(), &aMinuteAgo), 0);
  const std::string running = out + ".tmpRun123";  // another run writing now
  Write(running, "x");
  Write("user_object.txt", "Mine;1;One;;;1:00:00;+10:00:00;5;1;1;1\n");
  ASSERT_EQ(Tool("mkuserobjects").status, 0);
  EXPECT_EQ(Names(), (std::vector<std::string>{out, running, "user_object.txt"}));
}
