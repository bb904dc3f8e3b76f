// train_langpipe: trains the language pipelines from the Universal
// Dependencies treebanks, deterministically (fixed seeds), evaluates them on
// the held-out test sets through the same code path a parse uses, and writes
// one model folder per language.
//
//   train_langpipe [--data DIR] [--out DIR] [--lang en|es|all] [--quick] [--pack]
//                  [--tune [--cache DIR]] [--with-dev] [--suffixes] [--clusters] ...
//
// English: EWT train, tuned on dev (--tune reports on dev only; --with-dev
// adds dev to the training data). Spanish: GSD dev + PUD for training
// (--tune holds every tenth sentence out and reports on it), GSD test for
// the figures. Word clusters (--clusters) are learnt from the training text
// and the plain text of --raw-text, never from a development or test set;
// --extra-parses adds sentences parsed by other models to the parser's
// training data (the raw-text experiments in the models' README).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "langpipe/clusters.h"
#include "langpipe/conllu.h"
#include "langpipe/form_mapper.h"
#include "langpipe/model_layout.h"
#include "langpipe/parser.h"
#include "langpipe/pipeline.h"
#include "langpipe/tagger.h"
#include "langpipe/text_util.h"
#include "langpipe/tokenizer.h"
#include "langpipe/treebank.h"

namespace fs = std::filesystem;
using namespace langpipe;

namespace {

std::mutex g_log_mutex;

void log_line(const std::string& lang, const std::string& line) {
  std::lock_guard lock(g_log_mutex);
  std::cout << "[" << lang << "] " << line << std::endl;
}

struct Options {
  fs::path data = "../shared/data/ud";
  fs::path out = "models/langpipe";
  // Hand-written sentences added to a language's training data
  // (<lang>_*.conllu), for constructions the treebanks lack. Off by default:
  // the Spanish ones fixed interrogative quantifiers but flipped imperatives
  // ("muestra los clientes ...") in the reader's ask table; the English ones
  // hang prepositional phrases on the object ("customers from Spain"), where
  // the reader's tables expect them on the verb.
  fs::path handwritten;
  std::string lang = "all";
  bool quick = false;
  bool spanish_coser = false;  // add the spoken COSER treebank to the Spanish training data
  int tagger_epochs = 10;
  int parser_epochs = 15;
  int folds = 4;
  float explore = 0.9f;
  int min_count = 2;
  // While tuning: keep the jackknifed tags and the tagger of a run in this
  // folder and reuse them in the next, so only the parser is retrained.
  fs::path cache;
  bool tune = false;     // hold the development data out and report on it only
  bool with_dev = false;  // English: train on train + dev once tuned
  size_t held_out_part = 9;  // Spanish tuning: which tenth is held out
  float prune = 0.0f;    // drop weights of smaller magnitude
  // Parser search: training beam (1: greedy with a dynamic oracle), and the
  // width, score margin and log-probability scale a model parses with
  // (a width of 0 takes the language's own: see search_for).
  int beam = 1;
  int decode_beam = 0;
  float margin = 0.0f;
  float beam_scale = 0.0f;
  fs::path from;         // with --prune: an existing output folder to prune instead of training
  // Word endings and word clusters as features (of the parser; clusters of
  // the tagger too). Off by default: English gained on dev but not on test
  // and misparsed more business asks; on held-out tenths of the Spanish
  // training data they cost accuracy (too little text to learn from).
  bool suffix_features = false;
  bool sibling_labels = false;
  bool clusters = false;
  bool tagger_clusters = false;
  // Cluster counts; 0 picks the language's own (English has four times
  // Spanish's text and gains from finer clusters).
  ClusterOptions cluster_options{.coarse = 0, .fine = 0};
  // Plain text (one paragraph per line) that joins the cluster text.
  fs::path raw_text;
  // Parsed text (CoNLL-U with predicted tags and trees) the parser also
  // trains on, at most `extra_limit` sentences of it (0: all).
  fs::path extra_parses;
  size_t extra_limit = 0;
  // English moves scored by a feed-forward network instead of the perceptron
  // (`--network`), with its settings.
  ParserTrainOptions::Network network;
  int threads = 4;  // never more: the machine is shared
  // With --from: a network parser adds this folder's perceptron move scores
  // (same training data), times the weight.
  fs::path mix_from;
  float mix_weight = 0.0f;
  float mix_skip = 0.0f;  // perceptron margin above which the network is not asked
  uint64_t seed = 11;     // the parser's (and its network's) random starting point
  // With --from: also parse the development set with its gold tags (the
  // most a better tagger could give the parser).
  bool gold_tag_eval = false;
  // Rewrite the model files packed (xz-compressed) once evaluated: the form
  // the source tree keeps (the build unpacks them).
  bool pack = false;
};

struct Search {
  int width;
  float margin, scale;
};

// How a model parses unless told otherwise: as it was trained (greedily, or
// with its training beam). A beam over a greedy English model's move
// log-probabilities gained on dev (`--decode-beam 4 --beam-scale 0.02
// --margin 1`: UAS +0.8) but moved prepositional phrases in asks the reader's
// tables were written against, so the shipped models parse greedily.
Search search_for(const Options& o, const std::string&) {
  if (o.decode_beam > 0) return {o.decode_beam, o.margin, o.beam_scale};
  if (o.beam > 1) return {o.beam, 0.0f, 0.0f};
  return {1, 0.0f, 0.0f};
}

// The tagger's class of a treebank word ("NOUN|NNS"; the universal tag twice
// where the treebank has no fine one).
template <class Word>
std::string tag_class(const Word& w) {
  return w.upos + "|" + (w.xpos.empty() ? w.upos : w.xpos);
}

// Each line of the file through the blank pipeline: the words as the
// tokenizer splits them, lower-cased, a sentence each.
void add_raw_text(const fs::path& file, const std::string& lang, std::vector<std::vector<std::string>>& text) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  Pipeline blank = Pipeline::blank(lang);
  std::string line;
  size_t words = 0;
  while (std::getline(in, line)) {
    Doc doc = blank.make_doc(line);
    for (const Span& sent : doc.sents()) {
      text.emplace_back();
      for (int32_t k = 0; k < sent.size(); ++k) text.back().push_back(text::to_lower(sent[k].text()));
      words += text.back().size();
    }
  }
  log_line(lang, fmt::format("{} words of plain text from {}", words, file.string()));
}

