// A parsed text: a Doc owns the text and one record per token; Token and Span
// are light handles into it (a pointer and indices), valid while the Doc
// lives. Moving a Doc keeps its handles valid (the data sits behind a stable
// pointer); copying a Doc copies the data, and handles keep pointing at the
// original.
//
// Offsets: `idx` is the byte offset of the token in the UTF-8 text (what C++
// callers slice with); `char_idx` is the same offset counted in code points.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace langpipe {

class Doc;
class Span;
class Token;

// A value stored in a token extension (`Token._.name` elsewhere): none, a
// truth value, an integer, a number or a text.
using ExtValue = std::variant<std::monostate, bool, int64_t, double, std::string>;

// Morphological features in UD's "Feat=Value|Feat=Value" form, sorted by
// feature name. `str()` is "" when the token has none.
class MorphAnalysis {
 public:
  MorphAnalysis() = default;
  explicit MorphAnalysis(std::string_view feats);
  const std::string& str() const { return text_; }
  // Values of one feature ("Number" -> {"Sing"}); several for "Plur,Sing".
  std::vector<std::string> get(std::string_view feature) const;
  bool empty() const { return text_.empty(); }
  bool operator==(const MorphAnalysis& other) const { return text_ == other.text_; }

 private:
  std::string text_;
};

// The record behind one token. Exposed for the pipeline components that fill
// it; callers read tokens through `Token`.
struct TokenData {
  uint32_t idx = 0;        // byte offset in the text
  uint32_t len = 0;        // length in bytes
  uint32_t char_idx = 0;   // offset in code points
  bool space_after = false;
  bool sent_start = false;
  int32_t head = -1;       // index of the head; -1 until parsed (then the root points to itself)
  std::string norm;        // form the models see (treebank form of split clitics, lower case rules)
  std::string lemma;
  std::string pos;         // universal part of speech
  std::string tag;         // fine tag
  std::string dep;         // dependency label ("ROOT" for the root)
  std::string morph;       // "Feat=Value|..."
  std::string ent_type;    // entity label, "" outside entities
  char ent_iob = 0;        // 'B', 'I', 'O' or 0 (not set)
};

struct EntityData {
  int32_t start = 0, end = 0;  // token range [start, end)
  std::string label;
};

// Custom token attributes: registered once per process with a default, then
// stored per document. Reading an attribute that was never registered throws.
void register_token_extension(const std::string& name, ExtValue default_value = {}, bool force = false);
bool has_token_extension(const std::string& name);

// Everything a Doc holds. Components write it directly.
struct DocData {
  std::string lang;
  std::string text;
  std::vector<TokenData> tokens;
  std::vector<EntityData> ents;
  bool parsed = false;   // heads and labels present
  bool tagged = false;   // pos/tag present
  bool ents_set = false; // entity recognition has run (ent_iob_ "O" outside entities)
  std::map<std::pair<int32_t, std::string>, ExtValue> token_ext;
  // Computed lazily from heads: children of each token in order.
  mutable std::vector<std::vector<int32_t>> children_cache;
  mutable bool children_valid = false;
  void invalidate() { children_valid = false; }
  const std::vector<int32_t>& children_of(int32_t i) const;
};

// Reads and writes one token's extension values.
class TokenExtensions {
 public:
  TokenExtensions(DocData* d, int32_t i) : d_(d), i_(i) {}
  ExtValue get(const std::string& name) const;  // the stored value, else the registered default
  void set(const std::string& name, ExtValue value);
  bool has(const std::string& name) const;      // registered
 private:
  DocData* d_;
  int32_t i_;
};

class Token {
 public:
  Token() = default;
  Token(DocData* d, int32_t i) : d_(d), i_(i) {}

  int32_t i() const { return i_; }
  uint32_t idx() const { return data().idx; }
  uint32_t char_idx() const { return data().char_idx; }
  std::string_view text() const;
  std::string text_with_ws() const;
  std::string_view whitespace_() const { return data().space_after ? " " : ""; }
  const std::string& norm_() const { return data().norm; }
  std::string lower_() const;
  const std::string& lemma_() const { return data().lemma; }
  const std::string& pos_() const { return data().pos; }
  const std::string& tag_() const { return data().tag; }
  const std::string& dep_() const { return data().dep; }
  MorphAnalysis morph() const { return MorphAnalysis(data().morph); }
  const std::string& ent_type_() const { return data().ent_type; }
  std::string ent_iob_() const;  // "B", "I", "O" or "" when entities were never set

  Token head() const;  // the root is its own head
  std::vector<Token> lefts() const;
  std::vector<Token> rights() const;
  std::vector<Token> children() const;
  std::vector<Token> subtree() const;    // the token and all its descendants, in order
  std::vector<Token> ancestors() const;  // head, head's head, ... up to the root
  bool is_ancestor(const Token& descendant) const;
  int n_lefts() const;
  int n_rights() const;
  Token left_edge() const;
  Token right_edge() const;
  std::optional<Token> nbor(int offset = 1) const;
  Span sent() const;

