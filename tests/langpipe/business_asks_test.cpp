// Business asks of the kind the system answers, parsed by the packaged
// models: the subject, main verb and object (or the root and object of an
// imperative) must get these heads and labels. English uses the English
// scheme (dobj, pobj, prep, ...); Spanish keeps UD labels.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "langpipe/parse_repairs.h"
#include "langpipe/pipeline.h"

namespace {

struct Ask {
  const char* lang;
  const char* text;
  // "word:label<head" for each checked word; "word:ROOT" for the root
  std::vector<std::string> arcs;
};

const langpipe::Pipeline& nlp(const std::string& lang) {
  static std::map<std::string, langpipe::Pipeline> cache;
  auto it = cache.find(lang);
  if (it == cache.end()) it = cache.emplace(lang, langpipe::Pipeline::load_packaged(lang)).first;
  return it->second;
}

std::string arc_of(const langpipe::Token& t) {
  std::string s = std::string(t.text()) + ":" + t.dep_();
  if (t.head() != t) s += "<" + std::string(t.head().text());
  return s;
}

// Every checked word of the ask gets the arc the ask expects.
void expect_arcs(const Ask& ask, const langpipe::Doc& doc) {
  std::map<std::string, std::string> by_word;
  std::ostringstream all;
  for (auto t : doc) {
    by_word.emplace(std::string(t.text()), arc_of(t));
    all << arc_of(t) << ' ';
  }
  for (const auto& expected : ask.arcs) {
    std::string word = expected.substr(0, expected.find(':'));
    auto it = by_word.find(word);
    ASSERT_NE(it, by_word.end()) << "no token '" << word << "' in: " << ask.text;
    EXPECT_EQ(it->second, expected) << ask.text << "\n  parse: " << all.str();
  }
}

class BusinessAsks : public ::testing::TestWithParam<Ask> {};

TEST_P(BusinessAsks, KeyWordsGetTheirHeadsAndLabels) {
  const Ask& ask = GetParam();
  expect_arcs(ask, nlp(ask.lang)(ask.text));
}

INSTANTIATE_TEST_SUITE_P(
    English, BusinessAsks,
    ::testing::Values(
        Ask{"en", "show me the customers from Madrid",
            {"show:ROOT", "me:dative<show", "customers:dobj<show", "from:prep<customers", "Madrid:pobj<from"}},
        Ask{"en", "how many orders were shipped in 2024?",
            {"shipped:ROOT", "orders:nsubjpass<shipped", "were:auxpass<shipped", "in:prep<shipped", "2024:pobj<in"}},
        Ask{"en", "total sales by product category last year",
            {"sales:ROOT", "by:prep<sales", "category:pobj<by", "year:npadvmod<sales"}},
        Ask{"en", "list all invoices that are overdue",
            {"list:ROOT", "invoices:dobj<list", "are:relcl<invoices", "overdue:acomp<are"}},
        Ask{"en", "which customers bought more than 10 products?",
            {"bought:ROOT", "customers:nsubj<bought", "products:dobj<bought"}},
        Ask{"en", "show the top 5 products by revenue", {"show:ROOT", "products:dobj<show", "revenue:pobj<by"}},
        Ask{"en", "give me the employees who work in Sales",
            {"give:ROOT", "me:dative<give", "employees:dobj<give", "work:relcl<employees", "who:nsubj<work"}},
        Ask{"en", "count the orders placed by each customer",
            {"count:ROOT", "orders:dobj<count", "placed:acl<orders", "by:agent<placed", "customer:pobj<by"}},
        Ask{"en", "find suppliers located in Germany",
            {"find:ROOT", "suppliers:dobj<find", "located:acl<suppliers", "Germany:pobj<in"}},
        Ask{"en", "display the monthly revenue for 2023", {"display:ROOT", "revenue:dobj<display", "2023:pobj<for"}},
        Ask{"en", "who sold the most cars last month?",
            {"sold:ROOT", "who:nsubj<sold", "cars:dobj<sold", "month:npadvmod<sold"}},
        Ask{"en", "show me all unpaid invoices", {"show:ROOT", "invoices:dobj<show", "unpaid:amod<invoices"}},
        Ask{"en", "list the products with low stock",
            {"list:ROOT", "products:dobj<list", "with:prep<products", "stock:pobj<with"}},
        Ask{"en", "what are the best selling products?", {"are:ROOT", "what:attr<are", "products:nsubj<are"}},
        Ask{"en", "show orders shipped to London",
            {"show:ROOT", "orders:dobj<show", "shipped:acl<orders", "London:pobj<to"}},
        Ask{"en", "which employee has the highest salary?",
            {"has:ROOT", "employee:nsubj<has", "salary:dobj<has"}},
        Ask{"en", "show me the sales of each store",
            {"show:ROOT", "sales:dobj<show", "of:prep<sales", "store:pobj<of"}},
        Ask{"en", "compare revenue between 2022 and 2023",
            {"compare:ROOT", "revenue:dobj<compare", "2022:pobj<between", "2023:conj<2022", "and:cc<2022"}},
        Ask{"en", "the customers ordered books",
            {"ordered:ROOT", "customers:nsubj<ordered", "books:dobj<ordered"}},
        Ask{"en", "managers approve the expenses",
            {"approve:ROOT", "managers:nsubj<approve", "expenses:dobj<approve"}},
        Ask{"en", "show the projects assigned to Maria",
            {"show:ROOT", "projects:dobj<show", "assigned:acl<projects", "Maria:pobj<to"}},
        Ask{"en", "how many customers live in Paris?",
            {"live:ROOT", "customers:nsubj<live", "in:prep<live", "Paris:pobj<in"}},
        Ask{"en", "list the top ten customers by total purchases",
            {"list:ROOT", "customers:dobj<list", "purchases:pobj<by"}},
        Ask{"en", "send the report to the finance team",
            {"send:ROOT", "report:dobj<send", "to:prep<send", "team:pobj<to"}},
        Ask{"en", "show the number of tickets opened per week",
            {"show:ROOT", "number:dobj<show", "tickets:pobj<of"}},
        Ask{"en", "export the orders to Excel", {"export:ROOT", "orders:dobj<export", "Excel:pobj<to"}},
        Ask{"en", "the warehouse received the goods",
            {"received:ROOT", "warehouse:nsubj<received", "goods:dobj<received"}},
        Ask{"en", "show the invoices issued in 2024",
            {"show:ROOT", "invoices:dobj<show", "issued:acl<invoices", "2024:pobj<in"}},
        Ask{"en", "what is the average order value per customer?",
            {"is:ROOT", "value:nsubj<is", "what:attr<is", "customer:pobj<per"}},
        Ask{"en", "find all orders with a discount above 20%",
            {"find:ROOT", "orders:dobj<find", "with:prep<orders", "discount:pobj<with"}},
        Ask{"en", "get the names of customers from Spain",
            {"get:ROOT", "names:dobj<get", "of:prep<names", "customers:pobj<of"}}));

INSTANTIATE_TEST_SUITE_P(
    Spanish, BusinessAsks,
    ::testing::Values(
        Ask{"es", "muéstrame las facturas pendientes de pago",
            {"muéstra:ROOT", "facturas:obj<muéstra", "pendientes:amod<facturas", "pago:nmod<facturas"}},
        Ask{"es", "muestra los clientes de Madrid", {"muestra:ROOT", "clientes:obj<muestra", "Madrid:nmod<clientes"}},
        Ask{"es", "¿cuántas ventas hubo en 2024?", {"hubo:ROOT", "2024:obl<hubo", "en:case<2024"}},
        Ask{"es", "dame el total de ventas por categoría", {"da:ROOT", "me:obl:arg<da", "total:obj<da"}},
        Ask{"es", "¿qué clientes compraron más de diez productos?", {"compraron:ROOT", "clientes:nsubj<compraron"}},
        Ask{"es", "los clientes compraron libros",
            {"compraron:ROOT", "clientes:nsubj<compraron", "libros:obj<compraron"}},
        Ask{"es", "el gerente aprobó los gastos", {"aprobó:ROOT", "gerente:nsubj<aprobó", "gastos:obj<aprobó"}},
        Ask{"es", "¿quién vendió más coches el mes pasado?",
            {"vendió:ROOT", "quién:nsubj<vendió", "coches:obj<vendió", "mes:obl<vendió"}},
        Ask{"es", "muestra los empleados que trabajan en ventas",
            {"muestra:ROOT", "empleados:obj<muestra", "trabajan:acl:relcl<empleados", "ventas:obl<trabajan"}},
        Ask{"es", "busca los proveedores de Alemania",
            {"busca:ROOT", "proveedores:obj<busca", "Alemania:nmod<proveedores"}},
        Ask{"es", "¿cuál es el valor medio de los pedidos?", {"valor:ROOT", "es:cop<valor", "cuál:nsubj<valor"}},
        Ask{"es", "calcula el beneficio total del año pasado",
            {"calcula:ROOT", "beneficio:obj<calcula", "año:nmod<beneficio"}},
        Ask{"es", "enséñame los pedidos enviados a Barcelona",
            {"enséña:ROOT", "me:obl:arg<enséña", "pedidos:obj<enséña", "enviados:acl<pedidos"}},
        Ask{"es", "los empleados reciben un salario mensual",
            {"reciben:ROOT", "empleados:nsubj<reciben", "salario:obj<reciben"}},
        Ask{"es", "¿cuántos clientes viven en Sevilla?",
            {"viven:ROOT", "clientes:nsubj<viven", "Sevilla:obl<viven"}},
        Ask{"es", "lista las facturas del cliente García",
            {"lista:ROOT", "facturas:obj<lista", "cliente:nmod<facturas", "del:case<cliente"}},
        Ask{"es", "el sistema genera los informes cada semana",
            {"genera:ROOT", "sistema:nsubj<genera", "informes:obj<genera"}},
        Ask{"es", "muestra los productos más vendidos",
            {"muestra:ROOT", "productos:obj<muestra", "vendidos:amod<productos"}},
        Ask{"es", "¿qué proveedor entregó los materiales?",
            {"entregó:ROOT", "proveedor:nsubj<entregó", "materiales:obj<entregó"}},
        Ask{"es", "el cliente pagó las facturas", {"pagó:ROOT", "cliente:nsubj<pagó", "facturas:obj<pagó"}},
        Ask{"es", "muestra las ventas de 2023", {"muestra:ROOT", "ventas:obj<muestra"}}));

}  // namespace

