// Every construct an ask can demand of the statement that answers it, and
// the details each carries. The words that ask for a construct are the
// language's own and live in the vocabulary files
// (config/vocabulary/constructs_<lang>.csv), one row a phrase, under the
// names below; nothing else in the code lists them.
//
//   construct     asks for                           detail (vocabulary "value")
//   count         how many records                   "occurrences": how many times
//   sum           a total of a measure               -
//   average       an average of a measure            -
//   maximum       the largest value of a measure     -
//   minimum       the smallest value of a measure    -
//   extreme       the records at one end             end: high | low | older | younger | later | earlier
//   mode          the value most (or fewest) records high | low
//                 share: "the most common city"
//   end           (an adjective's end, for           high | low | older | younger | later | earlier
//                 superlatives and comparatives)
//   group         one answer per value or record     -
//   extent        an adjective that grades whatever -
//                 its noun names ("highest", "alto"),
//                 unlike one that measures ("oldest")
//   by            "by": a group, an order or a       -
//                 passive's agent, by what follows
//   distinct      each value once                    -
//   order         the rows in an order               asc | desc | "" (none said)
//   limit         the first rows                     high | low (which end)
//   comparison    a value compared                   = | <> | < | <= | > | >= | between
//   comparison_after  the same, written after the    (as comparison)
//                 value ("10 or more")
//   than          the word that closes a comparative -
//   pattern       a value matched as a part          contains | starts | ends
//   negation      records or values left out         how it negates a relation:
//                                                      "follows": what follows it, unless
//                                                      that compares ("not", "no");
//                                                      "alone": on its own ("never", "sin");
//                                                      "repeats": on its own, and said again
//                                                      within another's reach ("no ...
//                                                      nunca"); "" none ("except")
//   both          every one of several values        -
//   either        any one of several values          opens (a phrase that opens the
//                                                      list: "either", "o bien"); "" ("or")
//   joint         a word that joins values or        -
//                 conditions all of which hold ("and"):
//                 two values of one column it joins
//                 are held by related rows together
//   place         where something is                 -
//   definite      the definite article: a noun after -
//                 it is one known thing ("the chain")
//   time          when something happened: a moment  -
//                 shown ("when was it founded?")
//   frame         words that frame an ask and ask    "names": a participle that introduces
//                 for nothing ("show", "what")       the value naming or placing a record
//                                                    ("named", "located"); "" otherwise
//   display       a verb, in its dictionary form,    -
//                 that asks to be shown what the
//                 sentence names ("show", "list",
//                 "mostrar"): a sentence opening with
//                 it after an answered one may name
//                 columns of that one's records
//   question      a word that opens a question by    -
//                 the noun after it ("which",
//                 "qué"): the records of that noun
//                 are what the ask wants shown
//   record        nouns that stand for whatever the  -
//                 answer holds ("details")
//   person        a pronoun that asks for records by -
//                 who they are and names no table
//                 ("who"): the records are those of
//                 the table the verb's measure is of
//   delete        a verb asking to delete records    -
//   numeral       a number written as a word         the number ("four": 4)
//   back          a word that points back to what an -
//                 earlier sentence named ("their")
//   counter       a word of a column's name that says   "matter", "one last"
//                 it keeps how many ("num", "count")
//   position      a word of a column's name that says -
//                 it keeps a place in a ranking
//                 ("rank"): its first place is its
//                 smallest number, so "highest" says
//                 no end of the number
//   amount        "how much": a total, or a measure  -
//                 the words after it name
//   moment        a word that places a value in time -
//                 ("after", "antes"): its comparison
//                 compares a year or a date
//   relation      a word that takes a verb to what   -
//                 it relates ("living in", "managed
//                 by"): the statement links the two
//   kind          a noun of the kind of value a      another word a column of that
//                 column holds ("names", "numbers"), kind may end in ("title" for
//                 said after the column's own word   "names"), or ""
//                 or of a table ("the names of the
//                 films")
//   negating_prefix  a prefix that turns a state    -
//                 into its opposite ("unpaid",
//                 "inactivo"): a yes/no column false
//   nominal_ending  an ending that makes a verb's    -
//                 noun ("ment" of enrollment, "ance"
//                 of attendance): a number column so
//                 named keeps how many did it
//   verb_noun     a noun a verb makes otherwise than   the noun
//                 by an ending ("sale" of "sell",
//                 "loss" of "lose"): a table so named
//                 keeps what the verb says was done
//   verb_idiom    a verb's lemma and the bare noun     -
//                 it says one thing with ("take
//                 place", "tener lugar"): the noun is
//                 a word of the verb
//   flag_mark     a word of a yes/no column's name   -
//                 that only says it keeps a state
//                 ("paid_flag"): the other word names it
//   date_mark     a word of a date column's name     -
//                 that only says it keeps a moment
//                 ("shipped_on", "fecha_alta"): the
//                 other words say which. Read of
//                 names only: an ask's vocabulary
//                 holds none of its phrases
//   birth_mark    a word of a column's name that     -
//                 says it keeps when its record was
//                 born ("dob", "fecha_nacimiento"):
//                 the column an age is told by; read
//                 of names only
//   counting_noun a noun that asks how many there   -
//                 are of what its "of" phrase names
//                 ("the number of orders", "el
//                 número de pedidos"); read by the
//                 sentence reader alone
//   link_end      a word of an ask that says which   origin | destination
//                 end of a movement it means
//                 ("departing", "hacia"): of the two
//                 links between two tables, the one
//                 whose column holds that end. Read
//                 by its own reader alone (link_roles)
//   link_end_name a word of a column's name that     origin | destination
//                 says which end of a movement it
//                 holds ("SourceDepot", "dest_id");
//                 read of names only
//   truth         a stored value that says yes or    "true" or "false"
//                 no ("Y", "no", "sí"): a column
//                 keeping only such values keeps a
//                 state of its records
//   code          a word a column may keep as a      its code and its counterpart's
//                 letter ("female": F), where the    code ("f/m"): the column keeps
//                 column keeps the letter of its     both when it codes that pair
//                 counterpart too
//   until_now     a word that carries a negation     -
//                 said with it into the present
//                 ("not ... yet", "aún no"): met by
//                 that negation
//   presence      a participle that says only that   -
//                 the records are there ("offered",
//                 "held", "ofrecidos"): said of the
//                 records a statement reads, they
//                 are all of them
//   whole         an adjective that asks for a name  the noun of names it is said
//                 in all its parts ("full", "completo"): of ("name", "nombre")
//                 said of that noun, the given and the
//                 family name shown together
//   missing       a word that says a record holds    before | after: where it stands
//                 no value of a column ("no email",  beside the column's noun;
//                 "sin teléfono", "manager unknown"): having: a verb of having
//                                                    between ("do not have");
//                                                    counted: an article ("a")
//                 the column holds none (NULL, or an
//                 empty text where the column keeps
//                 them); a noun that names a table is
//                 the negation's instead ("no orders")
//   degree        a word of quantity that takes what  high | low: the end it takes
//                 follows to an end: the adjective   them to; "high count" | "low
//                 after it ("most expensive", "menos count": a word that only counts
//                 caras") or the count of the noun   ("fewest")
//                 after it ("the fewest orders")
//   measure_end   a word that, right before the noun high | low
//                 of a measure, ranks the records by
//                 it from that end ("la mayor
//                 capacidad")
//   alphabet      a word that sorts records by       -
//                 their letters ("alphabetical",
//                 "alfabético"): by what they are
//                 called, unless a word of direction
//                 says which way
//   naming        a participle that names a record   the word a column of that
//                 by the value after it ("named",    value holds in its name
//                 "titulado")                        ("name", "title")
//   range         the words that open a range said   the word that joins its second
//                 by its two bounds ("from", "in the bound ("to", "and")
//                 range of"): the values from the
//                 first to the second, both included
//   comparing     a word after which a negation      -
//                 negates the comparison it opens,
//                 not a relation ("no more than 3",
//                 "no más de 5")
//   placing       a word that places the records at  the operator a moment after it
//                 the moment after it ("in 2019",    is compared by: = | < | <= | > | >=
//                 "before 2009", "desde 2015")
//   partitive     a count said of part of the        the count said of all of them
//                 records named after it ("how many  ("how many", "cuántos"), which
//                 of the clients", "cuántos de los   the reader parses in its place
//                 clientes"): the count of those
//                 the rest of the ask keeps
//   doer          a question word asking for who did the words written before and
//                 what the verb after it says    after the doer's noun,
//                 ("who owns Pepper"), the doer  separated by "|" ("is the|of")
//                 named by a table ("owner")
//   order_between a word of an order between two     from: it opens the order; to: it
//                 ends ("from highest to lowest",    joins the second end; until: it
//                 "de mayor a menor"): the rows in   joins it in an ask of either
//                 that order, no extreme             language; article: an article
//                                                    before an end, of either language
//   quantity_than the word right after a word of     -
//                 quantity that makes it compare
//                 with a quantity ("más de 5")
//   summarising   a phrase of a summary's word that  -
//                 asks for no summary ("sum up")
//   deleting_form a part of a form of a verb asking  stem | ending | pronoun (a pronoun
//                 to delete records, read by its     written onto the verb)
//                 parts where the lemmatizer fails
//                 ("borr" + "a" + "los": "bórralos")
//   speed_noun    a noun of speed: an adjective      -
//                 measuring it ranks a length of
//                 time from its other end
//   key_word      a word of an ask, of either        "": a number or a code; key: the
//                 language, that asks for records'   key named as such; id: the
//                 numbers, codes or keys ("id",      identifier, said right before the
//                 "número")                          number it holds ("id 5")
//   key_mark      a word of a column's name that     id | number: a record's number;
//                 says it keeps a record's number    code: a code, read as a value of
//                 or code ("room_no", "type_code")   its own
//   name_noun     a word that says a column names    name | names (its plural) | title
//                 its records ("name", "título")
//   moment_word   a word of a column's name that     -
//                 says it keeps a moment ("year",
//                 "dob", "fecha")
//   counting_word a word that says how many, of a    -
//                 column's name or of an ask ("num",
//                 "número")
//   quantity_word a word of a column's name that     -
//                 says each row keeps a quantity
//                 ("qty", "cantidad")
//   count_phrase_word a word of a count's phrase     -
//                 that names nothing ("the", "of" of
//                 "the number of")
//   linked_determiner a determiner between "of" and  -
//                 its noun ("of their engines")
//   records_pronoun a pronoun that stands for the    -
//                 records named before ("them",
//                 "ellos")
//   state_ending  an ending that makes the noun of   -
//                 a state ("ship" of "membership"):
//                 its table keeps one record per one
//                 who holds it
//   counting_before_link a word of a column's name   -
//                 that counts only right before a
//                 linking word ("no" of "no_of_guides";
//                 "room_no" is the room's number)
//   (order_between and the rows after it are read of the construct files by
//   their own readers alone: no ask's vocabulary holds their phrases.)
//   beginning     a word of how a record began      "" both readers; "dates": only
//                 ("founded", "hired", "alta"): a   the first (a word that dates a
//                 column of moments so named dates  record without naming how it
//                 the record itself, and a verb of  began: "date", "since");
//                 something else places the records "begins": only the second
//                 in no year of it; read of names
//                 and verbs alike, in either language
//   year_mark     a word of a column's name that     "unaccented": "año" written
//                 says it keeps years ("founded_     without its accent, which
//                 year", "año"); read of names only  not every reader takes
//   year_lead     a word that may stand between a    -
//                 word placing records in a year and
//                 the year ("in the year of 2019",
//                 "en el año 1974"), either language
//   age_mark      a word that says a value is an     "said": a word of an ask said
//                 age: of a column's name ("age",    before the age ("aged 41");
//                 "edad"), which an adjective of age "" a word of a column's name
//                 measures before any moment
//   measure_word  an English word of the adjective   age | speed | time: the noun
//                 table (config/adjectives) that a   an adjective measures whose
//                 rule of its own reads: a noun an   ends a rule reads; high | low
//                 adjective measures, or the         | older: the adjective of that
//                 adjective of an end                end ("old")
//   numbering_mark a word of a column's name that    -
//                 says, after a noun, that it numbers
//                 the records ("lot_number"), which
//                 no adjective measures; names only
//   form_ending   an ending that makes a form of a   adverb ("ly") | superlative
//                 word, which a reader strips or     ("est") | comparative ("er")
//                 looks for                          | participle ("ed") | plural
//                                                    ("s") | gender ("a", "o")
//   infinitive_ending  a verb's infinitive ending  the vowel and consonant its
//                 ("ar" of "pagar")                  participles keep ("ad")
//   doer_ending   an ending that makes the noun of   "doubles": a verb of one
//                 who does what a verb says          syllable doubles its last
//                 ("buyer", "comprador")             consonant before it
//   comparative_degree  a word of quantity that     high | low: the end
//                 makes the adjective after it a
//                 comparative ("more expensive")
//   link_end_before_value  a word right before a  origin | destination
//                 value that says which end of a
//                 movement the value is ("envíos a
//                 ..."); read by link_roles alone
//   copula_lemma  the dictionary form of the verb    -
//                 that joins a subject to what is
//                 said of it ("be"): its subject is
//                 what the adjective after it is said of
//   of            the word that ties a noun to what  "" ; article: the word with the
//                 it is of ("the name of the kettle", definite article written
//                 "el número de teteras"), in an ask onto it ("del")
//                 or a column's name ("count_of_kilns")
//   key_noun      a word that names a record's key   reference: the word that, first
//                 ("id", "key", "code", "clave")     or last of a column's name, makes
//                                                    it a reference ("kettle_id",
//                                                    "id_cliente"); references: its
//                                                    plural; "" another
//   title_word    a word of a column's name that     name: the word of a name ("name",
//                 says the records are shown by it   "nombre"); title ("title"); key:
//                 ("name", "title", "id"); read of   a key shown for the record
//                 names only, folded                 ("id", "code", "codigo")
//   frequency     an adjective of how often a value  -
//                 occurs ("common", "frecuente"): a
//                 superlative of it counts records
//   unit_kind     the short form of a unit (the      time | share
//                 unit of measure_units.csv) and
//                 what it measures ("min": time)
//   every_one     a word of a group that, after a    -
//                 preposition other than one of
//                 belonging or of a group phrase,
//                 asks for what all of them share
//                 ("stored at every mill")
//   ordinal       a word that tells one of two       -
//                 columns by its place ("first" of
//                 first_glaze, "last"), or says which
//                 time of what happened a column
//                 keeps ("last_fired")
//   rate_joint    a word inside a column's name that -
//                 joins a measure to the unit it is
//                 counted per ("per" of km_per_hour)
//   sequel        a word that opens a request of its -
//                 own after another ("then", "luego")
//   recipient     a word after a verb that takes it  -
//                 to the records that follow ("report
//                 to Ana")
//   square        a word that squares a unit of      -
//                 length ("square", "sq", "cuadrados")
//   year_noun     the noun of a year said before its -
//                 number ("in the year 1974", "año")
//   state         a phrase that says a state of the  -
//                 column named after it ("out of
//                 stock")
//   ending        an ending of a word's form, by the the rule it feeds: participle
//                 rule its value names ("ado" of     (Spanish: "ado", "idas"); lemma
//                 "pagado", "ed", "ment")            (a verb's dictionary form the
//                                                    stem of its doer drops: "e",
//                                                    "ar"); doer ("er", "or"); act (a
//                                                    noun of the act: "ion", "ment");
//                                                    act without e (after a final e
//                                                    dropped: "ation"); past ("ed");
//                                                    gerund ("ing")
//   next_request  a word that starts the next of     "unless timed": only when no
//                 several things a sentence asks in  "of" row follows it, which
//                 turn ("then", "luego")             places a moment ("después del
//                                                    día 5"); "" else
//   keeps_apart   a word that, between two           -
//                 comparisons, keeps them from being
//                 alternatives of one "or" ("and",
//                 "not", "both")
//   owner_preposition  a preposition after which the -
//                 records owning a summed column are
//                 named ("the total of each order",
//                 "for", "de")
//   equating      a word that says a value is what   -
//                 follows ("equal", "to", "igual")
//   linking_lemma the dictionary form of a verb that "being": it says what its subject
//                 links a subject to what is said of is ("be", "ser"); "having": what
//                 it ("be", "have", "tener")         it has ("have", "tener")
//   counted_numeral  a number word a count is        the number
//                 compared with that no numeral row
//                 holds ("más de un pedido": "un")
//   question_joint  a word that joins question words -
//                 that each ask their own part of
//                 the question ("When and where ...?")
//   order_ends    the two words that open the ends   the article each end may be
//                 of an order between two ends ("from said with ("the")
//                 lightest to heaviest"), as one
//                 phrase ("from to")
//   negation_stress  a word right after a negation  -
//                 that only stresses it ("not a
//                 single truck")
//   graded_count_noun  a noun a word of quantity or  -
//                 a superlative before it counts,
//                 whatever the tagger took it for
//                 ("the greatest number of", "the
//                 largest number of")
//   comparative_end  a comparative whose end the     the end (high | low)
//                 word itself says ("less", "fewer")
//   where_lead    a preposition of an end before the -
//                 relative spelling of the question
//                 word of place, which then asks
//                 where ("de donde")
//   record_name_noun the noun of a record's name: a     -
//                 limit word before it names a part
//                 of the name ("the first name")
//   order_mark    a word beside an order word that   after | before: where it stands
//                 makes it say how the records are
//                 ordered ("according to", "in
//                 descending order")
//   column_count_noun  a noun that asks for a count, -
//                 but after another noun names a
//                 column ("the crate count")
//   pattern_column_lead  a word after a matched      -
//                 value that leads to the column it
//                 is matched in ("the letter K in
//                 their last name")
//   alternative_joint  the word that joins the       -
//                 second of the values a "both" or
//                 "either" word opens ("and", "or",
//                 "como" of "tanto X como Y")
//   participle_ending  an ending of a participle,    -
//                 which with "by" after it makes a
//                 passive ("vendidos por"); the
//                 English ones are tried in turn
//                 after a verb ("ed" of "created")
//   past_ending   the ending of a verb's past form   the ending that makes the noun
//                 ("pruned")                         of its act from the stem ("ing")
//   act_ending    an ending of a past form that the  the noun's ending ("tion")
//                 noun of the act ends otherwise in
//                 ("inspected": "inspection")
//   verb_inflection  an ending of a verb's form or   -
//                 of its doer's noun, cut to find
//                 the verb's stem ("enrolled",
//                 "attendees"), in the order tried
//   superlative_ending  the ending of a superlative -
//                 the tagger may take for a noun
//                 ("the longest")
//   name_column_word  a word of a column's name that -
//                 says it keeps what its records are
//                 called ("name", "nombre"); read of
//                 names only
//   id_mark       a word of a column's name that     -
//                 says it keeps a record's key
//                 ("ForemanId"); read of names only
//   count_name_lead  the words a column's name       -
//                 writes before a noun when it keeps
//                 a count of it ("NumberOfCrates",
//                 "no_of_crates"); read of names only
//   count_name_tail  the words a column's name       -
//                 writes after a noun when it keeps a
//                 count of it ("crate_count"); read
//                 of names only
//   The words below are read by the sentence reader alone (svo_reader), word
//   by word of a parse in either language; no ask's vocabulary holds them.
//   edge_preposition  a preposition that links a     -
//                 phrase to what is outside it ("with",
//                 "sin"): at the phrase's edge it is left out
//   comparison_word  an adjective or adverb that     -
//                 compares or ranks ("greater",
//                 "debajo"): said with its bound as a
//                 clause of its own, it compares
//   quantity_question  the two words that ask for a  -
//                 quantity ("how many"), each told
//                 apart where the parser hung them apart
//   chart         a noun of a drawing of the answer  the kind of drawing it names
//                 ("chart", "gráfico")               ("histogram"), "" any
//   chart_kind    a noun naming a chart's kind in a  the kind ("bar")
//                 phrase after the chart noun ("de
//                 barras"): a drawing, not what is drawn
//   purpose       a preposition of what something is -
//                 done or drawn for ("for", "para")
//   several_kinds an adjective that makes a singular -
//                 noun one of several kinds ("different
//                 kind"): a count of it counts the kinds
//   topic         a preposition of what information  -
//                 is given about ("about", "sobre")
//   placeholder   a noun that stands for whatever    "" said in any number, by its
//                 the answer holds of what its       lemma; "plural": only written
//                 phrase names ("the data of")       in the plural ("values")
//   order_phrase  the words of a phrase that names   "noun": the noun ("order");
//                 the rows' order ("in descending    "in": the preposition before
//                 order")                            it that says so ("in")
//   each_after_for  an adjective that, after "for",  -
//                 asks for one answer per value as
//                 "each" does ("for different years")
//   being         a verb of being, in its dictionary "" a verb of being; "exists":
//                 form ("be", "estar")               one that says a thing is there
//                                                    ("haber")
//   ordering_verb a form of a verb that orders the   the verb's dictionary form
//                 rows ("sorted", "ordenados")
//   holding_verb  a verb of having, in its           -
//                 dictionary form ("contain",
//                 "tener"): what the records hold
//   also          a phrase that says "also" and      -
//                 qualifies nothing ("as well")
//   contraction   a word written onto the one        the words written out ("not",
//                 before it ("n't"), or two words    "de el")
//                 written as one ("del")
//   all_of        a determiner that takes every      -
//                 record of its noun together ("all")
//   direction_word  a word that says an order's      asc | desc; the first row of each
//                 direction ("descending"), or the   direction is the phrase the
//                 phrase the reader writes it with   reader writes it with
//   order_end     an end an order runs from or to    high | low | older | younger
//                 ("from highest to lowest", "de
//                 mayor a menor")
//   age_noun      a noun of a record's age: an order -
//                 from old to young runs from its
//                 high end
//   measure_verb  a verb that asks for the measure   the measure's noun ("weight")
//                 it names ("weigh")
//   question_accent  a question word written without the word with its accent
//                 its accent after "¿" ("que")       ("qué")
//   written_accent  a word written without the       the word with its accent
//                 accent no other word lacks ("estan") ("están")
//   question_preposition  a preposition that may     -
//                 stand before a question word ("¿en
//                 qué año?")
//   coordinated_order_verb  a verb of ordering the   the participle the reader
//                 parser reads as a noun at the end  writes for it ("sorted")
//                 of a list ("... and sort by age")
//   measure_question  the words that open a question  the question the reader writes in
//                 of a measure before the thing      its place, its words before and
//                 measured ("how much does")         after the measure's noun,
//                                                    separated by "|" ("what is the|of")
//   explain_question  the words of a question that   the command the reader writes in
//                 asks what a thing is ("what is")   its place ("explain")
//   clause_mark   a word the parser may mark a       -
//                 relative clause with in the place
//                 of its relative pronoun ("que")
//   order_span    the word that opens an order       the word that joins its second
//                 between two ends ("from highest    end ("to", "a")
//                 to lowest", "de mayor a menor")
//   shown_value   a noun of the values shown, which  "": the noun ("value"); "before":
//                 names no column ("sorted           a word that may stand before it
//                 descending by value")              ("their")
//   name_plural_ending  an ending the first word of  -
//                 a name written in an ask may take
//                 in the plural ("Líneas de pedido")
//
// Periods and dates are read by data_substrate/dates (one reader of date
// words); the reading marks the words it reads.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zembrota::sro_query_builder::reading {

