/*
 * Turns a sentence into a dependency tree, one labelled arc per word, by running SHIFT, LEFT and
 * RIGHT moves over a stack and a buffer; it also trains, saves and loads the models that pick
 * those moves. Words are first reduced to hashes and ids, a configuration becomes features or
 * network ids, and these become move scores. A greedy or beam search then applies the chosen move
 * after a second model has named the arc it makes. Training builds its examples with the same
 * feature and validity code as parsing, so changing either one invalidates stored models.
 * Configurations point into the sentence's word table, which has to outlive them.
 */
#include "langpipe/parser.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <ostream>
#include <random>
#include <thread>

#include "langpipe/features.h"
#include "langpipe/text_util.h"

namespace langpipe {
namespace {

// These numbers index the three-way score arrays, the columns of the trained move models and the
// bits of the example masks, so renumbering them breaks saved models. RIGHT doubles as the
// reference class whose score is held at zero.
constexpr int kShift = 0, kLeft = 1, kRight = 2;
// The feature builders write through a raw pointer without a bounds check, so this has to stay
// above the largest set: move features reach 90 + 5 + 18 = 113 and label features 38.
constexpr size_t kMaxFeatures = 160;  // more than any feature set below
// Takes the place of a hash when a token does not exist, for example the stack top of an empty
// stack, so that absence is a feature value of its own.
constexpr uint64_t kNone = 0x77ull;
const uint64_t kRootHash = feat::hash_str("<ROOT>");
// Words outside the vocabulary share this hash, so the models learn one common weight for them.
const uint64_t kRareHash = feat::hash_str("<rare>");

// Keeps 0 to 4 exact and pools the rest: 5 and 6 give 5, 7 to 9 give 6, and 10 upwards gives 7.
// The sign is dropped. Callers use 9 for the root, which no distance can produce.
uint64_t distance_bucket(int d) {
  if (d < 0) d = -d;
  if (d <= 4) return static_cast<uint64_t>(d);
  if (d <= 6) return 5;
  if (d <= 9) return 6;
  return 7;
}

template <class T>
void shuffle_fixed(std::vector<T>& v, std::mt19937_64& rng) {
  // Written out by hand because the standard fixes the output of mt19937_64 but not how
  // std::shuffle uses it. The same seed thus gives the same training order with each standard
  // library.
  for (size_t k = v.size(); k > 1; --k) std::swap(v[k - 1], v[rng() % k]);
}

}  // namespace

// Appends to the tag the whole `name=value` items of `feats` whose name is listed. With tag
// "NOUN", feats "Case=Nom|Number=Sing" and the list {"Case"} the result is "NOUN|Case=Nom". Items
// come out in the order of `feats`, not of the list, so the list's order does not matter.
std::string compose_parser_tag(const std::string& tag_class, std::string_view feats,
                               const std::vector<std::string>& features) {
  std::string tag = tag_class;
  if (features.empty()) return tag;
  std::string_view rest = feats;
  while (!rest.empty()) {
    size_t bar = rest.find('|');
    std::string_view item = rest.substr(0, bar);
    rest = bar == std::string_view::npos ? std::string_view() : rest.substr(bar + 1);
    std::string_view name = item.substr(0, item.find('='));
    for (const auto& f : features)
      if (name == f) {
        tag += '|';
        tag += item;
      }
  }
  return tag;
}

// Parser configuration: stack, buffer front, arcs, and per-token child
// summaries the features read. The per-token arrays share one buffer (and
// the label sets another), so that copying a state for a beam is cheap.
struct Parser::State {
  // The constructor fills the arrays by position: kHead has to stay first, and kNl and kNr the
  // last two before kFields.
  enum Field { kHead, kLabel, kLc1, kLc2, kRc1, kRc2, kNl, kNr, kFields };
  int n = 0;  // words; index n is the root
  std::vector<int> stack;
  // Index of the buffer front, running from 0 to n. When it equals n, the words are used up and
  // only the root is left in the buffer.
  int b = 0;
  std::vector<int> ints;        // kFields arrays of n + 1 entries
  std::vector<uint64_t> sets;   // left label sets, then right label sets
  // Borrowed, not owned: copies of a state share the pointer, so the word table must stay alive
  // and unmoved as long as one of them is read.
  const std::vector<Lex>* lex = nullptr;

  // `words` holds the sentence's words followed by the root entry.
  explicit State(const std::vector<Lex>& words) : n(static_cast<int>(words.size()) - 1), lex(&words) {
    size_t m = words.size();
    // The default of -1 means no label and no child. Heads are then set to -2, and the two counts
    // to 0, so that they can be incremented directly.
    ints.assign(kFields * m, -1);
    std::fill(ints.begin(), ints.begin() + static_cast<long>(m), -2);        // heads
    std::fill(ints.begin() + kNl * static_cast<long>(m), ints.end(), 0);    // child counts
    sets.assign(2 * m, 0);
    stack.reserve(m);
  }
  size_t m() const { return static_cast<size_t>(n) + 1; }
  // Fields lie one after the other, m entries each. In a sentence of 4 words m is 5, so the label
  // (field 1) of token 3 sits at 1 * 5 + 3 = 8.
  int& field(Field f, int k) { return ints[f * m() + static_cast<size_t>(k)]; }
  int field(Field f, int k) const { return ints[f * m() + static_cast<size_t>(k)]; }
  int head(int k) const { return field(kHead, k); }
  int label(int k) const { return field(kLabel, k); }
  uint64_t lset(int k) const { return sets[static_cast<size_t>(k)]; }
  uint64_t rset(int k) const { return sets[m() + static_cast<size_t>(k)]; }
  // A field of token k, or -1 for no token.
  int at(Field f, int k) const { return k < 0 ? -1 : field(f, k); }

