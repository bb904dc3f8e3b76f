// Who folds a SQLite database's write-ahead log back into the file.
//
// The commit that finds the log long enough folds it, in the committing
// thread, before the commit returns: a few milliseconds now and then. A
// thread that commits while holding a lock other threads wait on would make
// them all wait that long too; while a FoldsLeftToOthers lives on it, its
// commits leave the fold to the next commit of a thread without one, unless
// the log grew long since the last fold (then it folds as ever, so that a
// process whose every writer holds one still keeps its log short).
#pragma once

namespace hostkit::db {

class FoldsLeftToOthers {
 public:
  FoldsLeftToOthers();
  ~FoldsLeftToOthers();
  FoldsLeftToOthers(const FoldsLeftToOthers&) = delete;
  FoldsLeftToOthers& operator=(const FoldsLeftToOthers&) = delete;

  // Whether the commits of this thread leave their folds to others now.
  static bool active();

 private:
  bool previous_;
};

}  // namespace hostkit::db