enum class Construct {
  Count,
  Sum,
  Average,
  Maximum,
  Minimum,
  Extreme,
  Mode,
  End,
  Extent,
  Group,
  By,
  Distinct,
  Order,
  Limit,
  Comparison,
  ComparisonAfter,
  Than,
  Pattern,
  Negation,
  Both,
  Either,
  Joint,
  Place,
  Definite,
  Time,
  Frame,
  Record,
  Person,
  Delete,
  Numeral,
  Back,
  Counter,
  Position,
  Moment,
  Amount,
  Relation,
  Kind,
  NegatingPrefix,
  NominalEnding,
  VerbNoun,
  VerbIdiom,
  FlagMark,
  DateMark,
  BirthMark,
  DurationMark,
  CountingNoun,
  LinkEnd,
  LinkEndName,
  Truth,
  Code,
  Presence,
  UntilNow,
  Whole,
  Degree,
  Missing,
  MeasureEnd,
  Display,
  Range,
  Question,
  Alphabet,
  Naming,
  Comparing,
  Placing,
  Partitive,
  Doer,
  OrderBetween,
  QuantityThan,
  Summarising,
  DeletingForm,
  SpeedNoun,
  KeyWord,
  KeyMark,
  NameNoun,
  MomentWord,
  CountingWord,
  QuantityWord,
  CountPhraseWord,
  LinkedDeterminer,
  RecordsPronoun,
  StateEnding,
  CountingBeforeLink,
  Beginning,
  YearMark,
  YearLead,
  AgeMark,
  MeasureWord,
  NumberingMark,
  FormEnding,
  InfinitiveEnding,
  DoerEnding,
  ComparativeDegree,
  LinkEndBeforeValue,
  CopulaLemma,
  Of,
  KeyNoun,
  TitleWord,
  Frequency,
  UnitKind,
  EveryOne,
  Ordinal,
  RateJoint,
  Sequel,
  Recipient,
  Square,
  YearNoun,
  State,
  Ending,
  NextRequest,
  KeepsApart,
  OwnerPreposition,
  Equating,
  LinkingLemma,
  CountedNumeral,
  QuestionJoint,
  OrderEnds,
  NegationStress,
  GradedCountNoun,
  ComparativeEnd,
  WhereLead,
  RecordNameNoun,
  OrderMark,
  ColumnCountNoun,
  PatternColumnLead,
  AlternativeJoint,
  ParticipleEnding,
  PastEnding,
  ActEnding,
  VerbInflection,
  SuperlativeEnding,
  NameColumnWord,
  IdMark,
  CountNameLead,
  CountNameTail,
  EdgePreposition,
  ComparisonWord,
  QuantityQuestion,
  Chart,
  ChartKind,
  Purpose,
  SeveralKinds,
  Topic,
  Placeholder,
  OrderPhrase,
  EachAfterFor,
  Being,
  OrderingVerb,
  HoldingVerb,
  Also,
  Contraction,
  AllOf,
  DirectionWord,
  OrderEnd,
  AgeNoun,
  MeasureVerb,
  QuestionAccent,
  WrittenAccent,
  QuestionPreposition,
  CoordinatedOrderVerb,
  MeasureQuestion,
  ExplainQuestion,
  ClauseMark,
  OrderSpan,
  ShownValue,
  NamePluralEnding,
};