  // A word is pushed once and popped once, so a sentence of n words ends after exactly 2n moves
  // whichever moves are chosen. The beam search relies on this. An empty sentence is terminal from
  // the start.
  bool terminal() const { return stack.empty() && b == n; }
  // Counts from the top: s(0) is the stack top and s(1) the word below it. A stack that is too
  // short gives -1, which the accessors below accept.
  int s(size_t k) const { return stack.size() > k ? stack[stack.size() - 1 - k] : -1; }
  // With the buffer down to the root, LEFT is held back until one word is left on the stack, so
  // the root receives exactly one dependent. In that phase there is exactly one valid move: RIGHT
  // while two or more words remain, then LEFT.
  bool valid(int move) const {
    switch (move) {
      case kShift: return b < n;
      case kLeft: return !stack.empty() && (b < n || stack.size() == 1);
      case kRight: return stack.size() >= 2;
      default: return false;
    }
  }
  int n_valid() const { return valid(kShift) + valid(kLeft) + valid(kRight); }
  // Meant for states where n_valid() is 1. Otherwise it returns the first valid move in the order
  // SHIFT, LEFT, RIGHT, and it answers RIGHT without testing it.
  int only_valid() const { return valid(kShift) ? kShift : valid(kLeft) ? kLeft : kRight; }
  void add_arc(int h, int d, int lab) {
    field(kHead, d) = h;
    field(kLabel, d) = lab;
    // The set has 64 bits, so labels 64 apart share one: label 70 sets the same bit as label 6.
    // The set is a feature value and not an exact record.
    uint64_t bit = uint64_t{1} << (static_cast<unsigned>(lab) & 63);
    if (d < h) {
      ++field(kNl, h);
      sets[static_cast<size_t>(h)] |= bit;
      int& c1 = field(kLc1, h);
      int& c2 = field(kLc2, h);
      // kLc1 is the leftmost child and kLc2 the next one inwards. If 4 and then 2 attach to head
      // 5, the fields go from (4, none) to (2, 4). The right side mirrors this with the largest
      // indices.
      if (c1 < 0 || d < c1) { c2 = c1; c1 = d; }
      else if (c2 < 0 || d < c2) c2 = d;
    } else {
      ++field(kNr, h);
      sets[m() + static_cast<size_t>(h)] |= bit;
      int& c1 = field(kRc1, h);
      int& c2 = field(kRc2, h);
      if (c1 < 0 || d > c1) { c2 = c1; c1 = d; }
      else if (c2 < 0 || d > c2) c2 = d;
    }
  }
  // Applies a move; `lab` labels the arc it makes.
  void apply(int move, int lab) {
    if (move == kShift) {
      stack.push_back(b++);
    } else if (move == kLeft) {
      int d = stack.back();
      stack.pop_back();
      add_arc(b, d, lab);
    } else {
      int d = stack.back();
      // The pop has to come before add_arc, because the head is the word that the pop uncovers.
      stack.pop_back();
      add_arc(stack.back(), d, lab);
    }
  }
  // The arc a move would make: (head, dependent), or (-1, -1) for SHIFT.
  std::pair<int, int> arc_of(int move) const {
    // Has to be asked before apply(), which pops the dependent. LEFT needs one word on the stack
    // and RIGHT two; nothing here checks that.
    if (move == kLeft) return {b, stack.back()};
    if (move == kRight) return {stack[stack.size() - 2], stack.back()};
    return {-1, -1};
  }
  uint64_t w(int k) const { return k < 0 ? kNone : (*lex)[static_cast<size_t>(k)].w; }
  uint64_t suf(int k) const { return k < 0 ? kNone : (*lex)[static_cast<size_t>(k)].suf; }
  // Cluster slots use 2000 for no token, while describe() gives the root 1000 and ordinary words 0
  // when the cluster group is off.
  uint64_t cc(int k) const { return k < 0 ? 2000 : (*lex)[static_cast<size_t>(k)].cc; }
  uint64_t cf(int k) const { return k < 0 ? 2000 : (*lex)[static_cast<size_t>(k)].cf; }
  uint64_t t(int k) const { return k < 0 ? kNone : (*lex)[static_cast<size_t>(k)].t; }
  // The shift by 3 keeps the value positive before the unsigned cast: a token without a label (-1)
  // gives 2 and the root label gives 3.
  uint64_t l(int k) const { return k < 0 ? kNone : static_cast<uint64_t>(label(k) + 3); }
};

// Does the string work of a sentence once, so that the searches deal in integers only. The result
// has one entry more than there are words; the last one is the root, at the index State calls n.
// Groups that are switched off get constants.
std::vector<Parser::Lex> Parser::describe(const std::vector<ParserWord>& words) const {
  std::vector<Lex> lex(words.size() + 1);
  std::string lower;
  for (size_t k = 0; k < words.size(); ++k) {
    lower = text::to_lower(words[k].form);
    uint64_t h = feat::hash_str(lower);
    Lex& x = lex[k];
    // Only the word feature falls back to the rare hash. The cluster and network lookups below use
    // the true hash `h`, so a rare word can still have a cluster or a network id.
    x.w = vocab_index_.contains(h) ? h : kRareHash;
    x.t = feat::hash_str(words[k].tag);
    x.punct = text::all_of_punct(words[k].form);
    x.suf = (groups_ & kSuffixFeatures) ? feat::hash_str(text::suffix(lower, 3)) : kNone;
    x.cc = (groups_ & kClusterFeatures) ? clusters_.coarse(h) : 0;
    x.cf = (groups_ & kClusterFeatures) ? clusters_.fine(h) : 0;
    if (groups_ & kNeuralMoves) {
      const uint32_t* wid = net_word_index_.find(h);
      const uint32_t* tid = net_tag_index_.find(x.t);
      // ids run from kFirstEntry up, one per entry (the network's vocabulary sizes)
      const size_t words = net_word_index_.size() + MoveNetwork::kFirstEntry;
      const size_t tags = net_tag_index_.size() + MoveNetwork::kFirstEntry;
      // An id becomes a row of the network's tables, so one that is missing from the index or
      // beyond the table size is replaced by kUnknown.
      x.wid = wid && *wid < words ? static_cast<int32_t>(*wid) : MoveNetwork::kUnknown;
      x.tid = tid && *tid < tags ? static_cast<int32_t>(*tid) : MoveNetwork::kUnknown;
    }
  }
  // Filled by position, so it depends on the member order of Lex. The root has its own hash in the
  // word, tag and suffix places, and does not count as punctuation.
  lex.back() = {kRootHash, kRootHash, kRootHash, 1000, 1000, false, MoveNetwork::kRoot, MoveNetwork::kRoot};
  return lex;
}

// Describes a configuration by words, tags, labels and child summaries around the top three stack
// words and the first three buffer entries. The first argument of f() numbers the template and
// keeps equal contents of different templates apart. Trained weights are looked up by the
// resulting values, so changing a number, an argument or its order detaches them from existing
// models.
void Parser::move_features(const State& s, std::vector<uint64_t>& out) const {
  using feat::f;
  out.resize(kMaxFeatures);
  uint64_t* const first = out.data();
  uint64_t* o = first;
  int s0 = s.s(0), s1 = s.s(1), s2 = s.s(2);
  // The root counts as a buffer entry, hence `<= s.n`. With 3 words and the front at 2, b1 is 3,
  // the root, and b2 is -1.
  int b0 = s.b, b1 = s.b + 1 <= s.n ? s.b + 1 : -1, b2 = s.b + 2 <= s.n ? s.b + 2 : -1;
  int s0L = s.at(State::kLc1, s0), s0L2 = s.at(State::kLc2, s0), s0R = s.at(State::kRc1, s0), s0R2 = s.at(State::kRc2, s0);
  int s1L = s.at(State::kLc1, s1), s1R = s.at(State::kRc1, s1);
  int b0L = s.at(State::kLc1, b0), b0L2 = s.at(State::kLc2, b0);
  uint64_t s0w = s.w(s0), s0t = s.t(s0), s1w = s.w(s1), s1t = s.t(s1), b0w = s.w(b0), b0t = s.t(b0);
  uint64_t b1w = s.w(b1), b1t = s.t(b1), b2t = s.t(b2), s2t = s.t(s2);
  *o++ = (f(1, s0w));
  *o++ = (f(2, s0t));
  *o++ = (f(3, s0w, s0t));
  *o++ = (f(4, s1w));
  *o++ = (f(5, s1t));
  *o++ = (f(6, s1w, s1t));
  *o++ = (f(7, b0w));
  *o++ = (f(8, b0t));
  *o++ = (f(9, b0w, b0t));
  *o++ = (f(10, b1w));
  *o++ = (f(11, b1t));
  *o++ = (f(12, b1w, b1t));
  *o++ = (f(13, s.w(b2)));
  *o++ = (f(14, b2t));
  *o++ = (f(15, s2t));
  *o++ = (f(16, s.w(s2)));
  *o++ = (f(17, s0w, s0t, b0w, b0t));
  *o++ = (f(18, s0w, s0t, b0w));
  *o++ = (f(19, s0w, b0w, b0t));
  *o++ = (f(20, s0w, s0t, b0t));
  *o++ = (f(21, s0t, b0w, b0t));
  *o++ = (f(22, s0w, b0w));
  *o++ = (f(23, s0t, b0t));
  *o++ = (f(24, b0t, b1t));
  *o++ = (f(25, s1w, s1t, s0w, s0t));
  *o++ = (f(26, s1t, s0t));
  *o++ = (f(27, s1w, s0w));
  *o++ = (f(28, s1t, s0w));
  *o++ = (f(29, s1w, s0t));
  *o++ = (f(30, s1t, b0t));
  *o++ = (f(31, s1w, b0w));
  *o++ = (f(32, b0t, b1t, b2t));
  *o++ = (f(33, s0t, b0t, b1t));
  *o++ = (f(34, s1t, s0t, b0t));
  *o++ = (f(35, s2t, s1t, s0t));
  *o++ = (f(36, s0t, s.t(s0L), b0t));
  *o++ = (f(37, s0t, s.t(s0R), b0t));
  *o++ = (f(38, s0t, b0t, s.t(b0L)));
  *o++ = (f(39, s1t, s.t(s1R), s0t));
  *o++ = (f(40, s1t, s.t(s1L), s0t));
  *o++ = (f(41, s1t, s0t, s.t(s0R)));
  *o++ = (f(42, s1t, s0t, s.t(s0L)));
  // 9 marks the root as the buffer front, and kNone an empty stack; neither clashes with the
  // buckets 0 to 7.
  uint64_t d = s0 >= 0 ? (b0 == s.n ? 9 : distance_bucket(b0 - s0)) : kNone;
  uint64_t d1 = (s0 >= 0 && s1 >= 0) ? distance_bucket(s0 - s1) : kNone;
  *o++ = (f(43, d, s0w));
  *o++ = (f(44, d, s0t));
  *o++ = (f(45, d, b0w));
  *o++ = (f(46, d, b0t));
  *o++ = (f(47, d, s0t, b0t));
  *o++ = (f(48, d1, s1t, s0t));
  *o++ = (f(49, d1, s1w, s0w));
  // at() gives -1 for a missing token, so after adding one, 0 means no token and 1 means a token
  // without children.
  uint64_t s0nl = static_cast<uint64_t>(s.at(State::kNl, s0) + 1), s0nr = static_cast<uint64_t>(s.at(State::kNr, s0) + 1);
  uint64_t s1nl = static_cast<uint64_t>(s.at(State::kNl, s1) + 1), s1nr = static_cast<uint64_t>(s.at(State::kNr, s1) + 1);
  uint64_t b0nl = static_cast<uint64_t>(s.at(State::kNl, b0) + 1);
  *o++ = (f(50, s0w, s0nr));
  *o++ = (f(51, s0t, s0nr));
  *o++ = (f(52, s0w, s0nl));
  *o++ = (f(53, s0t, s0nl));
  *o++ = (f(54, s1w, s1nr));
  *o++ = (f(55, s1t, s1nr));
  *o++ = (f(56, b0w, b0nl));
  *o++ = (f(57, b0t, b0nl));
  *o++ = (f(58, s1t, s1nl));
  *o++ = (f(59, s.w(s0L)));
  *o++ = (f(60, s.t(s0L)));
  *o++ = (f(61, s.l(s0L)));
  *o++ = (f(62, s.w(s0R)));
  *o++ = (f(63, s.t(s0R)));
  *o++ = (f(64, s.l(s0R)));
  *o++ = (f(65, s.w(s1R)));
  *o++ = (f(66, s.t(s1R)));
  *o++ = (f(67, s.l(s1R)));
  *o++ = (f(68, s.w(b0L)));
  *o++ = (f(69, s.t(b0L)));
  *o++ = (f(70, s.l(b0L)));
  *o++ = (f(71, s.t(s1L), s.l(s1L)));
  *o++ = (f(72, s.t(s0L2)));
  *o++ = (f(73, s.l(s0L2)));
  *o++ = (f(74, s0t, s.t(s0L), s.t(s0L2)));
  *o++ = (f(75, s.t(s0R2)));
  *o++ = (f(76, s.l(s0R2)));
  *o++ = (f(77, s0t, s.t(s0R), s.t(s0R2)));
  *o++ = (f(78, s.t(b0L2)));
  *o++ = (f(79, s.l(b0L2)));
  *o++ = (f(80, b0t, s.t(b0L), s.t(b0L2)));
  // The label sets are indexed directly, without at()'s test for -1, so the stack words are
  // checked here. b0 needs no check because it is at most n.
  uint64_t s0ls = s0 >= 0 ? s.lset(s0) : kNone, s0rs = s0 >= 0 ? s.rset(s0) : kNone;
  uint64_t b0ls = s.lset(b0), s1rs = s1 >= 0 ? s.rset(s1) : kNone;
  *o++ = (f(81, s0w, s0ls));
  *o++ = (f(82, s0t, s0ls));
  *o++ = (f(83, s0w, s0rs));
  *o++ = (f(84, s0t, s0rs));
  *o++ = (f(85, b0w, b0ls));
  *o++ = (f(86, b0t, b0ls));
  *o++ = (f(87, s1t, s1rs));
  *o++ = (f(88, b0 == s.n ? 1 : 0, std::min<uint64_t>(s.stack.size(), 4)));
  // punctuation between s0 and b0, and between s1 and s0
  int punct = 0;
  // Counts punctuation strictly between the stack top and the buffer front. With s0 = 1 and b0 = 4
  // it looks at tokens 2 and 3, which have already been attached and left the stack. The feature
  // below caps the count at 2.
  if (s0 >= 0)
    for (int k = s0 + 1; k < b0 && k < s.n; ++k) punct += (*s.lex)[static_cast<size_t>(k)].punct;
  *o++ = (f(89, std::min(punct, 2), s0t, b0t));
  *o++ = (f(90, s.l(s0L), s.l(s0R), s0t));
  // The optional groups have to be the ones the weights were trained with, which is why `groups_`
  // is stored with the model.
  if (groups_ & kSuffixFeatures) {
    *o++ = (f(91, s.suf(s0), s0t));
    *o++ = (f(92, s.suf(b0), b0t));
    *o++ = (f(93, s.suf(b1), b1t));
    *o++ = (f(94, s.suf(s0), s.suf(b0)));
    *o++ = (f(95, s.suf(s1), s1t));
  }
  if (groups_ & kClusterFeatures) {
    uint64_t s0c = s.cf(s0), b0c = s.cf(b0), s1c = s.cf(s1), b1c = s.cf(b1);
    uint64_t s0k = s.cc(s0), b0k = s.cc(b0), s1k = s.cc(s1), b1k = s.cc(b1);
    *o++ = (f(201, s0c));
    *o++ = (f(202, b0c));
    *o++ = (f(203, s1c));
    *o++ = (f(204, b1c));
    *o++ = (f(205, s0c, b0t));
    *o++ = (f(206, s0t, b0c));
    *o++ = (f(207, s0c, b0c));
    *o++ = (f(208, s0k, b0k));
    *o++ = (f(209, s1k, s0k));
    *o++ = (f(210, s1c, s0t));
    *o++ = (f(211, s1t, s0c));
    *o++ = (f(212, s0k, b0k, b1k));
    *o++ = (f(213, s1k, s0k, b0k));
    *o++ = (f(214, s0k, b0t, d));
    *o++ = (f(215, s0t, b0k, d));
    *o++ = (f(216, s.cc(s0L), s0t));
    *o++ = (f(217, s.cc(s0R), s0t));
    *o++ = (f(218, s.cc(b0L), b0t));
  }
  // Cuts the vector back to what was written; leftovers from an earlier call would otherwise be
  // scored too.
  out.resize(static_cast<size_t>(o - first));
}

// The network's view of a configuration: words and tags of the stack's top
// three, the buffer's first three and their nearest children (two on each
// side, and the outermost grandchildren), the children's labels, and four
// small counts (distances, punctuation between, stack depth).
constexpr int kNetTokenSlots = 20, kNetLabelSlots = 14, kNetMiscSlots = 4, kNetMiscValues = 16;

// Fills 58 ids in a fixed order: 20 words, 20 tags of the same tokens, 14 labels and 4 counts.
// `ids` must have room for them. The network's weights depend on the order, and load() compares
// the slot counts.
void Parser::network_ids(const State& s, int32_t* ids) const {
  using F = State::Field;
  const int s0 = s.s(0), s1 = s.s(1), s2 = s.s(2);
  const int b0 = s.b, b1 = s.b + 1 <= s.n ? s.b + 1 : -1, b2 = s.b + 2 <= s.n ? s.b + 2 : -1;
  const int s0L = s.at(F::kLc1, s0), s0R = s.at(F::kRc1, s0), s1L = s.at(F::kLc1, s1), s1R = s.at(F::kRc1, s1);
  // The first six entries are the stack and buffer tokens. The label slots start at index 6, since
  // the remaining 14 are children and grandchildren. Child fields 1 and 2 hold the outermost child
  // and the next one inwards.
  const int tokens[kNetTokenSlots] = {s0, s1, s2, b0, b1, b2,
                                      s0L, s.at(F::kLc2, s0), s0R, s.at(F::kRc2, s0),
                                      s1L, s.at(F::kLc2, s1), s1R, s.at(F::kRc2, s1),
                                      s.at(F::kLc1, b0), s.at(F::kLc2, b0),
                                      s.at(F::kLc1, s0L), s.at(F::kRc1, s0R), s.at(F::kLc1, s1L), s.at(F::kRc1, s1R)};
  for (int k = 0; k < kNetTokenSlots; ++k) {
    const int t = tokens[k];
    ids[k] = t < 0 ? MoveNetwork::kNone : (*s.lex)[static_cast<size_t>(t)].wid;
    ids[kNetTokenSlots + k] = t < 0 ? MoveNetwork::kNone : (*s.lex)[static_cast<size_t>(t)].tid;
  }
  int32_t* labels = ids + 2 * kNetTokenSlots;
  for (int k = 0; k < kNetLabelSlots; ++k) {
    const int t = tokens[6 + k];
    // Label ids are shifted by one so that 0 can mean no token, which is why the network is built
    // with one label more than the parser has.
    labels[k] = t < 0 ? 0 : s.label(t) + 1;
  }
  int32_t* misc = labels + kNetLabelSlots;
  const int d = s0 < 0 ? 15 : (b0 == s.n ? 9 : static_cast<int>(distance_bucket(b0 - s0)));
  const int d1 = (s0 >= 0 && s1 >= 0) ? static_cast<int>(distance_bucket(s0 - s1)) : 15;
  int punct = 0;
  if (s0 >= 0)
    for (int k = s0 + 1; k < b0 && k < s.n; ++k) punct += (*s.lex)[static_cast<size_t>(k)].punct;
  misc[0] = d;
  // The four counts share one table, so each is moved into its own block of 16. A distance bucket
  // of 3 between the top two stack words becomes 19, and a stack depth of 2 becomes 48 + 2 = 50.
  // The largest value is 48 + 4 + 5 = 57, below the table size of 64.
  misc[1] = kNetMiscValues + d1;
  misc[2] = 2 * kNetMiscValues + (s0 < 0 ? 3 : std::min(punct, 2));
  misc[3] = 3 * kNetMiscValues + std::min<int>(static_cast<int>(s.stack.size()), 4) + (b0 == s.n ? 5 : 0);
}

// Writes three scores, including entries for invalid moves that the caller has to ignore. Without
// a network the perceptron's scores are returned as they are. With one, its scores are added to
// the weighted perceptron's, and a clear perceptron decision can skip the network. `feats` is
// scratch space.
void Parser::score_moves(const State& s, std::vector<uint64_t>& feats, float* scores) const {
  if (net_) {
    thread_local MoveNetwork::Cache cache;  // rare words' projections, kept across parses
    float p[3] = {0, 0, 0};
    if (mix_ > 0) {
      move_features(s, feats);
      moves_.score(feats.data(), feats.size(), p);
      if (mix_skip_ > 0) {
        float best = -1e30f, second = -1e30f;
        for (int m = 0; m < 3; ++m) {
          if (!s.valid(m)) continue;
          const float v = mix_ * p[m];
          if (v > best) {
            second = best;
            best = v;
          } else if (v > second) {
            second = v;
          }
        }
        // The gap is measured between the two best valid moves after weighting. With mix_ 0.5,
        // scores 6, 1 and 0 become 3, 0.5 and 0; the gap of 2.5 exceeds a mix_skip_ of 2, and the
        // result is 3, 0.5, 0 without a network call.
        if (best - second > mix_skip_) {
          for (int m = 0; m < 3; ++m) scores[m] = mix_ * (p[m] - p[2]);
          return;
        }
      }
    }
    int32_t ids[2 * kNetTokenSlots + kNetLabelSlots + kNetMiscSlots];
    network_ids(s, ids);
    net_->score(ids, cache, scores);
    // Without a mixture `p` is still zero and this changes nothing.
    for (int m = 0; m < 3; ++m) scores[m] += mix_ * p[m];
    // relative to RIGHT's, as the perceptron's scores are
    scores[0] -= scores[2];
    scores[1] -= scores[2];
    // Cleared last, because the two subtractions above need RIGHT's original score. The shift
    // leaves the ranking within a state unchanged, but puts the sums that a beam compares on one
    // footing.
    scores[2] = 0.0f;
    return;
  }
  move_features(s, feats);
  scores[0] = scores[1] = scores[2] = 0.0f;
  moves_.score(feats.data(), feats.size(), scores);
}

// Describes the arc from head `h` to dependent `d` before it is made, so the child fields of `h`
// hold earlier children only. Templates are numbered from 101 and separate from those of the
// moves. Like move_features(), it writes into a buffer of kMaxFeatures and then trims it.
void Parser::label_features(const State& s, int h, int d, std::vector<uint64_t>& out) const {
  using feat::f;
  out.resize(kMaxFeatures);
  uint64_t* const first = out.data();
  uint64_t* o = first;
  uint64_t hw = s.w(h), ht = s.t(h), dw = s.w(d), dt = s.t(d);
  // 1 means the dependent stands left of its head, 2 right of it. Distances lose their sign in the
  // bucket, so the direction has to be passed separately.
  uint64_t dir = d < h ? 1 : 2;
  uint64_t dist = h == s.n ? 9 : distance_bucket(h - d);
  int dL = s.at(State::kLc1, d), dR = s.at(State::kRc1, d), dL2 = s.at(State::kLc2, d);
  *o++ = (f(101, 0));
  *o++ = (f(102, hw));
  *o++ = (f(103, ht));
  *o++ = (f(104, dw));
  *o++ = (f(105, dt));
  *o++ = (f(106, ht, dt, dir));
  *o++ = (f(107, hw, dt, dir));
  *o++ = (f(108, ht, dw, dir));
  *o++ = (f(109, hw, dw));
  *o++ = (f(110, ht, dt, dist));
  *o++ = (f(111, dt, dir));
  *o++ = (f(112, s.l(dL), dt));
  *o++ = (f(113, s.l(dR), dt));
  *o++ = (f(114, s.lset(d), dt));
  *o++ = (f(115, s.rset(d), dt));
  *o++ = (f(116, s.w(dL), s.l(dL)));
  *o++ = (f(117, s.w(dL), dt, ht));
  *o++ = (f(118, s.w(dR), s.l(dR)));
  *o++ = (f(119, s.lset(h), ht, dir));
  *o++ = (f(120, s.rset(h), ht, dir));
  *o++ = (f(121, s.t(d - 1), dt, ht));
  *o++ = (f(122, s.t(d + 1 <= s.n ? d + 1 : -1), dt, ht));
  *o++ = (f(123, s.w(dL2), s.l(dL2)));
  *o++ = (f(124, s.lset(d), s.rset(d), dt, ht));
  *o++ = (f(125, dw, dir));
  *o++ = (f(126, s.w(dL), s.w(dL2), dt));
  *o++ = (f(127, s.l(s.at(State::kLc1, h)), ht, dir));
  *o++ = (f(128, dw, ht, dir, dist));
  if (groups_ & kSuffixFeatures) {
    *o++ = (f(129, s.suf(d), dt, ht));
    *o++ = (f(130, s.suf(h), dt, dir));
  }
  if (groups_ & kSiblingLabels) {
    // the label of the sibling attached just before, on the same side (a
    // second object, a subject already there)
    int sib = d < h ? s.at(State::kLc1, h) : s.at(State::kRc1, h);
    // Children on one side attach outwards, so the outermost child is also the latest one. Without
    // a sibling on that side this becomes kNone.
    uint64_t sl = s.l(sib);
    *o++ = (f(135, sl, dt, ht));
    *o++ = (f(136, sl, dw, dir));
    *o++ = (f(137, s.l(s.at(State::kRc1, h)), s.l(s.at(State::kLc1, h)), dt, dir));
    *o++ = (f(138, hw, dt, dir, dist));
  }
  if (groups_ & kClusterFeatures) {
    *o++ = (f(131, s.cf(d), ht, dir));
    *o++ = (f(132, s.cf(h), dt, dir));
    *o++ = (f(133, s.cc(h), s.cc(d), dir));
    *o++ = (f(134, s.cf(d), s.cf(h)));
  }
  out.resize(static_cast<size_t>(o - first));
}

// Names an arc before it is applied. `scores` must hold one entry per label, since it is cleared
// and filled in place. Equal scores go to the lower label index.
int Parser::predict_label(const State& s, int h, int d, std::vector<uint64_t>& scratch, std::vector<float>& scores) const {
  if (h == s.n) return 0;  // label 0 is the root label
  label_features(s, h, d, scratch);
  std::fill(scores.begin(), scores.end(), 0.0f);
  labeler_.score(scratch.data(), scratch.size(), scores.data());
  // Takes the root label out of the running, because arcs to the root returned above and the
  // others must not carry it.
  scores[0] = -1e30f;
  return static_cast<int>(std::max_element(scores.begin(), scores.end()) - scores.begin());
}

// ---- search ----

// One hypothesis of a beam: a state, the sum of its move scores, and how it
// was reached (for training updates).
struct BeamItem {
  Parser::State st;
  float score = 0;
  // Index into the beam of the step before, not into the current one; -1 for the starting item.
  int parent = -1;
  int move = -1;
  bool gold = false;  // reached by the gold moves alone
};

struct ParserBeam {
  struct Candidate {
    float score;
    int item;
    int move;
  };

