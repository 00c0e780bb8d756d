// A user of the running program for end-to-end tests: an invisible window
// of its own whose timer looks at the program's state every 50 ms, inside
// whatever message loop runs (a message box's or a popup's too), and does the
// next step once its moment has come, with the input a person gives (taps,
// keys, text). It works the same in the desktop window and headless.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/win/win.h"

namespace uitest {

class User {
 public:
  struct Step {
    const char* what;
    std::function<bool()> ready;
    std::function<void()> act;
  };
  explicit User(std::vector<Step> steps) : steps_(std::move(steps)) {
    platform::WindowClass wc;
    wc.name = "ProgramUser";
    wc.proc = platform::DefWindowProc;
    platform::RegisterClass(wc);  // false after the first time: the same class
    window_ = platform::CreateWindow("ProgramUser", "", 0, 0, 0, 1, 1, nullptr, 0, nullptr);
    users().push_back(this);
    platform::SetTimer(window_, 1, 50, [](platform::HWND hwnd, platform::UINT, platform::WPARAM, uint32_t) {
      for (User* u : users())
        if (u->window_ == hwnd) u->Tick();
    });
  }
  ~User() {
    if (platform::IsWindow(window_)) platform::DestroyWindow(window_);
    std::erase(users(), this);
  }
  bool Done() const { return next_ >= steps_.size(); }
  std::string Waiting() const { return Done() ? "" : steps_[next_].what; }

 private:
  void Tick() {
    if (Done() || !steps_[next_].ready()) return;
    steps_[next_++].act();
  }
  static std::vector<User*>& users() {
    static std::vector<User*> all;
    return all;
  }
  std::vector<Step> steps_;
  size_t next_ = 0;
  platform::HWND window_ = nullptr;
};

}  // namespace uitest