// Asks that write schema labels as the screens show them, capitalised, parsed
// with the option that reads them so: a capitalised Spanish common word is
// that word, a capitalised conjunct with its own article is a new item of the
// list, a noun after the number of its adjective heads the phrase.
TEST(AsksWithCapitalisedLabels, ReadAsTheWordsAndListsTheyAre) {
  const std::vector<Ask> asks = {
      Ask{"es", "Enséñame los primeros 10 Clientes y el Teléfono", {"Clientes:obj<Enséña", "10:nummod<Clientes"}},
      Ask{"es", "muestra los mejores 10 países y la región",
          {"países:obj<muestra", "mejores:amod<países", "10:nummod<países", "región:conj<países"}},
      Ask{"es", "Enséñame el Nombre del proveedor y el Correo de contacto y el Nombre de la ciudad",
          {"Correo:conj<Nombre", "contacto:nmod<Correo"}},
      Ask{"es", "muestra los clientes de Madrid", {"Madrid:nmod<clientes"}},
      // a participle after its article is the noun it names, and the phrase
      // hung on it modifies that noun
      Ask{"es", "el pedido con el importe más alto", {"pedido:ROOT", "importe:nmod<pedido"}},
      Ask{"es", "el envío con el peso más bajo", {"envío:ROOT", "peso:nmod<envío"}},
      Ask{"es", "¿qué clientes tienen más de 20 pedidos?", {"pedidos:obj<tienen", "20:nummod<pedidos"}},
      // the noun after the number heads its phrase also when it was hung on
      // the adjective as a modifier with no preposition
      Ask{"es", "Representar un gráfico de tendencias para las últimas 10 Acciones y las Excepciones y el Nombre de la acción.",
          {"Acciones:nmod<gráfico", "últimas:amod<Acciones", "10:nummod<Acciones", "para:case<Acciones"}},
      Ask{"es", "Representar un gráfico de tendencias para las últimas 10 Acciones y el Nombre de la acción, agrupa el Nombre de la acción.",
          {"Acciones:nmod<gráfico", "últimas:amod<Acciones", "10:nummod<Acciones", "para:case<Acciones"}},
      Ask{"en", "Fetch the bottom 10 Orders and the Actions",
          {"Orders:dobj<Fetch", "bottom:amod<Orders", "10:nummod<Orders"}},
      // The number on the noun, the noun on the adjective read as the object.
      Ask{"en", "Fetch the bottom 10 Products and the Suppliers and the Cities",
          {"Products:dobj<Fetch", "bottom:amod<Products", "10:nummod<Products", "Suppliers:conj<Products"}},
      Ask{"en", "fetch the bottom 10 products and the suppliers",
          {"products:dobj<fetch", "bottom:amod<products", "10:nummod<products"}},
      // Capitalised words in a row after an article name one thing, though
      // one of them alone reads as a verb or a preposition.
      Ask{"en", "Summarize the worst 10 Exceptionalerts and the Raised At and the Severity, group by the Raised At.",
          {"Raised:compound<At", "At:conj<Exceptionalerts", "Severity:conj<At"}},
      Ask{"en", "Graph a trends chart for all the Invoices and the Shipped Date and the Order Date",
          {"Shipped:compound<Date"}},
      // A noun the parser hangs on the conjunction joins the list it continues.
      Ask{"en", "Draw a waterfall chart for the first 10 Actions and the Action Name, group by the Action Name.",
          {"Actions:pobj<for", "and:cc<Actions", "Name:conj<Actions"}},
  };
  for (const Ask& ask : asks) expect_arcs(ask, nlp(ask.lang)(ask.text, {.labels_written_with_capitals = true}));
  // Running text keeps its capitals as names: the option is off by default.
  langpipe::Doc plain = nlp("es")("Enséñame los primeros 10 Clientes y el Teléfono");
  for (auto t : plain) {
    if (t.text() == "Clientes") {
      EXPECT_EQ(t.pos_(), "PROPN");
    }
  }
}