// The code a "code" row gives its word and the code of the word's
// counterpart ("f/m": F, and M beside it), lower case; none when the value
// is not two codes so written.
struct CodePair {
  std::string code, counterpart;
};
std::optional<CodePair> code_pair_named(std::string_view value);

// The detail of a "count" phrase that counts the times something happened
// ("how many times"): the rows that record each time, not the records the
// ask names.
inline constexpr std::string_view kOfOccurrences = "occurrences";

// The detail of a "count" phrase that counts only right after a possessive
// ("the teams and their numbers of players"); elsewhere its words are read as
// they would be without it ("the phone numbers of the customers").
inline constexpr std::string_view kAfterAPossessive = "after possessive";

// The detail of an "either" phrase that opens a list of alternatives.
inline constexpr std::string_view kOpensAlternatives = "opens";

// The detail of a "group" phrase that may open an ask with the breakdown it
// asks for ("For each venue, how many ...?").
inline constexpr std::string_view kOpensAnAsk = "opens ask";

// The detail of a "distinct" phrase said of the values shown, apart from any
// noun ("the cities, without repeats"): each row of the answer once.
inline constexpr std::string_view kOfTheValuesShown = "shown";
// A word of a column's name that makes it a rate, no length of time
// ("per" of "km_per_hour"): the value of such a duration_mark row.
inline constexpr std::string_view kMakesARate = "rate";

