#include "modules/nlp/native_road/sro_query_builder/composition/asked_order.h"

#include <algorithm>
#include <optional>

#include "hostkit/log.h"
#include "modules/nlp/native_road/sro_query_builder/detail.h"
#include "modules/nlp/native_road/vocabulary/vocabulary.h"

namespace zembrota::sro_query_builder {
namespace {

namespace rd = reading;
namespace ac = accounting;
using Kind = query::Expression::Kind;

// The noun the adjective table gives as the measure of the adjectives of
// age ("age" of "old"): the English measure_word of an age.
bool is_the_noun_of_age(const std::string& noun) {
  return noun == rd::first_word_valued("en", rd::Construct::MeasureWord, rd::kMeasuresAge);
}

bool same_column(const query::Column& c, const ac::NamedElement& e) {
  return detail::lower(c.column) == detail::lower(e.column) && (c.table.empty() || ac::same_table_name(c.table, e.table));
}

bool reads(const query::Expression& e, const ac::NamedElement& column) {
  const std::vector<query::Column> columns = e.columns();
  return std::any_of(columns.begin(), columns.end(), [&](const query::Column& c) { return same_column(c, column); });
}

bool in_tables(const std::string& table, const std::vector<ac::NamedElement>& elements) {
  return std::any_of(elements.begin(), elements.end(),
                     [&](const ac::NamedElement& e) { return ac::same_table_name(e.table, table); });
}

// A summary of the rows: an aggregate, or their number.
bool is_summary(const query::Expression& e) { return e.kind == Kind::Summary || e.kind == Kind::RowCount; }
bool is_count(const query::Expression& e) {
  return e.kind == Kind::RowCount || (e.kind == Kind::Summary && e.aggregate.counts());
}

// What one demand orders by: a key, none named ("in alphabetical order"), or
// a key that cannot be told.
struct DemandKey {
  enum class Found { Key, NoneNamed, Untold };
  Found found = Found::Untold;
  query::Expression key;
};

class AskedOrder {
 public:
  AskedOrder(const AskedOrderInput& in, const std::vector<query::OrderKey>& composed)
      : in_(in),
        composed_(composed),
        binder_(*in.reading, *in.naming, in.measured_nouns),
        vocabulary_(rd::Vocabulary::of(in.reading->locale)) {}

  DemandKey key_of(const rd::Demand& d) const {
    if (names_a_count(d)) return only_one(shown_counts());
    // "Sort the races from newest to oldest": the records the order is said
    // of name no key where its ends measure one.
    if (spans_name_tables_only(d))
      if (std::optional<query::Expression> key = key_its_ends_measure(d)) return {DemandKey::Found::Key, *key};
    bool named_any = false;
    for (const rd::Span& span : spans_of(d)) {
      const std::vector<ac::NamedElement> named = columns_named(span);
      if (hostkit::pn_log_enabled(2)) {
        std::string text;
        for (const ac::NamedElement& c : named) text += " " + c.table + "." + c.column;
        hostkit::pn_log(2, "Order asked of '" + in_.reading->text_of(span) + "': columns named:" + text);
      }
      if (named.empty()) continue;
      named_any = true;
      if (std::optional<query::Expression> key = key_of_columns(named)) return {DemandKey::Found::Key, *key};
    }
    if (named_any || !words_left_aside_are_read(d)) return {};
    if (std::optional<query::Expression> key = key_its_ends_measure(d)) return {DemandKey::Found::Key, *key};
    return key_of_what_is_shown(d);
  }

  bool spans_name_tables_only(const rd::Demand& d) const {
    const std::vector<rd::Span> spans = spans_of(d);
    return !spans.empty() && std::all_of(spans.begin(), spans.end(), [&](const rd::Span& span) {
      const ac::SpanBinding b = binder_.bind(span);
      return !b.tables.empty() && std::all_of(b.tables.begin(), b.tables.end(), [&](const ac::NamedElement& t) {
        return reads_table(t.table);
      });
    });
  }

