// compat::py_format: str.format with keyword arguments, read the way Python
// reads format strings, so a template that Python refuses is refused here.
#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <string_view>

#include "modules/nlp/platform/compat_errors.h"
#include "modules/nlp/platform/compat_text.h"

namespace zembrota::compat {
namespace {

// The first `count` code points of `text`.
std::string_view first_code_points(std::string_view text, std::size_t count) {
  // Continuation bytes are skipped, so the loop stops only on the lead byte of the character after
  // the last one kept, and a sequence is never cut in half. With count 2, "aéb" (4 bytes) stops at
  // index 3 and yields "aé"; a text with fewer characters comes back whole.
  std::size_t i = 0;
  for (std::size_t seen = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (seen++ == count) break;
  }
  return text.substr(0, i);
}

// A text formatted by a string format specification:
// [[fill]align][width][.precision][s].
std::string apply_spec(const std::string& value, std::string_view spec) {
  // Beyond this point spec[0] is read without a check, so the empty specification has to leave
  // here.
  if (spec.empty()) return value;
  std::string fill = " ";
  char align = '<';
  const auto is_align = [](char c) { return c == '<' || c == '>' || c == '^' || c == '='; };
  std::size_t i = 0;
  // The fill may be any one character (a UTF-8 sequence) before an alignment.
  std::size_t first_len = 1;
  while (first_len < spec.size() && (static_cast<unsigned char>(spec[first_len]) & 0xC0) == 0x80) ++first_len;
  // The second character is tested before the first, since an alignment sign may itself be the
  // fill: "<<5" fills with '<', while "<5" falls to the next branch and keeps the blank.
  if (first_len < spec.size() && is_align(spec[first_len])) {
    fill = std::string(spec.substr(0, first_len));
    align = spec[first_len];
    i = first_len + 1;
  } else if (is_align(spec[0])) {
    align = spec[0];
    i = 1;
  }
  // '=' is parsed as an alignment above so that it gets this message and not the general one at
  // the end.
  if (align == '=') throw ValueError("'=' alignment not allowed in string format specifier");
  if (i < spec.size() && (spec[i] == '+' || spec[i] == '-' || spec[i] == ' '))
    throw ValueError("Sign not allowed in string format specifier");
  if (i < spec.size() && spec[i] == '#') throw ValueError("Alternate form (#) not allowed in string format specifier");
  std::size_t width = 0;
  for (; i < spec.size() && std::isdigit(static_cast<unsigned char>(spec[i])); ++i) width = width * 10 + (spec[i] - '0');
  std::optional<std::size_t> precision;
  if (i < spec.size() && spec[i] == '.') {
    // Digits are counted apart from their value: ".0" is a valid precision that leaves an empty
    // text, "." alone is refused.
    std::size_t p = 0, digits = 0;
    for (++i; i < spec.size() && std::isdigit(static_cast<unsigned char>(spec[i])); ++i, ++digits) p = p * 10 + (spec[i] - '0');
    if (digits == 0) throw ValueError("Format specifier missing precision");
    precision = p;
  }
  if (i < spec.size() && spec[i] == 's') ++i;
  if (i + 1 == spec.size() && std::isalpha(static_cast<unsigned char>(spec[i])))
    throw ValueError(std::string("Unknown format code '") + spec[i] + "' for object of type 'str'");
  if (i != spec.size())
    throw ValueError("Invalid format specifier '" + std::string(spec) + "' for object of type 'str'");
  // Precision cuts before width pads: "5.2" turns "hello" into "he" and three blanks.
  std::string text(precision ? first_code_points(value, *precision) : std::string_view(value));
  const std::size_t length = py_len(text);
  // Width is a minimum and never shortens the text; this return also keeps the unsigned
  // subtraction below from wrapping.
  if (length >= width) return text;
  const std::size_t pad = width - length;
  const auto repeat = [&](std::size_t n) {
    std::string out;
    for (std::size_t k = 0; k < n; ++k) out += fill;
    return out;
  };
  if (align == '>') return repeat(pad) + text;
  // An odd remainder goes to the right: "abc" centred in 6 gets one fill before it and two after.
  if (align == '^') return repeat(pad / 2) + text + repeat(pad - pad / 2);
  return text + repeat(pad);
}

// The replacement text of one field "name[!conversion][:spec]".
std::string replacement(std::string_view field, const std::map<std::string, std::string, std::less<>>& kwargs) {
  // The first ':' ends the name part, so a '!' or a further ':' after it belongs to the
  // specification.
  const std::size_t spec_at = field.find(':');
  std::string_view name_part = field.substr(0, spec_at);
  const std::string_view spec = spec_at == std::string_view::npos ? std::string_view() : field.substr(spec_at + 1);
  char conversion = 's';
  if (const std::size_t bang = name_part.find('!'); bang != std::string_view::npos) {
    const std::string_view rest = name_part.substr(bang + 1);
    if (rest.size() != 1) throw ValueError("expected ':' after conversion specifier");
    conversion = rest.front();
    name_part = name_part.substr(0, bang);
  }
  const std::size_t access = name_part.find_first_of(".[");
  const std::string_view key = name_part.substr(0, access);
  // Only keyword arguments exist here, so an empty or all-digit name, a positional field in
  // Python, can never be resolved; "{}" is reported as index 0.
  if (key.empty() || std::all_of(key.begin(), key.end(), [](unsigned char c) { return std::isdigit(c); })) {
    throw IndexError("Replacement index " + std::string(key.empty() ? "0" : key) +
                     " out of range for positional args tuple");
  }
  const auto value = kwargs.find(key);
  // The key is looked up before access is refused: "{missing.x}" raises KeyError, "{name.x}" with
  // a known name raises ValueError.
  if (value == kwargs.end()) throw KeyError(py_repr_text(key));
  if (access != std::string_view::npos)
    throw ValueError("attribute and index access are not supported: '{" + std::string(field) + "}'");
  switch (conversion) {
    case 's': return apply_spec(value->second, spec);
    // The repr is taken first, so its quotes count towards width and precision.
    case 'r': return apply_spec(py_repr_text(value->second), spec);
    default: throw ValueError(std::string("Unknown conversion specifier ") + conversion);
  }
}

}  // namespace

// Copies literal text and swaps each field in a single pass. Inserted values are not scanned
// again, so braces inside a value come out as they are.
std::string py_format(std::string_view format, const std::map<std::string, std::string, std::less<>>& kwargs) {
  std::string out;
  out.reserve(format.size());
  for (std::size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    // Closing braces of fields are jumped over below, so one seen here is either half of "}}" or
    // an error.
    if (c == '}') {
      if (i + 1 < format.size() && format[i + 1] == '}') {
        out += '}';
        ++i;
        continue;
      }
      throw ValueError("Single '}' encountered in format string");
    }
    if (c != '{') {
      out += c;
      continue;
    }
    if (i + 1 < format.size() && format[i + 1] == '{') {
      out += '{';
      ++i;
      continue;
    }
    if (i + 1 == format.size()) throw ValueError("Single '{' encountered in format string");
    const std::size_t close = format.find('}', i + 1);
    if (close == std::string_view::npos) throw ValueError("expected '}' before end of string");
    const std::string_view field = format.substr(i + 1, close - i - 1);
    if (field.find('{') != std::string_view::npos) throw ValueError("unexpected '{' in field name");
    out += replacement(field, kwargs);
    // Leaves i on the closing brace; the loop's increment steps past it.
    i = close;
  }
  return out;
}

}  // namespace zembrota::compat