  // Expands every item by its valid moves and keeps the best `width` (and,
  // with `margin` > 0, only those within `margin` of the best). Move scores
  // are relative to RIGHT's, as the move table keeps them; a move that is
  // the only valid one adds nothing. `gold_move` marks the gold item.
  template <class ScoreMoves, class Label>
  static void step(std::vector<BeamItem>& beam, std::vector<BeamItem>& next, std::vector<Candidate>& cands,
                   std::vector<int>& uses, int width, float margin, int gold_move, ScoreMoves&& score_moves,
                   Label&& label) {
    cands.clear();
    for (size_t i = 0; i < beam.size(); ++i) {
      const Parser::State& st = beam[i].st;
      // Adds nothing for a forced move, so hypotheses are compared by their real choices alone.
      // Training skips the same states when it sums the gold score, and the two have to agree.
      if (st.n_valid() == 1) {
        cands.push_back({beam[i].score, static_cast<int>(i), st.only_valid()});
        continue;
      }
      float sc[3];
      score_moves(st, sc);
      for (int m = 0; m < 3; ++m)
        if (st.valid(m)) cands.push_back({beam[i].score + sc[m], static_cast<int>(i), m});
    }
    // Breaking ties by item and move gives a full order. std::sort does not preserve the order of
    // equal elements, so without this the surviving hypotheses could differ between libraries.
    std::sort(cands.begin(), cands.end(), [](const Candidate& x, const Candidate& y) {
      if (x.score != y.score) return x.score > y.score;
      return x.item != y.item ? x.item < y.item : x.move < y.move;
    });
    // Each unfinished state has a valid move, so at least one candidate exists, and with a width
    // of at least 1 at least one is kept. The margin loop also stops at one.
    size_t keep = std::min(cands.size(), static_cast<size_t>(width));
    if (margin > 0)
      while (keep > 1 && cands[keep - 1].score < cands[0].score - margin) --keep;
    uses.assign(beam.size(), 0);
    for (size_t k = 0; k < keep; ++k) ++uses[static_cast<size_t>(cands[k].item)];
    next.clear();
    for (size_t k = 0; k < keep; ++k) {
      const Candidate& c = cands[k];
      BeamItem& src = beam[static_cast<size_t>(c.item)];
      bool gold = src.gold && c.move == gold_move;
      // Copying a state is the costly part, so the last candidate to use an item takes it over. If
      // an item has two surviving moves, the first gets a copy and the second the original, after
      // which `src.st` must not be read.
      if (--uses[static_cast<size_t>(c.item)] == 0) next.push_back({std::move(src.st), c.score, c.item, c.move, gold});
      else next.push_back({src.st, c.score, c.item, c.move, gold});
      Parser::State& st = next.back().st;
      int lab = -1;
      if (c.move != kShift) {
        // The arc and its label are taken from the new state before apply() changes it, as at
        // parse time in the greedy search.
        auto [h, d] = st.arc_of(c.move);
        lab = h == st.n ? 0 : label(st, h, d);
      }
      st.apply(c.move, lab);
    }
  }
};

// Takes the best valid move at each step and never goes back. Forced moves skip scoring
// altogether, which covers the whole phase in which only the root is left in the buffer.
Parser::State Parser::parse_greedy(const std::vector<Lex>& lex) const {
  State s(lex);
  std::vector<uint64_t> feats, scratch;
  feats.reserve(96);
  float move_scores[3];
  std::vector<float> label_scores(labels_.size());
  while (!s.terminal()) {
    int best = -1;
    if (s.n_valid() == 1) {
      best = s.only_valid();
    } else {
      score_moves(s, feats, move_scores);
      // The strict comparison settles ties in favour of the lower number: SHIFT before LEFT before
      // RIGHT.
      for (int m = 0; m < 3; ++m)
        if (s.valid(m) && (best < 0 || move_scores[m] > move_scores[best])) best = m;
    }
    int lab = -1;
    if (best != kShift) {
      auto [h, d] = s.arc_of(best);
      lab = predict_label(s, h, d, scratch, label_scores);
    }
    s.apply(best, lab);
  }
  return s;
}

// Keeps up to beam_width_ hypotheses, replacing `beam` by `next` after each step. The buffers are
// declared outside the loop and reused across steps.
Parser::State Parser::parse_beam(const std::vector<Lex>& lex) const {
  std::vector<uint64_t> feats, scratch;
  std::vector<float> label_scores(labels_.size());
  std::vector<BeamItem> beam, next;
  std::vector<ParserBeam::Candidate> cands;
  std::vector<int> uses;
  beam.push_back({State(lex), 0.0f, -1, -1, false});
  auto score_moves = [&](const State& st, float* sc) {
    this->score_moves(st, feats, sc);
    if (beam_scale_ > 0) {
      // a greedily trained model: hypotheses compare by the sum of their
      // moves' log-probabilities (softmax over the valid moves)
      float top = -1e30f;
      for (int m = 0; m < 3; ++m)
        if (st.valid(m)) top = std::max(top, beam_scale_ * sc[m]);
      // Subtracting the largest score first keeps exp() from overflowing, since its arguments are
      // then at most 0.
      float sum = 0;
      for (int m = 0; m < 3; ++m)
        if (st.valid(m)) sum += std::exp(beam_scale_ * sc[m] - top);
      const float log_sum = std::log(sum);
      // For two valid moves with scaled scores 1 and 0 the sum is 1 + 0.368, its logarithm 0.313,
      // and the results are -0.313 and -1.313. A forced move adds 0 in step(), which is the
      // log-probability of a certain choice. Entries of invalid moves are not meaningful here, and
      // step() drops them.
      for (int m = 0; m < 3; ++m) sc[m] = beam_scale_ * sc[m] - top - log_sum;
    }
  };
  auto label = [&](const State& st, int h, int d) { return predict_label(st, h, d, scratch, label_scores); };
  // Hypotheses advance in lockstep and need the same number of moves, so when the first is
  // finished the others are too.
  while (!beam.front().st.terminal()) {
    ParserBeam::step(beam, next, cands, uses, beam_width_, beam_margin_, -1, score_moves, label);
    std::swap(beam, next);
  }
  // The first item has the highest score because step() fills the beam in sorted order. The
  // explicit move is needed, as a member of a vector element would otherwise be copied.
  return std::move(beam.front().st);
}

// Returns one head and one label per word, with -1 as the head of the word attached to the root.
// `lex` lives here because the state returned by the search still points to it.
void Parser::parse(const std::vector<ParserWord>& words, std::vector<int>& heads, std::vector<int>& labels) const {
  std::vector<Lex> lex = describe(words);
  State s = beam_width_ > 1 ? parse_beam(lex) : parse_greedy(lex);
  heads.assign(words.size(), -1);
  labels.assign(words.size(), 0);
  for (size_t k = 0; k < words.size(); ++k) {
    int i = static_cast<int>(k);
    // Inside, the root is index n; callers see it as -1.
    heads[k] = s.head(i) == s.n ? -1 : s.head(i);
    labels[k] = s.label(i) < 0 ? 0 : s.label(i);
  }
}

// Requires a parser with a network here and one without as the source. Suffix, cluster and sibling
// groups and the vocabulary must match, because this parser computes the features that look up the
// borrowed weights. A mismatch throws ModelError before anything is changed.
void Parser::mix_moves_from(const Parser& perceptron, float weight, float skip_above) {
  const uint32_t features = kSuffixFeatures | kClusterFeatures | kSiblingLabels;
  if (!net_ || perceptron.net_ || (perceptron.groups_ & features) != (groups_ & features) ||
      !perceptron.vocab_index_.same_keys(vocab_index_))
    throw ModelError("only a network parser mixes in a perceptron parser trained on the same data");
  // A weight of zero or less removes an earlier mixture, weights included. A threshold of zero or
  // less means the network is consulted for each scored state.
  moves_ = weight > 0 ? perceptron.moves_ : LinearModel();
  mix_ = weight > 0 ? weight : 0.0f;
  mix_skip_ = weight > 0 && skip_above > 0 ? skip_above : 0.0f;
}

// Rebuilds both lookups from the word and tag lists. Ids start at kFirstEntry, so the word at
// position 0 gets id kFirstEntry, and the order of the lists decides the rows of the network's
// tables.
void Parser::index_network_vocabularies() {
  net_word_index_ = HashIndex();
  net_tag_index_ = HashIndex();
  for (size_t k = 0; k < net_words_.size(); ++k)
    net_word_index_.insert(feat::hash_str(net_words_[k]), static_cast<uint32_t>(k) + MoveNetwork::kFirstEntry);
  for (size_t k = 0; k < net_tags_.size(); ++k)
    net_tag_index_.insert(feat::hash_str(net_tags_[k]), static_cast<uint32_t>(k) + MoveNetwork::kFirstEntry);
}

// A width below 1 becomes 1, which parse() treats as greedy. A margin of 0 or less turns margin
// pruning off; a scale of 0 or less makes the beam add up raw scores instead of log-probabilities.
void Parser::set_beam(int width, float margin, float local_scale) {
  beam_width_ = std::max(1, width);
  beam_margin_ = margin;
  beam_scale_ = local_scale;
}

// ---- training ----

struct ParserTraining {
  // Counts the gold arcs that are still reachable now but would be lost by the move; arcs lost
  // earlier are not charged again. Suppose 0 and 1 are on the stack, the buffer starts at 2, and
  // gold has 0 as head of 1 and 1 as head of 3. LEFT then costs 2, the head and the child, while
  // RIGHT costs 1 for the child. SHIFT and LEFT/RIGHT need their preconditions checked by the
  // caller.
  static int cost(const Parser::State& s, int move, const std::vector<int>& gold,
                  const std::vector<std::vector<int>>& gold_children, const std::vector<char>& in_stack) {
    if (move == kShift) {
      int b = s.b;
      int c = 0;
      int g = gold[static_cast<size_t>(b)];
      // Once shifted, the word can take as head only the word directly below it or a later buffer
      // entry. A gold head deeper in the stack is therefore lost, while the current top is not.
      // The loop below adds gold children in the stack, which only the buffer front could have
      // taken by LEFT.
      if (g >= 0 && g != s.s(0) && g < s.n && in_stack[static_cast<size_t>(g)]) ++c;
      for (int d : gold_children[static_cast<size_t>(b)])
        if (in_stack[static_cast<size_t>(d)]) ++c;
      return c;
    }
    int s0 = s.s(0);
    int g = gold[static_cast<size_t>(s0)];
    int c = 0;
    if (move == kLeft) {
      // LEFT settles the head as the buffer front, so the word loses a gold head that is next on
      // the stack or later in the buffer, the root included.
      if (g != s.b && (g == s.s(1) || g > s.b)) ++c;
    } else {
      // RIGHT settles the head as the next stack word, so a gold head still in the buffer is lost.
      if (g != s.s(1) && g >= s.b) ++c;
    }
    for (int d : gold_children[static_cast<size_t>(s0)])
      if (d >= s.b) ++c;
    return c;
  }

