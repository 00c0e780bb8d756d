#include "platform/win/sdl_front.h"

#include <SDL.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/text.h"
#include "platform/win/dialog.h"
#include "platform/win/internal.h"

namespace platform {

namespace {
SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;
int textureW = 0, textureH = 0;
int zoom = 2;
HWND stopTarget = nullptr;
uint32_t wakeEvent = 0;
uint32_t lastPresent = 0;
volatile std::sig_atomic_t stopSignal = 0;
bool stopAsked = false;  // a stop came by signal in this run
bool penDown = false;

// A stop asked for by SIGTERM that has not ended the program after this long
// (a loop of the program that let the quit command go by) ends every message
// loop instead; the program's main loop then stops the program itself.
constexpr uint32_t kSignalStopGraceMs = 1000;
bool signalStopPending = false;
uint32_t signalStopAt = 0;

// The display's own box (before any window exists) runs in a child process
// the front end waits for: a stop asked for while it is open ends that child,
// so the wait returns and the stop goes on. Only calls that are safe in a
// signal handler.
volatile std::sig_atomic_t ownerlessBoxOpen = 0;
volatile pid_t ownerlessBoxThread = 0;

void EndOwnerlessBox() {
  char path[64] = "/proc/self/task/";
  char digits[16];
  int n = 0;
  for (pid_t t = ownerlessBoxThread; t > 0 && n < 15; t /= 10) digits[n++] = static_cast<char>('0' + t % 10);
  size_t at = std::strlen(path);
  while (n > 0) path[at++] = digits[--n];
  std::memcpy(path + at, "/children", 10);
  const int fd = open(path, O_RDONLY);
  if (fd < 0) return;
  char list[256];
  const ssize_t got = read(fd, list, sizeof list - 1);
  close(fd);
  pid_t child = 0;
  for (ssize_t i = 0; i < got; ++i) {
    if (list[i] >= '0' && list[i] <= '9') {
      child = child * 10 + (list[i] - '0');
    } else {
      if (child > 0) kill(child, SIGKILL);
      child = 0;
    }
  }
}

void OnSigterm(int) {
  stopSignal = 1;
  if (ownerlessBoxOpen) EndOwnerlessBox();
}

void RequestStop() {
  NoteStopRequest();
  if (IsWindow(stopTarget))
    PostMessage(stopTarget, WM_COMMAND, kQuitCommand, 0);
  else
    PostQuitMessage(0);
}

int MapKey(SDL_Keycode k) {
  switch (k) {
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_UP: return VK_UP;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_HOME: return VK_HOME;
    case SDLK_END: return VK_END;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return VK_ESCAPE;  // a handheld's Back key
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_TAB: return VK_TAB;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return VK_SHIFT;
    default: break;
  }
  if (k >= SDLK_a && k <= SDLK_z) return 'A' + (k - SDLK_a);
  if (k >= SDLK_0 && k <= SDLK_9) return '0' + (k - SDLK_0);
  if (k >= SDLK_F1 && k <= SDLK_F12) return VK_F1 + (k - SDLK_F1);
  return 0;
}

// Window pixels -> screen pixels (the window shows each screen pixel as
// zoom x zoom desktop pixels).
Point ToScreen(int x, int y) { return Point{x / zoom, y / zoom}; }

void Queue(winsys::InputKind kind, int x, int y, int key, bool repeat) {
  winsys::InputEvent e;
  e.kind = kind;
  e.time = TickCountMs();
  e.x = x;
  e.y = y;
  e.key = key;
  e.repeat = repeat;
  winsys::QueueInput(e);
}

void Handle(const SDL_Event& ev) {
  switch (ev.type) {
    case SDL_QUIT:
      RequestStop();
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (ev.button.button == SDL_BUTTON_LEFT) {
        Point p = ToScreen(ev.button.x, ev.button.y);
        penDown = true;
        Queue(winsys::InputKind::PenDown, p.x, p.y, 0, false);
      }
      break;
    case SDL_MOUSEMOTION:
      if (penDown) {
        Point p = ToScreen(ev.motion.x, ev.motion.y);
        Queue(winsys::InputKind::PenMove, p.x, p.y, 0, false);
      }
      break;
    case SDL_MOUSEBUTTONUP:
      if (ev.button.button == SDL_BUTTON_LEFT && penDown) {
        Point p = ToScreen(ev.button.x, ev.button.y);
        penDown = false;
        Queue(winsys::InputKind::PenUp, p.x, p.y, 0, false);
      }
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      int vk = MapKey(ev.key.keysym.sym);
      if (vk != 0)
        Queue(ev.type == SDL_KEYDOWN ? winsys::InputKind::KeyDown : winsys::InputKind::KeyUp, 0, 0, vk,
              ev.key.repeat != 0);
      break;
    }
    case SDL_MOUSEWHEEL: {
      int notches = ev.wheel.y;
      if (ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
      if (notches != 0) {
        int mx = 0, my = 0;
        SDL_GetMouseState(&mx, &my);
        Point p = ToScreen(mx, my);
        Queue(winsys::InputKind::Wheel, p.x, p.y, notches, false);
      }
      break;
    }
    case SDL_TEXTINPUT: {
      std::string text = Utf8ToCp1252(ev.text.text);
      for (char c : text) Queue(winsys::InputKind::Char, 0, 0, static_cast<unsigned char>(c), false);
      break;
    }
    case SDL_WINDOWEVENT:
      if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        DisplayMetrics m = GetDisplayMetrics();
        int w = std::max(1, ev.window.data1 / zoom), h = std::max(1, ev.window.data2 / zoom);
        if (w != m.width || h != m.height) {
          m.width = w;
          m.height = h;
          NotifyDisplayChanged(m);
        }
      } else if (ev.window.event == SDL_WINDOWEVENT_EXPOSED) {
        winsys::MarkScreenChanged();
      }
      break;
    default:
      break;
  }
}

void CheckSignal() {
  if (stopSignal) {
    stopSignal = 0;
    stopAsked = true;
    RequestStop();
    signalStopPending = true;
    signalStopAt = TickCountMs();
  } else if (signalStopPending && TickCountMs() - signalStopAt >= kSignalStopGraceMs) {
    signalStopPending = false;
    if (IsWindow(stopTarget)) PostQuitMessage(0);
  }
}

void Pump() {
  if (window == nullptr) return;
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) Handle(ev);
  CheckSignal();
  uint32_t now = SDL_GetTicks();
  if (ScreenChanged() && now - lastPresent >= 16) SdlPresent();
}

