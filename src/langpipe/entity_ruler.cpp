/*
 * Lower-cases the token texts and scans them from left to right, taking at each position the first
 * rule that matches. Each Matcher rule receives a start index and returns the index just past its
 * match, or 0 for no match. Tokens inside a match are skipped, so entities cannot overlap. The
 * rules see only words; find_entities cuts their matches at sentence starts. The result replaces
 * the doc's entity list and each token's entity type and B/I/O tag.
 */
#include "langpipe/entity_ruler.h"

#include <algorithm>
#include <array>
#include <functional>
#include <set>
#include <string_view>

#include "langpipe/text_util.h"

namespace langpipe {
namespace {

using Words = std::vector<std::string>;  // lower-cased token texts of the doc

bool in(const std::string& w, std::initializer_list<std::string_view> list) {
  return std::find(list.begin(), list.end(), w) != list.end();
}

bool all_digits(const std::string& w) { return !w.empty() && std::all_of(w.begin(), w.end(), [](char c) { return c >= '0' && c <= '9'; }); }

// At least one digit is required, so "1,250.50" passes but a lone "," or "." does not.
bool numeric(const std::string& w) {
  if (w.empty()) return false;
  bool digit = false;
  for (char c : w) {
    if (c >= '0' && c <= '9') digit = true;
    else if (c != '.' && c != ',') return false;
  }
  return digit;
}

bool number_word(const std::string& w) { return !numeric(w) && text::like_num(w); }
bool is_number(const std::string& w) { return numeric(w) || number_word(w); }
bool scale_word(const std::string& w) {
  return in(w, {"hundred", "thousand", "million", "millions", "billion", "billions", "trillion", "k", "m", "bn", "mil",
                "millón", "millones", "billón", "billones", "cien", "ciento", "cientos"});
}

bool month(const std::string& w) {
  return in(w, {"january", "february", "march", "april", "may", "june", "july", "august", "september", "october",
                "november", "december", "jan", "feb", "mar", "apr", "jun", "jul", "aug", "sep", "sept", "oct", "nov",
                "dec", "enero", "febrero", "marzo", "abril", "mayo", "junio", "julio", "agosto", "septiembre",
                "setiembre", "octubre", "noviembre", "diciembre"});
}

bool weekday(const std::string& w) {
  return in(w, {"monday", "tuesday", "wednesday", "thursday", "friday", "saturday", "sunday", "lunes", "martes",
                "miércoles", "jueves", "viernes", "sábado", "domingo"});
}

bool period_word(const std::string& w) {
  return in(w, {"year", "years", "month", "months", "week", "weeks", "day", "days", "quarter", "quarters", "decade",
                "semester", "weekend", "año", "años", "mes", "meses", "semana", "semanas", "día", "días", "trimestre",
                "trimestres", "semestre", "década", "fin"});
}

bool year(const std::string& w) {
  // Checking length and digits first means std::stoi can neither throw nor overflow.
  if (w.size() != 4 || !all_digits(w)) return false;
  int y = std::stoi(w);
  return y >= 1900 && y <= 2099;
}

bool iso_or_slash_date(const std::string& w) {
  int digits = 0, seps = 0;
  for (char c : w) {
    if (c >= '0' && c <= '9') ++digits;
    else if (c == '-' || c == '/' || c == '.') ++seps;
    else return false;
  }
  // Two separators and four digits are the minimum: "2024-01-15" and "1/2/24" pass, "3.14" has
  // only one separator. An empty word fails on seps before front() and back() are reached.
  return seps == 2 && digits >= 4 && w.front() != '-' && w.back() != '-';
}

bool ordinal(const std::string& w) {
  if (in(w, {"first", "second", "third", "fourth", "fifth", "sixth", "seventh", "eighth", "ninth", "tenth",
             "eleventh", "twelfth", "twentieth", "last", "primero", "primera", "primer", "segundo", "segunda",
             "tercero", "tercera", "tercer", "cuarto", "cuarta", "quinto", "quinta", "sexto", "sexta", "séptimo",
             "octavo", "noveno", "décimo", "décima"}))
    return w != "last";
  // Splits forms such as "21st" into digits and suffix. A bare number or a word without leading
  // digits is rejected, and the suffix is not checked against the number.
  size_t k = 0;
  while (k < w.size() && w[k] >= '0' && w[k] <= '9') ++k;
  if (k == 0 || k == w.size()) return false;
  std::string rest = w.substr(k);
  return in(rest, {"st", "nd", "rd", "th", "º", "ª", ".º", ".ª", "°"});
}

struct Matcher {
  // Held by reference, so the word list must outlive the matcher.
  const Words& w;
  int n;
  // Out-of-range positions give an empty string, which lets the rules look ahead and behind
  // without bounds checks. It is static so that the returned reference stays valid.
  const std::string& at(int k) const {
    static const std::string none;
    return k >= 0 && k < n ? w[static_cast<size_t>(k)] : none;
  }