// Sentences parsed by other models join the parser's training data with the
// tags they were parsed with.
void add_extra_parses(const Options& o, const std::string& lang, std::vector<GoldSentence>& gold,
                      std::vector<std::vector<std::string>>& tags) {
  std::vector<ConlluSentence> extra = read_conllu_file(o.extra_parses);
  if (o.extra_limit > 0 && extra.size() > o.extra_limit) extra.resize(o.extra_limit);
  for (const auto& s : extra) {
    tags.emplace_back();
    for (const auto& w : s.words) tags.back().push_back(tag_class(w));
  }
  std::vector<GoldSentence> converted = to_gold(extra, lang);
  gold.insert(gold.end(), converted.begin(), converted.end());
  log_line(lang, fmt::format("{} parsed sentences added from {}", extra.size(), o.extra_parses.string()));
}

ClusterOptions cluster_options_for(const Options& o, const std::string& lang) {
  ClusterOptions co = o.cluster_options;
  if (co.coarse == 0) co.coarse = lang == "en" ? 128 : 64;
  if (co.fine == 0) co.fine = lang == "en" ? 1024 : 512;
  return co;
}

struct Corpus {
  std::vector<ConlluSentence> train, test, dev;
  std::vector<std::string> sources;
};

std::vector<ConlluSentence> read(const Options& o, const std::string& name) { return read_conllu_file(o.data / name); }

// Label spellings of the smaller Spanish treebanks aligned with GSD's.
void harmonise_spanish_labels(std::vector<ConlluSentence>& list) {
  static const std::map<std::string, std::string> to_gsd = {
      {"flat:name", "flat"}, {"obl:tmod", "obl"}, {"expl:pass", "expl:pv"}, {"expl:impers", "expl:pv"},
      {"compound:prt", "compound"}, {"discourse:filler", "discourse"}};
  for (auto& s : list)
    for (auto& w : s.words) {
      auto it = to_gsd.find(w.deprel);
      if (it != to_gsd.end()) w.deprel = it->second;
      w.xpos = "_";  // GSD has no fine tags: Spanish classes are universal tags
    }
}

void add_handwritten(const Options& o, const std::string& lang, Corpus& c) {
  if (o.handwritten.empty() || !fs::is_directory(o.handwritten)) return;
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(o.handwritten)) {
    std::string name = entry.path().filename().string();
    if (name.rfind(lang + "_", 0) == 0 && entry.path().extension() == ".conllu") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    auto list = read_conllu_file(file);
    if (lang == "es") harmonise_spanish_labels(list);
    c.train.insert(c.train.end(), list.begin(), list.end());
    c.sources.push_back("hand-written sentences (" + file.filename().string() + ")");
  }
}

Corpus load_corpus(const Options& o, const std::string& lang) {
  Corpus c;
  if (lang == "en") {
    c.train = read(o, "en_ewt-ud-train.conllu");
    c.dev = read(o, "en_ewt-ud-dev.conllu");
    c.test = read(o, "en_ewt-ud-test.conllu");
    c.sources = {"UD English EWT (train)"};
    add_handwritten(o, lang, c);
  } else {
    c.train = read(o, "es_gsd-ud-dev.conllu");
    auto pud = read(o, "es_pud-ud-test.conllu");
    harmonise_spanish_labels(c.train);
    harmonise_spanish_labels(pud);
    c.train.insert(c.train.end(), pud.begin(), pud.end());
    c.test = read(o, "es_gsd-ud-test.conllu");
    c.sources = {"UD Spanish GSD (dev)", "UD Spanish PUD (test)"};
    add_handwritten(o, lang, c);
    if (o.spanish_coser) {
      auto coser = read(o, "es_coser-ud-test.conllu");
      harmonise_spanish_labels(coser);
      c.train.insert(c.train.end(), coser.begin(), coser.end());
      c.sources.push_back("UD Spanish COSER (test)");
    }
  }
  return c;
}

