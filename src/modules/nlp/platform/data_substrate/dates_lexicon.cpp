// English and Spanish vocabularies of the date reader. Words are written the
// way the tokenizer hands them over: lower case, accents removed.
#include <algorithm>
#include <sstream>

#include "modules/nlp/platform/data_substrate/dates_detail.h"

namespace zembrota::data_substrate::dates_detail {
namespace {

// Empty parts are dropped, so doubled, leading or trailing separators leave no trace: "a||b" gives
// {"a", "b"}, and an empty text gives an empty list.
std::vector<std::string> split(std::string_view text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in{std::string(text)};
  while (std::getline(in, part, separator)) {
    if (!part.empty()) parts.push_back(part);
  }
  return parts;
}

// "hace {n} {unit}" -> elements.
Phrase phrase(std::string_view pattern, Phrase::Action action, int amount) {
  Phrase p;
  p.action = action;
  p.amount = amount;
  for (const auto& piece : split(pattern, ' ')) {
    Phrase::Element e;
    if (piece == "{n}") {
      e.kind = Phrase::Element::Kind::number;
    } else if (piece == "{unit}") {
      e.kind = Phrase::Element::Kind::unit;
    } else if (piece == "{weekday}") {
      e.kind = Phrase::Element::Kind::weekday;
    } else {
      e.words = split(piece, '|');
    }
    p.elements.push_back(std::move(e));
  }
  return p;
}

// Existing keys keep their value, since emplace does not overwrite. A word listed twice with
// different values therefore keeps the first one.
void add_all(std::unordered_map<std::string, int>& map, std::initializer_list<std::string_view> words, int value) {
  for (auto w : words) map.emplace(std::string(w), value);
}

// Length is counted in elements, not letters or alternatives, so a scan from the front meets
// "pasado manana" (2) before "manana" (1) and "day before yesterday" (3) before "yesterday" (1).
// The sort is stable: phrases of equal length stay in the order the builder lists them.
void longest_phrases_first(Lexicon& lex) {
  std::stable_sort(lex.phrases.begin(), lex.phrases.end(),
                   [](const Phrase& a, const Phrase& b) { return a.elements.size() > b.elements.size(); });
}

Lexicon english() {
  using A = Phrase::Action;
  Lexicon lex;
  lex.code = "en";
  lex.order = NumericOrder::month_day_year;
  const char* month_names[] = {"january", "february", "march",     "april",   "may",      "june",
                               "july",    "august",   "september", "october", "november", "december"};
  for (int m = 0; m < 12; ++m) {
    std::string name = month_names[m];
    lex.months.emplace(name, m + 1);
    // The short form is the first three letters. For "may" it equals the full name and the second
    // emplace changes nothing; "sep" comes from here, while the four-letter "sept" needs its own
    // entry.
    lex.months.emplace(name.substr(0, 3), m + 1);
  }
  lex.months.emplace("sept", 9);
  const char* weekday_names[] = {"monday", "tuesday", "wednesday", "thursday", "friday", "saturday", "sunday"};
  for (int d = 0; d < 7; ++d) {
    std::string name = weekday_names[d];
    lex.weekdays.emplace(name, d);
    lex.weekdays.emplace(name.substr(0, 3), d);
  }
  // Several fillers are leftovers of the tokenizer's splitting: "05T09" arrives as 05, t, 09, and
  // "p.m." as p, ".", m, ".". The ordinal endings are repeated here as well as in their own set.
  lex.fillers = {"at", "on", "and", "ad", "m", "t", "of", "st", "nd", "rd", "th", "the"};
  lex.ordinal_suffixes = {"st", "nd", "rd", "th"};
  // The one-letter forms are needed because "a.m." and "p.m." arrive in pieces, with "a" or "p" as
  // the first word.
  lex.day_halves = {{{"am"}, 0}, {{"a"}, 0}, {{"pm"}, 1}, {{"p"}, 1}};
  // The single letters h, m and s are listed for clock times but have no entry in `units`, the
  // table of the {unit} slot. "m" is a filler too, so its reading depends on where it stands.
  for (std::string_view w : {"h", "hr", "hrs", "hour", "hours"}) lex.clock_units.emplace(w, Unit::hour);
  for (std::string_view w : {"m", "min", "mins", "minute", "minutes"}) lex.clock_units.emplace(w, Unit::minute);
  for (std::string_view w : {"s", "sec", "secs", "second", "seconds"}) lex.clock_units.emplace(w, Unit::second);

  // The articles count as one, so "an hour ago" fits "{n} {unit} ago" with n = 1.
  add_all(lex.number_words, {"a", "an", "one"}, 1);
  const char* numbers[] = {"two", "three", "four", "five", "six", "seven", "eight", "nine", "ten", "eleven", "twelve"};
  // The list starts at two, hence the offset: index 0 is 2 and index 10, "twelve", is 12. A word
  // added to the list needs the loop bound raised with it.
  for (int n = 0; n < 11; ++n) lex.number_words.emplace(numbers[n], n + 2);
  add_all(lex.number_words, {"fifteen"}, 15);
  add_all(lex.number_words, {"twenty"}, 20);
  add_all(lex.number_words, {"thirty"}, 30);
  for (std::string_view w : {"second", "seconds", "sec", "secs"}) lex.units.emplace(w, Unit::second);
  for (std::string_view w : {"minute", "minutes", "min", "mins"}) lex.units.emplace(w, Unit::minute);
  for (std::string_view w : {"hour", "hours", "hr", "hrs"}) lex.units.emplace(w, Unit::hour);
  for (std::string_view w : {"day", "days"}) lex.units.emplace(w, Unit::day);
  for (std::string_view w : {"week", "weeks"}) lex.units.emplace(w, Unit::week);
  for (std::string_view w : {"month", "months"}) lex.units.emplace(w, Unit::month);
  for (std::string_view w : {"year", "years"}) lex.units.emplace(w, Unit::year);

  // The amount carries the direction. For count_units it multiplies the number read: "3 days ago"
  // is 3 * -1 = -3 days, "in 2 weeks" is 2 * 1 = +2 weeks. For step_unit and weekday it is the
  // step itself, and for clock it is an hour of the day, so 0 there means midnight and not "no
  // change".
  lex.phrases = {
      phrase("now", A::now, 0),
      phrase("today", A::day_offset, 0),
      phrase("tonight", A::day_offset, 0),
      phrase("yesterday", A::day_offset, -1),
      phrase("tomorrow", A::day_offset, 1),
      phrase("day before yesterday", A::day_offset, -2),
      phrase("day after tomorrow", A::day_offset, 2),
      phrase("{n} {unit} ago|before|earlier", A::count_units, -1),
      phrase("{n} {unit} from now", A::count_units, 1),
      phrase("in|within {n} {unit}", A::count_units, 1),
      phrase("{n} {unit} later|hence", A::count_units, 1),
      phrase("last|past|previous {unit}", A::step_unit, -1),
      phrase("this|current {unit}", A::step_unit, 0),
      phrase("next|coming|following {unit}", A::step_unit, 1),
      phrase("last|previous|past {weekday}", A::weekday, -1),
      phrase("this {weekday}", A::weekday, 0),
      phrase("next|coming {weekday}", A::weekday, 1),
      phrase("noon|midday", A::clock, 12),
      phrase("midnight", A::clock, 0),
  };
  // Has to run after the phrases are filled in; the list above is grouped by meaning, not by
  // length.
  longest_phrases_first(lex);
  return lex;
}

Lexicon spanish() {
  using A = Phrase::Action;
  Lexicon lex;
  lex.code = "es";
  lex.order = NumericOrder::day_month_year;
  const char* month_names[] = {"enero", "febrero", "marzo",      "abril",   "mayo",      "junio",
                               "julio", "agosto",  "septiembre", "octubre", "noviembre", "diciembre"};
  for (int m = 0; m < 12; ++m) {
    std::string name = month_names[m];
    lex.months.emplace(name, m + 1);
    lex.months.emplace(name.substr(0, 3), m + 1);
  }
  // The loop gives "septiembre" and "sep"; the variant spelling "setiembre" and its short form
  // "set" are added by hand.
  add_all(lex.months, {"setiembre", "sept", "set"}, 9);
  const char* weekday_names[] = {"lunes", "martes", "miercoles", "jueves", "viernes", "sabado", "domingo"};
  for (int d = 0; d < 7; ++d) {
    std::string name = weekday_names[d];
    lex.weekdays.emplace(name, d);
    // "mar" stays March.
    if (d != 1) lex.weekdays.emplace(name.substr(0, 3), d);
  }
  lex.fillers = {"de", "del", "el", "la", "los", "las", "a", "al", "y", "en"};
  // These are the endings left once the digits are split off: "1ro" arrives as 1, ro and "2do" as
  // 2, do. "a" is also a filler and the start of an hour marker, so it counts as an ending only
  // right after a day number.
  lex.ordinal_suffixes = {"o", "a", "ro", "do", "to", "vo", "no"};
  // "manana" has two meanings: after "de la" or "por la" it marks the morning, while alone it is
  // the phrase for tomorrow. "de" and "la" are fillers as well, so a half of the day is recognized
  // by its whole word sequence, not by its first word.
  lex.day_halves = {{{"am"}, 0},
                    {{"pm"}, 1},
                    {{"de", "la", "manana"}, 0},
                    {{"de", "la", "madrugada"}, 0},
                    {{"de", "la", "tarde"}, 1},
                    {{"de", "la", "noche"}, 1},
                    {{"por", "la", "manana"}, 0},
                    {{"por", "la", "tarde"}, 1},
                    {{"por", "la", "noche"}, 1}};
  // The two-word markers stand before their own one-word tails, so "a las 5" can be taken whole
  // before "las" is tried. Nothing sorts this list, unlike the phrases, so keep that order by
  // hand.
  lex.hour_markers = {{"a", "las"}, {"a", "la"}, {"las"}, {"la"}};

  add_all(lex.number_words, {"un", "una", "uno"}, 1);
  const char* numbers[] = {"dos", "tres", "cuatro", "cinco", "seis", "siete", "ocho", "nueve", "diez", "once", "doce"};
  for (int n = 0; n < 11; ++n) lex.number_words.emplace(numbers[n], n + 2);
  add_all(lex.number_words, {"quince"}, 15);
  add_all(lex.number_words, {"veinte"}, 20);
  add_all(lex.number_words, {"treinta"}, 30);
  for (std::string_view w : {"segundo", "segundos"}) lex.units.emplace(w, Unit::second);
  for (std::string_view w : {"minuto", "minutos"}) lex.units.emplace(w, Unit::minute);
  for (std::string_view w : {"hora", "horas"}) lex.units.emplace(w, Unit::hour);
  for (std::string_view w : {"dia", "dias"}) lex.units.emplace(w, Unit::day);
  for (std::string_view w : {"semana", "semanas"}) lex.units.emplace(w, Unit::week);
  for (std::string_view w : {"mes", "meses"}) lex.units.emplace(w, Unit::month);
  // "año" reaches the lookup as "ano", because the tokenizer strips the tilde. An entry written
  // with an accent or "ñ" would not be found.
  for (std::string_view w : {"ano", "anos"}) lex.units.emplace(w, Unit::year);

  // Spanish puts the qualifier before or after the noun, so many meanings need two patterns:
  // "semana pasada" fits "{unit} pasado|pasada|anterior" and "pasada semana" the one after it.
  // Articles are not part of the patterns. The literal "pasado manana" (+2 days) does not clash
  // with "pasado {weekday}", since "manana" is not a weekday.
  lex.phrases = {
      phrase("ahora", A::now, 0),
      phrase("hoy", A::day_offset, 0),
      phrase("ayer", A::day_offset, -1),
      phrase("anteayer|antier", A::day_offset, -2),
      phrase("antes de ayer", A::day_offset, -2),
      phrase("manana", A::day_offset, 1),
      phrase("pasado manana", A::day_offset, 2),
      phrase("hace {n} {unit}", A::count_units, -1),
      phrase("{n} {unit} atras", A::count_units, -1),
      phrase("dentro de {n} {unit}", A::count_units, 1),
      phrase("en {n} {unit}", A::count_units, 1),
      phrase("{unit} pasado|pasada|anterior", A::step_unit, -1),
      phrase("pasado|pasada|ultimo|ultima {unit}", A::step_unit, -1),
      phrase("este|esta {unit}", A::step_unit, 0),
      phrase("{unit} actual|corriente", A::step_unit, 0),
      phrase("{unit} proximo|proxima|siguiente|entrante", A::step_unit, 1),
      phrase("{unit} que viene", A::step_unit, 1),
      phrase("proximo|proxima|siguiente {unit}", A::step_unit, 1),
      phrase("{weekday} pasado|anterior", A::weekday, -1),
      phrase("pasado|ultimo {weekday}", A::weekday, -1),
      phrase("este {weekday}", A::weekday, 0),
      phrase("{weekday} proximo|siguiente", A::weekday, 1),
      phrase("{weekday} que viene", A::weekday, 1),
      phrase("proximo {weekday}", A::weekday, 1),
      phrase("mediodia", A::clock, 12),
      phrase("medianoche", A::clock, 0),
  };
  longest_phrases_first(lex);
  return lex;
}

// Built once, on first use, and constant afterwards, so pointers into the vector hold until the
// program ends. A new language needs a builder like the two above and an entry in this list; both
// lookups below read it.
const std::vector<Lexicon>& lexicons() {
  static const std::vector<Lexicon> all = {english(), spanish()};
  return all;
}

}  // namespace

// The code is compared exactly: "es" is found, while "ES" or "es-MX" gives null. The caller does
// not own the result and must not free it.
const Lexicon* lexicon_for(std::string_view code) {
  for (const auto& lex : lexicons()) {
    if (lex.code == code) return &lex;
  }
  return nullptr;
}

// Derived from the vocabularies themselves, in the same order ("en", "es"), so the codes cannot
// drift from what lexicon_for accepts.
const std::vector<std::string>& lexicon_codes() {
  static const std::vector<std::string> codes = [] {
    std::vector<std::string> out;
    for (const auto& lex : lexicons()) out.push_back(lex.code);
    return out;
  }();
  return codes;
}

}  // namespace zembrota::data_substrate::dates_detail