// Questions built with "do": the bare verb after "do" is the root, even when
// the tagger read it as a noun ("place"); "do" is its auxiliary, the phrase
// between them its subject and the asked-for noun its object. Written as
// people type them: lower case, with or without the question mark.
TEST(QuestionsBuiltWithDo, AreRootedAtTheirVerb) {
  const std::vector<Ask> asks = {
      Ask{"en", "how many orders did Madrid customers place in 2024?",
          {"place:ROOT", "did:aux<place", "customers:nsubj<place", "Madrid:compound<customers", "orders:dobj<place",
           "in:prep<place", "2024:pobj<in"}},
      Ask{"en", "how many orders did madrid customers place in 2024",
          {"place:ROOT", "did:aux<place", "customers:nsubj<place", "orders:dobj<place", "in:prep<place"}},
      Ask{"en", "what orders did Madrid customers place in 2024?",
          {"place:ROOT", "orders:dobj<place", "what:det<orders", "customers:nsubj<place", "in:prep<place"}},
      Ask{"en", "how many orders did customers from Madrid place in 2024?",
          {"place:ROOT", "customers:nsubj<place", "from:prep<customers", "Madrid:pobj<from", "orders:dobj<place",
           "in:prep<place"}},
      Ask{"en", "how many orders do customers place",
          {"place:ROOT", "do:aux<place", "customers:nsubj<place", "orders:dobj<place"}},
      Ask{"en", "how many invoices did Lisbon customers pay",
          {"pay:ROOT", "did:aux<pay", "customers:nsubj<pay", "invoices:dobj<pay"}},
      Ask{"en", "how many products did each supplier deliver",
          {"deliver:ROOT", "did:aux<deliver", "supplier:nsubj<deliver", "each:det<supplier", "products:dobj<deliver"}},
      Ask{"en", "which products did customers order in 2024",
          {"order:ROOT", "products:dobj<order", "customers:nsubj<order", "in:prep<order"}},
      // a capitalised word the tagger took for a determiner is a name
      Ask{"en", "how many orders did Atlantis customers place in 2024?",
          {"place:ROOT", "customers:nsubj<place", "Atlantis:compound<customers"}},
  };
  for (const Ask& ask : asks) {
    expect_arcs(ask, nlp(ask.lang)(ask.text));
    expect_arcs(ask, nlp(ask.lang)(ask.text, {.labels_written_with_capitals = true}));
  }
}

// Sentences that only look like such questions keep the tagger's reading of
// the word that would be the verb: a name is no verb, and a lone noun after
// "do" is the subject, with no verb after it.
TEST(QuestionsBuiltWithDo, NoVerbIsMadeOfANameOrOfALoneSubject) {
  const std::pair<const char*, const char*> cases[] = {
      {"how many orders did Madrid", "Madrid"},
      {"how many orders did customers Madrid", "Madrid"},
      {"how many orders did customers", "customers"},
      {"how many orders did customers from Madrid", "Madrid"},
  };
  for (const auto& [text, word] : cases) {
    for (auto t : nlp("en")(text)) {
      if (t.text() == word) {
        EXPECT_NE(t.pos_(), "VERB") << text;
      }
    }
  }
}

// Spanish questions with the subject after the verb, read as asks are: the
// asked-for noun is the verb's object (a noun, though the tagger may read it
// as a participle), the noun phrase after the verb that agrees with it in
// number its subject.
TEST(SpanishQuestionsWithTheSubjectAfterTheVerb, TakeTheAskedForNounAsTheObject) {
  const std::vector<Ask> asks = {
      Ask{"es", "¿cuántos pedidos hicieron los clientes de Madrid en 2024?",
          {"hicieron:ROOT", "pedidos:obj<hicieron", "cuántos:amod<pedidos", "clientes:nsubj<hicieron",
           "Madrid:nmod<clientes", "2024:obl<hicieron"}},
      Ask{"es", "¿cuántos pedidos tiene cada cliente?",
          {"tiene:ROOT", "pedidos:obj<tiene", "cliente:nsubj<tiene", "cada:det<cliente"}},
      // both plural: what "cuántos" counts is what the customers have
      Ask{"es", "¿Cuántas facturas tienen los clientes de Lyon?",
          {"tienen:ROOT", "facturas:obj<tienen", "Cuántas:amod<facturas", "clientes:nsubj<tienen"}},
      Ask{"es", "¿qué productos entregó el proveedor?",
          {"entregó:ROOT", "productos:obj<entregó", "proveedor:nsubj<entregó"}},
  };
  for (const Ask& ask : asks) expect_arcs(ask, nlp(ask.lang)(ask.text, {.labels_written_with_capitals = true}));
  // The asked-for noun stays the subject when no phrase after the verb
  // agrees with it ("los clientes" is plural, "tiene" singular), or when the
  // phrase after the verb has no determiner.
  // Nor, after "qué", when both nouns agree with the verb and the asked-for
  // one was read as a noun: the question's own noun is then its subject.
  const std::pair<const char*, const char*> kept[] = {
      {"¿cuántos pedidos tiene los clientes?", "clientes"},
      {"¿cuántos clientes compraron productos?", "productos"},
      {"¿qué cliente tiene el límite de crédito más alto?", "límite"}};
  for (const auto& [text, word] : kept) {
    for (auto t : nlp("es")(text, {.labels_written_with_capitals = true}))
      if (t.text() == word) {
        EXPECT_NE(t.dep_(), "nsubj") << text;
      }
  }
}

// An interrogative quantifier before its noun qualifies that noun, written
// with a capital at the start of the question or not; the noun after it is
// a noun, whatever the tagger alone made of either ("Cuántos" as a name,
// "cantantes" as an adjective, "pedidos" as a participle). Written alone,
// the word after it keeps its reading.
TEST(SpanishQuestionsWithAQuantifier, TheQuantifierQualifiesTheNounAfterIt) {
  const std::vector<Ask> asks = {
      Ask{"es", "¿Cuántos socios hay?", {"hay:ROOT", "Cuántos:amod<socios", "socios:nsubj<hay"}},
      Ask{"es", "¿cuántos mensajeros hay?", {"hay:ROOT", "cuántos:amod<mensajeros", "mensajeros:nsubj<hay"}},
      Ask{"es", "¿Cuántos barcos tienen más de 6 camarotes?",
          {"tienen:ROOT", "Cuántos:amod<barcos", "barcos:nsubj<tienen", "camarotes:obj<tienen"}},
      Ask{"es", "¿Cuántas oficinas hay en cada ciudad?", {"hay:ROOT", "Cuántas:amod<oficinas"}},
      Ask{"es", "¿Cuántas tiendas se abrieron después de 2015?",
          {"abrieron:ROOT", "Cuántas:amod<tiendas", "tiendas:nsubj<abrieron"}},
  };
  for (const Ask& ask : asks) {
    const langpipe::Doc doc = nlp(ask.lang)(ask.text, {.labels_written_with_capitals = true});
    expect_arcs(ask, doc);
    for (auto t : doc)
      if (t.i() == 2) EXPECT_EQ(t.pos_(), "NOUN") << ask.text;
  }
  for (const char* alone : {"¿Cuántos de los alumnos aprobaron?", "¿Cuántos hay en la caja?"})
    for (auto t : nlp("es")(alone, {.labels_written_with_capitals = true}))
      if (t.i() == 2) EXPECT_NE(t.pos_(), "NOUN") << alone;
}

// A plural noun that is also a participle ("pedidos" of "pedir") after a
// verb with no object is that verb's object; a participle that states how
// the subject is ("quedaron vendidos") and the singular one of a compound
// tense ("han pedido") stay verbs.
TEST(SpanishNounsReadAsParticiples, APluralParticipleAfterAVerbIsItsObject) {
  const std::vector<Ask> asks = {
      Ask{"es", "¿cuántos clientes tienen pedidos?", {"tienen:ROOT", "clientes:nsubj<tienen", "pedidos:obj<tienen"}},
      Ask{"es", "¿Cuántos clientes hicieron pedidos en 2024?",
          {"hicieron:ROOT", "pedidos:obj<hicieron", "2024:obl<hicieron"}},
      Ask{"es", "muestra los clientes que tienen pedidos", {"pedidos:obj<tienen"}},
  };
  for (const Ask& ask : asks) {
    const langpipe::Doc doc = nlp(ask.lang)(ask.text, {.labels_written_with_capitals = true});
    expect_arcs(ask, doc);
    for (auto t : doc)
      if (t.text() == "pedidos") EXPECT_EQ(t.pos_(), "NOUN") << ask.text;
  }
  const std::pair<const char*, const char*> kept[] = {{"los productos quedaron vendidos", "vendidos"},
                                                       {"los clientes han pedido productos", "pedido"}};
  for (const auto& [text, word] : kept)
    for (auto t : nlp("es")(text, {.labels_written_with_capitals = true}))
      if (t.text() == word) EXPECT_EQ(t.pos_(), "VERB") << text;
}