// Spanish has no development set of its own: while tuning, every tenth
// training sentence is held out instead.
void hold_out_dev(Corpus& c, size_t part) {
  std::vector<ConlluSentence> train;
  for (size_t k = 0; k < c.train.size(); ++k) (k % 10 == part ? c.dev : train).push_back(c.train[k]);
  c.train = std::move(train);
}

std::vector<std::string> tag_strings(const Tagger& t, const std::vector<int>& classes) {
  std::vector<std::string> out;
  for (int c : classes) out.push_back(t.upos(c) + "|" + t.xpos(c));
  return out;
}

std::vector<std::string> forms_of(const GoldSentence& s) {
  std::vector<std::string> f;
  for (const auto& w : s.words) f.push_back(w.form);
  return f;
}

// Predicted tags for the training set by k-fold jackknifing, so the parser
// learns from tags as noisy as it will see at parse time.
std::vector<std::vector<std::string>> jackknife_tags(const std::vector<GoldSentence>& gold, const Options& o,
                                                     const std::string& lang, const WordClusters* clusters) {
  std::vector<std::vector<std::string>> tags(gold.size());
  std::vector<std::thread> threads;
  for (int fold = 0; fold < o.folds; ++fold) {
    threads.emplace_back([&, fold]() {
      std::vector<GoldSentence> train;
      for (size_t k = 0; k < gold.size(); ++k)
        if (static_cast<int>(k % static_cast<size_t>(o.folds)) != fold) train.push_back(gold[k]);
      TaggerTrainOptions to;
      to.epochs = o.tagger_epochs;
      to.seed = 100 + static_cast<uint64_t>(fold);
      to.clusters = clusters;
      Tagger t = Tagger::train(train, to);
      for (size_t k = static_cast<size_t>(fold); k < gold.size(); k += static_cast<size_t>(o.folds))
        tags[k] = tag_strings(t, t.predict(forms_of(gold[k])));
    });
  }
  for (auto& t : threads) t.join();
  log_line(lang, "jackknifed tags ready");
  return tags;
}

template <class T>
void save_component(const fs::path& file, const char* name, const T& component) {
  ByteWriter w;
  component.save(w);
  write_model_file(file, name, w.buffer());
}

// Tag cache: one line per sentence, tags separated by spaces.
std::vector<std::vector<std::string>> read_cached_tags(const fs::path& file, size_t n_sentences) {
  std::vector<std::vector<std::string>> tags;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    tags.emplace_back();
    for (std::string t; words >> t;) tags.back().push_back(t);
  }
  if (tags.size() != n_sentences) tags.clear();
  return tags;
}

void write_cached_tags(const fs::path& file, const std::vector<std::vector<std::string>>& tags) {
  fs::create_directories(file.parent_path());
  std::ofstream out(file);
  for (const auto& sentence : tags) {
    for (size_t k = 0; k < sentence.size(); ++k) out << (k ? " " : "") << sentence[k];
    out << "\n";
  }
}

// Words the Spanish clitic rule would split but the treebank keeps whole.
std::vector<std::string> tokenizer_known_words(const std::vector<ConlluSentence>& train, const std::string& lang) {
  std::vector<std::string> out;
  if (lang != "es") return out;
  Tokenizer plain(lang);
  std::map<std::string, bool> seen;
  for (const auto& s : train)
    for (const auto& w : s.words) {
      const ConlluMultiword* mw = nullptr;
      for (const auto& m : s.multiwords)
        if (w.id >= m.first && w.id <= m.last) mw = &m;
      if (mw) continue;
      std::string lower = text::to_lower(w.form);
      if (seen.count(lower)) continue;
      seen[lower] = true;
      if (plain(w.form).size() > 1 && text::all_of_alpha(w.form)) out.push_back(lower);
    }
  std::sort(out.begin(), out.end());
  return out;
}

struct Scores {
  size_t words = 0, upos = 0, xpos = 0, feats = 0, lemma = 0, uas = 0, las = 0, las_full = 0;
  double pct(size_t n) const { return words ? 100.0 * static_cast<double>(n) / static_cast<double>(words) : 0.0; }
};

std::string universal(const std::string& deprel) { return deprel.substr(0, deprel.find(':')); }

