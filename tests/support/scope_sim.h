// A scripted serial device for telescope tests. It sits on the master side of
// a pseudo-terminal (the program opens the slave path as its port) and runs in
// its own thread, so it answers while the program blocks in a read.
//
// Commands are recognised by rules: a rule matches when the received bytes
// start with its prefix and then either reach a fixed length or contain its
// terminator byte. The matched command is recorded and the rule's reply (a
// fixed text or the result of a function of the command) is sent at once.
// Bytes that can start no rule are recorded and dropped one at a time.
//
// On request the device misbehaves: it stays silent, cuts every reply to a
// few bytes, replaces replies with garbage, or streams bytes without pause.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class ScopeSim {
 public:
  using Responder = std::function<std::string(const std::string& command)>;

  ScopeSim();
  ~ScopeSim();
  ScopeSim(const ScopeSim&) = delete;
  ScopeSim& operator=(const ScopeSim&) = delete;

  bool Ok() const { return master_ >= 0 && !slavePath_.empty(); }
  const std::string& SlavePath() const { return slavePath_; }

  // A command of exactly prefix.size() + extraBytes bytes.
  void OnFixed(const std::string& prefix, std::size_t extraBytes, const std::string& reply);
  void OnFixed(const std::string& prefix, std::size_t extraBytes, Responder responder);
  // A command that ends with the first terminator byte after the prefix.
  void OnTerminated(const std::string& prefix, char terminator, const std::string& reply);
  void OnTerminated(const std::string& prefix, char terminator, Responder responder);
  // Shorthand: the whole command, nothing after it.
  void On(const std::string& command, const std::string& reply) { OnFixed(command, 0, reply); }
  void ClearRules();

  // ---- misbehaviour ----------------------------------------------------------
  void SetSilent(bool silent);             // commands are recorded, nothing answers
  void SetReplyLimit(std::size_t bytes);   // replies cut to this many bytes (SIZE_MAX: whole)
  void SetGarbage(const std::string& bytes);  // every reply replaced by these bytes ("" off)
  void SetStreaming(bool on, char byte = 'x');  // sends the byte continuously while on
  void Normal();                           // all of the above off

  // Sends bytes unasked (stale input, late replies).
  void Send(const std::string& bytes);

  // ---- what arrived ----------------------------------------------------------
  // These first let the device take in every byte already written to the port
  // (WaitUntilAnswered), so a command the program has just sent is counted.
  std::vector<std::string> Commands() const;  // matched commands, in order
  std::string Received() const;               // every byte received
  void ClearRecord();                         // forgets everything sent so far
  // Waits (real time) until at least n commands were matched; false on time-out.
  bool WaitForCommands(std::size_t n, int timeoutMs = 10000) const;

  // ---- keeping step with the program -------------------------------------------
  // Waits (real time, at most 10 s) until the device has taken in every byte
  // written to the port so far and has sent its answers.
  void WaitUntilAnswered() const;
  // Makes each pause of the program on the manual clock (the write pauses, the
  // open settle) last until the device has answered, as a real device answers
  // within the pause. A read after a write then finds the answer waiting, so
  // the short read time-outs only ever run out on silence, however late the
  // device's thread gets to run on a loaded machine. Needs the manual clock;
  // ends with ResetClock or with the device.
  void AnswerWithinPauses() const;

 private:
  struct Rule {
    std::string prefix;
    std::size_t extra = 0;
    bool terminated = false;
    char terminator = 0;
    Responder responder;
  };

  void Run();
  bool UnreadBytes() const;  // bytes written to the port that the device has not read
  void Consume();  // matches rules against pending_, with mutex_ held
  void WriteBytes(const std::string& bytes);

  int master_ = -1;
  std::string slavePath_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> processing_{false};  // bytes being read and answered

  mutable std::mutex mutex_;
  std::vector<Rule> rules_;
  std::string pending_;
  std::string received_;
  std::vector<std::string> commands_;
  bool silent_ = false;
  std::size_t replyLimit_ = static_cast<std::size_t>(-1);
  std::string garbage_;
  bool streaming_ = false;
  char streamByte_ = 'x';
};

// The program side of a telescope test: default preferences, the telescope
// port (COM3:) pointed at the device, a manual clock fixed at 2024-03-20
// 22:00:00 (so the 3.5 s settle and the write pauses are counted, not waited
// for) whose pauses wait for the device's answers, short read time-outs
// (timeoutMs of real time, spent only on silence), keep-open off, the port
// closed, emulation off, message boxes recorded silently. Everything is put
// back when it goes out of scope.
class ScopePortSession {
 public:
  explicit ScopePortSession(ScopeSim& sim, int timeoutMs = 60);
  ~ScopePortSession();
  ScopePortSession(const ScopePortSession&) = delete;
  ScopePortSession& operator=(const ScopePortSession&) = delete;
};
