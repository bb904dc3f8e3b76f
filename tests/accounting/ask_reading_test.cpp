// The reading of asks: what each demands, read from the parse and the
// construct vocabulary, with no schema. Each row is an ask and its reading
// in one line (reading_text): the demands with what they are said of and
// their values, then the words left to bind.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "hostkit/log.h"
#include "hostkit/nl_models.h"
#include "modules/nlp/native_road/sro_query_builder/reading/ask_reading.h"
#include "modules/nlp/native_road/svo_reader/pipelines.h"
#include "modules/nlp/native_road/vocabulary/vocabulary.h"

namespace {

namespace rd = zembrota::sro_query_builder::reading;

class AskReading : public ::testing::Test {
 protected:
  void SetUp() override { hostkit::set_log_sink([](int, const std::string&, std::string_view) {}); }
  void TearDown() override { hostkit::set_log_sink({}); }

  static std::string read(const std::string& ask, const std::string& locale) {
    hostkit::Record sentence(hostkit::host_models().NLSentence);
    sentence.set("nl_sentence_language", hostkit::Value(locale));
    const auto nlp = zembrota::svo_reader::initialize_nlp(sentence, nullptr, nullptr, false).first;
    const auto doc = (*nlp)(ask);
    return rd::reading_text(rd::read_ask(rd::words_of_parse(*doc), locale));
  }
};

// Each construct found with what it is said of and its details, in both
// languages; the words left for the binding after it. A plural noun is no
// verb with a clitic ("mensajeros"), and "distintas de los ..." says whose
// the distinct values are, not what they differ from.
TEST_F(AskReading, EachConstructIsReadWithWhatItIsSaidOf) {
  const struct {
    const char* ask;
    const char* locale;
    const char* reading;
  } cases[] = {
      {"how many invoices were paid in 2023?", "en",
       "count[how many](of: invoices) | content: invoices, paid, 2023"},
      {"what is the average price of the tools?", "en",
       "average[average](of: price) | content: price, tools"},
      // a phrasal verb of a total: no content verb left for the binding
      {"add up the weights of the parcels sent to Bergen", "en",
       "sum[add up](of: weights) | content: weights, parcels, sent, Bergen"},
      // "sum up" summarises: it asks for no total
      {"sum up the parcels sent to Bergen", "en", "| content: sum, parcels, sent, Bergen"},
      {"list the 3 oldest keepers", "en",
       "extreme[oldest](older; rows: 3; of: oldest / keepers) | content: 3, keepers"},
      {"which builder made the most designs?", "en",
       "extreme[most](high; counts; of: designs) | content: builder, made, designs"},
      {"show the products whose name contains Paint", "en",
       "pattern[contains](contains Paint; of: name) | content: products, name, Paint"},
      {"show the products whose name starts with Oak", "en",
       "pattern[starts with](starts Oak; of: name) | content: products, name, Oak"},
      {"list the harbours with more than 40 berths", "en",
       "comparison[more than](> 40; of: harbours; unit: berths) | content: harbours, 40, berths"},
      // "numbers of" counts after a possessive, which groups by the records
      // before it; "the phone numbers of" names a column
      {"list the keepers and their numbers of visits", "en",
       "group[their](of: keepers) count[numbers of](of: visits) | content: keepers, visits"},
      {"show the phone numbers of the keepers", "en", "| content: phone, numbers, keepers"},
      {"count the couriers in each city", "en",
       "count[count](of: couriers) group[each](of: city) | content: couriers, city"},
      {"show the different towns of the keepers", "en",
       "distinct[different](of: towns) | content: towns, keepers"},
      // "when" asks for a moment where it opens the question, not inside it
      {"When was the depot with the largest floor area opened?", "en",
       "time[When] extreme[largest](high; of: floor area / largest) | content: depot, floor, area, opened"},
      {"list the depots opened when the port was busy", "en", "| content: depots, opened, port, busy"},
      {"¿Cuándo abrió el depósito?", "es", "time[Cuándo] | content: abrió, depósito"},
      {"list the keepers sorted by age in descending order", "en",
       "order[sorted by age in descending order](desc; of: age) | content: keepers, age"},
      // the records before the order are no key of it; "by" inside the phrase
      {"what are the names of the keepers in alphabetical order?", "en",
       "order[alphabetical order](asc) | content: names, keepers"},
      {"list the boats in descending order by weight", "en",
       "order[descending order by](desc; of: weight) | content: boats, weight"},
      {"which lodges have no stays?", "en",
       "negation[no](of: stays) | content: lodges, stays"},
      {"show the clients who bought both hammers and drills", "en",
       "both[both](values: hammers | drills) | content: clients, bought, hammers, drills"},
      {"show the clients from Leeds or Oslo", "en",
       "either[or](values: Leeds | Oslo) | content: clients, Leeds, Oslo"},
      {"what is the most common city of the couriers?", "en",
       "mode[most common](high; of: city) | content: city, couriers"},
      {"show the parcels between 2 and 4 kg", "en",
       "comparison[between](between 2 4; of: parcels; unit: kg) | content: parcels, 2, 4, kg"},
      {"¿cuántas facturas se pagaron en 2023?", "es",
       "count[cuántas](of: facturas) | content: facturas, pagaron, 2023"},
      {"¿cuál es el precio medio de las herramientas?", "es",
       "average[medio](of: precio / herramientas) | content: precio, herramientas"},
      {"muestra los productos cuyo nombre contiene Pintura", "es",
       "pattern[contiene](contains Pintura; of: nombre) | content: productos, nombre, Pintura"},
      {"lista los talleres con más de 3 diseños", "es",
       "comparison[más de](> 3; of: talleres / más; unit: diseños) | content: talleres, 3, diseños"},
      {"cuenta los mensajeros de cada ciudad", "es",
       "count[cuenta](of: mensajeros) group[cada](of: ciudad) | content: mensajeros, ciudad"},
      {"muestra las ciudades distintas de los cuidadores", "es",
       "distinct[distintas](of: ciudades) | content: ciudades, cuidadores"},
      {"lista los socios ordenados por edad de forma descendente", "es",
       "order[ordenados por edad de forma descendente](desc; of: edad) | content: socios, edad"},
      // a range of numbers a date reader could take for years
      {"show the halls with a capacity between 6000 and 12000", "en",
       "comparison[between](between 6000 12000; of: capacity) | content: halls, capacity, 6000, 12000"},
      {"show the boats with a weight between 1500 and 2100", "en",
       "comparison[between](between 1500 2100; of: weight) | content: boats, weight, 1500, 2100"},
      {"muestra las salas con una capacidad entre 6000 y 12000", "es",
       "comparison[entre](between 6000 12000; of: capacidad) | content: salas, capacidad, 6000, 12000"},
      // "o antes de 2004" is an alternative and a comparison, not "2015 o antes";
      // naming nothing itself, it is said of what the one before is
      {"¿cuántas tiendas se abrieron después de 2015 o antes de 2004?", "es",
       "count[cuántas](of: tiendas) comparison[después de](> 2015; of: abrieron / tiendas) either[o](values: 2015 | "
       "2004) comparison[antes de](< 2004; of: abrieron / tiendas) | content: tiendas, abrieron, 2015, 2004"},
      {"list the crates with a weight over 300 or under 20", "en",
       "comparison[over](> 300; of: weight) either[or](values: 300 | 20) comparison[under](< 20; of: weight) | "
       "content: crates, weight, 300, 20"},
  };
  for (const auto& c : cases) EXPECT_EQ(read(c.ask, c.locale), c.reading) << c.ask;
}

// A word of quantity takes what follows it to the end its row says; one
// that only counts ("low count") grades no adjective. A row with no end, or
// an end of ages or of time, is no row of the construct.
TEST(WordsOfQuantity, AreTheDegreeRowsWithTheEndTheyTakeWhatFollowsTo) {
  const rd::Vocabulary vocabulary =
      rd::Vocabulary::parse("construct,phrase,value\ndegree,plenty,high\ndegree,scarcest,low count\n", "test");
  const auto plenty = rd::degree_of(vocabulary, "plenty");
  ASSERT_TRUE(plenty);
  EXPECT_EQ(plenty->end, rd::End::High);
  EXPECT_TRUE(rd::grades_an_adjective(vocabulary, "plenty"));
  const auto scarcest = rd::degree_of(vocabulary, "scarcest");
  ASSERT_TRUE(scarcest);
  EXPECT_EQ(scarcest->end, rd::End::Low);
  EXPECT_TRUE(scarcest->counts_only);
  EXPECT_FALSE(rd::grades_an_adjective(vocabulary, "scarcest"));
  EXPECT_FALSE(rd::degree_of(vocabulary, "other"));
  for (const char* value : {"", "older", "later count", "count", "medium"})
    EXPECT_THROW(rd::Vocabulary::parse(std::string("construct,phrase,value\ndegree,x,") + value + "\n", "test"),
                 std::invalid_argument)
        << value;
}

// A word that places the records at a moment carries the operator the
// moment is compared by; a word that opens a comparison after a negation
// carries nothing.
TEST(PlacingWords, CarryTheOperatorTheMomentIsComparedBy) {
  const rd::Vocabulary vocabulary =
      rd::Vocabulary::parse("construct,phrase,value\nplacing,amid,=\nplacing,ere,<\ncomparing,beyond,\n", "test");
  EXPECT_EQ(vocabulary.value_of(rd::Construct::Placing, "amid"), "=");
  EXPECT_EQ(vocabulary.value_of(rd::Construct::Placing, "ere"), "<");
  EXPECT_TRUE(vocabulary.is(rd::Construct::Comparing, "beyond"));
  for (const char* row : {"placing,x,", "placing,x,soon", "comparing,x,>"})
    EXPECT_THROW(rd::Vocabulary::parse(std::string("construct,phrase,value\n") + row + "\n", "test"),
                 std::invalid_argument)
        << row;
  const std::string* during = rd::construct_file_value("en", rd::Construct::Placing, "during");
  ASSERT_TRUE(during);
  EXPECT_EQ(*during, "=");
  const std::string* desde = rd::construct_file_value("es", rd::Construct::Placing, "desde");
  ASSERT_TRUE(desde);
  EXPECT_EQ(*desde, ">=");
  EXPECT_FALSE(rd::construct_file_value("en", rd::Construct::Placing, "desde"));
}

// The packaged words of quantity of each language, and a word of one
// language that is none of the other's.
TEST(WordsOfQuantity, EachLanguageHasItsOwn) {
  const struct {
    const char* locale;
    const char* word;
    std::optional<rd::End> end;
    bool grades;
  } cases[] = {
      {"en", "most", rd::End::High, true},  {"en", "least", rd::End::Low, true},
      {"en", "fewest", rd::End::Low, false}, {"en", "más", std::nullopt, false},
      {"es", "más", rd::End::High, true},   {"es", "mas", rd::End::High, true},
      {"es", "menos", rd::End::Low, true},  {"es", "most", std::nullopt, false},
  };
  for (const auto& c : cases) {
    const auto vocabulary = rd::Vocabulary::of(c.locale);
    const auto degree = rd::degree_of(*vocabulary, c.word);
    EXPECT_EQ(degree ? std::optional<rd::End>(degree->end) : std::nullopt, c.end) << c.locale << " " << c.word;
    EXPECT_EQ(rd::grades_an_adjective(*vocabulary, c.word), c.grades) << c.locale << " " << c.word;
    // read from the construct file alone, kept for the readers asking about every word: the same
    const auto from_the_file = rd::degree_of(c.locale, c.word);
    EXPECT_EQ(from_the_file ? std::optional<rd::End>(from_the_file->end) : std::nullopt, c.end)
        << c.locale << " " << c.word;
    EXPECT_EQ(rd::grades_an_adjective(c.locale, c.word), c.grades) << c.locale << " " << c.word;
  }
}

// The negations and "than" of each language's construct file, as the readers
// asking about every word find them: a negation of what follows, one written
// onto the word before, none of the other language.
TEST(ConstructFileWords, NegationsAndThanOfEachLanguage) {
  EXPECT_TRUE(rd::negates_what_follows("en", "not"));
  EXPECT_TRUE(rd::negates_what_follows("es", "no"));
  EXPECT_FALSE(rd::negates_what_follows("en", "never"));
  EXPECT_FALSE(rd::negates_what_follows("es", "not"));
  EXPECT_TRUE(rd::is_contracted_negation("en", "wasn't"));
  EXPECT_FALSE(rd::is_contracted_negation("en", "n't"));
  EXPECT_FALSE(rd::is_contracted_negation("es", "wasn't"));
  EXPECT_TRUE(rd::construct_file_value("en", rd::Construct::Than, "than"));
  EXPECT_TRUE(rd::construct_file_value("es", rd::Construct::Than, "que"));
  EXPECT_FALSE(rd::construct_file_value("en", rd::Construct::Than, "que"));
}

// The words of a date column's name that only say it keeps a moment, and
// those that say it keeps a birth, of either language's file whatever the
// ask's (a schema is not named in the ask's language); no phrase of an
// ask's vocabulary, where "on" and "de" are words of their own.
TEST(ConstructFileWords, WordsThatMarkADateColumnAreReadOfNamesAlone) {
  using C = rd::Construct;
  const struct {
    C construct;
    const char* word;
    bool marks;
  } cases[] = {
      {C::DateMark, "date", true},       {C::DateMark, "dt", true},        {C::DateMark, "on", true},
      {C::DateMark, "timestamp", true},  {C::DateMark, "fecha", true},     {C::DateMark, "de", true},
      {C::DateMark, "shipped", false},   {C::DateMark, "fechas", false},   {C::DateMark, "start", false},
      {C::DateMark, "", false},          {C::DateMark, "dob", false},      {C::BirthMark, "dob", true},
      {C::BirthMark, "born", true},      {C::BirthMark, "nacimiento", true}, {C::BirthMark, "date", false},
      {C::BirthMark, "joined", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(rd::is_word_in_either_language(c.construct, c.word), c.marks) << rd::construct_name(c.construct) << " " << c.word;
  for (const char* locale : {"en", "es"})
    for (const rd::VocabularyRow& row : rd::Vocabulary::of(locale)->rows())
      EXPECT_TRUE(row.construct != C::DateMark && row.construct != C::BirthMark) << locale << " " << row.words.front();
}

// The words that say which end of a movement an ask means, and those of a
// column's name that say which end it holds, of either language's file;
// read by their own reader alone, so that no ask's vocabulary holds "to" or
// "desde" for them.
TEST(ConstructFileWords, WordsOfTheEndsOfAMovementAreReadByTheirOwnReader) {
  const struct {
    rd::Construct construct;
    const char* word;
    const char* end;  // null: none
  } cases[] = {
      {rd::Construct::LinkEnd, "departing", "origin"},    {rd::Construct::LinkEnd, "desde", "origin"},
      {rd::Construct::LinkEnd, "into", "destination"},    {rd::Construct::LinkEnd, "aterrizan", "destination"},
      {rd::Construct::LinkEnd, "dest", nullptr},          {rd::Construct::LinkEnd, "over", nullptr},
      {rd::Construct::LinkEndName, "src", "origin"},      {rd::Construct::LinkEndName, "remitente", "origin"},
      {rd::Construct::LinkEndName, "dst", "destination"}, {rd::Construct::LinkEndName, "departing", nullptr},
  };
  for (const auto& c : cases) {
    const std::string* end = rd::link_end_of(c.construct, c.word);
    EXPECT_EQ(end ? *end : std::string("none"), c.end ? c.end : "none") << c.word;
  }
  for (const char* locale : {"en", "es"})
    for (const rd::VocabularyRow& row : rd::Vocabulary::of(locale)->rows())
      EXPECT_TRUE(row.construct != rd::Construct::LinkEnd && row.construct != rd::Construct::LinkEndName)
          << locale << " " << row.words.front();
}

// An English order between two ends is written once in the construct file,
// without articles, and read with the article before each end too.
TEST(ConstructFileWords, AnOrderBetweenTwoEndsIsReadWithTheirArticlesToo) {
  const auto english = rd::Vocabulary::of("en");
  const struct {
    const char* phrase;
    const char* direction;
  } cases[] = {
      {"from heaviest to lightest", "desc"},
      {"from the heaviest to the lightest", "desc"},
      {"from the cheapest to the most expensive", "asc"},
      {"from the newest to the oldest", "desc"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> words;
    std::istringstream in(c.phrase);
    for (std::string word; in >> word;) words.push_back(word);
    const rd::VocabularyRow* row = english->longest_at(words, 0, {rd::Construct::Order});
    ASSERT_NE(row, nullptr) << c.phrase;
    EXPECT_EQ(row->words, words) << c.phrase;
    EXPECT_EQ(row->value, c.direction) << c.phrase;
  }
}

// A word of a construct some reader of its own asks of either language's
// file, with the value its row carries (null: no row of the word).
struct EitherLanguageWord {
  rd::Construct construct;
  const char* word;
  const char* value;
};

template <std::size_t N>
void expect_values_in_either_language(const EitherLanguageWord (&cases)[N]) {
  for (const EitherLanguageWord& c : cases) {
    const std::string* value = rd::either_language_value(c.construct, c.word);
    EXPECT_EQ(value ? *value : std::string("none"), c.value ? c.value : "none")
        << rd::construct_name(c.construct) << " " << c.word;
  }
}

// No row of the constructs is a phrase of an ask's vocabulary, where their
// words ("de", "a", "of") are words of their own.
void expect_no_phrase_of_an_ask(const std::vector<rd::Construct>& constructs) {
  for (const char* locale : {"en", "es"})
    for (const rd::VocabularyRow& row : rd::Vocabulary::of(locale)->rows())
      for (const rd::Construct own : constructs)
        EXPECT_NE(row.construct, own) << locale << " " << row.words.front();
}

// The rows a word counts: digits, and the numerals of each language's
// construct file from two on; a lone "one" is as often a pronoun, and a word
// of another language or of no number counts none.
// The words a reader of its own asks of either language's file (words of a
// schema's names, and words of an ask read whatever its language), each with
// its detail; none of them is a phrase of an ask's vocabulary, where "de",
// "a" or "of" are words of their own.
TEST(ConstructFileWords, WordsReadApartAreOfEitherLanguageAndOfNoAsksVocabulary) {
  using C = rd::Construct;
  const EitherLanguageWord cases[] = {
      {C::KeyMark, "fk", "number"},      {C::KeyMark, "code", "code"},       {C::KeyMark, "id", "id"},
      {C::KeyMark, "nombre", nullptr},   {C::KeyWord, "códigos", ""},        {C::KeyWord, "keys", "key"},
      {C::KeyWord, "id", "id"},          {C::KeyWord, "clave", nullptr},     {C::NameNoun, "título", "title"},
      {C::NameNoun, "nombres", "names"}, {C::NameNoun, "name", "name"},      {C::NameNoun, "label", nullptr},
      {C::Of, "del", "article"}, {C::Of, "of", ""},         {C::MomentWord, "anio", ""},
      {C::MomentWord, "fechas", nullptr}, {C::CountingWord, "nbr", ""},      {C::QuantityWord, "qty", ""},
      {C::QuantityWord, "number", nullptr}, {C::OrderBetween, "hasta", "until"}, {C::OrderBetween, "lo", "article"},
      {C::DeletingForm, "elimin", "stem"}, {C::DeletingForm, "nos", "pronoun"},
  };
  expect_values_in_either_language(cases);
  EXPECT_EQ(rd::construct_file_rows_of("en", C::DeletingForm).size(), 0u);
  EXPECT_FALSE(rd::construct_file_rows_of("es", C::DeletingForm).empty());
  expect_no_phrase_of_an_ask({C::OrderBetween, C::DeletingForm, C::KeyWord, C::KeyMark, C::NameNoun, C::Of,
                          C::CountPhraseWord, C::RecordsPronoun});
}

TEST(ConstructFileWords, RowsCountedByAWord) {
  const struct {
    const char* locale;
    const char* word;
    std::optional<long long> rows;
  } cases[] = {
      {"en", "12", 12},       {"en", "five", 5},         {"en", "Three", 3},    {"es", "tres", 3},
      {"es_ES", "diez", 10},  {"en", "one", std::nullopt}, {"es", "uno", std::nullopt},
      {"en", "tres", std::nullopt}, {"en", "many", std::nullopt}, {"en", "", std::nullopt},
      {"en", "3.5", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(rd::rows_counted_by(c.locale, c.word), c.rows) << c.locale << " " << c.word;
}

// The words a rule of its own reads (how a record began, years, ages, the
// adjective table's words, the endings of forms), of the file of the
// language they are written in or of either, with the detail that says
// which reader takes them; none is a phrase of an ask's vocabulary, where
// "of", "first" and "a" are words of their own.
TEST(ConstructFileWords, WordsOfRulesOfTheirOwnAreReadByThoseRulesAlone) {
  using C = rd::Construct;
  const EitherLanguageWord either[] = {
      {C::Beginning, "founded", ""},          {C::Beginning, "alta", ""},
      {C::Beginning, "since", "dates"},       {C::Beginning, "fecha", "dates"},
      {C::Beginning, "enrolled", "begins"},   {C::Beginning, "fundar", "begins"},
      {C::Beginning, "renewed", nullptr},     {C::YearMark, "yr", ""},
      {C::YearMark, "anio", "unaccented"},    {C::YearMark, "years", nullptr},
      {C::YearLead, "of", ""},                {C::YearLead, "el", ""},
      {C::YearLead, "yr", nullptr},           {C::AgeMark, "edad", ""},
      {C::AgeMark, "aged", "said"},           {C::Ordinal, "last", ""},
      {C::NumberingMark, "id", ""},           {C::NumberingMark, "name", nullptr},
      {C::By, "por", ""},                     {C::By, "per", nullptr},
      {C::CopulaLemma, "be", ""},             {C::CopulaLemma, "is", nullptr},
  };
  expect_values_in_either_language(either);
  // The adjective table's words by what a rule reads of them, and the
  // language's word of a group.
  const struct {
    const char* locale;
    C construct;
    const char* value;
    const char* word;  // "": none
  } first[] = {
      {"en", C::MeasureWord, "age", "age"},  {"en", C::MeasureWord, "time", "date"},
      {"en", C::MeasureWord, "older", "old"}, {"en", C::MeasureWord, "high", "high"},
      {"es", C::MeasureWord, "older", ""},    {"en", C::By, "", "by"},
      {"es", C::By, "", "por"},
  };
  for (const auto& c : first)
    EXPECT_EQ(rd::first_word_valued(c.locale, c.construct, c.value), c.word) << c.locale << " " << c.value;
  // The endings of forms: the one a word ends with, of the form asked.
  const struct {
    const char* locale;
    const char* word;
    std::string_view form;
    const char* ending;  // null: none
  } endings[] = {
      {"en", "recently", rd::kAdverbEnding, "ly"},     {"en", "longest", rd::kSuperlativeEnding, "est"},
      {"en", "heavier", rd::kComparativeEnding, "er"}, {"en", "restored", rd::kParticipleEnding, "ed"},
      {"en", "restored", rd::kAdverbEnding, nullptr},  {"en", "long", rd::kSuperlativeEnding, nullptr},
      {"es", "pagadas", rd::kPluralEnding, "s"},       {"es", "pagada", rd::kGenderEnding, "a"},
      {"es", "pagad", rd::kGenderEnding, nullptr},     {"en", "pagadas", rd::kPluralEnding, nullptr},
  };
  for (const auto& c : endings) {
    const std::string* ending = rd::form_ending_of(c.locale, c.word, c.form);
    EXPECT_EQ(ending ? *ending : std::string("none"), c.ending ? c.ending : "none")
        << c.locale << " " << c.word << " " << c.form;
  }
  expect_no_phrase_of_an_ask({C::Beginning, C::YearMark, C::YearLead, C::AgeMark, C::MeasureWord, C::Ordinal,
                          C::NumberingMark, C::FormEnding, C::InfinitiveEnding, C::DoerEnding,
                          C::ComparativeDegree, C::LinkEndBeforeValue, C::CopulaLemma});
}

// The words the accounting alone reads, of either language's file whatever
// the ask's, with the value that says which rule each feeds; none of them a
// phrase of an ask's vocabulary, where "of", "to" and "every" are words of
// their own.
TEST(ConstructFileWords, WordsTheAccountingReadsAreOfEitherLanguage) {
  using C = rd::Construct;
  const EitherLanguageWord cases[] = {
      {C::Of, "of", ""},                  {C::Of, "de", ""},                    {C::Of, "del", "article"},
      {C::Of, "by", nullptr},             {C::KeyNoun, "id", "reference"},      {C::KeyNoun, "ids", "references"},
      {C::KeyNoun, "clave", ""},          {C::KeyNoun, "código", ""},           {C::KeyNoun, "codigo", nullptr},
      {C::TitleWord, "nombre", "name"},   {C::TitleWord, "title", "title"},     {C::TitleWord, "codigo", "key"},
      {C::TitleWord, "título", nullptr},  {C::Frequency, "comunes", ""},        {C::Frequency, "often", nullptr},
      {C::UnitKind, "min", "time"},       {C::UnitKind, "pct", "share"},        {C::UnitKind, "km", nullptr},
      {C::Square, "sq", ""},              {C::Square, "cuadradas", ""},         {C::YearNoun, "año", ""},
      {C::Sequel, "luego", ""},           {C::Recipient, "to", ""},             {C::Ordinal, "first", ""},
      {C::RateJoint, "per", ""},          {C::RateJoint, "por", nullptr},       {C::EveryOne, "each", nullptr},
  };
  expect_values_in_either_language(cases);
  // The endings of a rule, English first, in the files' order.
  std::vector<std::string> lemma_endings, act_endings;
  for (const rd::VocabularyRow* row : rd::either_language_rows(C::Ending)) {
    if (row->value == rd::kEndsALemma) lemma_endings.push_back(row->words.front());
    if (row->value == rd::kEndsAnActWithoutE) act_endings.push_back(row->words.front());
  }
  EXPECT_EQ(lemma_endings, (std::vector<std::string>{"e", "ar", "er", "ir"}));
  EXPECT_EQ(act_endings, (std::vector<std::string>{"ion", "al", "ation"}));
  const std::vector<const rd::VocabularyRow*> states = rd::either_language_rows(C::State);
  ASSERT_EQ(states.size(), 1u);
  EXPECT_EQ(states.front()->words, (std::vector<std::string>{"out", "of"}));
  expect_no_phrase_of_an_ask({C::Of,        C::KeyNoun,   C::TitleWord, C::Frequency, C::UnitKind,
                                       C::EveryOne,  C::Ordinal,   C::RateJoint, C::Sequel,    C::Recipient,
                                       C::Square,    C::YearNoun,  C::State,     C::Ending});
}

// Words each reader of its own asks of the construct files, whatever the
// ask's locale: the value of a word's row in either language's file (English
// first), none for a word of no row. None of their rows is a phrase of an
// ask's vocabulary, where "of", "then" or "in" are words of their own.
TEST(ConstructFileWords, WordsOfAReaderOfItsOwnAreAskedOfEitherLanguagesFile) {
  using C = rd::Construct;
  const EitherLanguageWord cases[] = {
      {C::Of, "of", ""},                {C::Of, "de", ""},
      {C::Of, "del", "article"},        {C::Of, "the", nullptr},
      {C::NextRequest, "then", ""},           {C::NextRequest, "después", "unless timed"},
      {C::NextRequest, "and", nullptr},       {C::KeepsApart, "n't", ""},
      {C::KeepsApart, "ambas", ""},           {C::KeepsApart, "or", nullptr},
      {C::OwnerPreposition, "for", ""},       {C::OwnerPreposition, "del", ""},
      {C::OwnerPreposition, "by", nullptr},   {C::LinkingLemma, "be", "being"},
      {C::LinkingLemma, "estar", "being"},    {C::LinkingLemma, "tener", "having"},
      {C::LinkingLemma, "is", nullptr},       {C::Equating, "igual", ""},
      {C::OrderMark, "according", "after"},   {C::OrderMark, "en", "before"},
      {C::OrderMark, "by", nullptr},          {C::AlternativeJoint, "como", ""},
      {C::AlternativeJoint, "e", nullptr},
      {C::ComparativeEnd, "fewer", "low"},    {C::ComparativeEnd, "more", nullptr},
      {C::CountedNumeral, "un", "1"},         {C::CountedNumeral, "uno", nullptr},
      {C::QuestionJoint, "or", ""},           {C::QuestionJoint, "y", nullptr},
      {C::IdMark, "id", ""},                 {C::NameColumnWord, "nombre", ""},
  };
  expect_values_in_either_language(cases);
  // A summary word with the particle after it asks for no summary ("sum up").
  struct Lowered {
    std::string lower;
  };
  const std::vector<Lowered> summed_up = {{"to"}, {"sum"}, {"up"}, {"sales"}};
  EXPECT_TRUE(rd::construct_phrase_at(C::Summarising, summed_up, 1));
  EXPECT_FALSE(rd::construct_phrase_at(C::Summarising, summed_up, 2));
  EXPECT_FALSE(rd::construct_phrase_at(C::Summarising, std::vector<Lowered>{{"sum"}}, 0));
  std::vector<rd::Construct> constructs;
  for (const EitherLanguageWord& c : cases) constructs.push_back(c.construct);
  expect_no_phrase_of_an_ask(constructs);
}

// The endings a reader tries in turn, each language's own, in the order of
// its file: a stem is cut by the first that fits ("ees" before "ee").
TEST(ConstructFileWords, EndingsOfEachLanguageInTheirFilesOrder) {
  using C = rd::Construct;
  using Words = std::vector<std::string>;
  EXPECT_EQ(rd::construct_file_phrases("en", C::VerbInflection), (Words{"ed", "ing", "ees", "ee"}));
  EXPECT_EQ(rd::construct_file_phrases("es", C::VerbInflection), Words{});
  EXPECT_EQ(rd::construct_file_phrases("en", C::SuperlativeEnding), Words{"est"});
  EXPECT_EQ(rd::construct_file_phrases("es_ES", C::ParticipleEnding),
            (Words{"ado", "ido", "ada", "ida", "ados", "idos", "adas", "idas"}));
  EXPECT_EQ(rd::construct_file_phrases("en", C::ParticipleEnding), (Words{"d", "ed"}));
  // Phrases of several words are rows of their construct too.
  std::vector<std::string> leads;
  for (const rd::VocabularyRow* row : rd::construct_file_rows_of("en", C::CountNameLead))
    leads.push_back(row->words.size() == 1 ? row->words[0] : row->words[0] + " " + row->words[1]);
  EXPECT_EQ(leads, (Words{"number", "number of", "no of"}));
}

}  // namespace
