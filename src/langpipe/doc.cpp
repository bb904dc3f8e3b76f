/*
 * Implements the document model, in which Token and Span read through a pointer and indices into
 * the DocData that a Doc owns. Tree navigation rests on child lists built from the heads on first
 * use, so code that changes heads afterwards must call invalidate(). Extension defaults live in
 * one process-wide registry behind a mutex, while values set on tokens are kept in the document.
 * Sentences are not stored but derived from the sent_start flags.
 */
#include "langpipe/doc.h"

#include <algorithm>
#include <mutex>
#include <shared_mutex>
#include <stdexcept>

#include "langpipe/text_util.h"

namespace langpipe {

// ---- morphology ----

MorphAnalysis::MorphAnalysis(std::string_view feats) {
  // "_" is CoNLL-U's mark for no features; keeping it as "" makes empty() true.
  if (feats == "_") return;
  text_ = std::string(feats);
}

std::vector<std::string> MorphAnalysis::get(std::string_view feature) const {
  std::vector<std::string> values;
  std::string_view rest = text_;
  while (!rest.empty()) {
    size_t bar = rest.find('|');
    std::string_view item = rest.substr(0, bar);
    // Advances before the test below, so that `continue` moves to the next item instead of
    // repeating this one.
    rest = bar == std::string_view::npos ? std::string_view() : rest.substr(bar + 1);
    size_t eq = item.find('=');
    if (eq == std::string_view::npos || item.substr(0, eq) != feature) continue;
    std::string_view value = item.substr(eq + 1);
    // "Number=Plur,Sing" yields "Plur" and then "Sing"; a feature with an empty value adds
    // nothing.
    while (!value.empty()) {
      size_t comma = value.find(',');
      values.emplace_back(value.substr(0, comma));
      value = comma == std::string_view::npos ? std::string_view() : value.substr(comma + 1);
    }
  }
  return values;
}

// ---- extensions ----

namespace {
// Lookups share the lock and registration takes it exclusively.
struct ExtensionRegistry {
  std::shared_mutex mutex;
  std::map<std::string, ExtValue> defaults;
};
ExtensionRegistry& extension_registry() {
  // Created on first use, so registration also works during static initialisation of other code.
  static ExtensionRegistry registry;
  return registry;
}
}  // namespace

// Forcing replaces the default for tokens without a stored value, in existing documents too;
// values already stored stay as they are.
void register_token_extension(const std::string& name, ExtValue default_value, bool force) {
  auto& reg = extension_registry();
  std::unique_lock lock(reg.mutex);
  if (reg.defaults.count(name) && !force)
    throw std::invalid_argument("token extension '" + name + "' is already registered");
  reg.defaults[name] = std::move(default_value);
}

bool has_token_extension(const std::string& name) {
  auto& reg = extension_registry();
  std::shared_lock lock(reg.mutex);
  return reg.defaults.count(name) > 0;
}

// Returns a copy, because a reference could be changed by another registration once the lock is
// released.
static ExtValue registered_default(const std::string& name) {
  auto& reg = extension_registry();
  std::shared_lock lock(reg.mutex);
  auto it = reg.defaults.find(name);
  if (it == reg.defaults.end()) throw std::out_of_range("token has no extension '" + name + "'");
  return it->second;
}

ExtValue TokenExtensions::get(const std::string& name) const {
  auto it = d_->token_ext.find({i_, name});
  if (it != d_->token_ext.end()) return it->second;
  return registered_default(name);
}

// The value's type is not compared with that of the default, so readers must check which
// alternative they receive.
void TokenExtensions::set(const std::string& name, ExtValue value) {
  registered_default(name);  // throws for an unknown name
  d_->token_ext[{i_, name}] = std::move(value);
}

bool TokenExtensions::has(const std::string& name) const { return has_token_extension(name); }

// ---- tree helpers ----

const std::vector<int32_t>& DocData::children_of(int32_t i) const {
  // The first call writes the cache although the method is const, so threads sharing a document
  // need their own synchronisation. All lists are built in one pass over ascending indices, which
  // leaves each sorted: heads 1, 1, 1 give token 1 the children 0 and 2.
  if (!children_valid) {
    children_cache.assign(tokens.size(), {});
    for (size_t k = 0; k < tokens.size(); ++k) {
      int32_t h = tokens[k].head;
      // Leaves out unparsed tokens, roots pointing to themselves and heads out of range.
      if (h >= 0 && h != static_cast<int32_t>(k) && static_cast<size_t>(h) < tokens.size())
        children_cache[static_cast<size_t>(h)].push_back(static_cast<int32_t>(k));
    }
    children_valid = true;
  }
  return children_cache[static_cast<size_t>(i)];
}

// ---- token ----

std::string_view Token::text() const {
  const auto& t = data();
  return std::string_view(d_->text).substr(t.idx, t.len);
}

std::string Token::text_with_ws() const {
  std::string s(text());
  if (data().space_after) s += ' ';
  return s;
}

std::string Token::lower_() const { return text::to_lower(text()); }

std::string Token::ent_iob_() const {
  char c = data().ent_iob;
  // An unset mark reads as "O" once entities have been set for the document, and as "" before
  // that.
  if (c == 0) return d_->ents_set ? "O" : "";
  return std::string(1, c);
}

// An unparsed token is returned as its own head, just like a root.
Token Token::head() const {
  int32_t h = data().head;
  return Token(d_, h < 0 ? i_ : h);
}

std::vector<Token> Token::children() const {
  std::vector<Token> out;
  for (int32_t c : d_->children_of(i_)) out.emplace_back(d_, c);
  return out;
}

std::vector<Token> Token::lefts() const {
  std::vector<Token> out;
  for (int32_t c : d_->children_of(i_))
    if (c < i_) out.emplace_back(d_, c);
  return out;
}

std::vector<Token> Token::rights() const {
  std::vector<Token> out;
  for (int32_t c : d_->children_of(i_))
    if (c > i_) out.emplace_back(d_, c);
  return out;
}

int Token::n_lefts() const { return static_cast<int>(lefts().size()); }
int Token::n_rights() const { return static_cast<int>(rights().size()); }

// Walks down with an explicit stack and sorts at the end, since the stack does not visit tokens in
// text order. The heads must form a tree, as visited tokens are not marked. Crossing arcs can
// leave gaps in the result.
std::vector<Token> Token::subtree() const {
  std::vector<int32_t> stack{i_}, found;
  while (!stack.empty()) {
    int32_t k = stack.back();
    stack.pop_back();
    found.push_back(k);
    for (int32_t c : d_->children_of(k)) stack.push_back(c);
  }
  std::sort(found.begin(), found.end());
  std::vector<Token> out;
  for (int32_t k : found) out.emplace_back(d_, k);
  return out;
}

std::vector<Token> Token::ancestors() const {
  std::vector<Token> out;
  int32_t k = i_;
  // The step limit ends the walk even when the heads form a cycle.
  for (size_t guard = 0; guard < d_->tokens.size(); ++guard) {
    int32_t h = d_->tokens[static_cast<size_t>(k)].head;
    if (h < 0 || h == k) break;
    out.emplace_back(d_, h);
    k = h;
  }
  return out;
}

bool Token::is_ancestor(const Token& descendant) const {
  for (const Token& a : descendant.ancestors())
    if (a == *this) return true;
  return false;
}

// The subtree is sorted and contains the token itself, so front() and back() have something to
// return.
Token Token::left_edge() const { return subtree().front(); }
Token Token::right_edge() const { return subtree().back(); }

std::optional<Token> Token::nbor(int offset) const {
  // Adds in 64 bits so that a large offset cannot overflow before the range check.
  int64_t k = static_cast<int64_t>(i_) + offset;
  if (k < 0 || k >= static_cast<int64_t>(d_->tokens.size())) return std::nullopt;
  return Token(d_, static_cast<int32_t>(k));
}

Span Token::sent() const {
  // Scans outwards to the nearest flags. With six tokens and flags at 0 and 4, token 2 gives [0,
  // 4) and token 4 gives [4, 6).
  int32_t start = i_;
  while (start > 0 && !d_->tokens[static_cast<size_t>(start)].sent_start) --start;
  int32_t end = i_ + 1;
  while (end < static_cast<int32_t>(d_->tokens.size()) && !d_->tokens[static_cast<size_t>(end)].sent_start) ++end;
  return Span(d_, start, end);
}

bool Token::is_punct() const {
  if (data().pos == "PUNCT") return true;
  return text::all_of_punct(text());
}
bool Token::is_alpha() const { return text::all_of_alpha(text()); }
bool Token::is_digit() const { return text::all_of_digit(text()); }
bool Token::is_space() const { return text::all_of_space(text()); }
bool Token::like_num() const { return text::like_num(text()); }
bool Token::is_title() const { return text::is_title(text()); }
bool Token::is_upper() const { return text::is_upper_word(text()); }
bool Token::is_lower() const { return text::is_lower_word(text()); }

// ---- span ----

uint32_t Span::start_char() const {
  // An empty span sits where its start token begins, or at the end of the text when no such token
  // exists, so slicing with it is valid and yields "".
  if (empty()) return start_ < static_cast<int32_t>(d_->tokens.size()) ? d_->tokens[static_cast<size_t>(start_)].idx : static_cast<uint32_t>(d_->text.size());
  return d_->tokens[static_cast<size_t>(start_)].idx;
}

uint32_t Span::end_char() const {
  if (empty()) return start_char();
  const auto& last = d_->tokens[static_cast<size_t>(end_ - 1)];
  return last.idx + last.len;
}

// Slices the original text, so whatever stands between the tokens is kept and the blank after the
// last one is left out.
std::string_view Span::text() const {
  return std::string_view(d_->text).substr(start_char(), end_char() - start_char());
}

std::string Span::text_with_ws() const {
  std::string s(text());
  if (!empty() && d_->tokens[static_cast<size_t>(end_ - 1)].space_after) s += ' ';
  return s;
}

Token Span::root() const {
  for (int32_t k = start_; k < end_; ++k) {
    int32_t h = d_->tokens[static_cast<size_t>(k)].head;
    if (h < 0 || h == k || h < start_ || h >= end_) return Token(d_, k);
  }
  // Reached when no token qualifies, as in an empty span; the handle may then lie past the last
  // token.
  return Token(d_, start_);
}

std::vector<Token> Span::tokens() const {
  std::vector<Token> out;
  for (int32_t k = start_; k < end_; ++k) out.emplace_back(d_, k);
  return out;
}

std::vector<Span> Span::ents() const {
  std::vector<Span> out;
  for (const auto& e : d_->ents)
    if (e.start >= start_ && e.end <= end_) out.emplace_back(d_, e.start, e.end, e.label);
  return out;
}

// ---- doc ----

Doc::Doc() : d_(std::make_unique<DocData>()) {}
Doc::Doc(std::unique_ptr<DocData> data) : d_(std::move(data)) {
  // Accessors dereference the pointer unchecked, so a null argument becomes an empty document.
  if (!d_) d_ = std::make_unique<DocData>();
}
Doc::Doc(const Doc& other) : d_(std::make_unique<DocData>(*other.d_)) {}
Doc& Doc::operator=(const Doc& other) {
  // The copy is complete before the old data is released, so a failed allocation leaves this
  // document unchanged. Handles into the old data become invalid.
  if (this != &other) d_ = std::make_unique<DocData>(*other.d_);
  return *this;
}

Doc Doc::from_words(const std::vector<std::string>& words, const std::vector<bool>& spaces, std::string lang) {
  auto d = std::make_unique<DocData>();
  d->lang = std::move(lang);
  for (size_t k = 0; k < words.size(); ++k) {
    TokenData t;
    t.idx = static_cast<uint32_t>(d->text.size());
    t.len = static_cast<uint32_t>(words[k].size());
    // Words beyond the end of `spaces` count as followed by a blank: {"Hi", "there"} with no
    // spaces gives "Hi there " and byte offsets 0 and 3.
    t.space_after = k < spaces.size() ? spaces[k] : true;
    t.norm = words[k];
    d->text += words[k];
    if (t.space_after) d->text += ' ';
    d->tokens.push_back(std::move(t));
  }
  // One flag makes the whole document a single sentence until others are set.
  if (!d->tokens.empty()) d->tokens[0].sent_start = true;
  compute_char_offsets(*d);
  return Doc(std::move(d));
}

std::vector<Span> Doc::sents() const {
  std::vector<Span> out;
  int32_t n = size();
  int32_t start = 0;
  for (int32_t k = 1; k <= n; ++k) {
    // The end of the document closes the last sentence. Token 0 opens the first whatever its flag
    // says, because the loop starts at 1.
    if (k == n || d_->tokens[static_cast<size_t>(k)].sent_start) {
      if (k > start) out.emplace_back(d_.get(), start, k);
      start = k;
    }
  }
  return out;
}

std::vector<Span> Doc::ents() const {
  std::vector<Span> out;
  for (const auto& e : d_->ents) out.emplace_back(d_.get(), e.start, e.end, e.label);
  return out;
}

void Doc::set_ents(const std::vector<Span>& ents) {
  // Ranges and overlaps are checked on this separate list before any token is touched, so a throw
  // leaves the document as it was.
  std::vector<EntityData> list;
  for (const Span& s : ents) {
    if (s.start() < 0 || s.end() > size() || s.start() >= s.end())
      throw std::invalid_argument("entity span out of range");
    list.push_back({s.start(), s.end(), s.label_()});
  }
  // Once sorted by start, comparing neighbours is enough: [0, 2) and [2, 4) pass, while [0, 3) and
  // [2, 4) throw.
  std::sort(list.begin(), list.end(), [](const EntityData& a, const EntityData& b) { return a.start < b.start; });
  for (size_t k = 1; k < list.size(); ++k)
    if (list[k].start < list[k - 1].end) throw std::invalid_argument("entities overlap");
  // Clearing all tokens first removes marks of earlier entities that are not in the new list.
  for (auto& t : d_->tokens) {
    t.ent_type.clear();
    t.ent_iob = 'O';
  }
  for (const auto& e : list) {
    for (int32_t k = e.start; k < e.end; ++k) {
      auto& t = d_->tokens[static_cast<size_t>(k)];
      t.ent_type = e.label;
      t.ent_iob = k == e.start ? 'B' : 'I';
    }
  }
  d_->ents = std::move(list);
  // Set for an empty list too, which records that the document has no entities rather than that
  // they are unknown.
  d_->ents_set = true;
}

// Makes a single forward pass over the text, so tokens must be ordered by idx.
void compute_char_offsets(DocData& d) {
  uint32_t byte = 0, chars = 0;
  for (auto& t : d.tokens) {
    while (byte < t.idx && byte < d.text.size()) {
      // UTF-8 continuation bytes have the form 10xxxxxx and are not counted. In "é!" the "!"
      // starts at byte 2 and gets code point offset 1.
      if ((static_cast<unsigned char>(d.text[byte]) & 0xC0) != 0x80) ++chars;
      ++byte;
    }
    t.char_idx = chars;
  }
}

}  // namespace langpipe