// The details of a "missing" phrase: where the word stands beside the noun
// of the column it says holds no value: before it ("no email", "sin
// correo", "without a phone"), or after it ("whose manager is unknown").
inline constexpr std::string_view kMissingBefore = "before";
inline constexpr std::string_view kMissingAfter = "after";
// A verb of having that may stand between a "before" word and the noun
// ("do not have a phone", "no tienen teléfono").
inline constexpr std::string_view kMissingHaving = "having";
// An article that makes the noun after it a thing counted ("a score"),
// which a record has or lacks; a bare noun of a number column ("without
// stock") says a quantity of none instead.
inline constexpr std::string_view kMissingCounted = "counted";
// A participle after the noun that only says the value is kept ("no email
// recorded", "sin correo registrado"): a word of the "before" word's cue.
inline constexpr std::string_view kMissingKept = "kept";

// The details of a "negation" phrase: how the word negates the relation it
// is said of. "follows": the words after it ("not delivered"), unless they
// compare ("not more than 3"); "alone": the relation it is said of, whatever
// follows ("never", "without"); "repeats": as "alone", and when said within
// the reach of another negation it only says it again ("no tienen ningún").
inline constexpr std::string_view kNegatesWhatFollows = "follows";
inline constexpr std::string_view kNegatesAlone = "alone";
inline constexpr std::string_view kNegatesAgain = "repeats";

