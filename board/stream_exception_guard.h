// Makes a stream throw on its fail and bad states for a scope.
#pragma once

#include <ios>

// Sets the stream to throw std::ios::failure on failbit and badbit and restores the stream's own
// exception setting on leaving the scope, also when an exception leaves it.
class StreamExceptionGuard {
 public:
  // Throws std::ios::failure at once (with the stream's setting restored) when the stream has
  // already failed.
  explicit StreamExceptionGuard(std::ios& stream) : stream(stream), saved(stream.exceptions()) {
    try {
      stream.exceptions(std::ios::failbit | std::ios::badbit);
    } catch (...) {
      Restore();
      throw;
    }
  }
  ~StreamExceptionGuard() { Restore(); }
  StreamExceptionGuard(const StreamExceptionGuard&) = delete;
  StreamExceptionGuard& operator=(const StreamExceptionGuard&) = delete;

 private:
  void Restore() noexcept {
    try {
      stream.exceptions(saved);
    } catch (...) {
      // The setting is stored before the stream throws for a state that the restored setting
      // asks for; reporting that state is the caller's own stream handling.
    }
  }

  std::ios& stream;
  std::ios::iostate saved;
};
