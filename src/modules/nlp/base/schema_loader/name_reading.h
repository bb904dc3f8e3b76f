// Names of a reflected schema read as a person says them: "DeliveryCountry"
// and "delivery_country" are "delivery country", "crtd_ts" is "created
// timestamp", "payments_received" is "payments received" (singular "payment
// received"), and a prefix that every column of a table (or every table)
// carries ("cust_id", "cust_name", "cust_city") is set aside: "city".
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zembrota::schema_loader {

// The words of a name, lower case: split at "_", "-", blanks and dots, where
// a lower-case letter or digit meets a capital ("billingCountry"), where a run
// of capitals meets a capitalised word ("HTTPServer" -> http server), and
// where letters meet digits ("line2" -> line 2).
std::vector<std::string> name_words(std::string_view name);

// The parts a name is written in, lower case: split as name_words splits,
// a run written together kept whole ("carpar_City" -> carpar, city;
// "BayID" -> bay, id). A short form of a table's name leads its columns as
// one written part, whatever words its letters happen to make ("all typ").
std::vector<std::string> written_parts(std::string_view name);

// The leading part that every one of the names (given as their written
// parts) starts with and that leaves at least one part behind in each: "cust"
// of cust_id, cust_name; "" when the names share none or there are fewer
// than two names.
std::string shared_leading_word(const std::vector<std::vector<std::string>>& names);

// The leading part of a column's name that stands for its table's name
// where not every column of the table carries it: a short form of the
// table's first word that is no word of its own ("ven" of ven_city in a
// table vendor, "cand" of cand_email in candidates), an abbreviation of
// it ("dept" of dept_floor in department), or the first letters of each of
// the table's words written together ("ordlin" of ordlin_qty in order_line).
// "" when there is none, or nothing would be left of the column's name.
std::string table_word_of_column(std::string_view column_name, std::string_view table_name);

// A name as read: its words with the shared prefix (a written part, else a
// word) set aside and common
// abbreviations written out (packaged lists config/abbreviations/abbreviations_<lang>.csv,
// or the host's copies in config/abbreviations/), and an initial written
// together with a noun left out ("kname" -> name).
struct ReadName {
  std::vector<std::string> words;           // as written: "payments", "received"
  std::vector<std::string> singular_words;  // each plural noun in its singular: "payment", "received"
  std::string phrase() const;               // "payments received"
  std::string singular_phrase() const;      // "payment received"
};
ReadName read_name(std::string_view name, std::string_view shared_prefix = "");

// The words of a column's name with the short form of its table's name
// that leads it set aside (table_word_of_column): "vackin_VaccineKind" of
// Vaccine_Kind -> vaccine, kind; "dept_floor" of department -> floor. An
// ask names the column by these words; the short form only says the table.
std::vector<std::string> column_words_in_its_table(std::string_view column_name, std::string_view table_name);

// The expansion of an abbreviation ("amt" -> "amount"), or the word itself.
std::string expand_abbreviation(std::string_view word);

// Whether the words are the initials of a word of the column's name, in
// order ("gross domestic product" of a column GDP, "annual percentage rate"
// of apr): a name of three or four letters written as the initials of the
// words it stands for, which the list of abbreviations does not write out.
bool initials_spell_a_name_word(const std::vector<std::string>& words, std::string_view column_name);

// "billing country" -> "Billing Country".
std::string title_case(std::string_view phrase);

// A column whose name says it names its records ("Name", "depot_name",
// "FullName"), unlike a status, a type or a description many records share.
// Also abbreviated ("supplier_nm").
bool names_its_records(std::string_view column_name);

// "viewer_name" of a table of viewings, "renter_name" of rentals: the name
// of whoever does what each record records ("view-er" of "view-ing"), not
// a name of the record itself.
bool names_the_doer_of_its_records(std::string_view column_name, std::string_view table_name);

// "manufacturer_name" of a table of lifts, "buyer_nm" of sales: a name whose
// words before it say none of the table's (nor a short form of one, "cust"
// of customers), so it names another thing the records point to, one many
// of them share, not each record. Not a part of a person's name
// ("first_name") nor a kind of a record's own name ("FullName",
// "common_name").
bool names_another_thing(std::string_view column_name, std::string_view table_name);

// A column named only by the moment its record began ("born", "founded",
// "opened_on", "date_launched"): kept as a number, it holds the year that
// happened, though no word of its name says "year". A verb alone ("start",
// "build") may name a position or a count: only a participle or a noun of
// birth or founding says the beginning.
bool names_a_beginning(std::string_view column_name);

// A column that sorts its records into a few kinds ("cust_type",
// "OrderStatus"): many records share each of its values.
bool classifies_its_records(std::string_view column_name);

// A column named as its table, the last word perhaps in the singular:
// "score" of a table "scores", "Bid" of "Bids", "puntuación" of
// "puntuaciones". Each row keeps one of what the table is named after.
bool column_named_as_its_table(std::string_view column_name, std::string_view table_name);

// A name whose last word is a noun in the plural, in English or Spanish
// ("Goals", "num_votes", "puntos"): a number so named keeps how many of
// them there are.
bool name_ends_in_the_plural(std::string_view name);

}  // namespace zembrota::schema_loader