// The detail of a "frame" phrase that introduces the value naming or placing
// a record ("named", "llamado"): the value after it is read, and the word
// with it, so it is none of the words that ask for nothing.
inline constexpr std::string_view kIntroducesAName = "names";

// The detail of a "counter" word that keeps an amount of money or matter
// ("amount"): a column so named holds how much, no count of other records.
inline constexpr std::string_view kAnAmountOfMatter = "matter";

// The detail of a "counter" word that, last of a name of several words,
// names one thing of the record instead ("phone_number", "stop_no"); before
// another word it keeps how many ("number_of_seats", "no_rooms").
inline constexpr std::string_view kNamesOneLast = "one last";

// The detail of a "record" noun that, said of a record ("the value of each
// sale"), asks for its worth rather than naming the records.
inline constexpr std::string_view kWorthOfARecord = "worth";

// Whether the phrases of the construct are in an ask's vocabulary
// (Vocabulary::of): those of a construct read by a reader of its own alone
// (the words of a column's name that mark a date or a birth, the words
// that say which end of a movement is meant, the nouns of a count the
// sentence reader tells its phrases by, and the words the accounting
// alone reads, from "of" to "ending") are left out of it, so that
// every other reader takes their words for what they are ("on", "to",
// "desde").
bool in_the_ask_vocabulary(Construct construct);

