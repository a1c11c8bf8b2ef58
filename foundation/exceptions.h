// Base of the program's error exceptions and the error reply of a command.
#pragma once

#include <exception>
#include <string>

// Abstract base of every error exception that carries a finished message.
class ZoraxException : public std::exception {
 public:
  explicit ZoraxException(std::string message) : msg(std::move(message)) {}
  virtual ~ZoraxException() = 0;

  const char* what() const noexcept override { return msg.c_str(); }
  const std::string& message() const noexcept { return msg; }

 private:
  std::string msg;
};

inline ZoraxException::~ZoraxException() = default;

// "Error" (or "Illegal move" when is_error is false), then " (" reason ")"
// when the reason is not empty, then ": " and the text.
std::string ComposeErrorMessage(bool is_error, const std::string& reason, const std::string& text);

// Thrown by a command that refuses or fails; the protocol prints the message
// as the reply.
class ErrorCommand : public ZoraxException {
 public:
  ErrorCommand(bool is_error, const std::string& reason, const std::string& text)
      : ZoraxException(ComposeErrorMessage(is_error, reason, text)) {}
};

// An error after which start-up may go on; its head is always "Error".
class IgnorableErrorCommand : public ErrorCommand {
 public:
  IgnorableErrorCommand(const std::string& reason, const std::string& text)
      : ErrorCommand(true, reason, text) {}
};