// Preterites and participles of "-er" and "-ir" verbs share their endings:
// a form the training text never held takes the infinitive another form of
// its stem had there, of either conjugation.
TEST(SpanishVerbLemmas, UnseenPreteritesTakeTheConjugationOfTheirStem) {
  struct Case {
    const char* text;
    const char* word;
    const char* lemma;
  };
  const Case cases[] = {
      {"¿cuántos pilotos nacieron en 1990?", "nacieron", "nacer"},
      {"¿quiénes corrieron la maratón?", "corrieron", "correr"},
      {"¿qué equipos perdieron la final?", "perdieron", "perder"},
      {"¿qué alumno ha corrido más?", "corrido", "correr"},
      // already right, of either conjugation
      {"¿qué barcos partieron de Cádiz?", "partieron", "partir"},
      {"¿qué artistas vivieron en Lima?", "vivieron", "vivir"},
      {"¿cuántos cuadros vendieron los museos?", "vendieron", "vender"},
  };
  for (const Case& c : cases) {
    bool found = false;
    for (auto t : nlp("es")(c.text, {.labels_written_with_capitals = true}))
      if (t.text() == c.word) {
        found = true;
        EXPECT_EQ(t.lemma_(), c.lemma) << c.text;
      }
    EXPECT_TRUE(found) << c.text;
  }
}

// The clauses an ask adds after its list of labels (", group by ...", ",
// order by ...") are clauses of the ask's verb, whatever the parser first
// made of them: their verb a conjunct of the root, the labels after it its
// own, the root the ask's first verb.
TEST(AsksWithCapitalisedLabels, ClausesAfterTheListAreClausesOfTheAsk) {
  const std::vector<Ask> asks = {
      // "group" read as one more noun of the list; its labels hung on the list before the comma
      Ask{"en", "Draw a waterfall chart for all the Actions and the Action Title, group by the Action Name.",
          {"Draw:ROOT", "group:conj<Draw", "by:prep<group", "Name:pobj<by"}},
      Ask{"en", "See the latest 10 Orders and the Order Status and the Total Amount, group by the Order Status and the Order Date, order by the ascending Total Amount.",
          {"See:ROOT", "group:conj<See", "Date:conj<Status", "order:conj<See"}},
      Ask{"en", "show all the orders and the status, group by the status",
          {"show:ROOT", "group:conj<show", "by:prep<group"}},
      // the clause after the comma taken as the main one, the first verb as its clausal subject
      Ask{"en", "Graph a trends chart for the most recent 10 Categories and the Products and the Category Name and the Unit Cost, group by the Category Name, order by the ascending Unit Cost.",
          {"Graph:ROOT", "chart:dobj<Graph", "Products:conj<Categories", "group:conj<Graph", "order:conj<Graph"}},
      // ... or as an adverbial clause of it
      Ask{"en", "Graph a trends chart for the most recent 10 Products and the Categories and the Product Name and the Color and the Category Name and the Stock Quantity, group by the Product Name and the Color, order by the ascending Stock Quantity.",
          {"Graph:ROOT", "chart:dobj<Graph", "group:conj<Graph", "order:conj<Graph"}},
      // a verbless sentence opening with a capitalised word read as a name
      Ask{"en", "Summarize all the Orders and the Shipped Date and the Order Number, group by the Shipped Date.",
          {"Summarize:ROOT", "Orders:dobj<Summarize", "group:conj<Summarize"}},
      // the preposition hung on its object; an item's words before the comma hung on the clause word
      Ask{"en", "Summarize all the Countries and the Region and the Country Code, group by the Area and the Country Code.",
          {"group:conj<Summarize", "by:prep<group", "Area:pobj<by"}},
      Ask{"en", "See all the Exceptionalerts and the Alert Title and the Raised At, group by the Alert Title.",
          {"Raised:compound<At", "At:conj<Title", "group:conj<See", "by:prep<group"}},
      // a label before the comma taken as the subject of the clause after it
      Ask{"en", "See the first 10 Customers and the Phone and the Credit Limit, group by the Phone and the Segment, order by the descending Credit Limit.",
          {"group:conj<See", "Segment:conj<Phone", "order:conj<See"}},
      // a label coordinated with the verb
      Ask{"en", "Select the first 10 Customers and the Email and the Phone, group by the Segment.",
          {"Customers:dobj<Select", "Email:conj<Customers", "and:cc<Customers", "Phone:conj<Email"}},
      // a plural noun listed last before "of", tagged as a verb
      Ask{"en", "List the line ids, zip codes and states of every line.",
          {"states:conj<codes", "and:cc<codes", "of:prep<states"}},
      // the plural noun a question word opens with, tagged as a verb
      Ask{"en", "Which riders went on more than one ride in 2023?",
          {"went:ROOT", "riders:nsubj<went", "Which:det<riders", "on:prep<went"}},
      // ... the verb after it, in its bare form, tagged as a noun
      Ask{"en", "Which sailors earn more than 40000?", {"earn:ROOT", "sailors:nsubj<earn", "Which:det<sailors"}},
      // the question word parsed as a second subject, or as the root
      Ask{"en", "Which pilots earn more than 50000?", {"earn:ROOT", "pilots:nsubj<earn", "Which:det<pilots"}},
      Ask{"en", "What clubs train in Leeds?", {"train:ROOT", "clubs:nsubj<train", "What:det<clubs", "in:prep<train"}},
      // the plural noun read as the auxiliary of a bare verb
      Ask{"en", "What lakes contain more than 2 islands?",
          {"contain:ROOT", "lakes:nsubj<contain", "What:det<lakes", "islands:dobj<contain"}},
      Ask{"en", "Summarize all the Exceptiondefs and the Exception Name and the Exception Description, group by the Exception Name and the Exception Title.",
          {"Summarize:ROOT", "Exceptiondefs:dobj<Summarize", "group:conj<Summarize", "Title:conj<Name"}},
      // "group" read in apposition; the object of "Sum up" read as an adverbial noun
      Ask{"en", "Draw a waterfall chart for all the Exceptionalerts and the Raised At and the Severity, group by the Raised At and the Status.",
          {"group:conj<Draw", "by:prep<group", "Status:conj<At"}},
      Ask{"en", "Sum up all the Exceptiondefs and the Exception Name, group by the Exception Name.",
          {"Sum:ROOT", "Exceptiondefs:dobj<Sum", "group:conj<Sum"}},
      Ask{"en", "Summarize all the Exceptionalerts and the Exceptiondefs and the Actions and the Raised At and the Severity and the Exception Description and the Exception Name and the Action Name, group by the Raised At.",
          {"Summarize:ROOT", "Exceptionalerts:dobj<Summarize", "group:conj<Summarize"}},
      Ask{"en", "Fetch the bottom 10 Exceptionalerts and the Exceptiondefs and the Actions and the Severity and the Raised At and the Exception Name and the Exception Description and the Action Name, group by the Severity.",
          {"Fetch:ROOT", "group:conj<Fetch", "by:prep<group"}},
      // an ordering or grouping step on its own
      Ask{"en", "group by the Action Name and the Order Date.", {"group:ROOT", "by:prep<group", "Name:pobj<by"}},
      Ask{"en", "group by the Raised At and the Status.", {"group:ROOT", "At:pobj<by", "Status:conj<At"}},
  };
  for (const Ask& ask : asks) expect_arcs(ask, nlp(ask.lang)(ask.text, {.labels_written_with_capitals = true}));
  // What is no such clause keeps the parser's reading: a noun with its own
  // article, a plural, a label, a phrase whose object has no article.
  const std::vector<Ask> unchanged = {
      Ask{"en", "show orders grouped by status", {"grouped:acl<orders"}},
      Ask{"en", "revenue by region", {"revenue:ROOT"}},
      Ask{"en", "Show all the Orders and the Order Status, the Total by the Order Status", {"Total:conj<Orders"}},
      Ask{"en", "Paris the capital", {}},
      Ask{"en", "Paris the capital of France", {}},
  };
  for (const Ask& ask : unchanged) {
    const langpipe::Doc doc = nlp(ask.lang)(ask.text, {.labels_written_with_capitals = true});
    expect_arcs(ask, doc);
    for (auto t : doc) EXPECT_FALSE(t.pos_() == "VERB" && t.text() != "show" && t.text() != "grouped" && t.text() != "Show")
        << ask.text << ": " << arc_of(t);
  }
  // After a question word, a passive keeps its auxiliary and participle.
  const Ask passive{"en", "Which kites were flown in more than 2 parks?",
                    {"flown:ROOT", "were:auxpass<flown", "kites:nsubjpass<flown"}};
  expect_arcs(passive, nlp("en")(passive.text, {.labels_written_with_capitals = true}));
  // "do" and its negation before the bare verb: the bare verb is the root.
  const Ask negated{"en", "Which kennels do not have any puppies?",
                    {"have:ROOT", "do:aux<have", "not:neg<have", "kennels:nsubj<have", "puppies:dobj<have"}};
  expect_arcs(negated, nlp("en")(negated.text, {.labels_written_with_capitals = true}));
}

