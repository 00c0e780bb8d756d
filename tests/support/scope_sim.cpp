/*
 * Plays a telescope on the master side of a pseudo-terminal. The constructor opens the pair and
 * starts a thread whose Run loop reads what the program writes to the slave. Run appends those
 * bytes to pending_ and received_, and Consume matches them against the rules set by OnFixed and
 * OnTerminated and writes the replies. The rules, the record and the misbehaviour switches share
 * mutex_, so the test thread can change them while the device thread answers. AnswerWithinPauses
 * ties the program's pauses to the device through a file-wide pointer, and ScopePortSession sets
 * up and restores the program's port, clock and timings around a test.
 */
#include "tests/support/scope_sim.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "state/prefs.h"
#include "platform/hooks.h"
#include "platform/serial/serial_port.h"
#include "scope/serial.h"

// Each failure returns early with no thread started, and Ok() is then false; slavePath_ is set
// only once the pair is granted and unlocked, so a non-empty path means a usable slave.
ScopeSim::ScopeSim() {
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master_ < 0) return;
  if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
  const char* name = ::ptsname(master_);
  if (!name) return;
  slavePath_ = name;
  ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
  // The thread starts last, after the master has been made non-blocking, so Run and WriteBytes
  // never block on it.
  thread_ = std::thread([this] { Run(); });
}

namespace {
// The device that the program's pauses wait for (AnswerWithinPauses).
const ScopeSim* pausingDevice = nullptr;

// Replaces the clock's sleep while AnswerWithinPauses is in force. It first blocks in real time
// until the device has read and answered, then advances the manual clock by ms without waiting, so
// a 3500 ms settle costs only the device's answer time.
void PauseForTheDevice(uint32_t ms) {
  if (pausingDevice) pausingDevice->WaitUntilAnswered();
  platform::AdvanceManualClock(ms);
}
}  // namespace

// The pointer is cleared first so later pauses of the program stop waiting on this device; Run
// checks stop_ at least every 2 ms, so the join returns quickly.
ScopeSim::~ScopeSim() {
  if (pausingDevice == this) pausingDevice = nullptr;
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  if (master_ >= 0) ::close(master_);
}

// The fixed reply is wrapped in a responder that ignores the command, so both overloads store the
// same kind of rule.
void ScopeSim::OnFixed(const std::string& prefix, std::size_t extraBytes, const std::string& reply) {
  OnFixed(prefix, extraBytes, [reply](const std::string&) { return reply; });
}

// Rules are appended and Consume searches them from the back, so a rule added later for the same
// prefix wins over an earlier one.
void ScopeSim::OnFixed(const std::string& prefix, std::size_t extraBytes, Responder responder) {
  std::lock_guard<std::mutex> lock(mutex_);
  Rule r;
  r.prefix = prefix;
  r.extra = extraBytes;
  r.responder = std::move(responder);
  rules_.push_back(std::move(r));
}

void ScopeSim::OnTerminated(const std::string& prefix, char terminator, const std::string& reply) {
  OnTerminated(prefix, terminator, [reply](const std::string&) { return reply; });
}

void ScopeSim::OnTerminated(const std::string& prefix, char terminator, Responder responder) {
  std::lock_guard<std::mutex> lock(mutex_);
  Rule r;
  r.prefix = prefix;
  r.terminated = true;
  r.terminator = terminator;
  r.responder = std::move(responder);
  rules_.push_back(std::move(r));
}

// Bytes still waiting for a match are dropped too, since they were held only for rules that are
// now gone.
void ScopeSim::ClearRules() {
  std::lock_guard<std::mutex> lock(mutex_);
  rules_.clear();
  pending_.clear();
}

void ScopeSim::SetSilent(bool silent) {
  std::lock_guard<std::mutex> lock(mutex_);
  silent_ = silent;
}

void ScopeSim::SetReplyLimit(std::size_t bytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  replyLimit_ = bytes;
}

void ScopeSim::SetGarbage(const std::string& bytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  garbage_ = bytes;
}

