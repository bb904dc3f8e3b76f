// Language of a text: English or Spanish, the two languages the module
// answers in, told apart from German and French, which share enough words
// and marks with them ("es", "de", "la", "é") to be taken for one of them.
//
// Asks are short ("show me the customers", "¿cuántos pedidos hizo cada
// cliente?"), too short for character statistics alone, so the decision is
// made in two steps: first the words and marks each language uses (function
// words, the common verbs and nouns of business asks, ¿ ¡ ñ, accented vowels,
// umlauts); when they do not settle it, the n-gram fingerprints of
// libexttextcat decide between the languages left.
#include <algorithm>
#include <array>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <unordered_set>
#include <vector>

#include <libexttextcat/fingerprint.h>

#include "modules/nlp/platform/data_substrate/dates_detail.h"
#include "modules/nlp/platform/data_substrate/utilities.h"

namespace zembrota::data_substrate {
namespace {

constexpr std::string_view kFallbackLanguage = "en";

// Words written the way the tokenizer hands them over: lower case, no accents.
const std::unordered_set<std::string>& english_words() {
  static const std::unordered_set<std::string> words = {
      "the",   "of",    "and",      "to",      "is",     "are",     "was",     "were",   "what",  "which",
      "who",   "whom",  "where",    "when",    "how",    "many",    "much",    "show",   "list",  "give",
      "get",   "find",  "display",  "my",      "all",    "each",    "every",   "per",    "by",    "for",
      "with",  "from",  "this",     "that",    "these",  "those",   "did",     "does",   "do",    "have",
      "has",   "last",     "sales",   "orders", "order",   "customers", "customer", "products",
      "product", "invoices", "invoice", "month", "months", "year",   "years",   "week",   "between", "than",
      "more",  "less",  "most",     "least",   "average", "count",  "number",  "amount", "it",    "their",
      "they",  "there", "please",   "today",  "yesterday", "sold",   "bought", "made",
      "placed", "in",   "on",       "at",      "or",     "not",     "without", "above",  "below", "highest",
      "lowest", "best", "worst",    "new",     "open",   "pending", "paid",    "unpaid", "supplier", "suppliers",
      "employee", "employees", "sum", "first",  "name",   "names",   "date",    "price",  "prices", "quantity"};
  return words;
}

const std::unordered_set<std::string>& spanish_words() {
  static const std::unordered_set<std::string> words = {
      "el",      "la",       "los",      "las",       "de",       "del",      "y",        "en",       "por",
      "para",    "con",      "sin",      "que",       "cual",     "cuales",   "quien",    "quienes",  "donde",
      "cuando",  "como",     "cuantos",  "cuantas",   "cuanto",   "cuanta",   "muestra",  "muestrame", "mostrar",
      "dame",    "dime",     "lista",    "listar",    "ver",      "cada",     "todos",    "todas",    "hizo",
      "hicieron", "hay",     "tiene",    "tienen",    "son",      "es",       "fue",      "fueron",   "al",
      "se",      "su",       "sus",      "un",        "una",      "unos",     "unas",     "mas",      "menos",
      "ventas",  "venta",    "pedidos",  "pedido",    "clientes", "cliente",  "productos", "producto", "facturas",
      "factura", "mes",      "meses",    "ano",       "anos",     "semana",   "entre",    "mayor",    "menor",
      "promedio", "numero",   "cantidad",  "importe",  "hoy",      "ayer",     "ultimo",   "ultimos",
      "ultima",  "ultimas",  "vendidos", "vendidas",  "pendientes", "pagadas", "proveedores", "proveedor",
      "empleados", "empleado", "nombre",  "nombres",  "fecha",    "precio",   "precios",  "suma",     "primero",
      "primeros", "mejores", "peores",    "nuevos",   "nuevas",   "abiertos", "mostrame", "obtener"};
  return words;
}

const std::unordered_set<std::string>& german_words() {
  static const std::unordered_set<std::string> words = {
      "der",     "die",      "das",       "und",      "ist",      "sind",     "wie",       "viele",    "viel",
      "gibt",    "es",       "nicht",     "mit",      "von",      "zu",       "dem",       "des",      "ein",
      "eine",    "einen",    "einem",     "einer",    "zeige",    "zeig",     "mir",       "alle",     "welche",
      "welcher", "welches",  "wer",       "wann",     "im",       "nach",     "fur",       "uber",     "auf",
      "aus",     "bei",      "kunden",    "bestellungen", "bestellung", "produkte", "rechnungen", "monat",
      "jahr",    "letzten",  "haben",     "wurden",   "wurde",    "oder",     "aber",      "ich",      "wir",
      "meine",   "pro",      "lieferanten", "mitarbeiter", "umsatz"};
  return words;
}

const std::unordered_set<std::string>& french_words() {
  static const std::unordered_set<std::string> words = {
      "le",       "les",      "des",      "du",       "de",       "la",       "et",       "est",      "sont",
      "combien",  "quels",    "quelles",  "quel",     "quelle",   "une",      "un",       "pour",     "avec",
      "dans",     "sur",      "qui",      "ont",      "au",       "aux",      "ce",       "cette",    "ces",
      "par",      "pas",      "moi",      "montre",   "montrez",  "affiche",  "afficher", "donne",    "donnez",
      "liste",    "tous",     "toutes",   "chaque",   "clients",  "commandes", "commande", "produits", "factures",
      "mois",     "annee",    "dernier",  "derniers", "derniere", "plus",     "moins",    "nombre",   "ventes",
      "il",       "elle",     "ou",       "mon",      "leur",     "leurs",    "fournisseurs", "employes"};
  return words;
}

// Letters with marks that tell the four languages apart (UTF-8): those only
// Spanish uses of them, those Spanish and French share, those of French and
// those of German.
constexpr std::array<std::string_view, 12> kSpanishMarks = {"¿", "¡", "ñ", "Ñ", "á", "í", "ó", "ú", "Á", "Í", "Ó", "Ú"};
constexpr std::array<std::string_view, 2> kSpanishAndFrenchMarks = {"é", "É"};
constexpr std::array<std::string_view, 14> kFrenchMarks = {"à", "è", "ê", "ë", "î", "ï", "ô",
                                                           "û", "ù", "ç", "œ", "À", "È", "Ç"};
constexpr std::array<std::string_view, 7> kGermanMarks = {"ä", "ö", "ü", "ß", "Ä", "Ö", "Ü"};

template <std::size_t N>
int count_marks(std::string_view text, const std::array<std::string_view, N>& marks) {
  int count = 0;
  for (auto mark : marks) {
    for (std::size_t at = text.find(mark); at != std::string_view::npos; at = text.find(mark, at + mark.size()))
      ++count;
  }
  return count;
}

// The languages told apart, in the order ties are read: the two the module
// answers in first. A text in one of the others is reported as such, so that
// a caller never takes it for Spanish because it shares a few words with it.
struct Language {
  std::string_view code;
  const std::unordered_set<std::string>& (*words)();
};
constexpr std::array<Language, 4> kLanguages = {{{"en", &english_words},
                                                 {"es", &spanish_words},
                                                 {"de", &german_words},
                                                 {"fr", &french_words}}};

// ---- n-gram fingerprints

class Fingerprints {
 public:
  static const Fingerprints& instance() {
    static const Fingerprints loaded;
    return loaded;
  }
  Fingerprints(const Fingerprints&) = delete;
  Fingerprints& operator=(const Fingerprints&) = delete;
  ~Fingerprints() {
    for (void* handle : handles_)
      if (handle) fp_Done(handle);
  }