namespace {

// The token ranges of `names` in the tokens of `doc`, each first occurrence
// from the end of the one before.
std::vector<std::pair<int32_t, int32_t>> ranges_of(const langpipe::Doc& doc, const std::vector<std::string>& names) {
  std::vector<std::pair<int32_t, int32_t>> ranges;
  int32_t from = 0;
  for (const auto& name : names) {
    std::vector<std::string> words;
    std::istringstream in(name);
    for (std::string w; in >> w;) words.push_back(w);
    for (int32_t at = from; at + static_cast<int32_t>(words.size()) <= static_cast<int32_t>(doc.size()); ++at) {
      bool all = true;
      for (std::size_t k = 0; k < words.size() && all; ++k) all = doc[at + static_cast<int32_t>(k)].text() == words[k];
      if (all) {
        ranges.emplace_back(at, at + static_cast<int32_t>(words.size()));
        from = at + static_cast<int32_t>(words.size());
        break;
      }
    }
  }
  return ranges;
}

struct NamedAsk {
  const char* text;
  std::vector<std::string> names;
  // "i:label<head i" arcs by token position (the same word may stand twice)
  std::vector<std::string> arcs;
  std::vector<std::string> nouns;  // "i": tagged a noun or a proper noun
};

std::string positional_arc(const langpipe::Token& t) {
  std::string s = std::to_string(t.i()) + ":" + t.dep_();
  if (t.head() != t) s += "<" + std::to_string(t.head().i());
  return s;
}

}  // namespace

// Names the caller knows (a schema's labels) are parsed as one: the first
// word, tagged a noun, heads them, the others hang on it as parts of the name
// ("flat"), and the list they stand in keeps its shape; a noun of the list
// the parser hung on the verb as its conjunct joins the earlier item.
// A count compared after a comparative adjective ("have fewer than 3
// books", also when the comparative is parsed as the root of its clause) is
// the verb's object, read as "have less than 3 books" is; a
// comparative of a verb that has its object, or with no number, stays.
TEST(AsksWithCapitalisedLabels, ACountComparedIsTheObjectOfItsVerb) {
  const std::vector<Ask> asks = {
      Ask{"en", "Which publishers have fewer than 3 books?", {"books:dobj<have", "fewer:advmod<3", "3:nummod<books"}},
      Ask{"en", "Which publishers have less than 3 books?", {"books:dobj<have", "3:nummod<books"}},
      Ask{"en", "Which airlines have fewer than 200 flights?", {"flights:dobj<have", "200:nummod<flights"}},
      // the comparative read as the verb's object
      Ask{"en", "Which kennels have more than 4 puppies?", {"puppies:dobj<have", "more:advmod<4", "4:nummod<puppies"}},
      Ask{"en", "Which bands have more than 4 albums?", {"albums:dobj<have", "4:nummod<albums"}},
      // a relative clause read alone: the comparative parsed as its root
      Ask{"en", "that have fewer than 3 books .", {"have:ROOT", "that:nsubj<have", "books:dobj<have", "fewer:advmod<3"}},
      Ask{"en", "that have more than 2 branches", {"have:ROOT", "branches:dobj<have"}},
  };
  for (const Ask& ask : asks) expect_arcs(ask, nlp(ask.lang)(ask.text, {.labels_written_with_capitals = true}));
  const std::vector<Ask> unchanged = {
      Ask{"en", "Which publishers are bigger than the others?", {"bigger:acomp<are"}},
  };
  for (const Ask& ask : unchanged) expect_arcs(ask, nlp(ask.lang)(ask.text, {.labels_written_with_capitals = true}));
}

// A value written in capitals inside a sentence in lower case is a code the
// data holds, a name, though the same word in lower case is a verb; the
// noun a "how many" question counts is the subject of the verb that has an
// object, not the root with that verb as its clause.
TEST(AsksWithCapitalisedLabels, ACodeInCapitalsIsANameAndTheCountedNounItsVerbsSubject) {
  const std::vector<Ask> asks = {
      Ask{"en", "How many inspections had result code FAIL?",
          {"had:ROOT", "inspections:nsubj<had", "FAIL:dobj<had", "code:compound<FAIL"}},
      Ask{"en", "How many lockers had owner code GONE?", {"had:ROOT", "lockers:nsubj<had", "GONE:dobj<had"}},
      // no code at all: the counted noun read as the root all the same
      Ask{"en", "How many audits had outcome code PASS?", {"had:ROOT", "audits:nsubj<had", "PASS:dobj<had"}},
  };
  for (const Ask& ask : asks) {
    const langpipe::Doc doc = nlp(ask.lang)(ask.text, {.labels_written_with_capitals = true});
    expect_arcs(ask, doc);
    for (auto t : doc)
      if (t.text() == "FAIL" || t.text() == "GONE") EXPECT_EQ(t.pos_(), "PROPN") << ask.text;
  }
  // A participle describing the counted noun takes no object and stays its
  // clause; a sentence all in capitals keeps its verbs.
  const Ask described{"en", "how many orders shipped in 2024?", {"orders:ROOT", "shipped:acl<orders"}};
  expect_arcs(described, nlp("en")(described.text, {.labels_written_with_capitals = true}));
  for (auto t : nlp("en")("LIST ALL ORDERS SHIPPED IN 2024", {.labels_written_with_capitals = true}))
    if (t.text() == "SHIPPED") EXPECT_EQ(t.pos_(), "VERB");
}

// Each "position:label<head position" of `expected` is the arc the parse
// gives that word.
void expect_positional_arcs(const langpipe::Doc& doc, const std::vector<std::string>& expected,
                            const std::string& text) {
  std::ostringstream all;
  std::map<int32_t, std::string> arcs;
  for (auto t : doc) {
    arcs[t.i()] = positional_arc(t);
    all << t.text() << "=" << positional_arc(t) << ' ';
  }
  for (const auto& arc : expected) {
    const int32_t at = std::stoi(arc.substr(0, arc.find(':')));
    EXPECT_EQ(arcs[at], arc) << text << "\n  parse: " << all.str();
  }
}

