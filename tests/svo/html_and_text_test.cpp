// Details sections, mapping lists, the sub-sentence table, and the text
// rewrites before parsing.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "modules/nlp/native_road/svo_reader/details_html.h"
#include "modules/nlp/native_road/svo_reader/normalisation.h"

namespace zembrota::svo_reader {
namespace {

TEST(DetailsHtml, HeaderAndFooter) {
  EXPECT_EQ(render_results_details_header_html(),
            R"(<hr><details open align="left" style="color:var(--pn-text-tertiary, #666666);"><summary style="background-color:var(--pn-kpi-banner-bg, #E0FFFF); color:var(--pn-text-tertiary, #666666);">Show/Hide detailed results</summary><br>)");
  EXPECT_EQ(render_results_details_header_html({.details_bar_text = "Diagram:", .shown_by_default = false,
                                                .background_color = "white", .render_delimiter_line = false}),
            R"(<details align="left" style="color:var(--pn-text-tertiary, #666666);"><summary style="background-color:white; color:var(--pn-text-tertiary, #666666);">Diagram:</summary><br>)");
  EXPECT_EQ(render_results_details_footer_html(), "</details><br><hr><br>");
  EXPECT_EQ(render_results_details_footer_html({.render_delimiter_line = false}), "</details><br>");
  EXPECT_EQ(render_results_details_footer_html({.render_pn_commands_results = false}), "");
}

TEST(DetailsHtml, MappingItemsAreEscaped) {
  nlohmann::ordered_json m = {{"a", 1}, {"b", "x"}, {"<k>", "<script>"}};
  EXPECT_EQ(convert_dict_to_html(m),
            "<li><strong>a:</strong> 1</li><li><strong>b:</strong> x</li>"
            "<li><strong>&lt;k&gt;:</strong> &lt;script&gt;</li>");
  EXPECT_EQ(convert_dict_to_html(nlohmann::ordered_json::array({1})), "");
  EXPECT_EQ(convert_dict_to_html(nullptr), "");
}

TEST(DetailsHtml, SubSentenceTableEscapesUserText) {
  nlohmann::ordered_json j = {{"objects", {"<img src=x onerror=alert(1)>"}}};
  std::string html = json_to_html_table(j);
  EXPECT_EQ(html.find("<img"), std::string::npos);
  EXPECT_NE(html.find("&lt;img src=x onerror=alert(1)&gt;"), std::string::npos);
}

TEST(Normalisation, SanitizeAddsAFinalMark) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"Show the open orders", "Show the open orders."},
      {"Show the open orders   ", "Show the open orders."},
      {"  Show the open orders", "  Show the open orders."},
      {"Show the open orders?", "Show the open orders?"},
      {"Show the open orders! ", "Show the open orders!"},
      {"Show the open orders:", "Show the open orders:"},
      {"Show the open orders;", "Show the open orders;"},
      {"Show the open orders\xE2\x80\xA6", "Show the open orders\xE2\x80\xA6"},
      {"Show the open orders...", "Show the open orders..."},
      {"Show the orders (open)", "Show the orders (open)."},
      {"", ""},
      {"   ", "   "},
  };
  for (const auto& c : cases) EXPECT_EQ(sanitize_sentence_for_parsing(c.in), c.out) << c.in;
  EXPECT_EQ(sanitize_sentence_for_parsing(std::optional<std::string>()), std::nullopt);
}

TEST(Normalisation, ExplainQuestions) {
  std::vector<std::string> in = {"What is a role?",  "who are the users ?", "WHAT IS AN Order?", "  What is role?  ",
                                 "What is animal?",  "What is another option?", "What is the total amount of open orders?",
                                 "What is a role",   "What is a role? Show it.", "What's a role?", "Which is the role?",
                                 "Explain role.",    "¿Qué es un pedido?"};
  std::vector<std::string> out = {"Explain role.",  "Explain users.",  "Explain Order.",  "Explain role.",
                                  "Explain animal.", "Explain another option.", "Explain total amount of open orders.",
                                  "What is a role", "What is a role? Show it.", "What's a role?", "Which is the role?",
                                  "Explain role.",  "¿Qué es un pedido?"};
  EXPECT_EQ(_normalize_explain_question_sentences(in), out);
  std::vector<std::optional<std::string>> with_missing = {std::nullopt, "", "What is a role?"};
  auto rewritten = _normalize_explain_question_sentences(with_missing);
  EXPECT_EQ(rewritten[0], std::nullopt);
  EXPECT_EQ(rewritten[1], "");
  EXPECT_EQ(rewritten[2], "Explain role.");
}

// The direction of an order goes after the term it orders; other shapes,
// and ends that say no direction of the term, stay as written.
TEST(Normalisation, OrderDirectionsFollowTheirTerms) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"List the drivers ordered by ascending age.", "List the drivers ordered by age ascending."},
      {"Sort all the parts by unit price in descending order, and show their names.",
       "Sort all the parts by unit price descending, and show their names."},
      {"List the parts sorted by unit price in descending order, and the suppliers.",
       "List the parts sorted by unit price descending, and the suppliers."},
      {"List the hotels and order the results by score from high to low.",
       "List the hotels and order the results by score descending."},
      {"Show the clubs ordered by rating from the lowest to the highest.",
       "Show the clubs ordered by rating ascending."},
      {"Show the riders and sort them by ages from the old to the young.",
       "Show the riders and sort them by ages descending."},
      {"List the members sorted by age from the youngest to the oldest.",
       "List the members sorted by age ascending."},
      // oldest first by a date is the earliest first: no direction the words tell
      {"List the members sorted by join date from old to new.", "List the members sorted by join date from old to new."},
      {"What are the names of the drivers, sorted descending by age?",
       "What are the names of the drivers, sorted by age descending?"},
      {"List the drivers sorted in descending order of age.", "List the drivers sorted by age descending."},
      {"List the rider names, then sort in ascending order of mass.",
       "List the rider names, then sort by mass ascending."},
      {"List the names of the drivers and order by age.", "List the names of the drivers, ordered by age."},
      // "sort them": the verb has its object, it is no noun of a compound
      {"List the drivers and sort them by age.", "List the drivers and sort them by age."},
      {"List the drivers ordered by age descending.", "List the drivers ordered by age descending."},
      // "order" as a noun before its "by" orders nothing
      {"Show the order totals by region in descending order.", "Show the order totals by region in descending order."},
      {"List the drivers in descending order of age.", "List the drivers in descending order of age."},
      // by the values shown: the order of the rows
      {"What are the prices of the parts, sorted descending by value?",
       "What are the prices of the parts in descending order?"},
      {"Show the weights of the parts, ordered ascending by their values.",
       "Show the weights of the parts in ascending order."},
      // a command after "and" with its object before the "by"
      {"Show the parts and rank the suppliers by ascending rating.",
       "Show the parts and rank the suppliers by rating ascending."},
      {"Lista los pilotos ordenados por edad de forma descendente.",
       "Lista los pilotos ordenados por edad de forma descendente."},
      {"Lista los pilotos ordenados por edad de mayor a menor.",
       "Lista los pilotos ordenados por edad de forma descendente."},
      {"Ordena los pilotos por su edad de menor a mayor.", "Ordena los pilotos por su edad de forma ascendente."},
  };
  for (const auto& c : cases) EXPECT_EQ(order_directions_after_their_terms(c.in), c.out) << c.in;
}

