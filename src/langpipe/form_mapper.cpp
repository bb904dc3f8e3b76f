/*
 * Counts which output each (class, lower-cased form) pair had in training, then boils the counts
 * down to three hashed tables: whole forms, endings and class defaults. A lookup tries them in
 * that order and returns a view into one shared text block. Observations go in first, then one
 * freezing pass turns them into tables; only the tables are searched and saved. The functions at
 * the end write a lemma as a short edit rule, so that one output serves many words.
 */
#include "langpipe/form_mapper.h"

#include <algorithm>

#include "langpipe/features.h"
#include "langpipe/text_util.h"

namespace langpipe {
namespace {

const std::string kEmpty;

// The class must not hold '\x1f' itself: finish() splits a key at the first one.
std::string key_of(const std::string& a, const std::string& b) { return a + '\x1f' + b; }

// The hash of a text-table key "class\x1ftext" without building it.
uint64_t hashed_key(std::string_view cls, std::string_view text) {
  // Has to give the same value as hash_str over the joined key, since index() inserts by the
  // joined string and lookup() searches by the parts.
  uint64_t h = feat::hash_more(feat::hash_str(cls), "\x1f");
  return feat::hash_more(h, text);
}

uint64_t hashed_key(const std::string& key) { return feat::hash_str(key); }

// Ties go to the output that sorts first, since only a strictly larger count replaces the best:
// {"L0|": 2, "L1|": 2} gives "L0|". The reference points into `counts`, so it must be used before
// the counts are cleared.
const std::string& most_frequent(const std::map<std::string, int>& counts) {
  const std::string* best = &kEmpty;
  int best_n = -1;
  for (const auto& [out, n] : counts)
    if (n > best_n) { best_n = n; best = &out; }
  return *best;
}

}  // namespace

void FormMapper::add(const std::string& lower_form, const std::string& cls, const std::string& output,
                     size_t min_suffix) {
  ++exact_counts_[key_of(cls, lower_form)][output];
  ++class_counts_[cls][output];
  size_t cps = text::count_code_points(lower_form);
  for (size_t k = std::max<size_t>(min_suffix, 1); k <= kMaxSuffix && k <= cps; ++k)
    ++suffix_counts_[key_of(cls, text::suffix(lower_form, k))][output];
}

void FormMapper::finish() {
  TextTable exact, suffix, defaults;
  for (const auto& [cls, counts] : class_counts_) defaults[cls] = most_frequent(counts);
  for (const auto& [key, counts] : suffix_counts_) {
    // keep a suffix only when its answer differs from the next shorter one
    size_t sep = key.find('\x1f');
    std::string cls = key.substr(0, sep), suf = key.substr(sep + 1);
    const std::string& mine = most_frequent(counts);
    std::string shorter = text::count_code_points(suf) > 1 ? text::suffix(suf, text::count_code_points(suf) - 1) : "";
    const std::string* parent = &defaults[cls];
    if (!shorter.empty()) {
      auto it = suffix_counts_.find(key_of(cls, shorter));
      if (it != suffix_counts_.end()) parent = &most_frequent(it->second);
    }
    // When "ed" and "ped" both give "L2|", "ped" is left out, and a lookup that misses it goes on
    // to "ed".
    if (mine != *parent) suffix[key] = mine;
  }
  // What the suffix tables alone give a form.
  auto suffix_output = [&](const std::string& lower_form, const std::string& cls) -> const std::string* {
    size_t cps = text::count_code_points(lower_form);
    // An empty form starts at k = 0, skips the loop and gets the class default.
    for (size_t k = std::min(kMaxSuffix, cps); k >= 1; --k) {
      auto it = suffix.find(key_of(cls, text::suffix(lower_form, k)));
      if (it != suffix.end()) return &it->second;
    }
    auto it = defaults.find(cls);
    return it == defaults.end() ? nullptr : &it->second;
  };
  // Runs after the suffix table is complete, because a seen form is stored only as an exception to
  // what its endings already give.
  for (const auto& [key, counts] : exact_counts_) {
    size_t sep = key.find('\x1f');
    const std::string& mine = most_frequent(counts);
    const std::string* by_suffix = suffix_output(key.substr(sep + 1), key.substr(0, sep));
    if (!by_suffix || *by_suffix != mine) exact[key] = mine;
  }
  // With the counts gone, a second finish() without new observations would replace the tables by
  // empty ones.
  exact_counts_.clear();
  suffix_counts_.clear();
  class_counts_.clear();
  index(exact, suffix, defaults);
}

void FormMapper::index(const TextTable& exact, const TextTable& suffix, const TextTable& defaults) {
  // Output ids in text order, so the same tables always give the same file.
  std::map<std::string, uint32_t> ids;
  for (const auto* table : {&exact, &suffix, &defaults})
    for (const auto& [key, out] : *table) ids.emplace(out, 0);
  std::vector<uint32_t> ends;
  std::vector<char> text;
  for (auto& [out, id] : ids) {
    // Read before the push, so the id is this output's place in `ends`: "K0|", "L0|", "L1|" get
    // ids 0, 1, 2 and ends 3, 6, 9.
    id = static_cast<uint32_t>(ends.size());
    text.insert(text.end(), out.begin(), out.end());
    ends.push_back(static_cast<uint32_t>(text.size()));
  }
  output_ends_ = std::move(ends);
  output_text_ = std::move(text);
  exact_index_ = HashIndex();
  suffix_index_ = HashIndex();
  default_index_ = HashIndex();
  exact_index_.reserve(exact.size());
  for (const auto& [key, out] : exact) exact_index_.insert(hashed_key(key), ids[out]);
  suffix_index_.reserve(suffix.size());
  for (const auto& [key, out] : suffix) suffix_index_.insert(hashed_key(key), ids[out]);
  for (const auto& [cls, out] : defaults) default_index_.insert(feat::hash_str(cls), ids[out]);
}

std::string_view FormMapper::output(const uint32_t* id) const {
  // A null id is a failed find; the range check is needed because HashIndex hands back stored
  // values unchecked.
  if (!id || *id >= output_ends_.size()) return {};
  const uint32_t end = output_ends_[*id];
  const uint32_t start = *id == 0 ? 0 : output_ends_[*id - 1];
  if (start > end || end > output_text_.size()) return {};  // damaged file
  return std::string_view(output_text_.data() + start, end - start);
}

// The order of steps must match suffix_output in finish(), which dropped exact entries on the
// strength of it. A stored empty output and a complete miss look the same to the caller.
std::string_view FormMapper::lookup(std::string_view lower_form, std::string_view cls) const {
  if (const uint32_t* id = exact_index_.find(hashed_key(cls, lower_form))) return output(id);
  // The class part is hashed once and continued with each ending.
  uint64_t cls_prefix = feat::hash_more(feat::hash_str(cls), "\x1f");
  size_t cps = text::count_code_points(lower_form);
  for (size_t k = std::min(kMaxSuffix, cps); k >= 1; --k)
    if (const uint32_t* id = suffix_index_.find(feat::hash_more(cls_prefix, text::suffix_view(lower_form, k))))
      return output(id);
  return output(default_index_.find(feat::hash_str(cls)));
}

std::vector<std::string_view> FormMapper::outputs() const {
  std::vector<std::string_view> all;
  all.reserve(output_ends_.size());
  for (uint32_t id = 0; id < output_ends_.size(); ++id) all.push_back(output(&id));
  return all;
}

// False also for training forms that finish() dropped because their endings give the same output.
bool FormMapper::knows(std::string_view lower_form, std::string_view cls) const {
  return exact_index_.contains(hashed_key(cls, lower_form));
}

// Pending counts are not written, so finish() has to come first; load() reads the fields in this
// same order.
void FormMapper::save(ByteWriter& w) const {
  exact_index_.save(w);
  suffix_index_.save(w);
  default_index_.save(w);
  w.varint(output_ends_.size());
  w.table(output_ends_);
  w.varint(output_text_.size());
  w.table(output_text_);
}

FormMapper FormMapper::load(ByteReader& r) {
  FormMapper m;
  m.exact_index_ = HashIndex::load(r);
  m.suffix_index_ = HashIndex::load(r);
  m.default_index_ = HashIndex::load(r);
  m.output_ends_ = r.table<uint32_t>(r.count(size_t{1} << 31));
  m.output_text_ = r.table<char>(r.count(size_t{1} << 32));
  return m;
}

static size_t common_prefix_bytes(const std::string& a, const std::string& b) {
  size_t pa = 0, last_boundary = 0;
  while (pa < a.size() && pa < b.size()) {
    size_t qa = pa, qb = pa;
    char32_t ca = text::next_code_point(a, qa);
    char32_t cb = text::next_code_point(b, qb);
    // Whole code points are compared so that a cut never splits a character; equal byte lengths
    // are required because the one offset is used in both strings.
    if (ca != cb || qa != qb) break;
    pa = qa;
    last_boundary = pa;
  }
  return last_boundary;
}

// "Mice" -> "mouse": the lemma is lower-case, so the base is "mice"; "m" is shared, three code
// points go and "ouse" is added, giving "L3|ouse".
std::string lemma_rule(const std::string& form, const std::string& lemma) {
  std::string lower = text::to_lower(form);
  bool use_lower = text::to_lower(lemma) == lemma;
  if (lemma == form && !use_lower) return "K0|";
  const std::string& base = use_lower ? lower : form;
  size_t p = common_prefix_bytes(base, lemma);
  size_t cut = text::count_code_points(std::string_view(base).substr(p));
  return std::string(use_lower ? "L" : "K") + std::to_string(cut) + "|" + lemma.substr(p);
}

std::string apply_lemma_rule(const std::string& form, std::string_view rule) {
  // The shortest rule has three characters, as "L0|"; the empty result of a failed lookup
  // therefore leaves the form as it is.
  if (rule.size() < 3) return form;
  size_t bar = rule.find('|');
  if (bar == std::string_view::npos) return form;
  std::string base = rule[0] == 'L' ? text::to_lower(form) : form;
  size_t cut = lemma_rule_cut(rule);
  size_t cps = text::count_code_points(base);
  if (cut > cps) return base;  // a rule learnt on longer words: keep the word
  // "Hopped" with "L3|" becomes "hopped", keeps 6 - 3 = 3 code points and gives "hop".
  std::string kept = text::prefix(base, cps - cut);
  kept.append(rule.substr(bar + 1));
  return kept;
}

void learn_lemma(FormMapper& lemmas, const std::string& form, const std::string& cls, const std::string& lemma) {
  const std::string rule = lemma_rule(form, lemma);
  // A rule that cuts five or more code points asks for endings longer than kMaxSuffix, so it
  // counts only for the exact form and the class default.
  lemmas.add(text::to_lower(form), cls, rule, lemma_rule_cut(rule) + 1);
}

size_t lemma_rule_cut(std::string_view rule) {
  size_t cut = 0;
  // Starts after the letter and stops at the first non-digit: "L12|x" gives 1, then 12. A rule
  // without digits there cuts nothing.
  for (size_t k = 1; k < rule.size() && rule[k] >= '0' && rule[k] <= '9'; ++k)
    cut = cut * 10 + static_cast<size_t>(rule[k] - '0');
  return cut;
}

}  // namespace langpipe