  // The moves that build a projective gold tree (`gold[k]` is k's head, n
  // for the root): attach the stack top as soon as all its children are.
  static std::vector<int> gold_moves(const std::vector<Parser::Lex>& lex, const std::vector<int>& gold) {
    Parser::State st(lex);
    std::vector<int> children(lex.size(), 0);
    // Uses heads as indices, so each must lie in 0 to n, with n counting the root's children.
    for (size_t k = 0; k + 1 < lex.size(); ++k) ++children[static_cast<size_t>(gold[k])];
    std::vector<int> moves;
    while (!st.terminal()) {
      int s0 = st.s(0), move = kShift;
      // Waiting for the last child matters because a popped word cannot take children any more.
      // With gold heads 1, root, 1 for three words, the moves are SHIFT, LEFT, SHIFT, SHIFT,
      // RIGHT, LEFT: word 1 stays on the stack until word 2 has been attached to it.
      if (s0 >= 0 && st.at(Parser::State::kNl, s0) + st.at(Parser::State::kNr, s0) == children[static_cast<size_t>(s0)]) {
        int g = gold[static_cast<size_t>(s0)];
        if (g == st.b && st.valid(kLeft)) move = kLeft;
        else if (g == st.s(1) && st.valid(kRight)) move = kRight;
      }
      // Happens with two words under the root, for instance. When both are on the stack, LEFT is
      // not valid, so RIGHT attaches the second to the first, and the first goes to the root. Only
      // SHIFT can be invalid at this point, which means that one valid move is left.
      if (!st.valid(move)) move = st.only_valid();  // a tree it cannot build: any valid move
      moves.push_back(move);
      // The label is a placeholder, since this walk reads heads and child counts only.
      st.apply(move, 1);
    }
    return moves;
  }