// The details of the link_end and link_end_name phrases: the end of a
// movement the word points to.
inline constexpr std::string_view kLinkOrigin = "origin";
inline constexpr std::string_view kLinkDestination = "destination";

// The vocabulary name of a construct ("count", "comparison_after") and back.
std::string_view construct_name(Construct construct);
std::optional<Construct> construct_named(std::string_view name);

// The end of a measure a word points at: the high or the low end, an
// age's ends, which a column of moments (a birth date) holds the other way
// round, or the ends of time itself ("newest", "earliest"), which only a
// column of moments measures.
enum class End { None, High, Low, Older, Younger, Later, Earlier };
std::optional<End> end_named(std::string_view name);
std::string_view end_name(End end);

// Which end a word points at on a column: +1 the high end, -1 the low end,
// 0 none. A column of moments (dates, years of birth) keeps the oldest at
// its low end.
int end_direction(End end, bool column_holds_moments);

// A word of quantity (a "degree" phrase): the end it takes what follows it
// to, and whether it only counts the noun after it ("fewest"), grading no
// adjective ("most expensive").
struct Degree {
  End end = End::None;
  bool counts_only = false;
};
std::optional<Degree> degree_named(std::string_view value);

enum class CompareOp { Eq, Ne, Lt, Le, Gt, Ge, Between };
std::optional<CompareOp> compare_op_named(std::string_view name);
std::string_view compare_op_name(CompareOp op);
// The operator with its sides swapped ("< 10" said as "10 >").
CompareOp mirrored(CompareOp op);
// The operator negated ("not more than" is "at most").
CompareOp negated(CompareOp op);

