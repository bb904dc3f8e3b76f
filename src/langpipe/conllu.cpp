/*
 * Converts CoNLL-U text to sentence records and back. Input read whole from a file or stream ends
 * up in parse_conllu, which hands each non-blank line to add_line to fill the current sentence; a
 * blank line or the end of input closes it. References to other words are checked at that point,
 * since a head may point to a later line. Malformed input throws with source and line number, so
 * no partial result is returned. format_conllu writes range lines and empty nodes back between the
 * words.
 */
#include "langpipe/conllu.h"

#include <charconv>
#include <fstream>
#include <istream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace langpipe {
namespace {

// Compares whole items between bars, so "Gloss=x|SpaceAfter=No" matches on the second round while
// a longer value such as "SpaceAfter=Nope" does not.
bool misc_says_no_space(std::string_view misc) {
  while (!misc.empty()) {
    size_t bar = misc.find('|');
    if (misc.substr(0, bar) == "SpaceAfter=No") return true;
    if (bar == std::string_view::npos) break;
    misc = misc.substr(bar + 1);
  }
  return false;
}

// Yields one column more than there are tabs, keeping empty ones: "a\t\tb" gives three. The views
// point into `line` and must not outlive its buffer.
std::vector<std::string_view> split_tabs(std::string_view line) {
  std::vector<std::string_view> cols;
  while (true) {
    size_t tab = line.find('\t');
    cols.push_back(line.substr(0, tab));
    if (tab == std::string_view::npos) break;
    line = line.substr(tab + 1);
  }
  return cols;
}

// `ok` demands that the whole field was consumed: "3a", an empty field and a number too large for
// int all clear it.
int parse_int(std::string_view s, bool& ok) {
  int value = 0;
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  ok = ec == std::errc() && ptr == s.data() + s.size();
  return value;
}

[[noreturn]] void fail(std::string_view source, size_t line_no, const std::string& what) {
  throw std::runtime_error(std::string(source) + ":" + std::to_string(line_no) + ": " + what);
}

// Needs a non-empty line, because the first byte is read unchecked; parse_conllu filters blank
// lines out beforehand.
void add_line(ConlluSentence& sent, std::string_view line, std::string_view source, size_t line_no) {
  if (line[0] == '#') {
    sent.comments.emplace_back(line);
    return;
  }
  auto cols = split_tabs(line);
  if (cols.size() != 10) fail(source, line_no, "expected 10 tab-separated columns, found " + std::to_string(cols.size()));
  std::string_view id = cols[0];
  bool ok = false;
  // Ids with a dot are tested first, as they are not integers. The key is the number of words read
  // so far: a node after word 8 gets 8, one before the first word gets 0.
  if (id.find('.') != std::string_view::npos) {
    sent.empty_nodes.emplace_back(static_cast<int>(sent.words.size()), std::string(line));
    return;
  }
  size_t dash = id.find('-');
  if (dash != std::string_view::npos) {
    ConlluMultiword mw;
    bool ok2 = false;
    mw.first = parse_int(id.substr(0, dash), ok);
    mw.last = parse_int(id.substr(dash + 1), ok2);
    // The end of the range cannot be compared with the sentence length yet, because the words it
    // covers follow this line.
    if (!ok || !ok2 || mw.last < mw.first) fail(source, line_no, "bad multiword range '" + std::string(id) + "'");
    mw.form = std::string(cols[1]);
    mw.misc = std::string(cols[9]);
    sent.multiwords.push_back(std::move(mw));
    return;
  }
  ConlluWord w;
  w.id = parse_int(id, ok);
  // Ids must run 1, 2, 3 without gaps; text() relies on word id n sitting at index n - 1.
  if (!ok || w.id != static_cast<int>(sent.words.size()) + 1)
    fail(source, line_no, "unexpected word id '" + std::string(id) + "'");
  w.form = std::string(cols[1]);
  w.lemma = std::string(cols[2]);
  w.upos = std::string(cols[3]);
  w.xpos = std::string(cols[4]);
  w.feats = std::string(cols[5]);
  // -1 stays unambiguous as "no head" because negative numbers in the file are rejected below.
  if (cols[6] == "_") {
    w.head = -1;
  } else {
    w.head = parse_int(cols[6], ok);
    if (!ok || w.head < 0) fail(source, line_no, "bad head '" + std::string(cols[6]) + "'");
  }
  w.deprel = std::string(cols[7]);
  w.deps = std::string(cols[8]);
  w.misc = std::string(cols[9]);
  sent.words.push_back(std::move(w));
}

void check_sentence(const ConlluSentence& sent, std::string_view source, size_t line_no) {
  int n = static_cast<int>(sent.words.size());
  for (const auto& w : sent.words)
    if (w.head > n) fail(source, line_no, "head " + std::to_string(w.head) + " beyond the sentence");
  for (const auto& mw : sent.multiwords)
    if (mw.last > n) fail(source, line_no, "multiword token beyond the sentence");
}

}  // namespace