  // "last year", "this month", "next week", "the last 3 months", "el año pasado", "este mes"
  int relative_date(int i) const {
    const std::string& a = at(i);
    if (in(a, {"today", "yesterday", "tomorrow", "tonight", "hoy", "ayer", "anteayer", "ytd"})) return i + 1;
    if (a == "pasado" && at(i + 1) == "mañana") return i + 2;
    // For "last 3 months" at i, the number moves k to i + 2 and the period word gives i + 3. A
    // "last" with no period, month or weekday after it falls through to the later rules.
    if (in(a, {"last", "this", "next", "previous", "past", "current", "coming"})) {
      int k = i + 1;
      if (is_number(at(k))) ++k;
      if (period_word(at(k)) || month(at(k)) || weekday(at(k))) return k + 1;
    }
    // Takes the article into the entity, so "the last 3 months" ends at i + 4. Months and weekdays
    // are not accepted here; "the last January" is matched one token later, from "last".
    if (in(a, {"the"}) && in(at(i + 1), {"last", "past", "next", "previous"})) {
      int k = i + 2;
      if (is_number(at(k))) ++k;
      if (period_word(at(k))) return k + 1;
    }
    // Spanish: "el año pasado", "la semana pasada", "el próximo mes", "este año", "los últimos 3 meses"
    if (in(a, {"este", "esta", "estos", "estas"}) && period_word(at(i + 1))) return i + 2;
    if (in(a, {"el", "la", "los", "las"})) {
      int k = i + 1;
      if (in(at(k), {"próximo", "próxima", "último", "última", "últimos", "últimas", "pasado", "pasada"})) {
        ++k;
        if (is_number(at(k))) ++k;
        if (period_word(at(k))) return k + 1;
      } else if (period_word(at(k)) && in(at(k + 1), {"pasado", "pasada", "próximo", "próxima", "anterior", "actual", "que", "viene"})) {
        // "que" and "viene" count only as a pair: "el año que viene" ends at i + 4, while "el año
        // que" followed by another word does not match here.
        if (at(k + 1) == "que" && at(k + 2) == "viene") return k + 3;
        if (at(k + 1) != "que" && at(k + 1) != "viene") return k + 2;
      }
    }
    if (in(a, {"próximo", "próxima", "último", "última", "últimos", "últimas"})) {
      int k = i + 1;
      if (is_number(at(k))) ++k;
      if (period_word(at(k))) return k + 1;
    }
    if (period_word(a) && in(at(i + 1), {"ago", "pasado", "pasada", "anterior", "próximo", "próxima", "actual"}))
      return i + 2;
    if (is_number(a) && period_word(at(i + 1)) && at(i + 2) == "ago") return i + 3;
    if (a.size() == 2 && (a[0] == 'q') && a[1] >= '1' && a[1] <= '4') {
      // "Q3 2024" becomes one entity; "Q3" alone is enough too.
      if (year(at(i + 1))) return i + 2;
      return i + 1;
    }
    return 0;
  }