  // "from heaviest to lightest", "del más ligero al más pesado", "from
  // newest to oldest": the two ends of an order that names no key measure
  // it, as a superlative's adjective does: the one column of the tables read
  // that each of their adjectives measures. Ends of age alone ("from the
  // youngest to the oldest") measure an age, never a moment, whose oldest
  // is at the other end; beside an end in time ("from newest to oldest")
  // the age is left out. None where the ends tell no one column.
  std::optional<query::Expression> key_its_ends_measure(const rd::Demand& d) const {
    if (d.words.last == d.words.first || d.direction == rd::Direction::Unsaid || !in_.measured_nouns) return {};
    std::vector<std::vector<std::string>> nouns_of_ends;
    bool ages_only = true;
    for (std::size_t k = d.words.first; k <= d.words.last && k < in_.reading->words.size(); ++k) {
      const std::string& word = in_.reading->words[k].lower;
      std::vector<std::string> nouns = in_.measured_nouns(word);
      if (nouns.empty()) continue;
      if (!is_an_end_of_age(word, nouns)) ages_only = false;
      nouns_of_ends.push_back(std::move(nouns));
    }
    if (nouns_of_ends.empty()) return {};
    std::optional<std::vector<ac::NamedElement>> common;
    for (std::vector<std::string>& nouns : nouns_of_ends) {
      std::erase_if(nouns, [&](const std::string& n) { return is_the_noun_of_age(n) != ages_only; });
      std::vector<ac::NamedElement> measured = columns_measured(nouns);
      if (common)
        std::erase_if(*common, [&](const ac::NamedElement& c) {
          return std::none_of(measured.begin(), measured.end(), [&](const ac::NamedElement& m) { return ac::same_element(m, c); });
        });
      else
        common = std::move(measured);
    }
    if (!common || common->size() != 1 || !can_order_by_column(common->front())) return {};
    return query::Expression::column_of(common->front().table, common->front().column);
  }

  // "oldest", "youngest": an end of age by the vocabulary; a word of no
  // known end that measures an age ("old") is taken for one too.
  bool is_an_end_of_age(const std::string& word, const std::vector<std::string>& nouns) const {
    for (const rd::Construct construct : {rd::Construct::Extreme, rd::Construct::End})
      if (const std::optional<std::string> value = vocabulary_->value_of(construct, word))
        if (const std::optional<rd::End> end = rd::end_named(*value))
          return *end == rd::End::Older || *end == rd::End::Younger;
    return std::any_of(nouns.begin(), nouns.end(), [](const std::string& n) { return is_the_noun_of_age(n); });
  }

  // The columns (no keys) of the tables read that the nouns name.
  std::vector<ac::NamedElement> columns_measured(const std::vector<std::string>& nouns) const {
    std::vector<ac::NamedElement> out;
    for (const std::string& noun : nouns)
      for (const ac::NamedElement& e : in_.naming->named_by(noun))
        if (!e.column.empty() && reads_table(e.table) && !in_.naming->is_key(e.table, e.column) &&
            std::none_of(out.begin(), out.end(), [&](const ac::NamedElement& o) { return ac::same_element(o, e); }))
          out.push_back(e);
    return out;
  }

  // What the order is said of: the words after it ("in descending order of
  // weight", "sorted by age"); without them, a key written right before a
  // word of direction ("price descending"). The records listed before "in
  // alphabetical order" or "from the most to the fewest" are no key.
  std::vector<rd::Span> spans_of(const rd::Demand& d) const {
    std::vector<rd::Span> out;
    for (const rd::Span& span : d.of)
      if (span.first > d.words.first) out.push_back(span);
    if (!out.empty()) return out;
    if (const std::optional<rd::Span> by = by_phrase_right_before(d)) return {*by};
    if (!opens_with_a_direction(d)) return out;
    for (const rd::Span& span : d.of)
      if (span.last + 1 == d.words.first) out.push_back(span);
    return out;
  }

