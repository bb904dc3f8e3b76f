/*
 * Writes cell values, texts and whole tables as a compact byte string and reads them back. Apart
 * from a kind byte before each cell, the bytes do not say what they hold, so a reader has to make
 * its calls in the order the writer made them. Lengths and counts stand before their contents. The
 * reader checks them against the bytes left and throws ByteCodecError on input it cannot accept.
 */
#include "modules/nlp/platform/byte_codec.h"

#include <cstring>
#include <utility>

namespace zembrota {
namespace {

// Interleaves the signs so that numbers near zero stay short in the variable-length form: 0, -1,
// 1, -2 become 0, 1, 2, 3. Without it a small negative number would take ten bytes.
std::uint64_t zigzag(std::int64_t n) { return (static_cast<std::uint64_t>(n) << 1) ^ static_cast<std::uint64_t>(n >> 63); }
std::int64_t unzigzag(std::uint64_t n) { return static_cast<std::int64_t>(n >> 1) ^ -static_cast<std::int64_t>(n & 1); }

}  // namespace

// ---------------------------------------------------------------- writing

void ByteWriter::number(std::uint64_t n) {
  while (n >= 0x80) {
    out_.push_back(static_cast<char>((n & 0x7f) | 0x80));
    n >>= 7;
  }
  out_.push_back(static_cast<char>(n));
}

void ByteWriter::text(std::string_view s) {
  number(s.size());
  out_.append(s);
}

void ByteWriter::texts(const std::vector<std::string>& items) {
  number(items.size());
  for (const std::string& s : items) text(s);
}

void ByteWriter::value(const Value& v) {
  // The numeric values of Value::Kind are part of the stored form: renumbering them would make
  // bytes written earlier read back as other kinds.
  out_.push_back(static_cast<char>(v.kind()));
  switch (v.kind()) {
    case Value::Kind::Null:
      break;
    case Value::Kind::Bool:
      out_.push_back(v.as_bool() ? 1 : 0);
      break;
    case Value::Kind::Int:
      number(zigzag(v.as_int()));
      break;
    case Value::Kind::Real: {
      const double d = v.as_real();
      char raw[sizeof d];
      // The double is copied bit for bit in the machine's own byte order, so the bytes are meant
      // for a reader with the same order.
      std::memcpy(raw, &d, sizeof d);
      out_.append(raw, sizeof raw);
      break;
    }
    case Value::Kind::Text:
      text(v.as_text());
      break;
    case Value::Kind::Date: {
      const hostkit::Date d = v.as_date();
      number(zigzag(static_cast<int>(d.year())));
      number(static_cast<unsigned>(d.month()));
      number(static_cast<unsigned>(d.day()));
      break;
    }
    case Value::Kind::DateTime:
      number(zigzag(v.as_datetime().time_since_epoch().count()));
      break;
  }
}

void ByteWriter::frame(const Frame& table) {
  if (table.cols() == 0 && table.rows() > 0) throw std::invalid_argument("rows without columns are not written");
  // Cells follow column by column, each column led by its name; the row labels and the index name
  // close the table. ByteReader::frame relies on exactly this order.
  number(table.cols());
  number(table.rows());
  for (std::size_t c = 0; c < table.cols(); ++c) {
    // The two-level labels of a pivot's columns have no use in what is kept.
    if (!table.column_levels(c).empty()) throw std::invalid_argument("a frame with column levels is not written");
    text(table.column_names()[c]);
    for (const Value& v : table.column_at(c)) value(v);
  }
  for (const Value& label : table.index()) value(label);
  text(table.index_name());
}

// ---------------------------------------------------------------- reading

std::string_view ByteReader::take(std::size_t n) {
  // Comparing with the bytes left, instead of adding n to at_, cannot overflow for a huge n. The
  // view returned points into the input and is valid only as long as that buffer is.
  if (n > in_.size() - at_) throw ByteCodecError("cut short");
  const std::string_view out = in_.substr(at_, n);
  at_ += n;
  return out;
}

std::uint64_t ByteReader::number() {
  std::uint64_t n = 0;
  // The shift runs from 0 to 63, which allows ten bytes; if the tenth still announces another, the
  // number is refused.
  for (int shift = 0; shift < 64; shift += 7) {
    const auto byte = static_cast<unsigned char>(take(1)[0]);
    n |= static_cast<std::uint64_t>(byte & 0x7f) << shift;
    if (!(byte & 0x80)) return n;
  }
  throw ByteCodecError("a number longer than 64 bits");
}

// Reads a count of items that take at least min_bytes each and refuses one the input could not
// hold, before a caller allocates for it. With 5 bytes left, count(1) accepts 5 and throws on 6.
// Dividing the bytes left avoids the overflow that multiplying n could cause.
std::size_t ByteReader::count(std::size_t min_bytes) {
  const std::uint64_t n = number();
  if (min_bytes > 0 && n > (in_.size() - at_) / min_bytes) throw ByteCodecError("a count larger than the bytes left");
  return static_cast<std::size_t>(n);
}

std::string ByteReader::text() {
  const std::size_t n = count(1);
  return std::string(take(n));
}

std::vector<std::string> ByteReader::texts() {
  std::vector<std::string> out(count(1));
  for (std::string& s : out) s = text();
  return out;
}

void ByteReader::value_into(std::vector<Value>& cells) {
  // Texts, most cells of a schema, made in place from the bytes.
  if (at_ < in_.size() && static_cast<Value::Kind>(in_[at_]) == Value::Kind::Text) {
    ++at_;
    const std::size_t n = count(1);
    cells.emplace_back(take(n));
    return;
  }
  cells.push_back(value());
}

Value ByteReader::value() {
  const auto kind = static_cast<unsigned char>(take(1)[0]);
  switch (static_cast<Value::Kind>(kind)) {
    case Value::Kind::Null:
      return Value();
    case Value::Kind::Bool: {
      const auto b = static_cast<unsigned char>(take(1)[0]);
      if (b > 1) throw ByteCodecError("a truth value that is neither");
      return Value(b == 1);
    }
    case Value::Kind::Int:
      return Value(static_cast<long long>(unzigzag(number())));
    case Value::Kind::Real: {
      double d = 0;
      std::memcpy(&d, take(sizeof d).data(), sizeof d);
      return Value(d);
    }
    case Value::Kind::Text:
      return Value(text());
    case Value::Kind::Date: {
      const auto year = unzigzag(number());
      // Declarators are evaluated from left to right, so the month is read before the day, as they
      // were written.
      const auto month = number(), day = number();
      const hostkit::Date d{std::chrono::year(static_cast<int>(year)), std::chrono::month(static_cast<unsigned>(month)),
                            std::chrono::day(static_cast<unsigned>(day))};
      // The year is tested as the decoded 64-bit number, since narrowing it to int first could
      // bring a far-off year back into range. ok() refuses days such as 30 February.
      if (year < -32767 || year > 32767 || !d.ok()) throw ByteCodecError("a date that is none");
      return Value(d);
    }
    case Value::Kind::DateTime:
      return Value(hostkit::DateTime(std::chrono::microseconds(unzigzag(number()))));
  }
  // Reached when the kind byte matches none of the cases.
  throw ByteCodecError("a cell of no known kind");
}

Frame ByteReader::frame() {
  const std::size_t cols = count(2);
  const std::size_t rows = static_cast<std::size_t>(number());
  // Every cell takes a byte: more rows than the bytes left is a damaged form.
  if (rows > in_.size() - at_) throw ByteCodecError("more rows than the bytes left");
  std::vector<std::pair<std::string, std::vector<Value>>> columns;
  columns.reserve(cols);
  for (std::size_t c = 0; c < cols; ++c) {
    std::string name = text();
    std::vector<Value> cells;
    cells.reserve(rows);
    for (std::size_t r = 0; r < rows; ++r) value_into(cells);
    columns.emplace_back(std::move(name), std::move(cells));
  }
  std::vector<Value> labels;
  labels.reserve(rows);
  for (std::size_t r = 0; r < rows; ++r) value_into(labels);
  std::string index_name = text();
  Frame table = Frame::from_columns(std::move(columns));
  table.set_index(std::move(labels), std::move(index_name));
  return table;
}

// Meant for after the last read: the other reads stop where their own data ends and would not
// notice surplus bytes.
void ByteReader::expect_end() const {
  if (!at_end()) throw ByteCodecError("bytes left after the end");
}

std::uint64_t bytes_digest(std::string_view bytes) {
  // FNV-1a over 8-byte words, then the tail byte by byte: several times
  // faster than byte by byte on the megabytes of a large schema's files.
  std::uint64_t h = 0xcbf29ce484222325ull ^ bytes.size();
  std::size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes.data() + i, 8);
    h = (h ^ word) * 0x100000001b3ull;
    // Multiplication carries changes only towards higher bits; the shifts here and at the end
    // bring them back down to the low ones.
    h ^= h >> 29;
  }
  for (; i < bytes.size(); ++i) h = (h ^ static_cast<unsigned char>(bytes[i])) * 0x100000001b3ull;
  return h ^ (h >> 32);
}

}  // namespace zembrota
