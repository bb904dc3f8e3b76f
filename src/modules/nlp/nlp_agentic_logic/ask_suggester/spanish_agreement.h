// Spanish agreement for the words a suggestion puts before a label: the
// article, the quantifier and the row-limit word take the gender and number
// of the noun they introduce ("la Fecha de pago", "todas las Facturas",
// "las primeras 10 Facturas"), as a reader of the language expects them.
// Gender and number are read from the label's first word by the endings of
// Spanish grammar, since a schema's labels come with neither.
#pragma once

#include <string>
#include <vector>

namespace zembrota::ask_suggester {

struct SpanishAgreement {
  bool feminine = false;
  bool plural = false;
};

// The gender and number of a noun phrase, from its first word ("Línea de
// pedido": feminine singular; "Existencias": feminine plural).
SpanishAgreement spanish_noun_agreement(const std::string& noun_phrase);

// "el", "la", "los" or "las".
std::string spanish_definite_article(SpanishAgreement agreement);

// The phrase with its last word made to agree: a gendered ending (-o/-a,
// -os/-as) takes the gender and number, a shortened masculine ("primer")
// its full form, a word ending in a consonant takes "es" in the plural
// ("mejor" -> "mejores"); any other word stays as written.
std::string spanish_agreeing_phrase(const std::string& phrase, SpanishAgreement agreement);

// The words that lead a grouping or ordering clause written after the list
// of what a Spanish sentence asks for: the first participle among the
// vocabulary's words for the request ("agrupado", "ordenado"), agreeing with
// the records asked for, and "por": "Trae las Facturas y ..., agrupadas por el
// Estado, ordenadas por el Importe descendente". With no participle among
// them, the first word with "por" (once: "clasificado por" stays as it is).
std::string spanish_clause_lead(const std::vector<std::string>& request_words, const std::string& records_label);

// A chart named in Spanish order, the noun first: a kind that is a noun
// follows it with "de" ("gráfico de cascada", "gráfico de tendencias"), one
// that is an adjective follows it bare ("gráfico apilado"), and a kind that
// already names the chart noun stands alone ("gráfico de barras").
std::string spanish_chart_phrase(const std::string& chart_noun, const std::string& chart_kind);

}  // namespace zembrota::ask_suggester
