/*
 * Gives each word of a sentence a class, a pair of `upos` and `xpos`, going left to right and
 * never revisiting a choice. Words are first hashed into their form, shape, affixes, ambiguity
 * signature and clusters. A word in the tag dictionary then takes its stored class, and other
 * words are scored by a linear model over features that include the two tags before. Training
 * collects classes and word tables first, because the perceptron passes look words up in them, and
 * it uses the same feature code as tagging. Saving and loading handle the parts in one fixed
 * order.
 */
#include "langpipe/tagger.h"

#include <algorithm>
#include <map>
#include <ostream>
#include <random>
#include <set>

#include "langpipe/features.h"
#include "langpipe/text_util.h"

namespace langpipe {
namespace {

// Feature value used where a neighbouring word would lie beyond either end of the sentence.
constexpr uint64_t kNone = 0x5A5A5A5Aull;
// Signature of a word without an ambiguity entry, which includes words that training saw only
// once.
constexpr uint64_t kUnknownAmb = feat::hash_str("<unk-amb>");

// Fisher-Yates with the raw engine output, so orders are the same everywhere.
template <class T>
void shuffle_fixed(std::vector<T>& v, std::mt19937_64& rng) {
  for (size_t k = v.size(); k > 1; --k) std::swap(v[k - 1], v[rng() % k]);
}

// Counts code points rather than bytes, so an accented letter is not cut in half. A string shorter
// than `n` comes back whole, and the result points into `s`.
std::string_view prefix_view(std::string_view s, size_t n) {
  size_t pos = 0;
  for (size_t count = 0; pos < s.size() && count < n; ++count) text::next_code_point(s, pos);
  return s.substr(0, pos);
}

}  // namespace

// Expects a form already in lower case, since both tables are keyed by the hash of the lower-cased
// word.
bool Tagger::knows(std::string_view lower_form) const {
  const uint64_t key = feat::hash_str(lower_form);
  return tagdict_index_.contains(key) || ambiguity_index_.contains(key);
}

void Tagger::name_classes() {
  names_.clear();
  for (size_t k = 0; k < upos_.size(); ++k) names_.push_back(upos_[k] + "|" + xpos_[k]);
}

// Rebuilds both word tables from scratch. Words with the same signature share one entry in
// `ambiguity_sigs_`, and the index holds only its position.
void Tagger::index(const std::map<std::string, int>& tagdict, const std::map<std::string, uint64_t>& ambiguity) {
  name_classes();
  tagdict_index_ = HashIndex();
  tagdict_index_.reserve(tagdict.size());
  for (const auto& [word, cls] : tagdict) tagdict_index_.insert(feat::hash_str(word), static_cast<uint32_t>(cls));
  // signature ids in value order, so the same tables always give the same file
  std::map<uint64_t, uint32_t> sig_ids;
  // The first pass collects the distinct signatures, the second numbers them in ascending order:
  // 90, 40, 90 gives 40 the id 0 and 90 the id 1.
  for (const auto& [word, sig] : ambiguity) sig_ids.emplace(sig, 0);
  std::vector<uint64_t> sigs;
  for (auto& [sig, id] : sig_ids) {
    id = static_cast<uint32_t>(sigs.size());
    sigs.push_back(sig);
  }
  ambiguity_sigs_ = std::move(sigs);
  ambiguity_index_ = HashIndex();
  ambiguity_index_.reserve(ambiguity.size());
  for (const auto& [word, sig] : ambiguity) ambiguity_index_.insert(feat::hash_str(word), sig_ids[sig]);
}

// Computes everything about a word that does not depend on predicted tags, so it is done once per
// sentence, before tagging starts.
std::vector<Tagger::Word> Tagger::describe(const std::vector<std::string>& forms) const {
  std::vector<Word> words(forms.size());
  std::string lower;
  for (size_t k = 0; k < forms.size(); ++k) {
    const std::string& f = forms[k];
    lower = text::to_lower(f);
    Word& w = words[k];
    w.word = feat::hash_str(f);
    w.lower = feat::hash_str(lower);
    w.shape = feat::hash_str(text::word_shape(f));
    for (size_t s = 0; s < 4; ++s) w.suf[s] = feat::hash_str(text::suffix_view(lower, s + 1));
    w.pre[0] = feat::hash_str(prefix_view(lower, 1));
    w.pre[1] = feat::hash_str(prefix_view(lower, 3));
    const uint32_t* amb = ambiguity_index_.find(w.lower);
    // An id beyond the signature table is treated like an unknown word instead of being read.
    w.amb = amb && *amb < ambiguity_sigs_.size() ? ambiguity_sigs_[*amb] : kUnknownAmb;
    w.cc = clusters_.coarse(w.lower);
    w.cf = clusters_.fine(w.lower);
  }
  return words;
}

// Fills `out` with the features of word `i`, given the previous tag `p1` and the one before it,
// `p2`. The first argument of `f` numbers the feature, which keeps equal values in different roles
// apart. Trained weights depend on these numbers and values, so changing them makes saved models
// unusable.
void Tagger::extract(const std::vector<Word>& W, size_t i, int p1, int p2, std::vector<uint64_t>& out) const {
  using feat::f;
  out.clear();
  const Word& w = W[i];
  auto at = [&](long k) -> const Word* {
    return (k < 0 || k >= static_cast<long>(W.size())) ? nullptr : &W[static_cast<size_t>(k)];
  };
  long li = static_cast<long>(i);
  const Word* m1 = at(li - 1);
  const Word* m2 = at(li - 2);
  const Word* n1 = at(li + 1);
  const Word* n2 = at(li + 2);
  uint64_t m1l = m1 ? m1->lower : kNone, m2l = m2 ? m2->lower : kNone;
  uint64_t n1l = n1 ? n1->lower : kNone, n2l = n2 ? n2->lower : kNone;
  // Before the sentence `p1` is -1 and `p2` is -2, which become 6 and 5, distinct from class 0,
  // which becomes 7.
  uint64_t up1 = static_cast<uint64_t>(p1 + 7), up2 = static_cast<uint64_t>(p2 + 7);
  out.push_back(f(0, 0));
  out.push_back(f(1, w.lower));
  for (uint64_t s = 0; s < 4; ++s) out.push_back(f(2 + s, w.suf[s]));
  out.push_back(f(6, w.pre[0]));
  out.push_back(f(7, w.pre[1]));
  out.push_back(f(8, w.shape));
  out.push_back(f(9, w.word));
  out.push_back(f(10, up1));
  out.push_back(f(11, up1, up2));
  out.push_back(f(12, up1, w.lower));
  out.push_back(f(13, m1l));
  out.push_back(f(14, m1 ? m1->suf[2] : kNone));
  out.push_back(f(15, n1l));
  out.push_back(f(16, n1 ? n1->suf[2] : kNone));
  out.push_back(f(17, m2l));
  out.push_back(f(18, n2l));
  out.push_back(f(19, w.amb));
  out.push_back(f(20, n1 ? n1->amb : kNone));
  out.push_back(f(21, n2 ? n2->amb : kNone));
  out.push_back(f(22, m1l, w.lower));
  out.push_back(f(23, w.lower, n1l));
  out.push_back(f(24, up1, n1l));
  out.push_back(f(25, w.amb, up1));
  out.push_back(f(26, w.shape, i == 0 ? 1 : 0));
  out.push_back(f(27, n1 ? n1->amb : kNone, w.lower));
  out.push_back(f(28, w.suf[2], up1));
  out.push_back(f(29, w.amb, n1 ? n1->amb : kNone));
  out.push_back(f(30, m1 ? m1->amb : kNone, w.amb));
  if (!clusters_.empty()) {
    uint64_t none = 5000;
    out.push_back(f(31, w.cf));
    out.push_back(f(32, w.cc));
    out.push_back(f(33, n1 ? n1->cf : none));
    out.push_back(f(34, m1 ? m1->cf : none));
    out.push_back(f(35, w.cc, up1));
    out.push_back(f(36, n1 ? n1->cc : none, w.cf));
    out.push_back(f(37, n2 ? n2->cc : none));
  }
}

std::vector<int> Tagger::predict(const std::vector<std::string>& forms) const { return predict(forms, {}); }

// A non-negative entry in `fixed` wins over the dictionary, and the dictionary over the model.
// `fixed` may be shorter than `forms`; words past its end are tagged freely. A fixed class is
// taken as given and also serves as context for the words after it.
std::vector<int> Tagger::predict(const std::vector<std::string>& forms, const std::vector<int>& fixed) const {
  std::vector<Word> words = describe(forms);
  std::vector<int> tags(forms.size(), 0);
  std::vector<uint64_t> feats;
  std::vector<float> scores(static_cast<size_t>(n_classes()));
  int p1 = -1, p2 = -2;
  for (size_t i = 0; i < forms.size(); ++i) {
    int best = 0;
    const uint32_t* dict = tagdict_index_.find(words[i].lower);
    if (i < fixed.size() && fixed[i] >= 0) {
      best = fixed[i];
    } else if (dict && *dict < upos_.size()) {
      best = static_cast<int>(*dict);
    } else {
      extract(words, i, p1, p2, feats);
      std::fill(scores.begin(), scores.end(), 0.0f);
      model_.score(feats.data(), feats.size(), scores.data());
      // On a tie the lowest class number wins, which is the more frequent class in training.
      best = static_cast<int>(std::max_element(scores.begin(), scores.end()) - scores.begin());
    }
    tags[i] = best;
    p2 = p1;
    p1 = best;
  }
  return tags;
}

Tagger Tagger::train(const std::vector<GoldSentence>& sentences, const TaggerTrainOptions& options) {
  Tagger t;
  // Classes, most frequent first; word statistics for the dictionary and the
  // ambiguity classes.
  std::map<std::pair<std::string, std::string>, int> class_counts;
  for (const auto& s : sentences)
    for (const auto& w : s.words) ++class_counts[{w.upos, w.xpos.empty() ? w.upos : w.xpos}];
  std::vector<std::pair<int, std::pair<std::string, std::string>>> order;
  // Negated counts make the ascending sort put frequent classes first: counts 50 and 30 sort as
  // -50, -30. Equal counts are ordered by name.
  for (const auto& [k, n] : class_counts) order.push_back({-n, k});
  std::sort(order.begin(), order.end());
  if (order.size() > 250) order.resize(250);
  std::map<std::pair<std::string, std::string>, int> class_index;
  for (const auto& [n, k] : order) {
    class_index[k] = static_cast<int>(t.upos_.size());
    t.upos_.push_back(k.first);
    t.xpos_.push_back(k.second);
  }
  std::map<std::string, std::map<int, int>> word_classes;
  std::map<std::string, int> tagdict;
  std::map<std::string, uint64_t> ambiguity;
  std::vector<std::vector<int>> gold(sentences.size());
  for (size_t s = 0; s < sentences.size(); ++s) {
    for (const auto& w : sentences[s].words) {
      auto it = class_index.find({w.upos, w.xpos.empty() ? w.upos : w.xpos});
      // A class cut by the limit of 250 is counted as class 0, the most frequent one.
      int cls = it == class_index.end() ? 0 : it->second;
      gold[s].push_back(cls);
      ++word_classes[text::to_lower(w.form)][cls];
    }
  }
  for (const auto& [word, counts] : word_classes) {
    int total = 0, best_n = 0, best = 0;
    for (const auto& [cls, n] : counts) {
      total += n;
      if (n > best_n) { best_n = n; best = cls; }
    }
    // With 40 uses split 37, 2 and 1, the second class is in (2 * 20 >= 40) and the third is out
    // (20 < 40).
    std::string sig;  // classes that make up at least 5% of the word's uses
    for (const auto& [cls, n] : counts)
      if (n * 20 >= total) sig += std::to_string(cls) + ",";
    if (total >= 2) ambiguity[word] = feat::hash_str(sig);
    // With 20 uses all must agree, as 19 * 1000 is below 20 * 997. One exception is tolerated only
    // from 334 uses on.
    if (total >= 20 && best_n * 1000 >= total * 997) tagdict[word] = best;
  }
  if (options.clusters) t.clusters_ = *options.clusters;
  // Must come before the training loop, which reads these tables through `describe` and the
  // dictionary lookup.
  t.index(tagdict, ambiguity);
  PerceptronTrainer trainer(t.n_classes());
  std::vector<size_t> order_idx(sentences.size());
  for (size_t k = 0; k < order_idx.size(); ++k) order_idx[k] = k;
  std::mt19937_64 rng(options.seed);
  std::vector<uint64_t> feats;
  std::vector<float> scores(static_cast<size_t>(t.n_classes()));
  for (int epoch = 0; epoch < options.epochs; ++epoch) {
    shuffle_fixed(order_idx, rng);
    size_t correct = 0, total = 0;
    for (size_t s : order_idx) {
      std::vector<std::string> forms;
      for (const auto& w : sentences[s].words) forms.push_back(w.form);
      std::vector<Word> words = t.describe(forms);
      int p1 = -1, p2 = -2;
      for (size_t i = 0; i < forms.size(); ++i) {
        int truth = gold[s][i];
        int guess;
        // Dictionary words cause no weight update, since `predict` does not score them either, but
        // their class still serves as context.
        if (const uint32_t* dict = t.tagdict_index_.find(words[i].lower)) {
          guess = static_cast<int>(*dict);
        } else {
          t.extract(words, i, p1, p2, feats);
          std::fill(scores.begin(), scores.end(), 0.0f);
          trainer.score(feats.data(), feats.size(), scores.data());
          guess = static_cast<int>(std::max_element(scores.begin(), scores.end()) - scores.begin());
          trainer.update(feats.data(), feats.size(), truth, guess);
        }
        trainer.tick();
        // Counts dictionary words too, and is measured while the weights still change.
        correct += guess == truth;
        ++total;
        p2 = p1;
        p1 = guess;  // condition on own predictions, as at parse time
      }
    }
    if (options.log)
      *options.log << "  tagger epoch " << epoch + 1 << ": train accuracy " << (100.0 * static_cast<double>(correct) / static_cast<double>(total)) << "\n";
  }
  t.model_ = trainer.finish(options.prune);
  return t;
}

// `load` reads these parts in the same order. `names_` is not written, because it is rebuilt from
// the two class lists.
void Tagger::save(ByteWriter& w) const {
  w.strings(upos_);
  w.strings(xpos_);
  tagdict_index_.save(w);
  ambiguity_index_.save(w);
  w.varint(ambiguity_sigs_.size());
  w.table(ambiguity_sigs_);
  w.varint(clusters_.empty() ? 0 : 1);
  if (!clusters_.empty()) clusters_.save(w);
  model_.save(w);
}

Tagger Tagger::load_file(const std::filesystem::path& file) {
  ByteReader r = open_model_file(file, "tagger");
  Tagger t = load(r);
  r.expect_end();
  return t;
}

Tagger Tagger::load(ByteReader& r) {
  Tagger t;
  t.upos_ = r.strings();
  t.xpos_ = r.strings();
  // The two lists are parallel, and `predict` needs at least one class to choose from.
  if (t.upos_.empty() || t.upos_.size() != t.xpos_.size()) r.fail("bad tag classes");
  t.name_classes();
  t.tagdict_index_ = HashIndex::load(r);
  t.ambiguity_index_ = HashIndex::load(r);
  t.ambiguity_sigs_ = r.table<uint64_t>(r.count(size_t{1} << 31));
  if (r.count(1) == 1) t.clusters_ = WordClusters::load(r);
  t.model_ = LinearModel::load(r);
  // `predict` sizes its scores by the tagger's class count and uses the best position as the
  // class, so the weights must have the same count.
  if (t.model_.n_classes() != t.n_classes()) r.fail("tagger weights do not match its classes");
  return t;
}

}  // namespace langpipe