void ScopeSim::SetStreaming(bool on, char byte) {
  std::lock_guard<std::mutex> lock(mutex_);
  streaming_ = on;
  streamByte_ = byte;
}

void ScopeSim::Normal() {
  std::lock_guard<std::mutex> lock(mutex_);
  silent_ = false;
  // The largest size_t as the limit means no reply is ever cut; rules and the record are left as
  // they are.
  replyLimit_ = static_cast<std::size_t>(-1);
  garbage_.clear();
  streaming_ = false;
}

// Written under mutex_, so unasked bytes never interleave with a reply that Consume is writing
// from the device thread.
void ScopeSim::Send(const std::string& bytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  WriteBytes(bytes);
}

bool ScopeSim::UnreadBytes() const {
  // A poll of the device's side also hands on the bytes the kernel still
  // holds for it, so nothing written before this call is missed.
  pollfd p{master_, POLLIN, 0};
  return ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
}

void ScopeSim::WaitUntilAnswered() const {
  // Unread bytes are checked before the processing flag: bytes no longer
  // unread were taken in under the flag, so both clear means done.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Returns nothing either way: after 10 s it simply stops waiting.
  while ((UnreadBytes() || processing_) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Keeps the rest of the current clock source and swaps only its sleep, so manual time still
// advances. The pointer is file-wide, so only the last device to call this is waited for.
void ScopeSim::AnswerWithinPauses() const {
  pausingDevice = this;
  platform::ClockSource clock = platform::CurrentClockSource();
  clock.sleepMs = PauseForTheDevice;
  platform::SetClockSource(clock);
}

std::vector<std::string> ScopeSim::Commands() const {
  WaitUntilAnswered();
  std::lock_guard<std::mutex> lock(mutex_);
  return commands_;
}

std::string ScopeSim::Received() const {
  WaitUntilAnswered();
  std::lock_guard<std::mutex> lock(mutex_);
  return received_;
}

// Pending bytes are forgotten as well, so a half-received command cannot be completed by later
// bytes.
void ScopeSim::ClearRecord() {
  WaitUntilAnswered();
  std::lock_guard<std::mutex> lock(mutex_);
  commands_.clear();
  received_.clear();
  pending_.clear();
}

// Unlike Commands, it does not wait for the device to drain first; it checks the count every 1 ms.
// With n = 2 and timeoutMs = 50, it returns false after about 50 ms if only one command has
// matched.
bool ScopeSim::WaitForCommands(std::size_t n, int timeoutMs) const {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (commands_.size() >= n) return true;
    }
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void ScopeSim::WriteBytes(const std::string& bytes) {
  // The master is non-blocking: wait briefly for room, give up after 200 ms
  // (nobody reads the port).
  std::size_t done = 0;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
  while (done < bytes.size()) {
    ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    // Any error other than a full buffer or an interrupted call drops the rest of the bytes
    // without retrying.
    if (n < 0 && errno != EAGAIN && errno != EINTR) return;
    if (std::chrono::steady_clock::now() >= deadline) return;
    pollfd p{master_, POLLOUT, 0};
    ::poll(&p, 1, 5);
  }
}

// Each pass takes one command off the head of pending_. A rule whose prefix is only begun, or
// whose terminator or full length has not arrived yet, sets waiting, and the loop then stops until
// more bytes come. With rules "#:GD#" and "#:MS#", pending "#:G" only waits. Pending "Q#:GD#"
// matches no rule and waits on none, so "Q" is dropped and the next pass matches "#:GD#".
void ScopeSim::Consume() {
  while (!pending_.empty()) {
    const Rule* match = nullptr;
    std::size_t length = 0;
    bool waiting = false;
    // Later rules take precedence, so a test can override a default answer.
    for (auto it = rules_.rbegin(); it != rules_.rend(); ++it) {
      const Rule& r = *it;
      if (pending_.size() < r.prefix.size()) {
        if (r.prefix.compare(0, pending_.size(), pending_) == 0) waiting = true;
        continue;
      }
      if (pending_.compare(0, r.prefix.size(), r.prefix) != 0) continue;
      if (r.terminated) {
        // The terminator is searched for only after the prefix, so the '#' inside a prefix such as
        // "#:Sr" does not end the command; length includes the terminator.
        std::size_t pos = pending_.find(r.terminator, r.prefix.size());
        if (pos == std::string::npos) {
          waiting = true;
          continue;
        }
        match = &r;
        length = pos + 1;
      } else {
        if (pending_.size() < r.prefix.size() + r.extra) {
          waiting = true;
          continue;
        }
        match = &r;
        length = r.prefix.size() + r.extra;
      }
      break;
    }
    // A full match by any rule wins even if a rule checked before it was still waiting.
    if (match) {
      std::string command = pending_.substr(0, length);
      pending_.erase(0, length);
      commands_.push_back(command);
      // A silent device still records and removes the command, so Commands sees it though no reply
      // goes out.
      if (silent_) continue;
      std::string reply = match->responder ? match->responder(command) : std::string();
      // Garbage replaces only non-empty replies, so commands meant to get no answer stay
      // unanswered; the reply limit then cuts the garbage too.
      if (!garbage_.empty() && !reply.empty()) reply = garbage_;
      if (reply.size() > replyLimit_) reply.resize(replyLimit_);
      WriteBytes(reply);
      continue;
    }
    if (waiting) return;
    pending_.erase(0, 1);  // no rule can start with this byte
  }
}

// The 2 ms poll keeps stop_ and the streaming switch checked often even when the program sends
// nothing.
void ScopeSim::Run() {
  char buf[256];
  while (!stop_) {
    pollfd p{master_, POLLIN, 0};
    int r = ::poll(&p, 1, 2);
    if (r > 0 && (p.revents & POLLIN)) {
      // The flag is raised before the read, so WaitUntilAnswered never sees both the kernel buffer
      // empty and the flag down while these bytes are still unanswered.
      processing_ = true;
      ssize_t n = ::read(master_, buf, sizeof buf);
      if (n > 0) {
        std::lock_guard<std::mutex> lock(mutex_);
        received_.append(buf, static_cast<std::size_t>(n));
        pending_.append(buf, static_cast<std::size_t>(n));
        Consume();
      }
      processing_ = false;
    } else if (r > 0) {
      // No slave open (hang-up): nothing to read until the program opens it.
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Streaming writes directly rather than through WriteBytes, so a full buffer never holds the
    // loop for 200 ms; each pass sends eight bytes.
    std::lock_guard<std::mutex> lock(mutex_);
    if (streaming_) {
      std::string chunk(8, streamByte_);
      ssize_t n = ::write(master_, chunk.data(), chunk.size());
      (void)n;  // a full buffer simply drops the bytes
    }
  }
}

// ---- program side -------------------------------------------------------------


ScopePortSession::ScopePortSession(ScopeSim& sim, int timeoutMs) {
  // AnswerWithinPauses copies whatever clock source is current, so it comes after UseManualClock,
  // as its header requires the manual clock.
  SetDefaultPrefs();
  prefs.scopePort = 3;
  platform::SetBoxEcho(false);
  platform::ClearRecordedBoxes();
  platform::ResetBusyCounters();
  platform::UseManualClock({2024, 3, 20, 22, 0, 0}, 0);
  sim.AnswerWithinPauses();
  const uint32_t t = static_cast<uint32_t>(timeoutMs);
  // timeoutMs fills the first and third entries of the time-out table; the default of 60 matches
  // the values the other serial tests use.
  SetSerialTimeouts({t, 1, t, 1, 400});
  SetSerialKeepOpen(0);
  // The port is closed before COM3: is pointed at this device, so the next open reaches this
  // device's slave and not a port left open by an earlier test.
  CloseSerialPort();
  emulationMode = 0;
  platform::SetSerialDevicePath("COM3:", sim.SlavePath());
}

// Undoes the constructor. ResetClock comes last and also ends the device's hold on the program's
// pauses.
ScopePortSession::~ScopePortSession() {
  SetSerialKeepOpen(0);
  CloseSerialPort();
  emulationMode = 0;
  ResetSerialTimings();
  platform::ClearSerialDevicePaths();
  platform::ResetClock();
}
