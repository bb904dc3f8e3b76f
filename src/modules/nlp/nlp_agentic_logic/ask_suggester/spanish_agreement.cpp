#include "modules/nlp/nlp_agentic_logic/ask_suggester/spanish_agreement.h"

#include <array>
#include <string_view>

#include "modules/nlp/base/similarity_core/text.h"

namespace zembrota::ask_suggester {
namespace {

bool ends_with(std::string_view word, std::string_view suffix) {
  return word.size() >= suffix.size() && word.substr(word.size() - suffix.size()) == suffix;
}

std::string first_word(const std::string& phrase) {
  const auto blank = phrase.find(' ');
  return phrase.substr(0, blank);
}

// Common nouns in -a that are masculine (words of Greek origin and a few
// others); grammar knowledge, not names of any schema.
bool masculine_in_a(std::string_view singular) {
  static constexpr std::array<std::string_view, 12> words = {"día",    "mapa",    "tema",    "problema",
                                                             "sistema", "programa", "idioma", "clima",
                                                             "esquema", "planeta", "dilema", "lema"};
  for (auto w : words)
    if (singular == w) return true;
  return false;
}

// Feminine by its ending: -a (but not the masculine nouns above), -ión,
// -dad, -tad, -tud, -umbre, -ie.
bool feminine_singular(std::string_view singular) {
  if (ends_with(singular, "a")) return !masculine_in_a(singular);
  for (std::string_view ending : {"ión", "ion", "dad", "tad", "tud", "umbre", "ie"})
    if (ends_with(singular, ending)) return true;
  return false;
}

// A consonant that a Spanish plural follows with "es" (mejor -> mejores).
bool takes_es(std::string_view word) {
  if (word.empty()) return false;
  switch (word.back()) {
    case 'r': case 'l': case 'n': case 'd': case 'z': case 'j': return true;
    default: return false;
  }
}

// A chart kind written as an adjective that agrees with the (masculine)
// chart noun: a participle ("apilado", "combinado"), a word in -al
// ("estacional", "tridimensional"), "mixto", or a figure ("3d"). Feminine
// endings are left out: "cascada" is a noun.
bool adjective_chart_kind(std::string_view word) {
  for (std::string_view ending : {"ado", "ados", "ido", "idos", "al", "ales", "ixto", "ixtos"})
    if (ends_with(word, ending)) return true;
  for (char c : word)
    if (c >= '0' && c <= '9') return true;
  return false;
}

}  // namespace

SpanishAgreement spanish_noun_agreement(const std::string& noun_phrase) {
  const std::string word = similarity_core::text::lower(first_word(noun_phrase));
  SpanishAgreement agreement;
  // Plural: an unaccented vowel and "s" ends it ("Facturas", "Pedidos",
  // "Ciudades"); "País", "Análisis" or "Estatus" are singular.
  if (word.size() > 3 && (ends_with(word, "as") || ends_with(word, "os") || ends_with(word, "es"))) {
    agreement.plural = true;
    if (ends_with(word, "as")) {
      agreement.feminine = !masculine_in_a(word.substr(0, word.size() - 1));
    } else if (ends_with(word, "es")) {
      const std::string without_es = word.substr(0, word.size() - 2);
      // "Clientes" is "Cliente" + s; "Ciudades" and "Acciones" are + es.
      agreement.feminine = feminine_singular(without_es) || feminine_singular(word.substr(0, word.size() - 1)) ||
                           ends_with(without_es, "on");
    }
    return agreement;
  }
  agreement.feminine = feminine_singular(word);
  return agreement;
}

std::string spanish_definite_article(SpanishAgreement agreement) {
  if (agreement.plural) return agreement.feminine ? "las" : "los";
  return agreement.feminine ? "la" : "el";
}

std::string spanish_agreeing_phrase(const std::string& phrase, SpanishAgreement agreement) {
  const auto blank = phrase.rfind(' ');
  const std::string head = blank == std::string::npos ? "" : phrase.substr(0, blank + 1);
  const std::string word = blank == std::string::npos ? phrase : phrase.substr(blank + 1);
  const std::string lower = similarity_core::text::lower(word);
  const std::string gendered_ending = std::string(agreement.feminine ? "a" : "o") + (agreement.plural ? "s" : "");
  if (ends_with(lower, "os") || ends_with(lower, "as")) return head + word.substr(0, word.size() - 2) + gendered_ending;
  if (ends_with(lower, "o") || ends_with(lower, "a")) return head + word.substr(0, word.size() - 1) + gendered_ending;
  // "primer", "tercer": the shortened masculine before a singular noun.
  if (ends_with(lower, "er") && !ends_with(lower, "ier"))
    return agreement.plural || agreement.feminine ? head + word + gendered_ending : phrase;
  if (agreement.plural && takes_es(lower)) return head + word + "es";
  return phrase;
}

std::string spanish_clause_lead(const std::vector<std::string>& request_words, const std::string& records_label) {
  if (request_words.empty()) return "por";
  for (const auto& word : request_words) {
    const std::string lower = similarity_core::text::lower(word);
    if (word.find(' ') == std::string::npos && (ends_with(lower, "ado") || ends_with(lower, "ido")))
      return spanish_agreeing_phrase(word, spanish_noun_agreement(records_label)) + " por";
  }
  const std::string& first = request_words.front();
  return ends_with(similarity_core::text::lower(first), " por") ? first : first + " por";
}

std::string spanish_chart_phrase(const std::string& chart_noun, const std::string& chart_kind) {
  const std::string noun = similarity_core::text::lower(chart_noun);
  const std::string kind = similarity_core::text::lower(chart_kind);
  if (kind == noun || kind.rfind(noun + " ", 0) == 0) return chart_kind;
  if (kind.find(' ') == std::string::npos && adjective_chart_kind(kind)) return chart_noun + " " + chart_kind;
  return chart_noun + " de " + chart_kind;
}

}  // namespace zembrota::ask_suggester
