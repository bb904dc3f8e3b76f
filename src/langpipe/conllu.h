// CoNLL-U reading and writing (Universal Dependencies' ten-column format).
#pragma once
#include <filesystem>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace langpipe {

struct ConlluWord {
  int id = 0;
  std::string form, lemma, upos, xpos, feats;
  int head = 0;  // 0 = root; -1 when the file has "_"
  std::string deprel, deps, misc;
  bool space_after() const;  // false when MISC holds SpaceAfter=No
};

// A surface token spanning several syntactic words ("del" = "de" + "el").
struct ConlluMultiword {
  int first = 0, last = 0;
  std::string form, misc;
  bool space_after() const;
};

struct ConlluSentence {
  std::vector<std::string> comments;            // lines starting with '#', without the newline
  std::vector<ConlluWord> words;                // ids 1..n in order
  std::vector<ConlluMultiword> multiwords;      // in order of `first`
  std::vector<std::pair<int, std::string>> empty_nodes;  // (word id it follows, raw line)

  // The "# text = ..." comment, else the words joined by their spacing.
  std::string text() const;
  // The multiword token starting at word id `id`, or nullptr.
  const ConlluMultiword* multiword_at(int id) const;
};

// Throws std::runtime_error naming the line for malformed input.
std::vector<ConlluSentence> parse_conllu(std::string_view content, std::string_view source_name = "input");
std::vector<ConlluSentence> read_conllu_file(const std::filesystem::path& path);
std::vector<ConlluSentence> read_conllu(std::istream& in, std::string_view source_name = "input");
std::string format_conllu(const ConlluSentence& sentence);

}  // namespace langpipe