enum class Direction { Unsaid, Ascending, Descending };
std::optional<Direction> direction_named(std::string_view name);

enum class PatternKind { Contains, StartsWith, EndsWith };
std::optional<PatternKind> pattern_kind_named(std::string_view name);
std::string_view pattern_kind_name(PatternKind kind);

// The details of an "order_between" phrase: the word that opens the order
// ("from", "de"), the one that joins its second end in the ask's language
// ("to", "a") or in either ("hasta"), and an article before an end.
inline constexpr std::string_view kOrderOpens = "from";
inline constexpr std::string_view kOrderJoins = "to";
inline constexpr std::string_view kOrderJoinsInEither = "until";
inline constexpr std::string_view kOrderArticle = "article";

// The details of a "deleting_form" phrase: the verb's stem, an ending of
// its form, a pronoun written onto it.
inline constexpr std::string_view kDeletingStem = "stem";
inline constexpr std::string_view kDeletingEnding = "ending";
inline constexpr std::string_view kDeletingPronoun = "pronoun";

// The details of a "key_word" phrase: "" a number or a code of the records,
// the key named as such ("key"), the identifier said before its number ("id").
inline constexpr std::string_view kKeyNamedAsSuch = "key";
inline constexpr std::string_view kKeyIdentifier = "id";