TEST(AsksWithNamesWrittenAsOne, TheNameIsOnePhraseHeadedByItsFirstWord) {
  const std::vector<NamedAsk> asks = {
      // 0 Trae 1 todas 2 las 3 Líneas 4 de 5 pedido 6 y 7 la 8 Fecha 9 del 10 pedido
      {"Trae todas las Líneas de pedido y la Fecha del pedido",
       {"Líneas de pedido", "Fecha del pedido"},
       {"3:obj<0", "4:flat<3", "5:flat<3", "8:conj<3", "9:flat<8", "10:flat<8"},
       {"3", "5", "8", "10"}},
      // 0 Enséña 1 me 2 el 3 Límite 4 de 5 crédito 6 y 7 el 8 Correo 9 electrónico
      {"Enséñame el Límite de crédito y el Correo electrónico",
       {"Límite de crédito", "Correo electrónico"},
       {"4:flat<3", "5:flat<3", "8:conj<3", "9:flat<8"},
       {"3", "8"}},
      // written as users write it: 0 clientes 1 con 2 su 3 límite 4 de 5 crédito
      {"clientes con su límite de crédito", {"límite de crédito"}, {"4:flat<3", "5:flat<3"}, {"3"}},
      // 0 Enséña 1 me 2 las 3 primeras 4 10 5 Categorías 6 y 7 el 8 Nombre 9 de 10 la 11 categoría 12 y
      // 13 la 14 Descripción 15 de 16 la 17 categoría
      {"Enséñame las primeras 10 Categorías y el Nombre de la categoría y la Descripción de la categoría",
       {"Nombre de la categoría", "Descripción de la categoría"},
       {"8:conj<5", "9:flat<8", "11:flat<8", "15:flat<14", "17:flat<14"},
       {"8", "14"}},
  };
  const langpipe::Pipeline& es = nlp("es");
  for (const NamedAsk& ask : asks) {
    langpipe::Doc doc = es.make_doc(ask.text);
    langpipe::AnnotateOptions options;
    options.labels_written_with_capitals = true;
    options.names_written_as_one = ranges_of(doc, ask.names);
    ASSERT_EQ(options.names_written_as_one.size(), ask.names.size()) << ask.text;
    es.annotate(doc, options);
    expect_positional_arcs(doc, ask.arcs, ask.text);
    for (const auto& noun : ask.nouns) {
      const auto& pos = doc[std::stoi(noun)].pos_();
      EXPECT_TRUE(pos == "NOUN" || pos == "PROPN") << ask.text << ": token " << noun << " is " << pos;
    }
  }
}

// The join keeps the tree a tree: the phrase takes the place of the part that
// stood highest, also when that part is the root.
TEST(AsksWithNamesWrittenAsOne, TheJoinedPhraseTakesThePlaceOfItsHighestPart) {
  const langpipe::Pipeline& es = nlp("es");
  langpipe::Doc doc = es.make_doc("Fecha del pedido");
  es.annotate(doc, {.names_written_as_one = {{0, 3}}});
  EXPECT_EQ(doc[0].dep_(), "ROOT");
  EXPECT_EQ(doc[1].head().i(), 0);
  EXPECT_EQ(doc[2].head().i(), 0);
  langpipe::Doc lone = es.make_doc("Fecha");
  langpipe::DocData& data = lone.data();
  EXPECT_FALSE(langpipe::join_as_one_name(data, 0, 1)) << "one word is no name to join";
  EXPECT_FALSE(langpipe::join_as_one_name(data, 0, 5)) << "a range past the tokens";
}

namespace {

// The tokens between each pair of double quotation marks.
std::vector<std::pair<int32_t, int32_t>> quoted_ranges(const langpipe::Doc& doc) {
  std::vector<std::pair<int32_t, int32_t>> ranges;
  int32_t open = -1;
  for (auto t : doc) {
    if (t.text() != "\"") continue;
    if (open < 0) {
      open = t.i() + 1;
    } else {
      ranges.emplace_back(open, t.i());
      open = -1;
    }
  }
  return ranges;
}

}  // namespace

// A quoted value whose words read as a clause ("Dance and Sing Along": a verb,
// a conjunction) is one name: its first word heads it in the value's place,
// the others hang on it ("flat"), and the ask's own verb stays the root. A
// value of nouns keeps the parser's phrase, and one word split at its marks
// ("half-full") keeps the reading of its parts.
TEST(AsksWithQuotedValues, AValueReadAsAClauseIsOneName) {
  struct QuotedAsk {
    const char* lang;
    const char* text;
    std::vector<std::string> arcs;  // "position:label<head position"
  };
  const std::vector<QuotedAsk> asks = {
      {"en", "Count the tracks on the record \"Dance and Sing Along\".",
       {"0:ROOT", "7:appos<5", "8:flat<7", "9:flat<7", "10:flat<7"}},
      {"es", "Cuenta las canciones del disco \"Baila y Canta\".", {"0:ROOT", "6:appos<2", "7:flat<6", "8:flat<6"}},
      {"en", "Which boats are moored at \"Harbour Road\"?", {"3:ROOT", "6:compound<7", "7:pobj<4"}},
      {"en", "How many kettles are in \"half-full\" state?", {"8:amod<10", "10:pobj<4"}},
  };
  for (const QuotedAsk& ask : asks) {
    const langpipe::Pipeline& pipeline = nlp(ask.lang);
    langpipe::Doc doc = pipeline.make_doc(ask.text);
    langpipe::AnnotateOptions options;
    options.labels_written_with_capitals = true;
    options.quoted_values = quoted_ranges(doc);
    ASSERT_EQ(options.quoted_values.size(), 1u) << ask.text;
    pipeline.annotate(doc, options);
    expect_positional_arcs(doc, ask.arcs, ask.text);
  }
}

// A noun after its number heads its phrase, also when the parser hung it on
// the number and gave the article the verb's object.
TEST(AsksWithCapitalisedLabels, TheNounAfterItsNumberHeadsThePhrase) {
  const std::vector<Ask> asks = {
      Ask{"es", "Trae los primeros 10 Pagos y la Forma de pago",
          {"Pagos:obj<Trae", "los:det<Pagos", "primeros:amod<Pagos", "10:nummod<Pagos"}},
      Ask{"es", "trae los primeros 10 pagos",
          {"pagos:obj<trae", "los:det<pagos", "primeros:amod<pagos", "10:nummod<pagos"}},
      Ask{"en", "Show the top 10 Payments and the Payment Method", {"the:det<Payments", "10:nummod<Payments"}},
      // Limit words of two: an adverb grading an adjective, a participle.
      Ask{"es", "Resumir los más recientes 10 Pedidos y los Clientes",
          {"Pedidos:obj<Resumir", "los:det<Pedidos", "más:advmod<recientes", "recientes:amod<Pedidos",
           "10:nummod<Pedidos"}},
      Ask{"es", "Sintetizar las menos vendidas 10 Ciudades y el Nombre de la ciudad",
          {"Ciudades:obj<Sintetizar", "menos:advmod<vendidas", "vendidas:amod<Ciudades", "10:nummod<Ciudades"}},
      // The participle read as a conjunct of the verb: its phrase is the
      // verb's object.
      Ask{"es", "Consolida los más vendidos 10 Países y la Región",
          {"Países:obj<Consolida", "vendidos:amod<Países", "10:nummod<Países"}},
      // The noun after its number hung on the label listed after it.
      Ask{"es", "Obtén los últimos 10 Pagos y la Forma de pago y la Fecha de pago",
          {"Pagos:obj<Obtén", "Forma:conj<Pagos", "10:nummod<Pagos"}},
      Ask{"es", "Trae los primeros 10 Pedidos y el Estado del pedido y la Fecha de envío",
          {"Pedidos:obj<Trae", "Estado:conj<Pedidos"}},
      Ask{"es", "resumir los más recientes 10 clientes",
          {"recientes:amod<clientes", "más:advmod<recientes", "10:nummod<clientes"}},
      Ask{"es", "trae los menos vendidos 10 productos", {"productos:obj<trae", "vendidos:amod<productos"}},
  };
  for (const Ask& ask : asks) expect_arcs(ask, nlp(ask.lang)(ask.text, {.labels_written_with_capitals = true}));
}

