// Every form the program registers, on the roads a user takes between forms:
// opened, left, the program's moment, place or Correction changed elsewhere,
// opened again (from the home form, or come back to through Back). Each time
// the form must show what the same form shows when it is opened for the first
// time after the same change in a new run; a form that says it shows nothing
// of the program's state must draw as it did before the change. After each
// road the program's time still follows the clock where it is the clock's. A
// form says what it shows (FormDesc::shows) and the roads hold it to that: it
// draws as before a change it does not show, and otherwise after another month
// or another place that it shows.
//
// The list of forms is the program's own registry: a form added tomorrow is
// on these roads by being registered, with nothing written here.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/controls.h"
#include "app/customctl.h"
#include "app/datetime.h"
#include "app/forms.h"
#include "app/home.h"
#include "app/location.h"
#include "app/prefpages.h"
#include "main/program.h"
#include "platform/gfx/image.h"
#include "platform/gfx/surface.h"
#include "platform/hooks.h"
#include "platform/win/controls.h"
#include "platform/win/headless.h"
#include "state/helpers.h"
#include "state/moment.h"
#include "state/prefs.h"
#include "tests/mkdata/mkdata_real_fixture.h"
#include "tests/support/forms/harness.h"
#include "tests/support/forms/ui_fixture.h"

using namespace platform;

namespace {

// Every form id the switcher knows that a module registers a form for, as
// the program's start-up installs them.
std::vector<int> RegisteredFormIds() {
  InstallModuleHooks();
  std::vector<int> ids;
  for (int id : KnownFormIds())
    if (RegisteredForm(id) != nullptr) ids.push_back(id);
  ForgetRegisteredForms();
  ResetAllServices();
  return ids;
}

std::string FormName(int id) {
  std::string name;
  for (char c : std::string(FormTitle(id)))
    if (std::isalnum(static_cast<unsigned char>(c))) name += c;
  return name + "_" + std::to_string(id);
}

// The screen as the user sees it.
std::vector<uint16_t> Picture() { return Framebuffer()->memory; }

int PixelsApart(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b) {
  if (a.size() != b.size()) return -1;
  int n = 0;
  for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
  return n;
}

// Lyon, 14 December 2026, 21:30 local time.
const UtcDateTime kClock{2026, 12, 14, 20, 30, 0};

enum class Change { kMonth, kPlace, kCorrection };

class FormRoads : public RealDataProgram, public ::testing::WithParamInterface<int> {
 protected:
  // Lyon (the fixture's place) with a telescope: an LX200 on the first port,
  // which the program drives in its emulation when no device answers, so
  // that the telescope's forms open as they do for a user who has one.
  void SetUp() override {
    SetClock(kClock);
    RealDataProgram::SetUp();
    prefs.scopeDrive = 5;
  }

  int Form() const { return GetParam(); }
  const FormDesc* Desc() const { return RegisteredForm(Form()); }

  // The form opened from the home form, settled (the work that waits for the
  // first paint, the timers of its first second and a half).
  void OpenForm() {
    formtest::Open(kHomeFormId);
    SwitchToForm(Form());
    RunUntilIdle();
    AdvanceTime(1500);
  }

  // The home form's clock button: the date and time box, with another month
  // of another year (21 November 2027) chosen in it and Ok.
  static void SetAnotherMonthOnHome() {
    ASSERT_EQ(GetActiveFormId(), kHomeFormId);
    uitest::ModalProbe probe([] {
      HWND box = GetActiveForm();
      RunUntilIdle();
      ChooseIn(box, dtYearTrigger, dtYearList, 2027 - 1885);
      ChooseIn(box, dtMonthTrigger, dtMonthList, 10);
      ChooseIn(box, dtDayTrigger, dtDayList, 20);
      SendMessage(box, WM_COMMAND, static_cast<WPARAM>(dtOkButton), 0);
    });
    InjectTapOn(GetDlgItem(currentFormWnd, homeClock));
    RunUntilIdle();
  }
  static void ChooseIn(HWND dialog, int trigger, int list, int row) {
    SetListSelection(list, row);
    SendMessage(dialog, WM_COMMAND, MakeWParam(trigger, list), 0);
  }

