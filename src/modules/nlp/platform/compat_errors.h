// compat, errors: the exceptions of the compat units, named after the Python
// exceptions they stand for.
#pragma once

#include <stdexcept>

namespace zembrota::compat {

// Named after the Python exceptions they stand for, so callers that "catch
// ValueError" read the same.
class ValueError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};
class TypeError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};
class SyntaxError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};
// what() is the missing key's repr, as str() of a Python KeyError: "'name'".
class KeyError : public std::out_of_range {
 public:
  using std::out_of_range::out_of_range;
};
class IndexError : public std::out_of_range {
 public:
  using std::out_of_range::out_of_range;
};

}  // namespace zembrota::compat
