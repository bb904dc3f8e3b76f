// Text to tokens for the date reader: lower case, accents dropped ("Miércoles"
// reads as "miercoles", "año" as "ano"), digit runs, letter runs and single
// symbols, each token knowing whether blank space preceded it.
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "modules/nlp/platform/data_substrate/dates_detail.h"

namespace zembrota::data_substrate::dates_detail {
namespace {

enum class CharClass { blank, digit, letter, symbol };

// Digits mean 0-9 alone, which keeps number tokens plain ASCII; a digit of another script is
// neither blank nor alphabetic and ends up as a symbol.
CharClass classify(UChar32 c) {
  if (c >= '0' && c <= '9') return CharClass::digit;
  if (u_isUWhiteSpace(c)) return CharClass::blank;
  if (u_isalpha(c)) return CharClass::letter;
  return CharClass::symbol;
}

// Most letters of a date are ASCII: they are their own UTF-8 byte.
void append_utf8(std::string& out, UChar32 c) {
  if (c >= 0 && c < 0x80) {
    out.push_back(static_cast<char>(c));
    return;
  }
  icu::UnicodeString(c).toUTF8String(out);
}

// Builds tokens one character at a time. For "17th May", 1 opens a number, 7 extends it, t closes
// it and opens a word, the blank closes "th", and M opens a word marked as spaced.
class TokenSink {
 public:
  void push(CharClass cls, UChar32 c) {
    if (cls == CharClass::blank) {
      close();
      spaced_ = true;
      return;
    }
    Token::Kind kind = cls == CharClass::digit    ? Token::Kind::number
                       : cls == CharClass::letter ? Token::Kind::word
                                                  : Token::Kind::symbol;
    // Symbols do not merge, so "--" gives two tokens. A blank has already closed the open token,
    // so "17 18" stays two numbers.
    bool continues = open_ && kind == current_.kind && kind != Token::Kind::symbol;
    if (!continues) {
      close();
      // The flag is copied into the new token before it is cleared below; leading blanks thus mark
      // the first token as spaced.
      current_ = Token{kind, {}, spaced_};
      open_ = true;
      spaced_ = false;
    }
    append_utf8(current_.text, c);
  }
  // Closes the last run, which no later character would do, then gives the list away: use a sink
  // for one text.
  std::vector<Token> finish() {
    close();
    return std::move(tokens_);
  }

 private:
  void close() {
    if (open_) tokens_.push_back(std::move(current_));
    open_ = false;
  }
  std::vector<Token> tokens_;
  Token current_{Token::Kind::symbol, {}, false};
  bool open_ = false;
  bool spaced_ = false;
};

bool is_ascii(std::string_view text) {
  for (unsigned char c : text) {
    if (c >= 0x80) return false;
  }
  return true;
}

// Has to split ASCII text just as tokenize_unicode would, since tokenize picks the path by
// content.
std::vector<Token> tokenize_ascii(std::string_view text) {
  TokenSink sink;
  for (unsigned char c : text) {
    CharClass cls = (c >= '0' && c <= '9')                                     ? CharClass::digit
                    : (c == ' ' || (c >= '\t' && c <= '\r'))                   ? CharClass::blank
                    : ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))       ? CharClass::letter
                                                                               : CharClass::symbol;
    UChar32 folded = (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c;
    sink.push(cls, folded);
  }
  return sink.finish();
}

std::vector<Token> tokenize_unicode(std::string_view text) {
  const icu::StringPiece piece(text.data(), static_cast<int32_t>(text.size()));
  icu::UnicodeString folded = icu::UnicodeString::fromUTF8(piece);
  // The root locale keeps the result independent of the system language; Turkish rules would turn
  // "I" into a dotless i.
  folded.toLower(icu::Locale::getRoot());
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
  // If ICU fails, the lower-cased text is used as it is, with accents left in the words.
  if (U_SUCCESS(status)) {
    icu::UnicodeString decomposed = nfd->normalize(folded, status);
    if (U_SUCCESS(status)) folded = decomposed;
  }
  TokenSink sink;
  for (int32_t i = 0; i < folded.length();) {
    UChar32 c = folded.char32At(i);
    i += U16_LENGTH(c);
    // Skipped before the sink sees it: a mark would count as a symbol and cut "miércoles" into two
    // words.
    if (u_charType(c) == U_NON_SPACING_MARK) continue;  // the accents NFD split off
    sink.push(classify(c), c);
  }
  return sink.finish();
}

}  // namespace

std::vector<Token> tokenize(std::string_view text) {
  return is_ascii(text) ? tokenize_ascii(text) : tokenize_unicode(text);
}

}  // namespace zembrota::data_substrate::dates_detail