  // The settings menu's Location: Sydney typed in, Ok.
  static void SetAnotherPlace() {
    formtest::Open(kHomeFormId);
    formtest::Pick(homeSettingsTrigger, homeSettingsList, 1);
    EnterSydney();
  }
  static void EnterSydney() {
    ASSERT_EQ(GetActiveFormId(), kLocationFormId);
    formtest::Type(kLocNameField, "Sydney");
    formtest::Type(kLocLatField, "33 52 00 S");
    formtest::Type(kLocLonField, "151 12 30 E");
    formtest::Type(kLocGmtField, "600");
    formtest::Tap(kLocOkButton);
    RunUntilIdle();
  }

  // Preferences 1/7: Correction "Topo + Refract", then the title's Done.
  static void SetAnotherCorrection() {
    formtest::Open(kHomeFormId);
    formtest::Pick(homeSettingsTrigger, homeSettingsList, 2);
    ChooseTopoRefract();
  }
  static void ChooseTopoRefract() {
    ASSERT_EQ(GetActiveFormId(), kPref1FormId);
    formtest::Pick(kCorrectionTrigger, kCorrectionList, 3);
    SendMessage(GetActiveForm(), WM_COMMAND, static_cast<WPARAM>(cmdTitleTap), 0);
    RunUntilIdle();
  }

  void Make(Change change) {
    switch (change) {
      case Change::kMonth:
        formtest::Open(kHomeFormId);
        SetAnotherMonthOnHome();
        ASSERT_EQ(ProgramMoment().month, 11);
        ASSERT_EQ(ProgramMoment().year, 2027);
        break;
      case Change::kPlace:
        SetAnotherPlace();
        ASSERT_EQ(currentLocation.gmtOffset, 600);
        break;
      case Change::kCorrection:
        SetAnotherCorrection();
        ASSERT_EQ(prefs.correctionMode, 3);
        break;
    }
  }

  void SavePicture(const std::string& what) {
    const std::string path = formtest::ScreenshotPath("formstate", FormName(Form()) + "_" + what,
                                                      formtest::ScreenMode{false, 96});
    WritePng(Framebuffer(), path);
  }