// A count said of part of the records ("how many of the clients") is
// parsed as the count of those records, in the case it was written in;
// other words, and phrases that are not whole words, stay.
TEST(Normalisation, CountsSaidOfPartOfTheRecords) {
  const std::vector<std::pair<std::string, std::string>> partitives = {
      {"how many of the", "how many"}, {"how many of our", "how many"}, {"cuántos de los", "cuántos"}};
  struct Case {
    const char* in;
    const char* out;
  };
  const std::vector<Case> cases = {
      {"How many of the clients are shops?", "How many clients are shops?"},
      {"And how many of our vans are red?", "And how many vans are red?"},
      {"¿Cuántos de los clientes son tiendas?", "¿Cuántos clientes son tiendas?"},
      {"HOW MANY OF THE vans are red?", "How many vans are red?"},
      {"How many of each part were fitted?", "How many of each part were fitted?"},
      {"How many of them were red?", "How many of them were red?"},
      {"How many of theirs are red?", "How many of theirs are red?"},
      {"How many vans are red?", "How many vans are red?"},
  };
  for (const Case& c : cases) EXPECT_EQ(counts_said_of_the_records_themselves(c.in, partitives), c.out) << c.in;
}

// A breakdown that opens an ask is said after it, its first letter and the
// ask's turned; a longer phrase before the comma, no comma, another opener
// or words before the opener keep the text.
TEST(Normalisation, BreakdownSaidAfterTheAsk) {
  const std::vector<std::string> openers = {"for each", "por cada"};
  struct Case {
    const char* in;
    const char* out;
  };
  const std::vector<Case> cases = {
      {"For each kiln, how many firings are there?", "How many firings are there for each kiln?"},
      {"for each glaze type, what is the mean price.", "What is the mean price for each glaze type."},
      {"Por cada horno, ¿cuántas hornadas hay?", "¿cuántas hornadas hay por cada horno?"},
      {"For each kiln_code, list the firings", "List the firings for each kiln_code"},
      {"For each kiln that fired twice, list its glazes.", "For each kiln that fired twice, list its glazes."},
      {"For each kiln list the firings.", "For each kiln list the firings."},
      {"For every kiln, list the firings.", "For every kiln, list the firings."},
      {"Then for each kiln, list the firings.", "Then for each kiln, list the firings."},
      {"For each kiln,", "For each kiln,"},
  };
  for (const Case& c : cases) EXPECT_EQ(breakdown_said_after_the_ask(c.in, openers), c.out) << c.in;
}