  // The language of `candidates` (positions in kLanguages) whose fingerprint
  // is closest to the text's, or no value when the text yields no n-grams.
  std::optional<std::size_t> closest(std::string_view text, const std::vector<std::size_t>& candidates) const {
    void* unknown = fp_Init("text");
    if (!unknown) return std::nullopt;
    fp_SetProperty(unknown, TCPROP_UTF8AWARE, TC_TRUE);
    fp_SetProperty(unknown, TCPROP_MINIMUM_DOCUMENT_SIZE, 1);
    std::optional<std::size_t> best;
    if (fp_Create(unknown, text.data(), static_cast<uint4>(text.size()), kMaxNgrams)) {
      int best_distance = 0;
      for (std::size_t k : candidates) {
        const int distance = fp_Compare(handles_[k], unknown, kNoCutoff);
        if (!best || distance < best_distance) {
          best = k;
          best_distance = distance;
        }
      }
    }
    fp_Done(unknown);
    return best;
  }

 private:
  static constexpr int kMaxNgrams = 400;
  static constexpr int kNoCutoff = 1 << 30;

  Fingerprints() {
    const std::filesystem::path dir = fingerprint_dir();
    for (std::size_t k = 0; k < kLanguages.size(); ++k) handles_[k] = load(dir, std::string(kLanguages[k].code));
  }