bool Wait() {
  if (window == nullptr) return winsys::DefaultWait();
  if (ScreenChanged()) SdlPresent();
  int timeout = 100;
  uint32_t due = 0;
  if (winsys::NextFutureTimer(&due)) {
    int32_t d = static_cast<int32_t>(due - TickCountMs());
    timeout = std::clamp<int32_t>(d, 0, 100);
  }
  SDL_Event ev;
  if (SDL_WaitEventTimeout(&ev, timeout)) Handle(ev);
  Pump();
  return true;
}

void Wake() {
  SDL_Event ev;
  std::memset(&ev, 0, sizeof ev);
  ev.type = wakeEvent;
  SDL_PushEvent(&ev);
}

// RGB555 -> XRGB8888, each 5-bit channel widened as v << 3 | v >> 2.
uint32_t widen[32768];
bool widenReady = false;
void MakeWiden() {
  if (widenReady) return;
  for (uint32_t p = 0; p < 32768; ++p) {
    uint32_t r = (p >> 10) & 31, g = (p >> 5) & 31, b = p & 31;
    widen[p] = ((r << 3 | r >> 2) << 16) | ((g << 3 | g >> 2) << 8) | (b << 3 | b >> 2);
  }
  widenReady = true;
}

// The texture holds the zoomed picture in the window's own pixel format, so
// the renderer only copies it.
bool MakeTexture(int w, int h) {
  if (texture && textureW == w && textureH == h) return true;
  if (texture) SDL_DestroyTexture(texture);
  texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, w, h);
  textureW = texture ? w : 0;
  textureH = texture ? h : 0;
  return texture != nullptr;
}
// What no window of the program can own (said before its first window
// exists, or more alerts than its box keeps): the program's own box, drawn in
// the desktop window over whatever is there, as every box of the program. A
// box of the display's own, away from the window and holding it still until
// closed, is left for a desktop window that is not shown.
// Once a stop was asked for no box is opened: the line on standard error
// says it.
bool OwnerlessBox(const char* title, const char* text) {
  if (stopSignal || stopAsked) return false;
  if (window != nullptr && (SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN) != 0) return ScreenMessageBox(title, text);
  ownerlessBoxThread = static_cast<pid_t>(syscall(SYS_gettid));
  ownerlessBoxOpen = 1;
  const bool shown = SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, Cp1252ToUtf8(title).c_str(),
                                              Cp1252ToUtf8(text).c_str(), nullptr) == 0;
  ownerlessBoxOpen = 0;
  return shown;
}
}  // namespace

const char* NoDisplayMessage() {
  return "noctivane: no display available; run it in a desktop session (DISPLAY or WAYLAND_DISPLAY set) "
         "or under a virtual display: xvfb-run -a noctivane";
}