  // "January 15, 2024", "15 January 2024", "15 de enero de 2024", "enero de 2024", "2024", "2024-01-15"
  int calendar_date(int i, bool year_needs_context) const {
    const std::string& a = at(i);
    if (iso_or_slash_date(a)) return i + 1;
    // These five forms are held back because they need a day or a year after them, which the next
    // block requires. So "may 5" is a date and "may be" is not.
    if (month(a) && !(a == "may" || a == "mar" || a == "dec" || a == "jun" || a == "jan")) {
      int k = i + 1;
      if (all_digits(at(k)) && at(k).size() <= 2) ++k;
      else if (ordinal(at(k))) ++k;
      // The comma is consumed only when a year follows. "January 15, 2024" ends at i + 4, but
      // "January 15, we" stops before the comma.
      if (at(k) == "," && year(at(k + 1))) k += 2;
      else if (year(at(k))) ++k;
      else if (at(k) == "de" && year(at(k + 1))) k += 2;
      else if (at(k) == "del" && year(at(k + 1))) k += 2;
      return k;
    }
    if (month(a) && (year(at(i + 1)) || (all_digits(at(i + 1)) && at(i + 1).size() <= 2))) {
      int k = i + 1;
      if (all_digits(at(k)) && at(k).size() <= 2) ++k;
      if (at(k) == "," && year(at(k + 1))) k += 2;
      else if (year(at(k))) ++k;
      return k;
    }
    if (all_digits(a) && a.size() <= 2 && month(at(i + 1))) {
      int k = i + 2;
      if (year(at(k))) ++k;
      return k;
    }
    // "15 de enero de 2024" ends at i + 5; without a year it ends right after the month.
    if (all_digits(a) && a.size() <= 2 && at(i + 1) == "de" && month(at(i + 2))) {
      int k = i + 3;
      if ((at(k) == "de" || at(k) == "del") && year(at(k + 1))) k += 2;
      return k;
    }
    if (weekday(a)) return i + 1;
    if (year(a)) {
      if (!year_needs_context) return i + 1;
      // A four-digit number may be a plain quantity, so with year_needs_context set the word
      // before it decides. "in 2024" is a date, while "sold 2024 units" is left for CARDINAL. At
      // the start of the doc there is no previous word and the year is not accepted.
      const std::string& prev = at(i - 1);
      if (in(prev, {"in", "since", "of", "for", "during", "until", "from", "to", "before", "after", "by", "en", "de",
                    "del", "desde", "durante", "hasta", "año", "year", "fiscal", "between", "entre", "and", "y", "-",
                    "antes", "después"}))
        return i + 1;
    }
    return 0;
  }

  int time_of_day(int i) const {
    const std::string& a = at(i);
    if (in(a, {"noon", "midnight", "mediodía", "medianoche"})) return i + 1;
    // A token such as "9:30" is a time by itself. A bare one- or two-digit number needs a unit
    // after it, so "9 pm" matches and "9" does not.
    bool clock = a.size() >= 4 && a.find(':') != std::string::npos && std::isdigit(static_cast<unsigned char>(a[0]));
    if (clock || (all_digits(a) && a.size() <= 2)) {
      if (in(at(i + 1), {"am", "pm", "a.m.", "p.m.", "h", "hrs", "o'clock", "horas"})) return i + 2;
      if (clock) return i + 1;
    }
    return 0;
  }

  int number_phrase(int i) const {
    if (!is_number(at(i))) return 0;
    int k = i + 1;
    // Extends over scale words and spelled-out numbers, but not over further digit tokens: "3
    // million" is one phrase, "5 10" is not. A "-" or "y" is included only between two number
    // words, as in "treinta y cinco".
    while (k < n && (scale_word(at(k)) || (number_word(at(k)) && !ordinal(at(k))) ||
                     ((at(k) == "-" || at(k) == "y") && number_word(at(k + 1)) && number_word(at(k - 1)))))
      ++k;
    return k;
  }