bool ConlluWord::space_after() const { return !misc_says_no_space(misc); }
bool ConlluMultiword::space_after() const { return !misc_says_no_space(misc); }

std::string ConlluSentence::text() const {
  for (const auto& c : comments)
    if (c.rfind("# text = ", 0) == 0) return c.substr(9);
  // Without a text comment the sentence is rebuilt, with a multiword token's form standing in for
  // the words it covers.
  std::string out;
  for (size_t k = 0; k < words.size(); ++k) {
    int id = words[k].id;
    if (const auto* mw = multiword_at(id)) {
      out += mw->form;
      if (mw->space_after()) out += ' ';
      // Ids count from 1, so this is the index of the last covered word. For range 3-4, k becomes
      // 3 and the loop increment moves on to word 5.
      k = static_cast<size_t>(mw->last) - 1;
      continue;
    }
    out += words[k].form;
    if (words[k].space_after()) out += ' ';
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// Matches the first word of a range; for later words inside it the result is nullptr. The pointer
// refers into `multiwords` and lasts until that vector changes.
const ConlluMultiword* ConlluSentence::multiword_at(int id) const {
  for (const auto& mw : multiwords)
    if (mw.first == id) return &mw;
  return nullptr;
}

std::vector<ConlluSentence> parse_conllu(std::string_view content, std::string_view source_name) {
  std::vector<ConlluSentence> out;
  ConlluSentence current;
  size_t line_no = 0;
  auto flush = [&]() {
    // Repeated blank lines and blocks holding nothing but comments produce no sentence.
    if (!current.words.empty()) {
      check_sentence(current, source_name, line_no);
      out.push_back(std::move(current));
    }
    current = ConlluSentence();
  };
  while (!content.empty()) {
    size_t nl = content.find('\n');
    std::string_view line = content.substr(0, nl);
    content = nl == std::string_view::npos ? std::string_view() : content.substr(nl + 1);
    ++line_no;
    // Strips the CR of CRLF endings, so that a line holding just "\r" also counts as blank.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) {
      flush();
      continue;
    }
    add_line(current, line, source_name, line_no);
  }
  // The last sentence may lack its closing blank line.
  flush();
  return out;
}

std::vector<ConlluSentence> read_conllu(std::istream& in, std::string_view source_name) {
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return parse_conllu(content, source_name);
}

std::vector<ConlluSentence> read_conllu_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path.string());
  return read_conllu(in, path.string());
}

std::string format_conllu(const ConlluSentence& sentence) {
  std::ostringstream out;
  for (const auto& c : sentence.comments) out << c << '\n';
  size_t next_empty = 0;
  // Returns a reference, hence the static underscore, which outlives the call.
  auto field = [](const std::string& s) -> const std::string& {
    static const std::string underscore = "_";
    return s.empty() ? underscore : s;
  };
  // The cursor moves forward and never back, so empty_nodes must be ordered by the word id they
  // follow.
  auto write_empty_after = [&](int id) {
    while (next_empty < sentence.empty_nodes.size() && sentence.empty_nodes[next_empty].first == id)
      out << sentence.empty_nodes[next_empty++].second << '\n';
  };
  write_empty_after(0);
  for (const auto& w : sentence.words) {
    if (const auto* mw = sentence.multiword_at(w.id))
      out << mw->first << '-' << mw->last << '\t' << mw->form << "\t_\t_\t_\t_\t_\t_\t_\t" << field(mw->misc) << '\n';
    out << w.id << '\t' << field(w.form) << '\t' << field(w.lemma) << '\t' << field(w.upos) << '\t' << field(w.xpos)
        << '\t' << field(w.feats) << '\t';
    if (w.head < 0) out << '_';
    else out << w.head;
    out << '\t' << field(w.deprel) << '\t' << field(w.deps) << '\t' << field(w.misc) << '\n';
    write_empty_after(w.id);
  }
  // The blank line ends the sentence, so outputs can be concatenated and parsed again.
  out << '\n';
  return out.str();
}

}  // namespace langpipe