// A pronoun written onto its verb heads nothing: the noun the parser hung on
// it is the verb's object.
TEST(AsksWithCapitalisedLabels, APronounWrittenOntoItsVerbHeadsNothing) {
  const std::vector<Ask> asks = {
      Ask{"es", "Enséñame los primeros 10 Pedidos y el Número de pedido",
          {"Pedidos:obj<Enséña", "me:iobj<Enséña", "Número:conj<Pedidos"}},
      Ask{"es", "enséñame los primeros 10 productos", {"productos:obj<enséña", "10:nummod<productos"}},
      Ask{"es", "Muéstrame los Clientes y el Límite de crédito", {"Clientes:obj<Muéstra", "me:iobj<Muéstra"}},
      Ask{"es", "muéstrame los clientes con su límite de crédito", {"me:iobj<muéstra"}},
  };
  for (const Ask& ask : asks) expect_arcs(ask, nlp(ask.lang)(ask.text, {.labels_written_with_capitals = true}));
}

// A participle clause after a comma describes the noun it agrees with, the
// verb's object, not the label before the comma.
TEST(AsksWithCapitalisedLabels, AParticipleClauseHangsOnTheNounItAgreesWith) {
  const std::vector<Ask> asks = {
      Ask{"es",
          "Enséñame los primeros 10 Pagos y la Fecha de pago y la Forma de pago y el Importe del pago, agrupados "
          "por la Fecha de pago y la Forma de pago, ordenados por el Importe del pago descendente.",
          {"agrupados:acl<Pagos", "ordenados:acl<Pagos"}},
      Ask{"es", "dame los pedidos y la fecha del pedido, agrupados por la fecha del pedido, ordenados por el importe total",
          {"agrupados:acl<pedidos", "ordenados:acl<pedidos"}},
      Ask{"es", "Trae las Facturas y el Cliente, agrupadas por el Cliente", {"agrupadas:acl<Facturas"}},
      // A bare noun of a "de" phrase is described by nothing.
      Ask{"es",
          "Representar un gráfico de tendencias para las últimas 10 Excepciones y las Acciones y el Nombre de la "
          "excepción y la Descripción de la excepción y el Nombre de la acción, agrupadas por el Nombre de la "
          "excepción y la Descripción de la excepción y el Nombre de la acción.",
          {"agrupadas:acl<Excepciones"}},
      // The participle read as a conjunct of the object describes it.
      Ask{"es",
          "Sintetizar las menos vendidas 10 Facturas y el Estado de la factura y la Fecha de vencimiento y el "
          "Importe de la factura, agrupadas por el Estado de la factura y la Fecha de vencimiento, ordenadas por el "
          "Importe de la factura ascendente.",
          {"agrupadas:acl<Facturas", "ordenadas:acl<Facturas"}},
      // The chart is for the noun the clause agrees with.
      Ask{"es",
          "Visualizar un gráfico de cascada para los primeros 10 Clientes y el Segmento y el Nombre del cliente y el "
          "Límite de crédito, agrupados por el Segmento y el Nombre del cliente, ordenados por el Límite de crédito "
          "descendente.",
          {"agrupados:acl<Clientes", "ordenados:acl<Clientes"}},
  };
  for (const Ask& ask : asks) expect_arcs(ask, nlp(ask.lang)(ask.text, {.labels_written_with_capitals = true}));
}

// An ask that opens with its verb asks for the noun after it, which the
// parser may have read as a subject after its verb.
TEST(AsksWithCapitalisedLabels, TheNounAfterAnOpeningVerbIsItsObject) {
  const std::vector<Ask> asks = {
      Ask{"es",
          "Consolida todas las Categorías y los Productos y las Líneas de pedido y la Descripción de la categoría y el "
          "Nombre de la categoría y el Nombre del producto y el Descatalogado y el Precio unitario y el Coste unitario "
          "y el Descuento y la Cantidad, agrupadas por la Descripción de la categoría y el Nombre de la categoría y el "
          "Nombre del producto y el Descatalogado.",
          {"Categorías:obj<Consolida"}},
      Ask{"es", "consolida todos los productos y su precio", {"productos:obj<consolida"}},
      // A plural finite verb is no imperative: its subject stays.
      Ask{"es", "Quedan los clientes", {"clientes:nsubj<Quedan"}},
  };
  for (const Ask& ask : asks) expect_arcs(ask, nlp(ask.lang)(ask.text, {.labels_written_with_capitals = true}));
}

// "con" / "with" before a noun with a possessive lists that noun with the one
// it goes with; without the possessive the phrase keeps its reading.
TEST(AsksWithCapitalisedLabels, ANounWithItsPossessiveAfterConIsListed) {
  const std::vector<Ask> asks = {
      Ask{"es", "clientes con su límite de crédito", {"límite:conj<clientes", "con:cc<límite"}},
      Ask{"es", "muestra los pedidos con su fecha de envío", {"fecha:conj<pedidos", "con:cc<fecha"}},
      Ask{"es", "Trae los Clientes con su Límite de crédito y su Segmento", {"Límite:conj<Clientes"}},
      Ask{"es", "clientes con límite de crédito", {"límite:nmod<clientes", "con:case<límite"}},
      Ask{"en", "show the customers with their credit limit", {"limit:conj<customers", "with:cc<customers"}},
      Ask{"en", "customers with their credit limit", {"limit:conj<customers"}},
      Ask{"en", "customers with a credit limit over 5000", {"limit:pobj<with", "with:prep<customers"}},
  };
  for (const Ask& ask : asks) expect_arcs(ask, nlp(ask.lang)(ask.text, {.labels_written_with_capitals = true}));
}

// Adjectives listed before the noun they share modify it, though the tagger
// reads the first ones as nouns (the caller's lexicon tells which words can
// be adjectives); a noun listed before an adjective's phrase stays a noun.
// Spanish lists them after the noun.
TEST(AsksWithCapitalisedLabels, AdjectivesListedBeforeTheirNounModifyIt) {
  const auto can_be_adjective = [](std::string_view word) {
    return word == "minimum" || word == "maximum" || word == "average" || word == "total";
  };
  const std::vector<Ask> asks = {
      Ask{"en", "Give the average, minimum, and maximum rent of all flats.",
          {"average:amod<rent", "minimum:conj<average", "maximum:conj<average"}},
      Ask{"en", "get the minimum and maximum count of seats",
          {"minimum:amod<count", "maximum:conj<minimum", "count:dobj<get"}},
      Ask{"en", "show the maximum and minimum values for the fares", {"maximum:amod<values", "minimum:conj<maximum"}},
      Ask{"en", "list the average, minimum and maximum length of the rivers",
          {"average:amod<length", "minimum:conj<average", "maximum:conj<average", "length:dobj<list"}},
      Ask{"en", "show the name and maximum age of the runners", {"name:dobj<show", "age:conj<name"}},
      Ask{"es", "¿cuál es la altura media y máxima de los jugadores?", {"máxima:conj<media", "jugadores:nmod<altura"}},
  };
  for (const Ask& ask : asks)
    expect_arcs(ask, nlp(ask.lang)(ask.text, {.labels_written_with_capitals = true, .can_be_adjective = can_be_adjective}));
}

TEST(AsksWithCapitalisedLabels, AnUnseenNounListedAsAnAdjectiveIsANoun) {
  const auto can_be_noun = [](std::string_view word) { return word == "forename" || word == "surname"; };
  const auto can_be_adjective = [](std::string_view word) { return word == "average"; };
  const std::vector<Ask> asks = {
      Ask{"en", "Explain forename and surname of each tenant.", {"forename:dobj<Explain", "surname:conj<forename"}},
      Ask{"en", "Explain surname, forename and age of each tenant.", {"surname:dobj<Explain", "forename:conj<surname"}},
  };
  for (const Ask& ask : asks)
    expect_arcs(ask, nlp(ask.lang)(ask.text, {.labels_written_with_capitals = true,
                                              .can_be_adjective = can_be_adjective,
                                              .can_be_noun = can_be_noun}));
}