Scores evaluate(const Pipeline& p, const std::vector<ConlluSentence>& gold, double* seconds) {
  Scores s;
  auto start = std::chrono::steady_clock::now();
  std::vector<ConlluSentence> predicted;
  predicted.reserve(gold.size());
  for (const auto& g : gold) predicted.push_back(p.annotate_conllu(g));
  *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  for (size_t k = 0; k < gold.size(); ++k) {
    for (size_t i = 0; i < gold[k].words.size(); ++i) {
      const auto& g = gold[k].words[i];
      const auto& q = predicted[k].words[i];
      ++s.words;
      s.upos += g.upos == q.upos;
      s.xpos += g.xpos == q.xpos;
      s.feats += g.feats == q.feats;
      s.lemma += g.lemma == q.lemma;
      if (g.head == q.head) {
        ++s.uas;
        s.las += universal(g.deprel) == universal(q.deprel);
        s.las_full += g.deprel == q.deprel;
      }
    }
  }
  return s;
}

// Token-level F1 of the tokenizer against the treebank's surface tokens.
double tokenizer_f1(const Pipeline& p, const std::vector<ConlluSentence>& gold, const std::string& lang) {
  size_t gold_n = 0, pred_n = 0, match = 0;
  for (const auto& s : gold) {
    std::string text = s.text();
    std::vector<std::pair<size_t, size_t>> gold_spans;
    size_t pos = 0;
    auto add = [&](const std::string& form) {
      size_t at = text.find(form, pos);
      if (at == std::string::npos) return;
      gold_spans.emplace_back(at, at + form.size());
      pos = at + form.size();
    };
    for (size_t i = 0; i < s.words.size(); ++i) {
      const auto& w = s.words[i];
      const ConlluMultiword* mw = s.multiword_at(w.id);
      if (mw) {
        bool keep_whole = lang == "es" && mw->last == mw->first + 1 &&
                          (text::to_lower(mw->form) == "del" || text::to_lower(mw->form) == "al");
        if (keep_whole || lang == "es") {
          // Spanish clitic words are spelled differently from the surface
          // ("da" in "dámelo"): compare the whole token there.
          add(mw->form);
        } else {
          for (int id = mw->first; id <= mw->last; ++id) add(s.words[static_cast<size_t>(id - 1)].form);
        }
        i = static_cast<size_t>(mw->last) - 1;
        continue;
      }
      add(w.form);
    }
    Doc doc = p.make_doc(text);
    std::vector<std::pair<size_t, size_t>> pred_spans;
    for (size_t k = 0; k < static_cast<size_t>(doc.size()); ++k) {
      auto t = doc[static_cast<int32_t>(k)];
      size_t a = t.idx(), b = t.idx() + t.text().size();
      pred_spans.emplace_back(a, b);
    }
    if (lang == "es") {
      // join pieces of one whitespace-free verb+clitic group
      std::vector<std::pair<size_t, size_t>> joined;
      for (size_t k = 0; k < pred_spans.size(); ++k) {
        auto t = doc[static_cast<int32_t>(k)];
        bool clitic_piece = k > 0 && pred_spans[k - 1].second == pred_spans[k].first &&
                            text::all_of_alpha(t.text()) && text::all_of_alpha(doc[static_cast<int32_t>(k - 1)].text());
        if (clitic_piece) joined.back().second = pred_spans[k].second;
        else joined.push_back(pred_spans[k]);
      }
      pred_spans = joined;
    }
    gold_n += gold_spans.size();
    pred_n += pred_spans.size();
    std::sort(gold_spans.begin(), gold_spans.end());
    for (const auto& sp : pred_spans)
      if (std::binary_search(gold_spans.begin(), gold_spans.end(), sp)) ++match;
  }
  double prec = pred_n ? static_cast<double>(match) / static_cast<double>(pred_n) : 0;
  double rec = gold_n ? static_cast<double>(match) / static_cast<double>(gold_n) : 0;
  return prec + rec > 0 ? 100.0 * 2 * prec * rec / (prec + rec) : 0;
}

void write_attribution(const fs::path& dir, const std::string& lang, bool handwritten) {
  std::ofstream out(dir / layout::kAttribution);
  out << "# Attribution\n\n"
      << "The files in this folder are statistical models trained by `tools/train_langpipe` from\n"
      << "Universal Dependencies treebanks. They are derived works of those treebanks and are\n"
      << "distributed under the same licence, Creative Commons Attribution-ShareAlike 4.0\n"
      << "International (CC BY-SA 4.0), https://creativecommons.org/licenses/by-sa/4.0/.\n\n";
  if (lang == "en") {
    out << "- UD English EWT: Natalia Silveira, Timothy Dozat, Marie-Catherine de Marneffe, Samuel\n"
        << "  Bowman, Miriam Connor, John Bauer and Christopher D. Manning, and the UD English EWT\n"
        << "  contributors. Licence: CC BY-SA 4.0 (see LICENSE-en_ewt.txt in the training data).\n";
  } else {
    out << "- UD Spanish GSD: the UD Spanish GSD contributors. Licence: CC BY-SA 4.0\n"
        << "  (see LICENSE-es_gsd.txt in the training data).\n"
        << "- UD Spanish PUD: the UD Spanish PUD contributors. Licence: CC BY-SA 4.0\n"
        << "  (see LICENSE-es_pud.txt in the training data).\n";
  }
  if (handwritten)
    out << "- Hand-written sentences in models/langpipe/handwritten, written for this project.\n"
        << "  Licence: CC BY-SA 4.0.\n";
  out << "\nChanges: the treebanks' annotation was used to learn model weights and lookup tables;\n"
      << "no treebank text is stored beyond word lists (vocabulary, lemma and feature tables).\n";
}