  // "the rower names by weight in descending order", "by rate from highest
  // to lowest": what a "by" phrase right before the order words (a
  // preposition between) names is the order's key.
  std::optional<rd::Span> by_phrase_right_before(const rd::Demand& d) const {
    const std::vector<rd::Word>& words = in_.reading->words;
    for (const rd::Demand& by : in_.reading->demands) {
      if (by.construct != rd::Construct::By || by.words.last >= d.words.first) continue;
      for (const rd::Span& span : by.of) {
        if (span.first <= by.words.last || span.last >= d.words.first) continue;
        const std::size_t gap = d.words.first - span.last - 1;
        const rd::Word& between = words[span.last + 1];
        const bool preposition = between.pos == "ADP" || between.pos == "SCONJ" || between.tag == "IN";
        if (gap == 0 || (gap == 1 && preposition && !in_.reading->construct_word[span.last + 1]))
          return span;
      }
    }
    return std::nullopt;
  }

  // The words before the order that are no key of it ("the names of the
  // pilots in alphabetical order") name what the statement reads; words
  // that name nothing it reads ("per city in the region ordered from most
  // to least") were not read, and the order of such rows cannot be told.
  bool words_left_aside_are_read(const rd::Demand& d) const {
    const std::vector<rd::Span> keys = spans_of(d);
    for (const rd::Span& span : d.of) {
      if (std::find(keys.begin(), keys.end(), span) != keys.end() || of_the_order_words(span)) continue;
      const ac::SpanBinding b = binder_.bind(span);
      const bool read = std::any_of(b.tables.begin(), b.tables.end(),
                                    [&](const ac::NamedElement& t) { return reads_table(t.table); }) ||
                        std::any_of(b.columns.begin(), b.columns.end(),
                                    [&](const ac::NamedElement& c) { return shows(c); });
      if (!read) return false;
    }
    return true;
  }

  // "por orden alfabético": what a word of the order is said of may be
  // another of its words.
  bool of_the_order_words(const rd::Span& span) const {
    for (std::size_t k = span.first; k <= span.last && k < in_.reading->construct_word.size(); ++k)
      if (!in_.reading->construct_word[k]) return false;
    return true;
  }

  bool shows(const ac::NamedElement& column) const {
    return std::any_of(in_.shown->begin(), in_.shown->end(),
                       [&](const query::SelectItem& item) { return reads(item.value, column); });
  }

  bool opens_with_a_direction(const rd::Demand& d) const {
    const std::optional<std::string> value =
        vocabulary_->value_of(rd::Construct::Order, in_.reading->words[d.words.first].lower);
    return value && !value->empty();
  }

  // The columns a span names, as the accounting reads them: a table's key
  // is no column named when the words also name its table.
  std::vector<ac::NamedElement> columns_named(const rd::Span& span) const {
    std::vector<ac::NamedElement> out;
    const ac::SpanBinding b = binder_.bind(span);
    for (const ac::NamedElement& c : b.columns)
      if (!(in_tables(c.table, b.tables) && in_.naming->is_key(c.table, c.column)) &&
          std::none_of(out.begin(), out.end(), [&](const ac::NamedElement& o) { return ac::same_element(o, c); }))
        out.push_back(c);
    return out;
  }

  std::vector<ac::NamedElement> columns_named(const rd::Demand& d) const {
    std::vector<ac::NamedElement> out;
    for (const rd::Span& span : spans_of(d))
      for (const ac::NamedElement& c : columns_named(span)) out.push_back(c);
    return out;
  }

 private:
  // The one named column the rows show, as they show it (the summary of a
  // grouped statement, the number a text column stores), else the one named
  // column of a table the statement reads; none when that is not one.
  std::optional<query::Expression> key_of_columns(const std::vector<ac::NamedElement>& named) const {
    std::optional<query::Expression> shown;
    std::size_t shown_columns = 0;
    for (const ac::NamedElement& c : named) {
      const auto item = std::find_if(in_.shown->begin(), in_.shown->end(), [&](const query::SelectItem& i) {
        return !i.key_beside_title && !is_count(i.value) && reads(i.value, c);
      });
      if (item == in_.shown->end()) continue;
      ++shown_columns;
      shown = item->value;
    }
    if (shown_columns == 1) return shown;
    if (shown_columns > 1) return std::nullopt;
    std::vector<ac::NamedElement> read;
    for (const ac::NamedElement& c : named)
      if (reads_table(c.table)) read.push_back(c);
    if (read.size() != 1) return std::nullopt;
    if (can_order_by_column(read.front()))
      return query::Expression::column_of(read.front().table, read.front().column);
    return summary_composed_of(read.front());
  }

