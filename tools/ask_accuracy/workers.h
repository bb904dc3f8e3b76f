// Scoring asks files in worker processes, several at once: each worker is
// this program run on one asks file, handing its scored asks back as JSON.
// A process per file keeps one database's caches from slowing the next and
// releases the file when it is done.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "scoring.h"

namespace zembrota::ask_accuracy {

struct WorkerOptions {
  int jobs = 1;                          // workers at once
  std::vector<std::string> passed_args;  // options every worker gets (--db, --lang, ...)
};

// Scores `sets` in workers and calls `done` with each set's score in the
// order of `sets`, as soon as it and those before it are scored. Throws
// std::runtime_error when a worker cannot start or fails.
void score_in_workers(const std::vector<AskSet>& sets, const WorkerOptions& options,
                      const std::function<void(const AskSet&, const Score&)>& done);

// The worker's side: scores one set and writes its asks as JSON to `out`.
int run_worker(const AskSet& set, const ScoreOptions& options, const std::string& out);

}  // namespace zembrota::ask_accuracy
