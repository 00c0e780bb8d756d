/*
 * Drives a POSIX terminal device as a serial port behind COM-style names. A name maps to a /dev
 * path through overrides set at run time, then lines loaded from a port configuration text, then a
 * fixed COMn: rule; SerialDeviceProblem vets a path before Open uses it, and Open checks the
 * opened descriptor again. Once open, Apply and GetSettings translate SerialLineSettings to and
 * from termios flags and modem-line bits, while Read and Write loop over a non-blocking descriptor
 * with poll, bounded by deadlines from timeouts_ on the real steady clock.
 */
#include "platform/serial/serial_port.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <sstream>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>

namespace platform {

namespace {

// 0 marks a rate without a termios constant; Apply refuses it.
speed_t BaudConstant(int baud) {
  switch (baud) {
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    default: return 0;
  }
}

// Any other speed reads back as 0.
int BaudValue(speed_t s) {
  switch (s) {
    case B1200: return 1200;
    case B2400: return 2400;
    case B4800: return 4800;
    case B9600: return 9600;
    case B19200: return 19200;
    case B38400: return 38400;
    case B57600: return 57600;
    case B115200: return 115200;
    default: return 0;
  }
}

// Port deadlines are real time, whatever clock the program is given.
uint32_t NowMs() {
  using namespace std::chrono;
  // Cut to 32 bits; callers subtract in unsigned arithmetic, which stays right across a wrap.
  return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

constexpr char kDevFolder[] = "/dev/";

// Function-local static, built on first use.
std::map<std::string, std::string>& DeviceOverrides() {
  static std::map<std::string, std::string> m;
  return m;
}

// The lines of the port file last read.
std::map<std::string, std::string>& ConfigPaths() {
  static std::map<std::string, std::string> m;
  return m;
}

// The "/dev/" prefix alone is no device: at least one more byte must follow.
bool UnderDev(const std::string& path) { return path.rfind(kDevFolder, 0) == 0 && path.size() > 5; }

// Only whole ".." components count: "/dev/..x" passes.
bool HasDotDot(const std::string& path) {
  std::istringstream parts(path);
  std::string part;
  while (std::getline(parts, part, '/'))
    if (part == "..") return true;
  return false;
}

// The path with every link, "." and ".." resolved. 0, or the errno value
// when it cannot be resolved.
int Resolve(const std::string& path, std::string* out) {
  char resolved[PATH_MAX];
  // realpath follows every link; a missing device fails with ENOENT.
  if (::realpath(path.c_str(), resolved) == nullptr) return errno;
  *out = resolved;
  return 0;
}

// "COM1:".."COM9:" exactly.
bool IsPortName(const std::string& name) {
  // "COM3:" passes; "COM10:", "com3:" and "COM3" fail.
  return name.size() == 5 && name.compare(0, 3, "COM") == 0 && name[3] >= '1' && name[3] <= '9' && name[4] == ':';
}

// Waits until fd is readable or writable, at most ms milliseconds.
bool WaitFd(int fd, short events, int ms) {
  // A negative wait would make poll wait forever, so it becomes 0.
  if (ms < 0) ms = 0;
  pollfd p{fd, events, 0};
  int r;
  do {
    r = ::poll(&p, 1, ms);
  } while (r < 0 && errno == EINTR);
  // A hang-up or error counts as ready, so the read or write that follows sees the failure and its
  // loop ends.
  return r > 0 && (p.revents & (events | POLLHUP | POLLERR));
}

}  // namespace

SerialPort::~SerialPort() { Close(); }

bool SerialPort::Open(const std::string& devicePath) {
  // A port already open is closed first, so reopening never leaks a descriptor.
  Close();
  // allowMissing is false: a device that is not there is an error here.
  errorText_ = SerialDeviceProblem(devicePath, false);
  if (!errorText_.empty()) return false;
  // The resolved path is opened, and what was opened is checked once more.
  std::string resolved;
  if (const int error = Resolve(devicePath, &resolved)) {
    errorText_ = std::strerror(error);
    return false;
  }
  // O_NOCTTY keeps the device from becoming the controlling terminal, O_NONBLOCK lets open and
  // read return at once, and O_NOFOLLOW refuses a link put in place since the path was resolved.
  int fd = ::open(resolved.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) {
    errorText_ = std::strerror(errno);
    return false;
  }
  struct stat st {};
  // fstat checks what was really opened, not the path.
  if (::fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) {
    ::close(fd);
    errorText_ = devicePath + " is not a character device";
    return false;
  }
  // Exclusive use, as the handheld opened ports without sharing. A terminal
  // that refuses the request (some pseudo-terminals) is still usable.
  ::ioctl(fd, TIOCEXCL);
  // Raw mode drops line editing, echo and translation; CLOCAL ignores the modem lines and CREAD
  // enables the receiver. VMIN and VTIME 0 make read return at once, as waiting is done with poll.
  termios t{};
  if (::tcgetattr(fd, &t) == 0) {
    ::cfmakeraw(&t);
    t.c_cflag |= CLOCAL | CREAD;
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    ::tcsetattr(fd, TCSANOW, &t);
  }
  // fd_ is set only after setup, so a failed Open leaves the port closed.
  fd_ = fd;
  return true;
}

void SerialPort::Close() {
  // The exclusive claim is released before the descriptor closes.
  if (fd_ >= 0) {
    ::ioctl(fd_, TIOCNXCL);
    ::close(fd_);
    fd_ = -1;
  }
}

bool SerialPort::GetSettings(SerialLineSettings* out) const {
  termios t{};
  if (fd_ < 0 || ::tcgetattr(fd_, &t) != 0) return false;
  SerialLineSettings s;
  // Only the output speed is read; a rate outside the table gives 0.
  s.baud = BaudValue(::cfgetospeed(&t));
  switch (t.c_cflag & CSIZE) {
    case CS5: s.dataBits = 5; break;
    case CS6: s.dataBits = 6; break;
    case CS7: s.dataBits = 7; break;
    default: s.dataBits = 8; break;
  }
  s.twoStopBits = (t.c_cflag & CSTOPB) != 0;
  s.parityEnabled = (t.c_cflag & PARENB) != 0;
  // evenParity is false whenever parity is off.
  s.evenParity = s.parityEnabled && !(t.c_cflag & PARODD);
  s.ctsFlowControl = (t.c_cflag & CRTSCTS) != 0;
  // Both handshakes read from the one CRTSCTS bit, so they always match here.
  s.rtsHandshake = s.ctsFlowControl;
  int lines = 0;
  // When the modem lines cannot be read, dtrActive and rtsActive keep the SerialLineSettings
  // defaults.
  if (::ioctl(fd_, TIOCMGET, &lines) == 0) {
    s.dtrActive = (lines & TIOCM_DTR) != 0;
    s.rtsActive = (lines & TIOCM_RTS) != 0;
  }
  *out = s;
  return true;
}

bool SerialPort::Apply(const SerialLineSettings& s) {
  termios t{};
  if (fd_ < 0 || ::tcgetattr(fd_, &t) != 0) return false;
  speed_t speed = BaudConstant(s.baud);
  // An unsupported rate fails before anything is changed.
  if (speed == 0) return false;
  ::cfsetispeed(&t, speed);
  ::cfsetospeed(&t, speed);
  // Every bit this method sets is cleared first; other flags stay as they were.
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | CSTOPB | PARENB | PARODD | CRTSCTS);
  // Any dataBits other than 5, 6 or 7 gives 8.
  t.c_cflag |= s.dataBits == 5 ? CS5 : s.dataBits == 6 ? CS6 : s.dataBits == 7 ? CS7 : CS8;
  if (s.twoStopBits) t.c_cflag |= CSTOPB;
  if (s.parityEnabled) {
    t.c_cflag |= PARENB;
    if (!s.evenParity) t.c_cflag |= PARODD;
  }
  // termios has one switch for both hardware handshakes.
  if (s.ctsFlowControl || s.rtsHandshake) t.c_cflag |= CRTSCTS;
  if (::tcsetattr(fd_, TCSANOW, &t) != 0) return false;
  // Modem lines: a pseudo-terminal refuses these, which is not an error.
  int lines = 0;
  if (::ioctl(fd_, TIOCMGET, &lines) == 0) {
    // Only DTR and RTS change; the other modem bits are written back as read.
    lines = s.dtrActive ? (lines | TIOCM_DTR) : (lines & ~TIOCM_DTR);
    lines = s.rtsActive ? (lines | TIOCM_RTS) : (lines & ~TIOCM_RTS);
    ::ioctl(fd_, TIOCMSET, &lines);
  }
  return true;
}

size_t SerialPort::Read(uint8_t* buffer, size_t maxBytes) {
  if (fd_ < 0 || maxBytes == 0) return 0;
  const uint32_t start = NowMs();
  // The deadline is multiplier × maxBytes + constant, in 64 bits so the product cannot overflow:
  // 10 ms per byte, 64 bytes and 100 ms give 740 ms.
  const uint64_t total = static_cast<uint64_t>(timeouts_.readTotalMultiplierMs) * maxBytes +
                         timeouts_.readTotalConstantMs;
  size_t got = 0;
  while (got < maxBytes) {
    // The unsigned 32-bit difference stays right across a tick wrap.
    uint64_t elapsed = static_cast<uint32_t>(NowMs() - start);
    // Past the deadline the bytes already waiting are still taken: a reader
    // that the system let run late loses no answer that came in time.
    uint64_t wait = elapsed >= total ? 0 : total - elapsed;
    // After the first byte, a gap longer than the interval ends the read.
    if (got > 0 && timeouts_.readIntervalMs && wait > timeouts_.readIntervalMs) wait = timeouts_.readIntervalMs;
    // No byte within the wait ends the read with what came so far.
    if (!WaitFd(fd_, POLLIN, static_cast<int>(wait))) break;
    ssize_t n = ::read(fd_, buffer + got, maxBytes - got);
    if (n > 0) {
      got += static_cast<size_t>(n);
    } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
      break;
    }
  }
  return got;
}