// A question of who opened by a verb whose doer a table names is asked of
// that doer; a verb no table names, a preposition after it, or another
// question word keeps the text.
TEST(Normalisation, QuestionsOfWhoAsTheirDoer) {
  const std::vector<DoerQuestion> questions = {{"who", "is the", "of"}};
  const auto doer_of = [](const std::string& verb, const std::string& next) -> std::string {
    if (next == "for") return "";
    if (verb == "owns") return "owner";
    if (verb == "managed") return "manager";
    return "";
  };
  struct Case {
    const char* in;
    const char* out;
  };
  const std::vector<Case> cases = {
      {"Who owns Pepper?", "Who is the owner of Pepper?"},
      {"who managed the spring show?", "who is the manager of the spring show?"},
      {"Who sails the Skua?", "Who sails the Skua?"},
      {"Who owns for fun?", "Who owns for fun?"},
      {"Which manager managed the spring show?", "Which manager managed the spring show?"},
      {"Who owns?", "Who owns?"},
  };
  for (const Case& c : cases) EXPECT_EQ(questions_of_who_as_their_doer(c.in, questions, doer_of), c.out) << c.in;
}

// A Spanish question word typed without its accent gets it where it opens a
// question; the same letters elsewhere are other words and stay.
TEST(Normalisation, SpanishQuestionWordsWithTheirAccents) {
  struct Case {
    const char* in;
    const char* out;
  };
  const std::vector<Case> cases = {
      {"¿Cuantos pedidos hay?", "¿Cuántos pedidos hay?"},
      {"cuantas facturas hay", "cuantas facturas hay"},
      {"¿cual es el importe maximo?", "¿cuál es el importe maximo?"},
      {"¿En que año se abrió?", "¿En qué año se abrió?"},
      {"Para 2024, ¿quienes compraron mas?", "Para 2024, ¿quiénes compraron mas?"},
      {"¿De donde son los clientes?", "¿De dónde son los clientes?"},
      {"¿Cuántos pedidos hay?", "¿Cuántos pedidos hay?"},
      // conjunctions and relatives where no question opens
      {"que clientes compraron", "que clientes compraron"},
      {"cuando el pedido se envió, muéstralo", "cuando el pedido se envió, muéstralo"},
      {"lista los pedidos que tienen un importe de mas de 100", "lista los pedidos que tienen un importe de mas de 100"},
      {"muestra los clientes cuantos mas mejor", "muestra los clientes cuantos mas mejor"},
      {"¿Cuantosmas?", "¿Cuantosmas?"},
  };
  for (const Case& c : cases) EXPECT_EQ(spanish_question_words_with_their_accents(c.in), c.out) << c.in;
}

// A word Spanish writes only with its accent gets it, as a whole word; the
// same letters inside another word, or a word that is also written without
// an accent ("esta"), stay.
TEST(Normalisation, SpanishWordsWrittenOnlyWithAccents) {
  struct Case {
    const char* in;
    const char* out;
  };
  const std::vector<Case> cases = {
      {"facturas que no estan pagadas", "facturas que no están pagadas"},
      {"Estan enviados los pedidos?", "Están enviados los pedidos?"},
      {"¿cuántos pedidos estaran listos?", "¿cuántos pedidos estarán listos?"},
      {"esta factura", "esta factura"},
      {"estancias de estanque", "estancias de estanque"},
      {"pedidos, estan: 3", "pedidos, están: 3"},
  };
  for (const Case& c : cases) EXPECT_EQ(spanish_words_written_only_with_accents(c.in), c.out) << c.in;
}

// A verb of measure asks for the measure it names.
TEST(Normalisation, MeasureVerbQuestions) {
  struct Case {
    const char* in;
    const char* out;
  };
  const std::vector<Case> cases = {
      {"How much does the smallest parcel weigh?", "Explain weight of the smallest parcel."},
      {"how much do the red boxes weigh ?", "Explain weight of the red boxes."},
      {"How much did the first order cost?", "Explain cost of the first order."},
      {"¿Cuánto pesa el paquete más pequeño?", "¿Cuál es el peso del paquete más pequeño?"},
      {"¿cuanto pesan las cajas rojas?", "¿Cuál es el peso de las cajas rojas?"},
      // other verbs, or no question, stay as written
      {"How much does the customer spend?", "How much does the customer spend?"},
      {"How much does the parcel weigh", "How much does the parcel weigh"},
      {"How many parcels weigh more than 5 kg?", "How many parcels weigh more than 5 kg?"},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> rewritten = _normalize_explain_question_sentences(std::vector<std::string>{c.in});
    EXPECT_EQ(rewritten.front(), c.out) << c.in;
  }
}

}  // namespace
}  // namespace zembrota::svo_reader
