// A search client for the benchmarks: no thinking output, no input.
#pragma once

#include <string>

#include "search/search_client.h"
#include "search/search_info.h"

namespace BenchSupport {

// Every callback is an empty override, so all search progress output is discarded.
class QuietOutput : public ZoraxSearch::SearchOutput {
 public:
  void OnNewDepth(int) override {}
  void OnIterationFinished(const ZoraxSearch::SearchInfo&) override {}
  void OnNewBestMove(const std::string&) override {}
  void OnSearchInstability() override {}
  void PrintSearchStatistics(const ZoraxSearch::SearchInfo&) override {}
};

// Ignores both the end of the search and input polling. GetSearchOutput returns the member output,
// which lives as long as the client does.
class QuietClient : public ZoraxSearch::SearchClient {
 public:
  void OnSearchFinished(bool) override {}
  void PollInput() override {}
  ZoraxSearch::SearchOutput& GetSearchOutput() override { return output; }

 private:
  QuietOutput output;
};

}  // namespace BenchSupport
