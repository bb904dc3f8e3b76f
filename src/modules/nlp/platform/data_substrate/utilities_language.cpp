// Language of a text: English or Spanish, the two languages the module
// answers in.
//
// Asks are short ("show me the customers", "¿cuántos pedidos hizo cada
// cliente?"), too short for character statistics alone, so the decision is
// made in two steps: first the words and marks only one of the two languages
// uses (function words, the common verbs and nouns of business asks, ¿ ¡ ñ and
// accented vowels); when they do not settle it, the n-gram fingerprints of
// libexttextcat decide.
#include <array>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <unordered_set>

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

// Marks only Spanish uses among the two languages (UTF-8).
constexpr std::array<std::string_view, 14> kSpanishMarks = {"¿", "¡", "ñ", "Ñ", "á", "é", "í",
                                                            "ó", "ú", "Á", "É", "Í", "Ó", "Ú"};

int count_spanish_marks(std::string_view text) {
  int count = 0;
  for (auto mark : kSpanishMarks) {
    for (std::size_t at = text.find(mark); at != std::string_view::npos; at = text.find(mark, at + mark.size()))
      ++count;
  }
  return count;
}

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
    if (english_) fp_Done(english_);
    if (spanish_) fp_Done(spanish_);
  }

  // Distance of the text to each language's fingerprint (smaller is closer),
  // or no value when the text yields no n-grams.
  std::optional<std::pair<int, int>> distances(std::string_view text) const {
    void* unknown = fp_Init("text");
    if (!unknown) return std::nullopt;
    fp_SetProperty(unknown, TCPROP_UTF8AWARE, TC_TRUE);
    fp_SetProperty(unknown, TCPROP_MINIMUM_DOCUMENT_SIZE, 1);
    std::optional<std::pair<int, int>> result;
    if (fp_Create(unknown, text.data(), static_cast<uint4>(text.size()), kMaxNgrams)) {
      result = std::make_pair(fp_Compare(english_, unknown, kNoCutoff), fp_Compare(spanish_, unknown, kNoCutoff));
    }
    fp_Done(unknown);
    return result;
  }

 private:
  static constexpr int kMaxNgrams = 400;
  static constexpr int kNoCutoff = 1 << 30;

  Fingerprints() {
    const std::filesystem::path dir = fingerprint_dir();
    english_ = load(dir, "en");
    spanish_ = load(dir, "es");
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

  void* english_ = nullptr;
  void* spanish_ = nullptr;
};

}  // namespace

std::string detect_language(std::optional<std::string_view> text) {
  if (!text) return std::string(kFallbackLanguage);
  int english = 0;
  int spanish = count_spanish_marks(*text);
  bool has_letters = false;
  for (const auto& token : dates_detail::tokenize(*text)) {
    if (!token.is_word()) continue;
    has_letters = true;
    english += english_words().count(token.text) ? 1 : 0;
    spanish += spanish_words().count(token.text) ? 1 : 0;
  }
  if (!has_letters) return std::string(kFallbackLanguage);
  if (english != spanish) return english > spanish ? "en" : "es";
  auto distances = Fingerprints::instance().distances(*text);
  if (!distances) return std::string(kFallbackLanguage);
  return distances->second < distances->first ? "es" : "en";
}

}  // namespace zembrota::data_substrate
