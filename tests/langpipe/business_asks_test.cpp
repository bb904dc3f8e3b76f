// Business asks of the kind the system answers, parsed by the packaged
// models: the subject, main verb and object (or the root and object of an
// imperative) must get these heads and labels. English uses the English
// scheme (dobj, pobj, prep, ...); Spanish keeps UD labels.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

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
      Ask{"es", "¿qué productos entregó el proveedor?",
          {"entregó:ROOT", "productos:obj<entregó", "proveedor:nsubj<entregó"}},
  };
  for (const Ask& ask : asks) expect_arcs(ask, nlp(ask.lang)(ask.text, {.labels_written_with_capitals = true}));
  // The asked-for noun stays the subject when no phrase after the verb
  // agrees with it ("los clientes" is plural, "tiene" singular), or when the
  // phrase after the verb has no determiner.
  const std::pair<const char*, const char*> kept[] = {{"¿cuántos pedidos tiene los clientes?", "clientes"},
                                                       {"¿cuántos clientes compraron productos?", "productos"}};
  for (const auto& [text, word] : kept) {
    for (auto t : nlp("es")(text, {.labels_written_with_capitals = true}))
      if (t.text() == word) {
        EXPECT_NE(t.dep_(), "nsubj") << text;
      }
  }
}