  // "for each harbour ... sorted by the largest berth depth, descending":
  // groups are ordered by a summary of the column, the one composed for it.
  std::optional<query::Expression> summary_composed_of(const ac::NamedElement& column) const {
    std::optional<query::Expression> found;
    for (const query::OrderKey& k : composed_) {
      if (k.value.kind != Kind::Summary || is_count(k.value) || !reads(k.value, column)) continue;
      if (found && !(*found == k.value)) return std::nullopt;
      found = k.value;
    }
    return found;
  }

  // "by the number of parcels": a count's words inside what the order is of,
  // or right after it.
  bool names_a_count(const rd::Demand& d) const {
    for (const rd::Span& span : spans_of(d))
      for (const rd::Demand& count : in_.reading->demands)
        if (count.construct == rd::Construct::Count &&
            ((count.words.first >= span.first && count.words.first <= span.last) ||
             count.words.first == span.last + 1 || count.words.last + 1 == span.first))
          return true;
    return false;
  }

  std::vector<query::Expression> shown_counts() const {
    std::vector<query::Expression> out;
    for (const query::SelectItem& item : *in_.shown)
      if (is_count(item.value)) out.push_back(item.value);
    return out;
  }

  static DemandKey only_one(const std::vector<query::Expression>& keys) {
    if (keys.size() != 1) return {};
    return {DemandKey::Found::Key, keys.front()};
  }

  // A column shown for itself: read as it is or as a number, no key of its
  // table (a record's key beside its title tells records apart, it is not
  // what they are ordered by).
  bool shows_a_column_of_its_own(const query::SelectItem& item) const {
    if (item.key_beside_title || (item.value.kind != Kind::Column && item.value.kind != Kind::NumberOfText))
      return false;
    const std::vector<query::Column> columns = item.value.columns();
    return columns.size() == 1 && !in_.naming->is_key(columns.front().table, columns.front().column);
  }

  // An order that names no key orders by what the rows show: their one
  // summary (a descending order of a shown count and its groups is of the
  // count), else their one column. Anything else cannot be told.
  DemandKey key_of_what_is_shown(const rd::Demand& d) const {
    std::vector<query::Expression> summaries, columns;
    for (const query::SelectItem& item : *in_.shown) {
      if (is_summary(item.value)) summaries.push_back(item.value);
      else if (shows_a_column_of_its_own(item)) columns.push_back(item.value);
    }
    DemandKey key;
    if (summaries.size() == 1 && (columns.empty() || d.direction == rd::Direction::Descending))
      key = only_one(summaries);
    else if (summaries.empty())
      key = only_one(columns);
    if (key.found == DemandKey::Found::Key) key.found = DemandKey::Found::NoneNamed;
    return key;
  }

  bool reads_table(const std::string& table) const {
    return std::any_of(in_.from->begin(), in_.from->end(),
                       [&](const std::string& t) { return ac::same_table_name(t, table); });
  }

  // A grouped statement orders by its groups' keys or by summaries only.
  bool can_order_by_column(const ac::NamedElement& column) const {
    if (!in_.groups || in_.groups->empty()) return true;
    return std::any_of(in_.groups->begin(), in_.groups->end(),
                       [&](const query::GroupKey& g) { return reads(g.value, column); });
  }