  bool is_sent_start() const { return data().sent_start; }
  bool is_punct() const;
  bool is_alpha() const;
  bool is_digit() const;
  bool is_space() const;
  bool like_num() const;
  bool is_title() const;
  bool is_upper() const;
  bool is_lower() const;

  TokenExtensions ext() const { return TokenExtensions(d_, i_); }
  const DocData* doc_data() const { return d_; }

  bool operator==(const Token& other) const { return d_ == other.d_ && i_ == other.i_; }
  bool operator!=(const Token& other) const { return !(*this == other); }
  bool operator<(const Token& other) const { return i_ < other.i_; }
  bool valid() const { return d_ != nullptr; }

 private:
  const TokenData& data() const { return d_->tokens[static_cast<size_t>(i_)]; }
  DocData* d_ = nullptr;
  int32_t i_ = 0;
};

class Span {
 public:
  Span() = default;
  Span(DocData* d, int32_t start, int32_t end, std::string label = "")
      : d_(d), start_(start), end_(end), label_text_(std::move(label)) {}

  int32_t start() const { return start_; }
  int32_t end() const { return end_; }
  int32_t size() const { return end_ - start_; }
  bool empty() const { return end_ <= start_; }
  uint32_t start_char() const;  // byte offsets of the span's text
  uint32_t end_char() const;
  std::string_view text() const;
  std::string text_with_ws() const;
  const std::string& label_() const { return label_text_; }
  Token operator[](int32_t k) const { return Token(d_, start_ + k); }
  Token root() const;  // the token whose head lies outside the span (the first such)
  std::vector<Token> tokens() const;
  std::vector<Span> ents() const;  // entities inside the span

  class iterator {
   public:
    iterator(DocData* d, int32_t i) : d_(d), i_(i) {}
    Token operator*() const { return Token(d_, i_); }
    iterator& operator++() { ++i_; return *this; }
    bool operator!=(const iterator& o) const { return i_ != o.i_; }
    bool operator==(const iterator& o) const { return i_ == o.i_; }
   private:
    DocData* d_;
    int32_t i_;
  };
  iterator begin() const { return iterator(d_, start_); }
  iterator end_it() const { return iterator(d_, end_); }
  bool operator==(const Span& other) const {
    return d_ == other.d_ && start_ == other.start_ && end_ == other.end_ && label_text_ == other.label_text_;
  }

 private:
  DocData* d_ = nullptr;
  int32_t start_ = 0, end_ = 0;
  std::string label_text_;
};
inline Span::iterator begin(const Span& s) { return s.begin(); }
inline Span::iterator end(const Span& s) { return s.end_it(); }

class Doc {
 public:
  Doc();
  explicit Doc(std::unique_ptr<DocData> data);
  // A doc of given words; `spaces[i]` says whether a blank follows word i.
  static Doc from_words(const std::vector<std::string>& words, const std::vector<bool>& spaces,
                        std::string lang = "");
  Doc(Doc&&) noexcept = default;
  Doc& operator=(Doc&&) noexcept = default;
  Doc(const Doc& other);
  Doc& operator=(const Doc& other);

  const std::string& text() const { return d_->text; }
  const std::string& lang() const { return d_->lang; }
  int32_t size() const { return static_cast<int32_t>(d_->tokens.size()); }
  bool empty() const { return d_->tokens.empty(); }
  Token operator[](int32_t i) const { return Token(d_.get(), i); }
  Span span(int32_t start, int32_t end, std::string label = "") const {
    return Span(d_.get(), start, end, std::move(label));
  }
  Span all() const { return span(0, size()); }
  std::vector<Span> sents() const;
  std::vector<Span> ents() const;
  // Replaces the entities; sets ent_type_/ent_iob_ of every token. Throws
  // std::invalid_argument when two entities overlap or a range is invalid.
  void set_ents(const std::vector<Span>& ents);
  bool is_parsed() const { return d_->parsed; }
  bool is_tagged() const { return d_->tagged; }

  // Byte form of the whole document (text, annotations, entities, extension
  // values); from_bytes throws std::runtime_error on malformed input.
  std::string to_bytes() const;
  static Doc from_bytes(std::string_view bytes);

  Span::iterator begin() const { return Span::iterator(d_.get(), 0); }
  Span::iterator end() const { return Span::iterator(d_.get(), size()); }

  DocData& data() { return *d_; }
  const DocData& data() const { return *d_; }

 private:
  std::unique_ptr<DocData> d_;
};

// Recomputes each token's code point offset from its byte offset.
void compute_char_offsets(DocData& d);

}  // namespace langpipe