  struct Sentence {
    std::vector<ParserWord> words;
    // `gold` has one entry more than there are words; the last, for the root, stays -1.
    std::vector<int> gold, gold_label;  // projective heads (n for the root) and label indices
  };

  static Sentence prepare(const GoldSentence& sent, const std::vector<std::string>& tags,
                          const std::map<std::string, int>& label_index) {
    Sentence out;
    int n = static_cast<int>(sent.words.size());
    out.words.resize(static_cast<size_t>(n));
    out.gold.assign(static_cast<size_t>(n) + 1, -1);
    out.gold_label.assign(static_cast<size_t>(n), 0);
    std::vector<int> heads(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) {
      const auto& w = sent.words[static_cast<size_t>(k)];
      out.words[static_cast<size_t>(k)] = {w.form, tags[static_cast<size_t>(k)]};
      heads[static_cast<size_t>(k)] = w.head;
      auto it = label_index.find(w.deprel);
      // Labels come from the annotation as given, before the heads are made projective. A word
      // under the root, or with a label missing from the index, gets 0.
      out.gold_label[static_cast<size_t>(k)] = w.head < 0 ? 0 : (it == label_index.end() ? 0 : it->second);
    }
    projectivize(heads);
    // Changes the root from -1 to n, the index it has in State, so that gold heads can be compared
    // with arcs and used as indices.
    for (int k = 0; k < n; ++k) out.gold[static_cast<size_t>(k)] = heads[static_cast<size_t>(k)] < 0 ? n : heads[static_cast<size_t>(k)];
    return out;
  }

  // Shared by the three ways of training, so that labels, vocabulary and feature groups come out
  // the same. Has to run before describe() or prepare(), which read what it sets.
  static void setup(Parser& p, const std::vector<GoldSentence>& sentences, const ParserTrainOptions& opt,
                    std::map<std::string, int>& label_index) {
    // labels (root first) and the word vocabulary
    std::map<std::string, int> label_counts, word_counts;
    for (const auto& s : sentences)
      for (const auto& w : s.words) {
        if (w.head >= 0) ++label_counts[w.deprel];
        ++word_counts[text::to_lower(w.form)];
      }
    p.labels_.push_back("root");
    // The map is sorted, so label numbers do not depend on sentence order. "root" is already at 0
    // and is skipped here. The limit of 250 matches the one in load(); labels beyond it get no
    // index, and prepare() turns them into 0.
    for (const auto& [lab, n] : label_counts)
      if (lab != "root" && p.labels_.size() < 250) p.labels_.push_back(lab);
    for (size_t k = 0; k < p.labels_.size(); ++k) label_index[p.labels_[k]] = static_cast<int>(k);
    // The index serves as a set here: only the presence of a hash is tested, and the value 1 is
    // not used.
    for (const auto& [w, n] : word_counts)
      if (n >= opt.min_word_count) p.vocab_index_.insert(feat::hash_str(w), 1);
    p.tag_features_ = opt.tag_features;
    if (opt.suffix_features) p.groups_ |= Parser::kSuffixFeatures;
    if (opt.sibling_labels) p.groups_ |= Parser::kSiblingLabels;
    // The flag and the table are set together, because describe() and save() use the clusters on
    // the strength of the flag alone.
    if (opt.clusters && !opt.clusters->empty()) {
      p.groups_ |= Parser::kClusterFeatures;
      p.clusters_ = *opt.clusters;
    }
  }