// "each" and "every" introduce a noun: a word that may be either, with
// nothing after it in its phrase, is read as that noun.
TEST(AsksWithCapitalisedLabels, TheWordAfterEachIsItsNoun) {
  const std::vector<Ask> asks = {
      Ask{"en", "how many riders are there in each senior", {"senior:pobj<in", "each:det<senior"}},
      Ask{"en", "how many riders does each professional have", {"professional:nsubj<have", "have:ROOT"}},
      Ask{"en", "count the stables of each junior", {"junior:pobj<of"}},
      Ask{"en", "list the stables of every local?", {"local:pobj<of"}},
  };
  for (const Ask& ask : asks) expect_arcs(ask, nlp(ask.lang)(ask.text, {.labels_written_with_capitals = true}));
}

// A word that says a summary of the noun after it ("mean") qualifies that
// noun, though the tagger reads it as a verb taking the noun as its object
// or as a noun of a compound with it; said after its subject, or with no
// noun after it, it stays the verb it is.
TEST(AsksWithCapitalisedLabels, ASummaryWordBeforeItsNounQualifiesIt) {
  const auto summary_adjective = [](std::string_view word) { return word == "mean" || word == "average"; };
  const std::vector<Ask> asks = {
      Ask{"en", "Explain mean height of each hedge.", {"mean:amod<height", "height:dobj<Explain"}},
      Ask{"en", "the mean price per kiln", {"mean:amod<price"}},
      Ask{"en", "show the mean gross weight of the pallets", {"mean:amod<weight", "weight:dobj<show"}},
      Ask{"en", "What do these codes mean?", {"mean:ROOT"}},
      Ask{"en", "the high scores mean nothing", {"mean:ROOT", "scores:nsubj<mean"}},
  };
  for (const Ask& ask : asks)
    expect_arcs(ask, nlp(ask.lang)(ask.text, {.labels_written_with_capitals = true,
                                              .summary_adjective = summary_adjective}));
}

// A command word that opens an ask before an article ("List the ...") is the
// imperative verb, though the tagger reads it as a noun and the parser makes
// it the subject of a later verb; a noun before its own verb, or one that
// opens no ask ("The list ..."), keeps its reading.
TEST(AsksWithCapitalisedLabels, ACommandOpeningTheAskBeforeAnArticleIsTheVerb) {
  const auto opening_command = [](std::string_view word) { return word == "list" || word == "show"; };
  const std::vector<Ask> asks = {
      Ask{"en", "List the names of riders whose age is above 30", {"List:ROOT", "names:dobj<List"}},
      Ask{"en", "list the riders whose age is 30", {"list:ROOT", "riders:dobj<list"}},
      Ask{"en", "list the singers of the choir Let Us Sing Again", {"list:ROOT", "singers:dobj<list"}},
      Ask{"en", "The list of riders is long", {"list:nsubj<is"}},
  };
  for (const Ask& ask : asks)
    expect_arcs(ask, nlp(ask.lang)(ask.text, {.labels_written_with_capitals = true,
                                              .opening_command = opening_command}));
}

// A clause opened by "whose" is said of the noun right before it, not a
// complement of the imperative the parser may hang its verb on.
TEST(AsksWithCapitalisedLabels, AClauseOfWhoseIsSaidOfTheNounBeforeIt) {
  const std::vector<Ask> asks = {
      Ask{"en", "show the classes whose room is different from studio", {"show:ROOT", "is:relcl<classes"}},
      Ask{"en", "show the tutors whose craft is different from glazing", {"show:ROOT", "is:relcl<tutors"}},
  };
  for (const Ask& ask : asks) expect_arcs(ask, nlp(ask.lang)(ask.text, {.labels_written_with_capitals = true}));
}

// An auxiliary helps its verb and heads nothing: in "Which teams have won a
// trophy?" the parser may hang the question word and the subject on "have"
// though it makes "have" the auxiliary of "won". They hang on the verb the
// auxiliary helps, as in "Which teams have lifted a trophy?".
TEST(AsksWithCapitalisedLabels, AnAuxiliaryHeadsNothing) {
  const std::vector<Ask> asks = {
      Ask{"en", "Which teams have won a trophy?", {"teams:nsubj<won", "Which:dobj<won", "have:aux<won", "trophy:dobj<won"}},
      Ask{"en", "Which drivers have won a race?", {"drivers:nsubj<won", "have:aux<won", "race:dobj<won"}},
      Ask{"en", "Which clubs have won the cup?", {"clubs:nsubj<won", "cup:dobj<won"}},
      // the parser's reading already right
      Ask{"en", "Which teams have lifted a trophy?", {"teams:nsubj<lifted", "have:aux<lifted"}},
      Ask{"en", "Which teams have not won a match?", {"teams:nsubj<won", "not:neg<won"}},
      Ask{"es", "¿Qué equipos han ganado un trofeo?", {"equipos:nsubj<ganado", "han:aux<ganado"}},
  };
  for (const Ask& ask : asks) expect_arcs(ask, nlp(ask.lang)(ask.text, {.labels_written_with_capitals = true}));
}

// A noun with a possessive after a phrase of the listed noun's records is
// listed beside that noun: "their towns" of "the names of the rowing clubs on
// the river Thames and their towns" is asked for with the names, not coordinated
// with "Thames"; so "su color" after "de la categoría tazas". One
// coordinated with the noun of the "of" phrase itself keeps its reading.
TEST(AsksWithCapitalisedLabels, APossessedNounAfterAPhraseIsListedBesideTheFirstNoun) {
  const std::vector<Ask> asks = {
      Ask{"en", "Tell us the names of the rowing clubs on the river Thames and their towns.", {"towns:conj<names"}},
      Ask{"es", "Dame los nombres de los productos de la categoría tazas y su color.", {"color:conj<nombres"}},
      Ask{"en", "Tell us the names of the rowing clubs and their towns.", {"towns:conj<clubs"}},
      // coordinated with a participle describing the listed noun
      Ask{"en", "Show the full names of tenants born after 1980 and their monthly rents.", {"rents:conj<names"}},
  };
  for (const Ask& ask : asks) expect_arcs(ask, nlp(ask.lang)(ask.text, {.labels_written_with_capitals = true}));
}

// A noun with its article and an "of" phrase of its own, listed after the
// noun of another "of" phrase, is the next item of the list: the second
// "names" of "the names of the drummers and the names of their bands" is
// listed with the first, not with "drummers". A noun without such a phrase
// ("the names of the drummers and the bands") keeps its reading.
TEST(AsksWithCapitalisedLabels, ANounWithItsOwnOfPhraseIsTheNextItemOfTheList) {
  const std::vector<Ask> asks = {
      Ask{"en", "Print the names of the drummers and the names of their bands.", {"names:dobj<Print", "bands:pobj<of"}},
      Ask{"en", "Print the titles of the albums and the names of the labels that release them.",
          {"names:conj<titles"}},
      Ask{"en", "Print the names of the drummers and the bands.", {"bands:conj<drummers"}},
  };
  for (const Ask& ask : asks) expect_arcs(ask, nlp(ask.lang)(ask.text, {.labels_written_with_capitals = true}));
  // the second "names" hangs on the first
  const langpipe::Doc doc = nlp("en")(asks[0].text, {.labels_written_with_capitals = true});
  std::vector<std::string> arcs;
  for (auto t : doc)
    if (t.text() == "names") arcs.push_back(arc_of(t));
  EXPECT_EQ(arcs, (std::vector<std::string>{"names:dobj<Print", "names:conj<names"}));
}