// Scores the model folder on the held-out sets and records the figures in its meta.json.
void evaluate_and_finish(const Options& o, const std::string& lang, const Corpus& c, const fs::path& dir,
                         nlohmann::ordered_json meta, std::chrono::steady_clock::time_point t0) {
  Pipeline p = Pipeline::load(dir);
  double secs = 0;
  nlohmann::ordered_json acc;
  auto report = [&](const std::string& name, const std::vector<ConlluSentence>& set) {
    if (set.empty()) return;
    Scores s = evaluate(p, set, &secs);
    nlohmann::ordered_json j;
    j["words"] = s.words;
    j["upos"] = std::round(s.pct(s.upos) * 100) / 100;
    if (lang == "en") j["xpos"] = std::round(s.pct(s.xpos) * 100) / 100;
    j["ufeats"] = std::round(s.pct(s.feats) * 100) / 100;
    j["lemma"] = std::round(s.pct(s.lemma) * 100) / 100;
    j["uas"] = std::round(s.pct(s.uas) * 100) / 100;
    j["las"] = std::round(s.pct(s.las) * 100) / 100;
    j["las_full_labels"] = std::round(s.pct(s.las_full) * 100) / 100;
    j["tokenizer_f1"] = std::round(tokenizer_f1(p, set, lang) * 100) / 100;
    acc[name] = j;
    log_line(lang, fmt::format("{}: {} words, UPOS {:.2f} XPOS {:.2f} UFeats {:.2f} Lemma {:.2f} UAS {:.2f} LAS {:.2f} "
                               "(full labels {:.2f}); tokenizer F1 {:.2f}; {:.0f} words/s",
                               name, s.words, s.pct(s.upos), s.pct(s.xpos), s.pct(s.feats), s.pct(s.lemma), s.pct(s.uas),
                               s.pct(s.las), s.pct(s.las_full), j["tokenizer_f1"].get<double>(),
                               static_cast<double>(s.words) / secs));
  };
  if (lang == "en" && (o.tune || !o.with_dev)) report("en_ewt-ud-dev", c.dev);
  if (lang == "es" && o.tune) report("es held-out tenth of the training data", c.dev);
  if (!o.tune) report(lang == "en" ? "en_ewt-ud-test" : "es_gsd-ud-test", c.test);
  meta["accuracy"] = acc;
  // a re-scored folder keeps the training time of the run that made it
  if (!meta.contains("training_seconds"))
    meta["training_seconds"] = std::round(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  std::ofstream(dir / layout::kMeta) << meta.dump(2) << "\n";
}

// Rewrites a model folder's files packed, for the source tree.
void pack_folder(const fs::path& dir) {
  for (const auto& [file, component] : {std::pair{layout::kTokenizer, "tokenizer"}, {layout::kTagger, "tagger"},
                                        {layout::kLemmatizer, "lemmatizer"}, {layout::kMorphology, "morphology"},
                                        {layout::kParser, "parser"}})
    write_model_file(dir / file, component, read_model_payload(dir / file, component), ModelFileForm::kPacked);
}

// The parser's search settings, for the record.
void record_search(nlohmann::ordered_json& meta, const Parser& parser) {
  meta.erase("parser_search");
  meta.erase("parser_moves");
  if (const MoveNetwork* net = parser.move_network())
    meta["parser_moves"] = {{"scored_by", parser.move_mix() > 0 ? "feed-forward network + perceptron" : "feed-forward network"},
                            {"hidden_units", net->shape().hidden},
                            {"inputs", net->shape().slots()},
                            {"perceptron_weight", std::round(static_cast<double>(parser.move_mix()) * 1e4) / 1e4},
                            {"network_below_margin", std::round(static_cast<double>(parser.move_mix_skip()) * 1e4) / 1e4}};
  if (parser.beam_width() <= 1) return;
  auto round4 = [](float x) { return std::round(static_cast<double>(x) * 1e4) / 1e4; };
  meta["parser_search"] = {{"beam", parser.beam_width()},
                           {"margin", round4(parser.beam_margin())},
                           {"log_probability_scale", round4(parser.beam_scale())}};
}

// The parser alone on the development set's gold tags (tagger classes
// "UPOS|XPOS"), scored as `evaluate` scores (punctuation counted, labels
// without their subtypes).
void report_gold_tag_parse(const std::string& lang, const Corpus& c, const Parser& parser) {
  Scores s;
  for (const auto& g : to_gold(c.dev, lang)) {
    if (g.words.empty()) continue;
    std::vector<ParserWord> pw;
    for (const auto& w : g.words) pw.push_back({w.form, tag_class(w)});
    std::vector<int> heads, labels;
    parser.parse(pw, heads, labels);
    for (size_t k = 0; k < pw.size(); ++k) {
      ++s.words;
      if (heads[k] != g.words[k].head) continue;
      ++s.uas;
      s.las += heads[k] < 0 || universal(parser.label(labels[k])) == universal(g.words[k].deprel);
    }
  }
  if (s.words == 0) return;
  log_line(lang, fmt::format("development set with gold tags: UAS {:.2f} LAS {:.2f}", s.pct(s.uas), s.pct(s.las)));
}

// Reuses a trained folder with smaller weights pruned away (to measure what
// pruning costs in accuracy) or with other parser search settings.
void prune_existing(const Options& o, const std::string& lang) {
  auto t0 = std::chrono::steady_clock::now();
  Corpus c = load_corpus(o, lang);
  fs::path src = o.from / lang, dir = o.out / lang;
  fs::create_directories(dir);
  fs::copy(src, dir, fs::copy_options::overwrite_existing | fs::copy_options::recursive);
  auto load = [](const fs::path& file, const char* name, auto read) {
    ByteReader r = open_model_file(file, name);
    return read(r);
  };
  Parser parser = load(dir / layout::kParser, "parser", [](ByteReader& r) { return Parser::load(r); });
  Tagger tagger = Tagger::load_file(dir / layout::kTagger);
  size_t before = parser.n_features() + tagger.n_features();
  if (o.prune > 0) {
    parser.prune(o.prune);
    tagger.prune(o.prune);
    log_line(lang, fmt::format("pruned at {}: {} -> {} features", o.prune, before,
                               parser.n_features() + tagger.n_features()));
  }
  if (o.decode_beam > 0) parser.set_beam(o.decode_beam, o.margin, o.beam_scale);
  if (!o.mix_from.empty()) {
    Parser perceptron = load(o.mix_from / lang / layout::kParser, "parser", [](ByteReader& r) { return Parser::load(r); });
    parser.mix_moves_from(perceptron, o.mix_weight, o.mix_skip);
    log_line(lang, fmt::format("perceptron moves of {} mixed in with weight {} (network asked below a margin of {})",
                               o.mix_from.string(), o.mix_weight, o.mix_skip));
  }
  if (o.gold_tag_eval) report_gold_tag_parse(lang, c, parser);
  save_component(dir / layout::kParser, "parser", parser);
  save_component(dir / layout::kTagger, "tagger", tagger);
  std::ifstream meta_in(dir / layout::kMeta);
  nlohmann::ordered_json meta = nlohmann::ordered_json::parse(meta_in);
  record_search(meta, parser);
  evaluate_and_finish(o, lang, c, dir, meta, t0);
  if (o.pack) pack_folder(dir);
}

void train_language(const Options& o, const std::string& lang) {
  auto t0 = std::chrono::steady_clock::now();
  Corpus c = load_corpus(o, lang);
  if (o.tune && c.dev.empty()) hold_out_dev(c, o.held_out_part);
  if (o.quick) c.train.resize(std::min<size_t>(c.train.size(), 2000));
  if (o.with_dev && !o.tune && lang == "en") {
    // Once tuned: the development set joins the training data (its figures
    // are then no longer held out).
    c.train.insert(c.train.end(), c.dev.begin(), c.dev.end());
    c.sources.back() = "UD English EWT (train + dev)";
  }
  std::vector<GoldSentence> gold = to_gold(c.train, lang);
  log_line(lang, fmt::format("{} training sentences", gold.size()));

  const ClusterOptions cluster_options = cluster_options_for(o, lang);
  WordClusters clusters;
  if (o.clusters) {
    // Unlabelled text: the training sentences and any plain text given
    // (never the development or test sentences, whose figures would then
    // no longer be held out).
    std::vector<std::vector<std::string>> text;
    auto add = [&](const std::vector<GoldSentence>& list) {
      for (const auto& s : list) {
        text.emplace_back();
        for (const auto& w : s.words) text.back().push_back(text::to_lower(w.form));
      }
    };
    add(gold);
    if (!o.raw_text.empty()) add_raw_text(o.raw_text, lang, text);
    auto tc = std::chrono::steady_clock::now();
    clusters = WordClusters::learn(text, cluster_options);
    log_line(lang, fmt::format("{} words clustered in {:.1f} s", clusters.size(),
                               std::chrono::duration<double>(std::chrono::steady_clock::now() - tc).count()));
  }
  const WordClusters* po_clusters = o.clusters ? &clusters : nullptr;
  const WordClusters* tagger_clusters = o.tagger_clusters ? po_clusters : nullptr;
  const std::string cache_name =
      lang + (tagger_clusters ? fmt::format("-c{}-{}-{}", cluster_options.coarse, cluster_options.fine,
                                            cluster_options.spread_start ? "s" : "f")
                              : "");
  std::vector<std::vector<std::string>> tags;
  std::optional<Tagger> cached_tagger;
  if (!o.cache.empty()) {
    tags = read_cached_tags(o.cache / (cache_name + "-jackknife.txt"), gold.size());
    if (fs::exists(o.cache / (cache_name + "-tagger.bin")))
      cached_tagger = Tagger::load_file(o.cache / (cache_name + "-tagger.bin"));
  }
  if (tags.empty()) {
    cached_tagger.reset();  // made from other training data
    tags = jackknife_tags(gold, o, lang, tagger_clusters);
    if (!o.cache.empty()) write_cached_tags(o.cache / (cache_name + "-jackknife.txt"), tags);
  }
  TaggerTrainOptions to;
  to.epochs = o.tagger_epochs;
  to.seed = 7;
  to.clusters = tagger_clusters;
  Tagger tagger = cached_tagger ? *cached_tagger : Tagger::train(gold, to);
  if (!o.cache.empty() && !cached_tagger) save_component(o.cache / (cache_name + "-tagger.bin"), "tagger", tagger);
  log_line(lang, "tagger trained");

  FormMapper lemmas, morph;
  for (const auto& s : gold)
    for (const auto& w : s.words) {
      std::string cls = tag_class(w);
      std::string lower = text::to_lower(w.form);
      learn_lemma(lemmas, w.form, cls, w.lemma);
      morph.add(lower, cls, w.feats);
    }
  lemmas.finish();
  morph.finish();

  if (!o.extra_parses.empty()) add_extra_parses(o, lang, gold, tags);

  ParserTrainOptions po;
  if (lang == "es") {
    // Universal tags alone are coarse; verb form, pronoun type and case
    // tell the parser much of what English fine tags do.
    po.tag_features = {"VerbForm", "Mood", "PronType", "Case"};
    po.min_word_count = 1;
  }
  for (size_t s = 0; s < gold.size(); ++s)
    for (size_t i = 0; i < gold[s].words.size(); ++i) {
      const std::string& cls = tags[s][i];
      tags[s][i] = compose_parser_tag(cls, morph.lookup(text::to_lower(gold[s].words[i].form), cls), po.tag_features);
    }
  po.epochs = lang == "es" ? o.parser_epochs + 5 : o.parser_epochs;
  po.explore_probability = o.explore;
  if (lang == "en") po.min_word_count = o.min_count;
  po.seed = o.seed;
  po.suffix_features = o.suffix_features;
  po.clusters = po_clusters;
  po.beam = o.beam;
  po.sibling_labels = o.sibling_labels;
  if (lang == "en") po.network = o.network;
  po.network.threads = o.threads;
  std::ostringstream plog;
  po.log = o.lang == "all" ? static_cast<std::ostream*>(&plog) : &std::cout;  // one language: progress as it comes
  Parser parser = Parser::train(gold, tags, po);
  log_line(lang, "parser trained:\n" + plog.str());

  if (o.prune > 0) {
    parser.prune(o.prune);
    tagger.prune(o.prune);
  }
  const Search search = search_for(o, lang);
  parser.set_beam(search.width, search.margin, search.scale);
  fs::path dir = o.out / lang;
  fs::create_directories(dir);
  ByteWriter tw;
  tw.strings(tokenizer_known_words(c.train, lang));
  write_model_file(dir / layout::kTokenizer, "tokenizer", tw.buffer());
  save_component(dir / layout::kTagger, "tagger", tagger);
  save_component(dir / layout::kLemmatizer, "lemmatizer", lemmas);
  save_component(dir / layout::kMorphology, "morphology", morph);
  save_component(dir / layout::kParser, "parser", parser);
  write_attribution(dir, lang, !o.handwritten.empty());
  // A provisional meta.json so the folder loads for evaluation.
  nlohmann::ordered_json meta;
  meta["lang"] = lang;
  meta["name"] = lang == "en" ? "langpipe_en" : "langpipe_es";
  meta["version"] = "1.0.0";
  meta["sources"] = c.sources;
  meta["licence"] = "CC BY-SA 4.0 (see ATTRIBUTION.md)";
  record_search(meta, parser);
  {
    std::ofstream(dir / layout::kMeta) << meta.dump(2) << "\n";
  }

  evaluate_and_finish(o, lang, c, dir, meta, t0);
  if (o.pack) pack_folder(dir);
  log_line(lang, "model written to " + dir.string());
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int k = 1; k < argc; ++k) {
    std::string a = argv[k];
    auto next = [&]() -> std::string {
      if (k + 1 >= argc) throw std::runtime_error("missing value after " + a);
      return argv[++k];
    };
    try {
      if (a == "--data") o.data = next();
      else if (a == "--out") o.out = next();
      else if (a == "--handwritten") o.handwritten = next();
      else if (a == "--lang") o.lang = next();
      else if (a == "--quick") o.quick = true;
      else if (a == "--es-coser") o.spanish_coser = true;
      else if (a == "--explore") o.explore = std::stof(next());
      else if (a == "--min-count") o.min_count = std::stoi(next());
      else if (a == "--tagger-epochs") o.tagger_epochs = std::stoi(next());
      else if (a == "--parser-epochs") o.parser_epochs = std::stoi(next());
      else if (a == "--cache") o.cache = next();
      else if (a == "--tune") o.tune = true;
      else if (a == "--with-dev") o.with_dev = true;
      else if (a == "--held-out-part") o.held_out_part = static_cast<size_t>(std::stoi(next()) % 10);
      else if (a == "--prune") o.prune = std::stof(next());
      else if (a == "--folds") o.folds = std::stoi(next());
      else if (a == "--from") o.from = next();
      else if (a == "--beam") o.beam = std::stoi(next());
      else if (a == "--sibling-labels") o.sibling_labels = true;
      else if (a == "--decode-beam") o.decode_beam = std::stoi(next());
      else if (a == "--margin") o.margin = std::stof(next());
      else if (a == "--beam-scale") o.beam_scale = std::stof(next());
      else if (a == "--suffixes") o.suffix_features = true;
      else if (a == "--network") o.network.on = true;
      else if (a == "--net-epochs") o.network.epochs = std::stoi(next());
      else if (a == "--net-hidden") o.network.hidden = std::stoi(next());
      else if (a == "--net-batch") o.network.batch = std::stoi(next());
      else if (a == "--net-lr") o.network.learning_rate = std::stof(next());
      else if (a == "--net-dropout") o.network.dropout = std::stof(next());
      else if (a == "--net-explore-from") o.network.explore_from = std::stoi(next());
      else if (a == "--net-words") o.network.precomputed_words = std::stoi(next());
      else if (a == "--mix-from") o.mix_from = next();
      else if (a == "--mix-weight") o.mix_weight = std::stof(next());
      else if (a == "--mix-skip") o.mix_skip = std::stof(next());
      else if (a == "--seed") o.seed = std::stoull(next());
      else if (a == "--gold-tag-eval") o.gold_tag_eval = true;
      else if (a == "--pack") o.pack = true;
      else if (a == "--threads") o.threads = std::clamp(std::stoi(next()), 1, 4);
      else if (a == "--clusters") o.tagger_clusters = o.clusters = true;
      else if (a == "--parser-clusters") o.clusters = true;
      else if (a == "--coarse") o.cluster_options.coarse = std::stoi(next());
      else if (a == "--fine") o.cluster_options.fine = std::stoi(next());
      else if (a == "--raw-text") o.raw_text = next();
      else if (a == "--extra-parses") o.extra_parses = next();
      else if (a == "--extra-limit") o.extra_limit = std::stoul(next());
      else if (a == "--frequent-start") o.cluster_options.spread_start = false;
      else {
        std::cerr << "usage: train_langpipe [--data DIR] [--out DIR] [--handwritten DIR] [--lang en|es|all] [--quick] [--tune]\n"
                     "         [--cache DIR]\n"
                     "         [--with-dev] [--suffixes] [--clusters] [--parser-clusters]\n"
                     "         [--coarse N] [--fine N] [--frequent-start] [--raw-text FILE]\n"
                     "         [--extra-parses FILE.conllu [--extra-limit N]] [--tagger-epochs N] [--parser-epochs N]\n"
                     "         [--folds N] [--explore P] [--min-count N] [--es-coser] [--prune X] [--from DIR]\n"
                     "         [--beam N] [--decode-beam N] [--margin X] [--beam-scale X] [--sibling-labels]\n"
                     "         [--network [--net-epochs N] [--net-hidden N] [--net-batch N] [--net-lr X]\n"
                     "          [--net-dropout X] [--net-explore-from N] [--net-words N]] [--threads N]\n"
                     "         [--from DIR --mix-from DIR --mix-weight X [--mix-skip X]] [--from DIR --gold-tag-eval]\n"
                     "         [--seed N]\n";
        return 2;
      }
    } catch (const std::exception& e) {
      std::cerr << "train_langpipe: " << e.what() << "\n";
      return 2;
    }
  }
  std::vector<std::string> langs;
  if (o.lang == "all") langs = {"en", "es"};
  else langs = {o.lang};
  std::vector<std::thread> threads;
  int status = 0;
  for (const auto& lang : langs)
    threads.emplace_back([&, lang]() {
      try {
        if (o.from.empty()) train_language(o, lang);
        else prune_existing(o, lang);
      } catch (const std::exception& e) {
        log_line(lang, std::string("failed: ") + e.what());
        status = 1;
      }
    });
  for (auto& t : threads) t.join();
  return status;
}