  const AskedOrderInput& in_;
  const std::vector<query::OrderKey>& composed_;
  ac::SpanBinder binder_;
  std::shared_ptr<const rd::Vocabulary> vocabulary_;
};

bool descending_as_asked(const rd::Demand& d, const query::Expression& key,
                         const std::vector<query::OrderKey>& composed) {
  if (d.direction == rd::Direction::Descending) return true;
  if (d.direction == rd::Direction::Ascending) return false;
  const auto same = std::find_if(composed.begin(), composed.end(),
                                 [&](const query::OrderKey& k) { return k.value == key; });
  return same != composed.end() && same->descending;
}

// Where the key of the one order asked cannot be told, the keys composed
// for its words take its direction ("in descending order by fleet size").
std::vector<query::OrderKey> with_the_direction_asked(const std::vector<const rd::Demand*>& orders,
                                                      std::vector<query::OrderKey> composed) {
  if (orders.size() != 1 || orders.front()->direction == rd::Direction::Unsaid) return composed;
  for (query::OrderKey& key : composed) key.descending = orders.front()->direction == rd::Direction::Descending;
  return composed;
}

// A key composed for the same column keeps how it was written there (a
// number stored as text read as a number).
query::Expression as_composed(const query::Expression& key, const std::vector<query::OrderKey>& composed) {
  if (key.kind != Kind::Column) return key;
  for (const query::OrderKey& k : composed)
    if (k.value.kind == Kind::NumberOfText && k.value.columns() == key.columns()) return k.value;
  return key;
}

bool reads_the_columns_of(const std::vector<query::OrderKey>& keys, const query::Expression& value) {
  return std::any_of(keys.begin(), keys.end(), [&](const query::OrderKey& k) { return k.value.columns() == value.columns(); });
}

bool holds_key(const std::vector<query::OrderKey>& keys, const query::Expression& value) {
  return std::any_of(keys.begin(), keys.end(), [&](const query::OrderKey& k) { return k.value == value; });
}

}  // namespace

std::vector<query::OrderKey> order_as_asked(const AskedOrderInput& input, std::vector<query::OrderKey> composed) {
  if (!input.reading || !input.naming || !input.from || !input.shown) return composed;
  const std::vector<const rd::Demand*> orders = input.reading->of_kind(rd::Construct::Order);
  if (orders.empty()) return composed;
  // "the oldest boats, ordered by name": the end is taken by its own order.
  if (input.reading->demands_any(rd::Construct::Extreme) || input.reading->demands_any(rd::Construct::Mode))
    return composed;
  // The rows of a summary without groups are one: an order of them says
  // nothing, and one asked of such a statement was read otherwise.
  const bool grouped = input.groups && !input.groups->empty();
  if (!grouped && std::any_of(input.shown->begin(), input.shown->end(),
                              [](const query::SelectItem& item) { return is_summary(item.value); }))
    return composed;
  const AskedOrder asked(input, composed);
  std::vector<query::OrderKey> keys;
  bool last_key_undirected = false;
  for (const rd::Demand* d : orders) {
    const DemandKey found = asked.key_of(*d);
    const bool directed = d->direction != rd::Direction::Unsaid;
    // "sorted by the tally in decreasing order": a direction said apart,
    // after a key said without one, is that key's.
    if (found.found != DemandKey::Found::Key && directed && last_key_undirected) {
      keys.back().descending = d->direction == rd::Direction::Descending;
      last_key_undirected = false;
      continue;
    }
    // "sorted by" before the words that say what and how: nothing of its own.
    if (found.found != DemandKey::Found::Key && !directed && d->of.empty() && orders.size() > 1) continue;
    if (found.found == DemandKey::Found::Untold) return with_the_direction_asked(orders, std::move(composed));
    const auto same = std::find_if(keys.begin(), keys.end(), [&](const query::OrderKey& k) { return k.value == found.key; });
    if (same != keys.end()) {
      if (directed) same->descending = d->direction == rd::Direction::Descending;
      continue;
    }
    const query::Expression key = as_composed(found.key, composed);
    keys.push_back({key, descending_as_asked(*d, key, composed)});
    last_key_undirected = !directed;
  }
  // Keys composed for other words of the same order ("by sales and
  // profits") follow the ones the demands name first.
  for (const query::OrderKey& key : composed) {
    if (holds_key(keys, key.value) || reads_the_columns_of(keys, key.value)) continue;
    for (const rd::Demand* d : orders) {
      const std::vector<ac::NamedElement> named = asked.columns_named(*d);
      if (std::any_of(named.begin(), named.end(), [&](const ac::NamedElement& c) { return reads(key.value, c); })) {
        keys.push_back(key);
        break;
      }
    }
  }
  return keys;
}

}  // namespace zembrota::sro_query_builder