// The details of a "key_mark" phrase: the column keeps a record's
// identifier ("id"), its number ("no", "ref"), or a code ("type_code").
inline constexpr std::string_view kMarksAnIdentifier = "id";
inline constexpr std::string_view kMarksANumber = "number";
inline constexpr std::string_view kMarksACode = "code";

// The values of a "naming" participle: the word of a column's name it names
// a record by ("named": a name, "titled": a title).
inline constexpr std::string_view kNamingAName = "name";
inline constexpr std::string_view kNamingATitle = "title";

// The details of a "name_noun" phrase: a name, names, a title.
inline constexpr std::string_view kNamesAName = "name";
inline constexpr std::string_view kNamesNames = "names";
inline constexpr std::string_view kNamesATitle = "title";
// The details of a "beginning" row: read only where a column's name is
// told to date its record ("date", "since": they date it, naming no
// beginning), or only where a verb is told to say how its records began
// ("began", "fundar"); a row of neither detail is read by both.
inline constexpr std::string_view kDatesTheRecordOnly = "dates";
inline constexpr std::string_view kSaysABeginningOnly = "begins";

// The detail of a "year_mark" row written without the accent of its
// language ("anio"), which the reader of a column's own moment leaves out.
inline constexpr std::string_view kUnaccented = "unaccented";

// The detail of an "age_mark" word said in an ask before the age ("aged 41").
inline constexpr std::string_view kSaidBeforeTheAge = "said";

// The details of a "measure_word" noun: what its rule reads. An age runs
// the other way on moments (the oldest was born first), a speed on lengths
// of time (the fastest took least), a time is kept by a date column.
inline constexpr std::string_view kMeasuresAge = "age";
inline constexpr std::string_view kMeasuresSpeed = "speed";
inline constexpr std::string_view kMeasuresTime = "time";

// The details of a "form_ending" row: the form the ending makes.
inline constexpr std::string_view kAdverbEnding = "adverb";
inline constexpr std::string_view kSuperlativeEnding = "superlative";
inline constexpr std::string_view kComparativeEnding = "comparative";
inline constexpr std::string_view kParticipleEnding = "participle";
inline constexpr std::string_view kPluralEnding = "plural";
inline constexpr std::string_view kGenderEnding = "gender";

// The detail of a "doer_ending" row before which a verb of one syllable
// doubles its last consonant ("winner").
inline constexpr std::string_view kDoublesTheConsonant = "doubles";
// The details of the words the accounting alone reads.
// "of": the word with the definite article written onto it ("del").
inline constexpr std::string_view kOfWithTheArticle = "article";
// "key_noun": the word that, first or last of a column's name, makes it a
// reference to a record ("id"), and its plural ("ids").
inline constexpr std::string_view kMakesAReference = "reference";
inline constexpr std::string_view kMakeReferences = "references";
// "title_word": a word of a name ("name", "nombre"), of a title, or of a
// key shown for the record ("code").
inline constexpr std::string_view kTitleOfAName = "name";
inline constexpr std::string_view kTitleOfATitle = "title";
inline constexpr std::string_view kTitleOfAKey = "key";
// "unit_kind": what a unit measures.
inline constexpr std::string_view kUnitOfTime = "time";
inline constexpr std::string_view kUnitOfAShare = "share";
// "ending": the rule an ending feeds.
inline constexpr std::string_view kEndsAParticiple = "participle";
inline constexpr std::string_view kEndsALemma = "lemma";
inline constexpr std::string_view kEndsADoer = "doer";
inline constexpr std::string_view kEndsAnAct = "act";
inline constexpr std::string_view kEndsAnActWithoutE = "act without e";
inline constexpr std::string_view kEndsAPast = "past";
inline constexpr std::string_view kEndsAGerund = "gerund";
// The detail of a "next_request" row whose word places a moment instead when
// an "of" row follows it ("después del día 5").
inline constexpr std::string_view kUnlessTimed = "unless timed";
// The details of a "linking_lemma" row: a verb of being ("be", "ser",
// "estar") or of having ("have", "tener").
inline constexpr std::string_view kLinksBeing = "being";
inline constexpr std::string_view kLinksHaving = "having";
// The details of an "order_mark" row: the word stands after the order word
// ("ordered according to") or before it ("in descending order").
inline constexpr std::string_view kOrderMarkAfter = "after";
inline constexpr std::string_view kOrderMarkBefore = "before";
// The details of the constructs the sentence reader reads alone: a
// placeholder noun that stands for the values only in the plural
// ("values"); the order noun of an order phrase ("order") and the
// preposition before it ("in"); a verb of being that says a thing is there
// ("haber").
inline constexpr std::string_view kSaidInThePlural = "plural";
inline constexpr std::string_view kTheOrderNoun = "noun";
inline constexpr std::string_view kBeforeTheOrderNoun = "in";
inline constexpr std::string_view kSaysAThingIsThere = "exists";
// A word that may stand before the noun of the values shown ("their value").
inline constexpr std::string_view kBeforeTheShownValue = "before";

}  // namespace zembrota::sro_query_builder::reading