  // Whole-sequence training with a beam: after the search, the weights move
  // towards the gold moves and away from the best hypothesis's up to the
  // step where the best outscores the gold prefix by most (max-violation).
  // The labeler learns along the gold moves.
  static Parser run_global(const std::vector<GoldSentence>& sentences, const std::vector<std::vector<std::string>>& tags,
                           const ParserTrainOptions& opt) {
    Parser p;
    std::map<std::string, int> label_index;
    setup(p, sentences, opt, label_index);
    PerceptronTrainer moves(3), labeler(static_cast<int>(p.labels_.size()));
    std::vector<size_t> order(sentences.size());
    for (size_t k = 0; k < order.size(); ++k) order[k] = k;
    std::mt19937_64 rng(opt.seed);
    std::vector<uint64_t> feats, lfeats;
    std::vector<float> lscores(p.labels_.size());
    auto score_moves = [&](const Parser::State& st, float* sc) {
      p.move_features(st, feats);
      sc[0] = sc[1] = sc[2] = 0.0f;
      moves.score(feats.data(), feats.size(), sc);
      // Puts the scores on the same footing as score_moves() does, so sums over several steps can
      // be compared.
      sc[0] -= sc[2];
      sc[1] -= sc[2];
      sc[2] = 0.0f;
    };
    auto label = [&](const Parser::State& st, int h, int d) {
      p.label_features(st, h, d, lfeats);
      std::fill(lscores.begin(), lscores.end(), 0.0f);
      labeler.score(lfeats.data(), lfeats.size(), lscores.data());
      lscores[0] = -1e30f;
      return static_cast<int>(std::max_element(lscores.begin(), lscores.end()) - lscores.begin());
    };
    auto apply = [&](Parser::State& st, int move) {
      int lab = -1;
      if (move != kShift) {
        auto [h, d] = st.arc_of(move);
        lab = h == st.n ? 0 : label(st, h, d);
      }
      st.apply(move, lab);
    };
    std::vector<BeamItem> beam, next;
    std::vector<ParserBeam::Candidate> cands;
    std::vector<int> uses;
    for (int epoch = 0; epoch < opt.epochs; ++epoch) {
      shuffle_fixed(order, rng);
      size_t updates = 0, correct_heads = 0, total = 0;
      for (size_t si : order) {
        if (sentences[si].words.empty()) continue;
        Sentence sent = prepare(sentences[si], tags[si], label_index);
        std::vector<Parser::Lex> lex = p.describe(sent.words);
        std::vector<int> gold = gold_moves(lex, sent.gold);
        const size_t steps = gold.size();
        // the search, remembering each step's (parent, move) lists
        std::vector<std::vector<std::pair<int, int>>> lattice(steps);
        beam.clear();
        beam.push_back({Parser::State(lex), 0.0f, -1, -1, true});
        Parser::State gold_state(lex);
        float gold_score = 0, worst = 0;
        long t_star = -1;
        for (size_t t = 0; t < steps; ++t) {
          // Skips forced moves as step() does. If they counted here but not in the beam, the two
          // sums could not be compared.
          if (gold_state.n_valid() > 1) {
            float sc[3];
            score_moves(gold_state, sc);
            gold_score += sc[gold[t]];
          }
          apply(gold_state, gold[t]);
          ParserBeam::step(beam, next, cands, uses, opt.beam, 0.0f, gold[t], score_moves, label);
          std::swap(beam, next);
          // Records enough to walk back from an item to the start without keeping the states of
          // earlier steps.
          for (const auto& item : beam) lattice[t].emplace_back(item.parent, item.move);
          if (!beam.front().gold) {
            float v = beam.front().score - gold_score;
            // Zero counts as a violation, so a wrong hypothesis that merely ties still triggers an
            // update. The strict comparison keeps the earliest of equal violations. The gold
            // prefix may have left the beam and still be ahead later, which gives a negative value
            // and is passed over.
            if (v >= 0 && (t_star < 0 || v > worst)) {
              worst = v;
              t_star = static_cast<long>(t);
            }
          }
        }
        for (size_t k = 0; k + 1 < lex.size(); ++k) {
          correct_heads += beam.front().st.head(static_cast<int>(k)) == sent.gold[k];
          ++total;
        }
        if (t_star >= 0) {
          ++updates;
          update_moves(p, lex, gold, lattice, static_cast<size_t>(t_star), moves, feats, apply);
        }
        moves.tick();
        // Runs after the move update, because the replays in it name arcs with this labeler and
        // should see the labels the search saw.
        train_labeler(p, lex, gold, sent, labeler, lfeats, lscores);
      }
      if (opt.log)
        *opt.log << "  parser epoch " << epoch + 1 << ": train UAS (beam " << opt.beam << ") "
                 << 100.0 * static_cast<double>(correct_heads) / static_cast<double>(std::max<size_t>(total, 1))
                 << ", updated " << updates << " sentences, features " << moves.n_features() << " / "
                 << labeler.n_features() << "\n";
    }
    p.moves_ = moves.finish(opt.prune);
    p.labeler_ = labeler.finish(opt.prune);
    // Stores the training width in the parser, so that parse() uses the beam search its weights
    // were fitted to.
    p.set_beam(opt.beam, 0.0f);
    return p;
  }

  // Replays the gold moves and the best hypothesis's moves up to step
  // `t_star` and moves the weights from the latter to the former (the
  // shared prefix cancels out).
  template <class Apply>
  static void update_moves(const Parser& p, const std::vector<Parser::Lex>& lex, const std::vector<int>& gold,
                           const std::vector<std::vector<std::pair<int, int>>>& lattice, size_t t_star,
                           PerceptronTrainer& moves, std::vector<uint64_t>& feats, Apply&& apply) {
    // Walks backwards from the best item, 0, at `t_star`. If lattice[3][0] is (1, LEFT), step 3
    // was LEFT and the walk goes on at lattice[2][1].
    std::vector<int> predicted(t_star + 1);
    int item = 0;
    for (size_t t = t_star + 1; t-- > 0;) {
      const auto& [parent, move] = lattice[t][static_cast<size_t>(item)];
      predicted[t] = move;
      item = parent;
    }
    // The best hypothesis at `t_star` is not the gold one, so the two sequences differ somewhere
    // up to that step and the loop stops at the difference.
    size_t first = 0;
    while (first <= t_star && predicted[first] == gold[first]) ++first;
    Parser::State shared(lex);
    for (size_t t = 0; t < first; ++t) apply(shared, gold[t]);
    // Both replays read the weights as the search saw them, so features are
    // collected before any update. Scores are relative to RIGHT's: a move's
    // features count for it and against RIGHT.
    std::vector<std::pair<std::vector<uint64_t>, int>> plus, minus;
    auto collect = [&](const std::vector<int>& seq, std::vector<std::pair<std::vector<uint64_t>, int>>& out) {
      Parser::State st = shared;
      for (size_t t = first; t <= t_star; ++t) {
        int m = seq[t];
        // Forced moves were never scored. RIGHT is left out because its update would raise and
        // lower the same class.
        if (st.n_valid() > 1 && m != kRight) {
          p.move_features(st, feats);
          out.emplace_back(feats, m);
        }
        apply(st, m);
      }
    };
    collect(gold, plus);
    collect(predicted, minus);
    for (const auto& [f, m] : plus) moves.update(f.data(), f.size(), m, kRight);
    for (const auto& [f, m] : minus) moves.update(f.data(), f.size(), kRight, m);
  }

  // Follows the gold moves but applies the predicted labels, so the label features of later arcs
  // look as they do at parse time, mistakes included. Arcs to the root are not trained, as their
  // label is fixed.
  static void train_labeler(const Parser& p, const std::vector<Parser::Lex>& lex, const std::vector<int>& gold,
                            const Sentence& sent, PerceptronTrainer& labeler, std::vector<uint64_t>& lfeats,
                            std::vector<float>& lscores) {
    Parser::State st(lex);
    for (int move : gold) {
      int lab = -1;
      if (move != kShift) {
        auto [h, d] = st.arc_of(move);
        if (h == st.n) {
          lab = 0;
        } else {
          p.label_features(st, h, d, lfeats);
          std::fill(lscores.begin(), lscores.end(), 0.0f);
          labeler.score(lfeats.data(), lfeats.size(), lscores.data());
          lscores[0] = -1e30f;
          lab = static_cast<int>(std::max_element(lscores.begin(), lscores.end()) - lscores.begin());
          // Weights change after each arc, so later arcs in the same sentence are already scored
          // with the new ones.
          labeler.update(lfeats.data(), lfeats.size(), sent.gold_label[static_cast<size_t>(d)], lab);
          labeler.tick();
        }
      }
      st.apply(move, lab);
    }
  }

  // ---- the move network ----

  // Lists the items by falling count (ties alphabetically), those seen at
  // least `min_count` times.
  static std::vector<std::string> by_frequency(const std::map<std::string, int>& counts, int min_count,
                                               std::vector<int>* kept_counts) {
    // Counts are stored negated so that plain pair sorting gives falling counts and, among equals,
    // alphabetical order. With a:2, b:5, c:2 the result is b, a, c.
    std::vector<std::pair<int, std::string>> list;
    for (const auto& [item, n] : counts)
      if (n >= min_count) list.emplace_back(-n, item);
    std::sort(list.begin(), list.end());
    std::vector<std::string> out;
    for (const auto& [n, item] : list) {
      out.push_back(item);
      if (kept_counts) kept_counts->push_back(-n);
    }
    return out;
  }