  // The form opened fresh after the change, in a new run of the program: a
  // process of its own (forked before this one started the program), so that
  // nothing a run keeps in memory is there. Its picture comes back through a
  // file; empty when that run failed.
  std::vector<uint16_t> FreshPicture(Change change, const char* road) {
    const std::string file = Path(std::string("fresh-") + road + ".pixels");
    std::filesystem::remove(file);
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
      StartProgram();
      Make(change);
      OpenForm();
      if (!HasFailure() && GetActiveFormId() == Form()) {
        SavePicture(std::string(road) + "_fresh");
        const std::vector<uint16_t> pixels = Picture();
        if (FILE* f = std::fopen(file.c_str(), "wb")) {
          std::fwrite(pixels.data(), sizeof pixels[0], pixels.size(), f);
          std::fclose(f);
        }
      }
      std::fflush(nullptr);
      _exit(HasFailure() ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    std::vector<uint16_t> pixels;
    if (FILE* f = std::fopen(file.c_str(), "rb")) {
      uint16_t buffer[4096];
      size_t n;
      while ((n = std::fread(buffer, sizeof buffer[0], 4096, f)) > 0) pixels.insert(pixels.end(), buffer, buffer + n);
      std::fclose(f);
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0 && !pixels.empty())
        << "the new run that opens " << FormTitle(Form()) << " after the change failed (" << road << ")";
    return pixels;
  }

  // The road: the form opened fresh after the change in a new run, then, in
  // this one, opened before it, left and opened again; the two must match.
  void Road(Change change, const std::function<void()>& changeAndReopen, const char* road) {
    const std::vector<uint16_t> fresh = FreshPicture(change, road);
    StartProgram();
    OpenForm();
    ASSERT_EQ(GetActiveFormId(), Form());
    const std::vector<uint16_t> before = Picture();
    changeAndReopen();
    ASSERT_EQ(GetActiveFormId(), Form());
    const std::vector<uint16_t> after = Picture();
    SavePicture(std::string(road) + "_again");
    EXPECT_EQ(PixelsApart(after, fresh), 0)
        << FormTitle(Form()) << " opened again after the change differs from the form opened fresh after it ("
        << std::string(road) << "; pictures in the build's screens folder, formstate_*)";
    // What the form says it shows is what it shows: a form that shows none
    // of what changed draws as before; one that shows the moment or the
    // place draws otherwise for another month or another place (drawing the
    // same, it shows a moment or a place of its own).
    const unsigned kind = change == Change::kMonth ? kShowsMoment : change == Change::kPlace ? kShowsPlace
                                                                                              : kShowsPreferences;
    if ((Desc()->shows & kind) == 0) {
      EXPECT_EQ(PixelsApart(before, after), 0) << FormTitle(Form()) << " says it does not show what changed, "
                                               << "but draws otherwise after the change (" << road << ")";
    } else if (kind != kShowsPreferences) {
      EXPECT_NE(PixelsApart(before, after), 0) << FormTitle(Form()) << " says it shows the "
                                               << (kind == kShowsMoment ? "moment" : "place")
                                               << ", but draws the same after it changed (" << road << ")";
    }
    ExpectTheTimeStillFollowsTheClock(change != Change::kMonth);
  }

  // Where the time is the clock's it still is: the clock moved on 7 minutes
  // is the program's moment, and the home form shows it.
  void ExpectTheTimeStillFollowsTheClock(bool clocks) {
    formtest::Open(kHomeFormId);
    EXPECT_EQ(ProgramMomentIsNow(), clocks) << "after " << FormTitle(Form());
    if (!clocks) return;
    UtcDateTime later = kClock;
    later.minute += 7;
    UseManualClock(later, TickCountMs());
    AdvanceTime(1500);
    const CivilTime m = ProgramMoment();
    int y, mo, d, h, mi, s;
    GetLocalDateTime(&y, &mo, &d, &h, &mi, &s);
    EXPECT_EQ(m.hour * 60 + m.minute, h * 60 + mi) << "the program's time stopped after " << FormTitle(Form());
  }
};

TEST_P(FormRoads, AnotherMonthSetOnHome) {
  Road(Change::kMonth, [this] {
    Make(Change::kMonth);
    OpenForm();
  }, "month");
}

// The place changed in the Location form opened from the form itself: its
// Ok goes back to the form.
TEST_P(FormRoads, AnotherPlaceAndBack) {
  if (Form() == kLocationFormId || Form() == kHomeFormId) GTEST_SKIP() << "the road starts and ends elsewhere";
  Road(Change::kPlace, [] {
    SwitchToForm(kLocationFormId);
    RunUntilIdle();
    EnterSydney();
    AdvanceTime(1500);
  }, "placeback");
}

// Preferences 1/7 opened from the form itself: its Done goes back.
TEST_P(FormRoads, AnotherCorrectionAndBack) {
  if (Form() == kPref1FormId || Form() == kHomeFormId) GTEST_SKIP() << "the road starts and ends elsewhere";
  Road(Change::kCorrection, [] {
    SwitchToForm(kPref1FormId);
    RunUntilIdle();
    ChooseTopoRefract();
    AdvanceTime(1500);
  }, "correctionback");
}

TEST_P(FormRoads, AnotherPlace) {
  Road(Change::kPlace, [this] {
    Make(Change::kPlace);
    OpenForm();
  }, "place");
}

TEST_P(FormRoads, AnotherCorrection) {
  Road(Change::kCorrection, [this] {
    Make(Change::kCorrection);
    OpenForm();
  }, "correction");
}

INSTANTIATE_TEST_SUITE_P(EveryRegisteredForm, FormRoads, ::testing::ValuesIn(RegisteredFormIds()),
                         [](const ::testing::TestParamInfo<int>& info) { return FormName(info.param); });

}  // namespace