bool SerialPort::Write(const uint8_t* bytes, size_t length) {
  if (fd_ < 0) return false;
  const uint32_t start = NowMs();
  const uint64_t total = static_cast<uint64_t>(timeouts_.writeTotalMultiplierMs) * length +
                         timeouts_.writeTotalConstantMs;
  size_t done = 0;
  while (done < length) {
    // Each round writes first and waits only when nothing went out; a length of 0 returns true at
    // once.
    ssize_t n = ::write(fd_, bytes + done, length - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
    uint64_t elapsed = static_cast<uint32_t>(NowMs() - start);
    if (elapsed >= total) return false;  // flow control held us past the deadline
    // The wait's result is not needed: the loop writes again and checks the deadline once more.
    WaitFd(fd_, POLLOUT, static_cast<int>(total - elapsed));
  }
  return true;
}

void SerialPort::Purge() {
  // TCIOFLUSH drops both unread input and unsent output.
  if (fd_ >= 0) ::tcflush(fd_, TCIOFLUSH);
}

// "" means the path is usable. The checks run in order: the /dev prefix and no ".." by text, then
// resolution, the resolved path under /dev, and a character device; allowMissing lets a device
// that is not plugged in pass.
std::string SerialDeviceProblem(const std::string& devicePath, bool allowMissing) {
  if (!UnderDev(devicePath) || HasDotDot(devicePath)) return devicePath + " is not a device under /dev/";
  std::string resolved;
  if (const int error = Resolve(devicePath, &resolved)) {
    if (error == ENOENT && allowMissing) return "";
    return devicePath + ": " + std::strerror(error);
  }
  // A link under /dev that leads outside it is refused.
  if (!UnderDev(resolved)) return devicePath + " leads to " + resolved + ", outside /dev/";
  struct stat st {};
  if (::stat(resolved.c_str(), &st) != 0) return devicePath + ": " + std::strerror(errno);
  if (!S_ISCHR(st.st_mode)) return devicePath + " is not a character device";
  return "";
}

std::string SerialDevicePath(const std::string& portName) {
  // Overrides win over the configuration, and both over the fixed rule.
  for (auto* m : {&DeviceOverrides(), &ConfigPaths()}) {
    auto it = m->find(portName);
    if (it != m->end()) return it->second;
  }
  int n = 0;
  if (std::sscanf(portName.c_str(), "COM%d:", &n) != 1 || n < 1 || n > 9) return "";
  // COM1: to COM4: become /dev/ttyUSB0 to /dev/ttyUSB3 and COM5: to COM9: /dev/ttyS0 to
  // /dev/ttyS4: COM6: gives /dev/ttyS1. Other names give "".
  return n <= 4 ? "/dev/ttyUSB" + std::to_string(n - 1) : "/dev/ttyS" + std::to_string(n - 5);
}

void SetSerialDevicePath(const std::string& portName, const std::string& devicePath) {
  DeviceOverrides()[portName] = devicePath;
}

void ClearSerialDevicePaths() {
  DeviceOverrides().clear();
  ConfigPaths().clear();
}

// Each line is "COMn: path" with '#' starting a comment; a bad line is reported with its 1-based
// number and skipped, the good ones are kept, and a name given twice keeps its later path.
std::vector<SerialConfigProblem> LoadSerialPortConfig(const std::string& configText) {
  std::vector<SerialConfigProblem> problems;
  std::map<std::string, std::string> paths;
  std::istringstream in(configText);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    auto hash = line.find('#');
    if (hash != std::string::npos) line.resize(hash);
    std::istringstream ls(line);
    std::string name, path, rest;
    if (!(ls >> name)) continue;  // blank or comment only
    ls >> path >> rest;
    std::string reason;
    if (!IsPortName(name))
      reason = name + " is not a port name (COM1: to COM9:)";
    else if (path.empty())
      reason = name + " has no device path";
    else if (!rest.empty())
      reason = name + " takes one device path";
    else
      reason = SerialDeviceProblem(path, true);
    if (reason.empty())
      paths[name] = path;
    else
      problems.push_back({number, reason});
  }
  // The loaded map replaces the previous one whole, even when problems were found; overrides stay
  // as they are.
  ConfigPaths() = std::move(paths);
  return problems;
}

}  // namespace platform