  int money(int i) const {
    // A currency sign in front is tried first, and the end then comes from number_phrase, so "$ 5
    // million" is covered whole. A sign or currency word after the number adds one more token.
    if (in(at(i), {"$", "€", "£", "¥", "us$", "usd", "eur"}) && is_number(at(i + 1))) return number_phrase(i + 1);
    if (int k = number_phrase(i)) {
      if (in(at(k), {"$", "€", "£", "dollars", "dollar", "euros", "euro", "usd", "eur", "pounds", "dólares", "dólar",
                     "pesos", "cents", "céntimos", "bucks"}))
        return k + 1;
    }
    return 0;
  }

  int percent(int i) const {
    if (int k = number_phrase(i)) {
      if (at(k) == "%" || at(k) == "percent" || at(k) == "pct") return k + 1;
      if ((at(k) == "per" && at(k + 1) == "cent") || (at(k) == "por" && at(k + 1) == "ciento")) return k + 2;
    }
    return 0;
  }
};

}  // namespace

void find_entities(DocData& doc) {
  Words words;
  words.reserve(doc.tokens.size());
  // One word per token, in order, so indexes returned by the matcher are token indexes.
  for (const auto& t : doc.tokens) words.push_back(text::to_lower(std::string_view(doc.text).substr(t.idx, t.len)));
  Matcher m{words, static_cast<int>(words.size())};
  std::vector<EntityData> ents;
  int n = static_cast<int>(words.size());
  auto sentence_end = [&](int i) {
    // Starts at i + 1, so the result is always greater than i even when i itself starts a
    // sentence.
    int k = i + 1;
    while (k < n && !doc.tokens[static_cast<size_t>(k)].sent_start) ++k;
    return k;
  };
  int limit = 0;
  for (int i = 0; i < n;) {
    // Matches are clipped to limit, so i reaches it exactly and never jumps past it; only then is
    // the next sentence end looked up.
    if (i >= limit) limit = sentence_end(i);
    int end = 0;
    std::string label;
    auto attempt = [&](int e, const char* lab) {
      // The first match wins, so the order of the calls below is the priority. A match ending at 9
      // when a sentence starts at 8 is cut to 8 and, since limit is above i, still holds at least
      // one token.
      if (end == 0 && e > i) {
        end = std::min(e, limit);
        label = lab;
      }
    };
    attempt(m.money(i), "MONEY");
    attempt(m.percent(i), "PERCENT");
    attempt(m.relative_date(i), "DATE");
    attempt(m.calendar_date(i, true), "DATE");
    attempt(m.time_of_day(i), "TIME");
    if (ordinal(words[static_cast<size_t>(i)])) attempt(i + 1, "ORDINAL");
    // Last, because a number also begins longer matches: tried earlier, it would reduce "5
    // dollars" or "3 days ago" to a bare number.
    attempt(m.number_phrase(i), "CARDINAL");
    if (end > i) {
      ents.push_back({i, end, label});
      i = end;
    } else {
      ++i;
    }
  }
  // Clears earlier annotations first, so tokens outside the new entities end up as "O" with no
  // type.
  for (auto& t : doc.tokens) {
    t.ent_type.clear();
    t.ent_iob = 'O';
  }
  for (const auto& e : ents)
    for (int k = e.start; k < e.end; ++k) {
      auto& t = doc.tokens[static_cast<size_t>(k)];
      t.ent_type = e.label;
      t.ent_iob = k == e.start ? 'B' : 'I';
    }
  doc.ents = std::move(ents);
  // Set even when nothing was found, so an empty result differs from a doc whose entities were not
  // set.
  doc.ents_set = true;
}

}  // namespace langpipe