  static std::filesystem::path fingerprint_dir() {
    for (const char* dir : {"/usr/share/libexttextcat", "/usr/local/share/libexttextcat"}) {
      if (std::filesystem::exists(std::filesystem::path(dir) / "en.lm")) return dir;
    }
    throw std::runtime_error("detect_language: the libexttextcat language fingerprints are not installed");
  }

  static void* load(const std::filesystem::path& dir, const std::string& code) {
    void* handle = fp_Init(code.c_str());
    if (!handle) throw std::runtime_error("detect_language: cannot initialise the " + code + " fingerprint");
    fp_SetProperty(handle, TCPROP_UTF8AWARE, TC_TRUE);
    const std::string file = (dir / (code + ".lm")).string();
    if (!fp_Read(handle, file.c_str(), kMaxNgrams)) {
      fp_Done(handle);
      throw std::runtime_error("detect_language: cannot read " + file);
    }
    return handle;
  }

  std::array<void*, kLanguages.size()> handles_{};
};

// Words and marks of each language in the text, by position in kLanguages;
// no value when the text has no letters.
std::optional<std::array<int, kLanguages.size()>> language_evidence(std::string_view text) {
  std::array<int, kLanguages.size()> evidence{};
  evidence[1] = count_marks(text, kSpanishMarks) + count_marks(text, kSpanishAndFrenchMarks);
  evidence[2] = count_marks(text, kGermanMarks);
  evidence[3] = count_marks(text, kFrenchMarks) + count_marks(text, kSpanishAndFrenchMarks);
  bool has_letters = false;
  for (const auto& token : dates_detail::tokenize(text)) {
    if (!token.is_word()) continue;
    has_letters = true;
    for (std::size_t k = 0; k < kLanguages.size(); ++k) evidence[k] += kLanguages[k].words().count(token.text) ? 1 : 0;
  }
  if (!has_letters) return std::nullopt;
  return evidence;
}

}  // namespace

std::string detect_language(std::optional<std::string_view> text) {
  if (!text) return std::string(kFallbackLanguage);
  const auto evidence = language_evidence(*text);
  if (!evidence) return std::string(kFallbackLanguage);
  // The languages with the most evidence; the n-gram fingerprints decide
  // between them when there is more than one (every language when the text
  // holds none of the listed words and marks).
  const int most = *std::max_element(evidence->begin(), evidence->end());
  std::vector<std::size_t> leaders;
  for (std::size_t k = 0; k < kLanguages.size(); ++k)
    if ((*evidence)[k] == most) leaders.push_back(k);
  if (leaders.size() == 1) return std::string(kLanguages[leaders.front()].code);
  const std::optional<std::size_t> closest = Fingerprints::instance().closest(*text, leaders);
  return closest ? std::string(kLanguages[*closest].code) : std::string(kFallbackLanguage);
}

}  // namespace zembrota::data_substrate
