// A job that a command runs: the "generate" and "verify" commands own their
// jobs (a queue of owning pointers), run them in the order given and delete
// each after it ran. The bitbase generation and verification jobs implement it.
#pragma once

#include <string>

#include "foundation/exceptions.h"

namespace ZoraxInterfaces {

class AbstractJob {
 public:
  // Thrown by Run to report failure; the command prints "failed\n" and
  // replies with an error whose reason is the message.
  class JobFailedException : public ZoraxException {
   public:
    using ZoraxException::ZoraxException;
  };

  virtual ~AbstractJob() = default;

  // Does the job. The meaning of the answer is the job's own (a generation
  // job: true when its file already existed; a verification job: true when
  // the verification did not fail).
  virtual bool Run() = 0;
  virtual std::string GetDescription() const = 0;
};

}  // namespace ZoraxInterfaces
