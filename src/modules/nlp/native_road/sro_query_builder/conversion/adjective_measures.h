// What the adjectives of an ask measure, as the superlatives read them: the
// English base of the word ("longest" -> long; Spanish "largas" -> long) and
// the nouns it measures ("long" -> length, duration, milliseconds...), from
// the packaged table config/adjectives/adjective_attributes_en.csv and
// WordNet's links between adjectives and nouns; a participle measures what
// its verb names (config/adjectives/verb_measures_en.csv: "paid" -> salary).
#pragma once

#include <string>
#include <vector>

namespace zembrota::sro_query_builder {

// The nouns the adjective or participle `word` measures; none when it measures nothing known.
std::vector<std::string> nouns_measured_by(const std::string& word, const std::string& locale);

// The attribute words a participle's verb names as a measure ("paid" -> salary,
// pay, wage...); none when the word is no participle of a verb of the table.
std::vector<std::string> nouns_measured_by_participle(const std::string& word, const std::string& locale);

// The same of a verb by its lemma too ("earns", lemma "earn" -> salary...).
std::vector<std::string> nouns_measured_by_verb(const std::string& word, const std::string& lemma,
                                                const std::string& locale);

}  // namespace zembrota::sro_query_builder
