// A compact binary form for what a process keeps on disk and reads back at
// its start (the tables and maps derived from a database's schema): numbers
// as variable-length integers, texts with their length before them, cells
// with their kind, frames column by column. Much faster to read back than a
// text form, since nothing is parsed but lengths.
//
// Reading is reading outside input: every length is checked against what is
// left, and a form that is cut short or does not hold together throws
// ByteCodecError; a reader never reads past its bytes.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "modules/nlp/platform/frame.h"

namespace zembrota {

class ByteCodecError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ByteWriter {
 public:
  void number(std::uint64_t n);
  void text(std::string_view s);
  void texts(const std::vector<std::string>& items);
  void value(const Value& v);
  void frame(const Frame& table);
  const std::string& bytes() const { return out_; }
  std::string take() { return std::move(out_); }

 private:
  std::string out_;
};

class ByteReader {
 public:
  explicit ByteReader(std::string_view bytes) : in_(bytes) {}
  std::uint64_t number();
  // A count of things each at least `min_bytes` long: one larger than the
  // bytes left could hold is a damaged form (and would allocate wildly).
  std::size_t count(std::size_t min_bytes = 1);
  std::string text();
  std::vector<std::string> texts();
  Value value();
  // Reads a cell to the end of `cells`.
  void value_into(std::vector<Value>& cells);
  Frame frame();
  bool at_end() const { return at_ == in_.size(); }
  // Throws unless every byte was read.
  void expect_end() const;

 private:
  std::string_view take(std::size_t n);
  std::string_view in_;
  std::size_t at_ = 0;
};

// A 64-bit digest of bytes that tells a damaged payload from the one written
// (not a defence against a forger: the files it guards are the user's own).
std::uint64_t bytes_digest(std::string_view bytes);

}  // namespace zembrota