bool SdlFrontStart(const SdlOptions& options) {
  if (window) return true;
  DisplayMetrics start = GetDisplayMetrics();
  zoom = options.zoom > 0 ? options.zoom : (start.width <= 320 ? 2 : 1);
  // The stop handler comes first: the display libraries' start can take a
  // while (a session bus launcher, a slow display) and a stop asked for in
  // that time is the program's stop, not a kill. It also keeps the video
  // library from putting its own handler in.
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = OnSigterm;
  sa.sa_flags = SA_RESTART;  // the display connection's reads go on after the signal
  sigaction(SIGTERM, &sa, nullptr);
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "%s (%s)\n", NoDisplayMessage(), SDL_GetError());
    std::signal(SIGTERM, SIG_DFL);
    return false;
  }
  DisplayMetrics m = GetDisplayMetrics();
  uint32_t flags = SDL_WINDOW_RESIZABLE | (options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
  window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, m.width * zoom,
                            m.height * zoom, flags);
  if (window) renderer = SDL_CreateRenderer(window, -1, 0);
  if (renderer == nullptr && window) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (window == nullptr || renderer == nullptr) {
    std::fprintf(stderr, "%s (%s)\n", NoDisplayMessage(), SDL_GetError());
    SdlFrontStop();
    std::signal(SIGTERM, SIG_DFL);
    return false;
  }
  wakeEvent = SDL_RegisterEvents(1);
  SDL_StartTextInput();
  winsys::FrontEnd fe;
  fe.wait = Wait;
  fe.pump = Pump;
  fe.wake = wakeEvent != static_cast<uint32_t>(-1) ? Wake : nullptr;
  winsys::SetFrontEnd(fe);
  UseWindowedMessageBoxes(true);
  // The program's main window can own a box once it is shown, also before
  // its first form is active (an alert of the first paint).
  SetForegroundQuery([]() {
    return GetForegroundWindow() != nullptr || (IsWindow(stopTarget) && IsWindowVisible(stopTarget));
  });
  SetOwnerlessBoxHandler(OwnerlessBox);
  winsys::MarkScreenChanged();
  return true;
}

void SdlFrontStop() {
  if (texture) SDL_DestroyTexture(texture);
  if (renderer) SDL_DestroyRenderer(renderer);
  if (window) SDL_DestroyWindow(window);
  bool wasRunning = window != nullptr;
  texture = nullptr;
  renderer = nullptr;
  window = nullptr;
  textureW = textureH = 0;
  signalStopPending = false;
  stopAsked = false;
  if (wasRunning) {
    winsys::SetFrontEnd(winsys::FrontEnd{});
    UseWindowedMessageBoxes(false);
    SetForegroundQuery(nullptr);
    SetOwnerlessBoxHandler(nullptr);
    std::signal(SIGTERM, SIG_DFL);
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool SdlFrontRunning() { return window != nullptr; }

void SdlRaiseWindow() {
  if (window == nullptr) return;
  SDL_RestoreWindow(window);
  SDL_RaiseWindow(window);
}

std::string SdlDisplayName() {
  if (window == nullptr) return std::string();
  const char* driver = SDL_GetCurrentVideoDriver();
  const std::string name = driver ? driver : "";
  const char* variable = name == "x11" ? "DISPLAY" : name == "wayland" ? "WAYLAND_DISPLAY" : nullptr;
  const char* value = variable ? std::getenv(variable) : nullptr;
  if (value && *value) return value;
  return name == "wayland" ? "wayland-0" : name;
}
void SdlSetStopTarget(HWND hwnd) { stopTarget = hwnd; }

bool SdlPresent() {
  if (renderer == nullptr) return false;
  const Surface* s = ComposeScreen();
  if (s == nullptr || !MakeTexture(s->width * zoom, s->height * zoom)) return false;
  MakeWiden();
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return false;
  size_t rowBytes = static_cast<size_t>(s->width) * static_cast<size_t>(zoom) * 4;
  for (int y = 0; y < s->height; ++y) {
    uint8_t* first = static_cast<uint8_t*>(pixels) + static_cast<size_t>(y * zoom) * static_cast<size_t>(pitch);
    uint32_t* out = reinterpret_cast<uint32_t*>(first);
    const uint16_t* in = SurfaceRow(s, y);
    if (zoom == 1) {
      for (int x = 0; x < s->width; ++x) out[x] = widen[in[x] & 0x7FFF];
    } else {
      for (int x = 0; x < s->width; ++x) {
        uint32_t c = widen[in[x] & 0x7FFF];
        for (int k = 0; k < zoom; ++k) *out++ = c;
      }
    }
    for (int k = 1; k < zoom; ++k) std::memcpy(first + static_cast<size_t>(k) * static_cast<size_t>(pitch), first, rowBytes);
  }
  SDL_UnlockTexture(texture);
  SDL_RenderClear(renderer);
  SDL_RenderCopy(renderer, texture, nullptr, nullptr);
  SDL_RenderPresent(renderer);
  lastPresent = SDL_GetTicks();
  return true;
}

bool SdlReadWindowPixels(std::vector<uint32_t>* pixels, int* width, int* height) {
  if (renderer == nullptr || pixels == nullptr) return false;
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0) return false;
  pixels->assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
  if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGB888, pixels->data(), w * 4) != 0) return false;
  for (uint32_t& p : *pixels) p &= 0xFFFFFF;
  if (width) *width = w;
  if (height) *height = h;
  return true;
}

}  // namespace platform