  // Walks one sentence and adds a training example for every configuration
  // with a choice: the network's ids, the moves that lose no gold arc and the
  // valid moves. Without a network (or when not exploring) it follows the
  // gold moves and names the arcs with their gold labels (so the labeler can
  // be trained meanwhile); otherwise it follows the network's best move with
  // probability `explore` and else the best move that loses nothing, and the
  // trained labeler names the arcs, as at parse time.
  static void examples_of(const Parser& p, const Sentence& sent, const MoveNetwork* net, float explore, uint64_t seed,
                          MoveExamples& out) {
    const std::vector<int>& gold = sent.gold;
    const int n = static_cast<int>(sent.words.size());
    // One slot more than there are words, because the root's children are listed under n.
    std::vector<std::vector<int>> gold_children(static_cast<size_t>(n) + 1);
    for (int k = 0; k < n; ++k) gold_children[static_cast<size_t>(gold[static_cast<size_t>(k)])].push_back(k);
    std::vector<Parser::Lex> lex = p.describe(sent.words);
    // With a network the moves come from its scores and the cost function, so no gold sequence is
    // needed.
    std::vector<int> gold_sequence = net ? std::vector<int>() : gold_moves(lex, gold);
    Parser::State st(lex);
    std::vector<char> in_stack(static_cast<size_t>(n) + 1, 0);
    std::vector<uint64_t> scratch;
    std::vector<float> label_scores(p.labels_.size());
    MoveNetwork::Cache cache;
    int32_t ids[2 * kNetTokenSlots + kNetLabelSlots + kNetMiscSlots];
    uint64_t rng = seed;
    size_t t = 0;
    while (!st.terminal()) {
      int chosen;
      if (st.n_valid() == 1) {
        chosen = st.only_valid();
      } else {
        p.network_ids(st, ids);
        // Bits 0 to 2 mark the moves to be learned and bits 3 to 5 the valid ones. If SHIFT and
        // LEFT are valid and SHIFT is right, the mask is 1 + 8 + 16 = 25.
        uint8_t mask = 0;
        int min_cost = 1 << 30;
        int costs[3];
        for (int m = 0; m < 3; ++m) {
          // Invalid moves get a cost that no real one reaches. As at least two moves are valid
          // here, they can never equal the minimum.
          costs[m] = st.valid(m) ? cost(st, m, gold, gold_children, in_stack) : (1 << 30);
          if (st.valid(m)) mask |= static_cast<uint8_t>(1 << (3 + m));
          min_cost = std::min(min_cost, costs[m]);
        }
        // Along the gold moves only the canonical move counts: other moves
        // that lose nothing lead to configurations the network never sees.
        for (int m = 0; m < 3; ++m)
          if (net ? costs[m] == min_cost : m == gold_sequence[t]) mask |= static_cast<uint8_t>(1 << m);
        out.ids.insert(out.ids.end(), ids, ids + (2 * kNetTokenSlots + kNetLabelSlots + kNetMiscSlots));
        out.masks.push_back(mask);
        if (!net) {
          chosen = gold_sequence[t];
        } else {
          float sc[3];
          net->score(ids, cache, sc);
          int guess = -1, best_gold = -1;
          for (int m = 0; m < 3; ++m) {
            if (!st.valid(m)) continue;
            if (guess < 0 || sc[m] > sc[guess]) guess = m;
            if (costs[m] == min_cost && (best_gold < 0 || sc[m] > sc[best_gold])) best_gold = m;
          }
          // The random state depends on the sentence's seed and the step alone, so the walk is the
          // same whichever thread runs it.
          rng = mix_hash(rng, t + 1);
          // A guess that loses nothing is followed in any case; the draw matters only for a wrong
          // one. With `explore` at 0.9, about nine of ten wrong guesses are followed, and the rest
          // are replaced by the best lossless move.
          const bool follow = costs[guess] == min_cost || static_cast<double>(rng % 1000000) / 1e6 < explore;
          chosen = follow ? guess : best_gold;
        }
      }
      // Keeps the walk in step with the gold sequence, which also contains the forced moves; `t`
      // therefore counts them too.
      if (!net) chosen = gold_sequence[t];
      ++t;
      int lab = -1;
      if (chosen != kShift) {
        auto [h, d] = st.arc_of(chosen);
        lab = h == n ? 0 : net ? p.predict_label(st, h, d, scratch, label_scores) : sent.gold_label[static_cast<size_t>(d)];
        // Both updates of `in_stack` come before apply(), since the SHIFT case needs the old
        // buffer front. The cost function relies on this array matching the stack.
        in_stack[static_cast<size_t>(d)] = 0;
      } else {
        in_stack[static_cast<size_t>(st.b)] = 1;
      }
      st.apply(chosen, lab);
    }
  }

  // Examples of every sentence, built on up to `threads` threads and joined
  // in sentence order.
  static MoveExamples collect_examples(const Parser& p, const std::vector<Sentence>& sents, const MoveNetwork* net,
                                       float explore, uint64_t seed, int threads) {
    // Each thread appends to its own part and otherwise only reads shared data, so no lock is
    // needed.
    std::vector<MoveExamples> parts(static_cast<size_t>(std::max(1, threads)));
    std::vector<std::thread> pool;
    for (size_t t = 0; t < parts.size(); ++t)
      pool.emplace_back([&, t]() {
        // Sentences are dealt out in turn: with 2 threads the first part holds 0, 2, 4 and so on,
        // the second 1, 3, 5. Sentence k mixes its own index into the seed.
        for (size_t k = t; k < sents.size(); k += parts.size())
          if (!sents[k].words.empty()) examples_of(p, sents[k], net, explore, mix_hash(seed, k), parts[t]);
      });
    for (auto& th : pool) th.join();
    // Interleaved back into sentence order is not needed: the trainer
    // shuffles, and the parts are deterministic.
    MoveExamples all;
    // The joined order therefore depends on the number of threads, though the examples of a
    // sentence stay together and do not change.
    for (auto& part : parts) {
      all.ids.insert(all.ids.end(), part.ids.begin(), part.ids.end());
      all.masks.insert(all.masks.end(), part.masks.begin(), part.masks.end());
    }
    return all;
  }

  // Builds vocabularies and gold examples first, then trains network and labeler side by side.
  // Once exploration begins, the examples are collected afresh for each epoch from the network's
  // own walks. The network is handed to the parser at the very end.
  static Parser run_neural(const std::vector<GoldSentence>& sentences, const std::vector<std::vector<std::string>>& tags,
                           const ParserTrainOptions& opt) {
    const auto& no = opt.network;
    Parser p;
    std::map<std::string, int> label_index;
    setup(p, sentences, opt, label_index);
    p.groups_ |= Parser::kNeuralMoves;
    // vocabularies in order of frequency, so the precomputed words come first
    std::map<std::string, int> word_counts, tag_counts;
    for (size_t s = 0; s < sentences.size(); ++s)
      for (size_t i = 0; i < sentences[s].words.size(); ++i) {
        ++word_counts[text::to_lower(sentences[s].words[i].form)];
        ++tag_counts[tags[s][i]];
      }
    // Starts with zeros for the reserved ids, so that counts[id] is the frequency of the word with
    // that network id.
    std::vector<int> counts(MoveNetwork::kFirstEntry, 0);
    p.net_words_ = by_frequency(word_counts, opt.min_word_count, &counts);
    p.net_tags_ = by_frequency(tag_counts, 1, nullptr);
    p.index_network_vocabularies();

    std::vector<Sentence> sents;
    sents.reserve(sentences.size());
    for (size_t k = 0; k < sentences.size(); ++k) sents.push_back(prepare(sentences[k], tags[k], label_index));

    // The labeler learns along the gold moves on a thread of its own while
    // the network learns from the gold configurations.
    auto train_labeler_all = [&]() {
      PerceptronTrainer labeler(static_cast<int>(p.labels_.size()));
      std::vector<size_t> order(sents.size());
      for (size_t k = 0; k < order.size(); ++k) order[k] = k;
      std::mt19937_64 rng(opt.seed);
      std::vector<uint64_t> lfeats;
      std::vector<float> lscores(p.labels_.size());
      for (int epoch = 0; epoch < opt.epochs; ++epoch) {
        shuffle_fixed(order, rng);
        for (size_t si : order) {
          if (sents[si].words.empty()) continue;
          std::vector<Parser::Lex> lex = p.describe(sents[si].words);
          train_labeler(p, lex, gold_moves(lex, sents[si].gold), sents[si], labeler, lfeats, lscores);
        }
      }
      return labeler.finish(opt.prune);
    };
    // Leaves one thread for the labeler, but uses at least one for the network.
    const int net_threads = std::max(1, no.threads - 1);
    MoveExamples examples = collect_examples(p, sents, nullptr, 0.0f, opt.seed, net_threads);
    LinearModel labels_model;
    // This thread reads `p`, `sents` and `opt` by reference, so the parts of `p` it uses must not
    // change before the join. Its result goes into `labels_model`, and `p.labeler_` is assigned
    // after joining.
    std::thread labeler_thread([&]() { labels_model = train_labeler_all(); });
    MoveNetworkShape shape;
    // The table sizes have to agree with the ids from describe() and network_ids(): listed entries
    // plus the reserved ones. load() checks the same equations.
    shape.words = static_cast<int>(p.net_words_.size()) + MoveNetwork::kFirstEntry;
    shape.tags = static_cast<int>(p.net_tags_.size()) + MoveNetwork::kFirstEntry;
    shape.labels = p.n_labels() + 1;
    shape.misc = kNetMiscSlots * kNetMiscValues;
    shape.word_slots = shape.tag_slots = kNetTokenSlots;
    shape.label_slots = kNetLabelSlots;
    shape.misc_slots = kNetMiscSlots;
    shape.hidden = no.hidden;
    MoveNetwork net(shape, opt.seed + 5);
    MoveNetworkTrainOptions to;
    to.batch = no.batch;
    to.learning_rate = no.learning_rate;
    to.dropout = no.dropout;
    to.threads = no.threads;
    to.seed = opt.seed + 9;
    to.threads = net_threads;
    MoveNetworkTrainer trainer(net, to, counts);
    bool labeler_ready = false;
    for (int epoch = 0; epoch < no.epochs; ++epoch) {
      const bool explore = no.explore_from >= 0 && epoch >= no.explore_from;
      // The join happens once, in the first exploring epoch. Until then the walks use gold labels
      // and do not need the labeler.
      if (explore && !labeler_ready) {
        // exploring needs the labeler's own labels
        labeler_thread.join();
        p.labeler_ = std::move(labels_model);
        labeler_ready = true;
      }
      // The seed changes with the epoch, so each exploring epoch draws different detours.
      if (explore)
        examples = collect_examples(p, sents, &net, opt.explore_probability, opt.seed * 31 + static_cast<uint64_t>(epoch),
                                    no.threads);
      double accuracy = 0;
      const auto started = std::chrono::steady_clock::now();
      double loss = trainer.epoch(examples, epoch, &accuracy);
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
      if (opt.log)
        *opt.log << "  network epoch " << epoch + 1 << (explore ? " (explored)" : "") << ": " << examples.size()
                 << " examples, loss " << loss << ", accuracy " << 100.0 * accuracy << ", " << seconds << " s" << std::endl;
    }
    // Reached when no epoch explored. The join is required in any case, as destroying a running
    // std::thread ends the program.
    if (!labeler_ready) {
      labeler_thread.join();
      p.labeler_ = std::move(labels_model);
    }
    if (opt.log) *opt.log << "  labeler features " << p.labeler_.n_features() << "\n";
    // Comes after the last epoch, because the products are built from weights that training still
    // changes. Word ids follow frequency, so the lowest ids are the common words.
    net.precompute(no.precomputed_words);
    if (opt.log) {
      // the parse-time path (precomputed products, rare-word cache) must
      // agree with what training saw
      MoveNetwork::Cache cache;
      size_t ok = 0;
      for (size_t e = 0; e < examples.size(); ++e) {
        float sc[3];
        net.score(examples.ids.data() + e * static_cast<size_t>(shape.slots()), cache, sc);
        int best = -1;
        // Picks among the moves marked valid in bits 3 to 5; the line after the loop then tests
        // whether bits 0 to 2 mark the winner as right.
        for (int m = 0; m < 3; ++m)
          if (((examples.masks[e] >> (3 + m)) & 1) && (best < 0 || sc[m] > sc[best])) best = m;
        ok += (examples.masks[e] >> best) & 1;
      }
      *opt.log << "  parse-path accuracy on the examples " << 100.0 * static_cast<double>(ok) / static_cast<double>(examples.size()) << "\n";
    }
    // Held as shared and constant, so copies of the parser use one network instead of duplicating
    // it.
    p.net_ = std::make_shared<const MoveNetwork>(std::move(net));
    return p;
  }

