// The user's own data: a user catalog replaced from a full download buffer,
// and the list manager's listing of a folder of many files.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "state/alert.h"
#include "state/prefs.h"
#include "catalog/database.h"
#include "catalog/listfile.h"
#include "catalog/ui/listmanager.h"
#include "catalog/userimport.h"
#include "platform/fs/fs.h"
#include "platform/hooks.h"
#include "tests/support/http_server.h"

namespace {

struct TempHome {
  std::string path;
  TempHome() {
    char tmpl[] = "/tmp/noct-bench-XXXXXX";
    path = mkdtemp(tmpl);
    platform::SetProgramFolder(path);
  }
  ~TempHome() {
    platform::SetProgramFolder("");
    std::filesystem::remove_all(path);
  }
};

}  // namespace

// Target: a 64 KB text of about 600 user-object lines, served on 127.0.0.1,
// replaces a catalog of 600 records in < 20 ms.
static void BM_ReplaceUserCatalogFromFullBuffer(benchmark::State& state) {
  TempHome home;
  platform::SetBoxEcho(false);
  std::string text;
  for (int i = 0; text.size() < 65000; ++i) {
    char line[160];
    std::snprintf(line, sizeof line,
                  "User;%d;Object number %05d;GALXY;Sb;%02d:%02d:17;+%02d:16:09;9.4;190;60;0;0.78 and some padding\n",
                  i, i, i % 24, i % 60, 10 + i % 70);
    text += line;
  }
  text.resize(65535);
  LoopbackHttpServer server([&](const std::string&) { return LoopbackHttpServer::Ok(text); });
  SetDefaultPrefs();
  std::snprintf(prefs.dataUrl, sizeof prefs.dataUrl, "%s", server.Url("/data/").c_str());
  ImportUserObjectCatalog("bench");
  for (auto _ : state) {
    ImportUserObjectCatalog("bench");
    platform::ClearRecordedBoxes();
  }
  state.counters["records"] = NumUserObjects();
  DbClose(&userObjectDatabasePtr);
}
BENCHMARK(BM_ReplaceUserCatalogFromFullBuffer)->Unit(benchmark::kMillisecond);

// Target: listing a folder of 1,000 files (half of them the page's) in < 10 ms.
static void BM_ListManagerListsAThousandFiles(benchmark::State& state) {
  TempHome home;
  platform::MakeFolders(home.path + "/usercatalogs");
  for (int i = 0; i < 1000; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "/usercatalogs/catalog_%04d.%s", i, i % 2 ? "ppc" : "loc");
    platform::WriteFileAtomic(home.path + name, "x", 1);
  }
  for (auto _ : state) {
    ListManagerScan(1);
    benchmark::DoNotOptimize(listManagerFiles.data());
  }
  state.counters["files"] = static_cast<double>(listManagerFiles.size());
}
BENCHMARK(BM_ListManagerListsAThousandFiles)->Unit(benchmark::kMillisecond);