  // Greedy training with a dynamic oracle: the model follows its own moves
  // (with probability `explore_probability` from the second epoch) and
  // learns the cheapest move from wherever it is.
  static Parser run(const std::vector<GoldSentence>& sentences, const std::vector<std::vector<std::string>>& tags,
                    const ParserTrainOptions& opt) {
    // The network setting takes precedence over the beam width; greedy perceptron training is what
    // remains.
    if (opt.network.on) return run_neural(sentences, tags, opt);
    if (opt.beam > 1) return run_global(sentences, tags, opt);
    Parser p;
    std::map<std::string, int> label_index;
    setup(p, sentences, opt, label_index);
    PerceptronTrainer moves(3), labeler(static_cast<int>(p.labels_.size()));
    std::vector<size_t> order(sentences.size());
    for (size_t k = 0; k < order.size(); ++k) order[k] = k;
    std::mt19937_64 rng(opt.seed);
    std::vector<uint64_t> feats, lfeats;
    std::vector<float> lscores(p.labels_.size());
    for (int epoch = 0; epoch < opt.epochs; ++epoch) {
      shuffle_fixed(order, rng);
      size_t correct_heads = 0, total = 0;
      for (size_t si : order) {
        if (sentences[si].words.empty()) continue;
        Sentence sent = prepare(sentences[si], tags[si], label_index);
        const std::vector<int>& gold = sent.gold;
        const std::vector<int>& gold_label = sent.gold_label;
        int n = static_cast<int>(sent.words.size());
        std::vector<std::vector<int>> gold_children(static_cast<size_t>(n) + 1);
        for (int k = 0; k < n; ++k) gold_children[static_cast<size_t>(gold[static_cast<size_t>(k)])].push_back(k);
        std::vector<Parser::Lex> lex = p.describe(sent.words);
        Parser::State st(lex);
        std::vector<char> in_stack(static_cast<size_t>(n) + 1, 0);
        while (!st.terminal()) {
          int chosen;
          if (st.n_valid() == 1) {
            chosen = st.only_valid();
          } else {
            p.move_features(st, feats);
            float sc[3] = {0, 0, 0};
            moves.score(feats.data(), feats.size(), sc);
            int costs[3];
            int min_cost = 1 << 30;
            for (int m = 0; m < 3; ++m) {
              costs[m] = st.valid(m) ? cost(st, m, gold, gold_children, in_stack) : (1 << 30);
              min_cost = std::min(min_cost, costs[m]);
            }
            int guess = -1, best_gold = -1;
            for (int m = 0; m < 3; ++m) {
              if (!st.valid(m)) continue;
              if (guess < 0 || sc[m] > sc[guess]) guess = m;
              if (costs[m] == min_cost && (best_gold < 0 || sc[m] > sc[best_gold])) best_gold = m;
            }
            // Updates when the best-scored valid move loses more gold arcs than necessary. The
            // target is the lossless move the model already likes best, which keeps the change
            // small.
            if (costs[guess] > min_cost) moves.update(feats.data(), feats.size(), best_gold, guess);
            moves.tick();
            // The first epoch stays on lossless moves and draws no random number. Later, a wrong
            // guess may be followed, so the model also learns from configurations that its own
            // errors lead to.
            bool explore = epoch > 0 && (static_cast<double>(rng() % 1000000) / 1e6) < opt.explore_probability;
            chosen = (costs[guess] == min_cost || explore) ? guess : best_gold;
          }
          int lab = -1;
          if (chosen != kShift) {
            auto [h, d] = st.arc_of(chosen);
            if (h == n) {
              lab = 0;
            } else {
              p.label_features(st, h, d, lfeats);
              std::fill(lscores.begin(), lscores.end(), 0.0f);
              labeler.score(lfeats.data(), lfeats.size(), lscores.data());
              lscores[0] = -1e30f;
              lab = static_cast<int>(std::max_element(lscores.begin(), lscores.end()) - lscores.begin());
              // The gold label belongs to the arc from the gold head, so an arc to another head
              // teaches the labeler nothing.
              if (gold[static_cast<size_t>(d)] == h) {
                labeler.update(lfeats.data(), lfeats.size(), gold_label[static_cast<size_t>(d)], lab);
                labeler.tick();
              }
            }
            correct_heads += gold[static_cast<size_t>(d)] == h;
            ++total;
            in_stack[static_cast<size_t>(d)] = 0;
          } else {
            in_stack[static_cast<size_t>(st.b)] = 1;
          }
          st.apply(chosen, lab);
        }
      }
      if (opt.log)
        *opt.log << "  parser epoch " << epoch + 1 << ": train UAS (with exploration) "
                 << 100.0 * static_cast<double>(correct_heads) / static_cast<double>(std::max<size_t>(total, 1))
                 << ", features " << moves.n_features() << " / " << labeler.n_features() << "\n";
    }
    p.moves_ = moves.finish(opt.prune);
    p.labeler_ = labeler.finish(opt.prune);
    return p;
  }
};

Parser Parser::train(const std::vector<GoldSentence>& sentences, const std::vector<std::vector<std::string>>& tags,
                     const ParserTrainOptions& options) {
  return ParserTraining::run(sentences, tags, options);
}

// The order of fields is the file format, and load() has to read them in the same order. Optional
// parts are announced by the bits in `groups`, so those are written ahead of them.
void Parser::save(ByteWriter& w) const {
  w.strings(labels_);
  w.strings(tag_features_);
  // The beam and mixture bits are worked out from the current settings, not taken from `groups_`,
  // since set_beam() and mix_moves_from() do not touch that member.
  uint32_t groups = beam_width_ > 1 ? (groups_ | kBeamSearch) : (groups_ & ~kBeamSearch);
  groups = mix_ > 0 ? (groups | kMixedMoves) : (groups & ~kMixedMoves);
  w.varint(groups);
  if (groups & kClusterFeatures) clusters_.save(w);
  if (groups & kBeamSearch) {
    w.varint(static_cast<uint64_t>(beam_width_));
    w.f32(beam_margin_);
    w.f32(beam_scale_);
  }
  vocab_index_.save(w);
  // With a network the move perceptron is written only as part of a mixture; without one it is the
  // move model itself.
  if (groups & kNeuralMoves) {
    net_word_index_.save(w);
    net_tag_index_.save(w);
    net_->save(w);
    if (groups & kMixedMoves) {
      w.f32(mix_);
      w.f32(mix_skip_);
      moves_.save(w);
    }
  } else {
    moves_.save(w);
  }
  labeler_.save(w);
}

// Mirrors save() and checks that the parts fit together, because scoring later indexes fixed-size
// arrays without checks.
Parser Parser::load(ByteReader& r) {
  Parser p;
  p.labels_ = r.strings();
  // Label 0 is needed for root arcs, and predict_label() writes to the first score, so an empty
  // list is refused.
  if (p.labels_.empty() || p.labels_.size() > 250) r.fail("bad label list");
  p.tag_features_ = r.strings();
  p.groups_ = static_cast<uint32_t>(r.count(kSuffixFeatures | kClusterFeatures | kBeamSearch | kSiblingLabels | kNeuralMoves | kMixedMoves));
  if (p.groups_ & kClusterFeatures) p.clusters_ = WordClusters::load(r);
  if (p.groups_ & kBeamSearch) {
    int width = static_cast<int>(r.count(64));
    float margin = r.f32();
    float scale = r.f32();
    // A width of 1 is refused because save() sets the beam bit for widths above 1 only.
    if (width < 2 || !std::isfinite(margin) || !std::isfinite(scale) || scale < 0) r.fail("bad beam settings");
    p.set_beam(width, margin, scale);
  }
  p.vocab_index_ = HashIndex::load(r);
  if (p.groups_ & kNeuralMoves) {
    p.net_word_index_ = HashIndex::load(r);
    p.net_tag_index_ = HashIndex::load(r);
    MoveNetwork net = MoveNetwork::load(r);
    const auto& shape = net.shape();
    // The ids built at parse time index tables of these sizes, so a network with other vocabulary,
    // label or slot counts would be read out of range.
    if (static_cast<size_t>(shape.words) != p.net_word_index_.size() + MoveNetwork::kFirstEntry ||
        static_cast<size_t>(shape.tags) != p.net_tag_index_.size() + MoveNetwork::kFirstEntry ||
        shape.labels != p.n_labels() + 1 || shape.word_slots != kNetTokenSlots || shape.tag_slots != kNetTokenSlots ||
        shape.label_slots != kNetLabelSlots || shape.misc_slots != kNetMiscSlots ||
        shape.misc != kNetMiscSlots * kNetMiscValues)
      r.fail("move network does not match the parser");
    p.net_ = std::make_shared<const MoveNetwork>(std::move(net));
    if (p.groups_ & kMixedMoves) {
      p.mix_ = r.f32();
      p.mix_skip_ = r.f32();
      if (!std::isfinite(p.mix_) || p.mix_ <= 0 || !std::isfinite(p.mix_skip_) || p.mix_skip_ < 0) r.fail("bad move mix");
      p.moves_ = LinearModel::load(r);
      // The move scores are arrays of three floats, so a model with another number of classes does
      // not fit.
      if (p.moves_.n_classes() != 3) r.fail("parser weights do not match");
    }
    // From here on `mix_` alone says whether there is a mixture, and save() derives the bit from
    // it again.
    p.groups_ &= ~kMixedMoves;
  } else {
    p.moves_ = LinearModel::load(r);
    if (p.moves_.n_classes() != 3) r.fail("parser weights do not match");
  }
  p.labeler_ = LinearModel::load(r);
  // The score buffer for labels has one entry per label name, so both counts have to agree.
  if (p.labeler_.n_classes() != p.n_labels()) r.fail("parser weights do not match");
  return p;
}

}  // namespace langpipe
