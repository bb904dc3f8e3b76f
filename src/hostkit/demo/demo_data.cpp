// Deterministic demo data: the same rows on every machine, so tests and
// examples can name exact results. Dates run from 2022 to December 2026.
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <deque>
#include <list>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "hostkit/db_tables.h"
#include "hostkit/demo/demo.h"
#include "hostkit/exception_alerts.h"
#include "hostkit/file_model.h"
#include "hostkit/mechanism_models.h"
#include "hostkit/models.h"
#include "hostkit/nl_models.h"
#include "hostkit/session.h"

namespace hostkit::demo {
namespace {

using namespace std::chrono;

// A small, fully specified generator (splitmix64), so the data never depends
// on the standard library's distribution algorithms.
class Random {
 public:
  // The seed is the whole state, so two generators with the same seed return the same sequence as
  // long as their calls come in the same order.
  explicit Random(std::uint64_t seed) : state_(seed) {}
  // Steps the state by a fixed odd constant, then mixes a copy of it with shifts and
  // multiplications. The arithmetic is unsigned 64-bit, so overflow wraps by definition and gives
  // the same result everywhere.
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // Both ends are included: between(0, 9) takes next() % 10 and gives 0 to 9. hi must not be below
  // lo, since hi = lo - 1 would make the divisor zero. Each call uses up one draw.
  int between(int lo, int hi) { return lo + static_cast<int>(next() % static_cast<std::uint64_t>(hi - lo + 1)); }
  // Keeps the top 53 bits, which a double holds exactly, and divides by 2 to the 53rd, so the
  // result is at least 0 and below 1.
  double unit() { return static_cast<double>(next() >> 11) / 9007199254740992.0; }
  // Uses one draw and returns a reference into the vector, which must not be empty. The size is
  // the divisor, so adding an entry to a list changes which entries later picks give.
  template <class T>
  const T& pick(const std::vector<T>& v) { return v[next() % v.size()]; }

 private:
  std::uint64_t state_;
};

// Rounds to two decimals, halves away from zero: 34.204 becomes 3420.4, then 3420, then 34.2.
double money(double v) { return std::round(v * 100.0) / 100.0; }

Date day_from(sys_days d) { return year_month_day{d}; }

struct CitySpec {
  const char* city;
  int country;  // index in kCountries
};

// Cities name their country by position here (0 to 8), so a new country belongs at the end; one
// put in the middle would move cities to another country.
const std::vector<std::array<const char*, 3>> kCountries = {
    {"Spain", "ES", "Europe"},          {"United Kingdom", "GB", "Europe"}, {"France", "FR", "Europe"},
    {"Germany", "DE", "Europe"},        {"Italy", "IT", "Europe"},          {"Portugal", "PT", "Europe"},
    {"United States", "US", "North America"}, {"Mexico", "MX", "Latin America"}, {"Argentina", "AR", "Latin America"}};

// The order matters beyond the country index: employees are placed in the first five entries, and
// customers are drawn more often to the first two.
const std::vector<CitySpec> kCities = {
    {"Madrid", 0},   {"Barcelona", 0},  {"Valencia", 0},     {"Seville", 0},       {"Bilbao", 0},
    {"London", 1},   {"Manchester", 1}, {"Paris", 2},        {"Lyon", 2},          {"Berlin", 3},
    {"Munich", 3},   {"Rome", 4},       {"Milan", 4},        {"Lisbon", 5},        {"Porto", 5},
    {"New York", 6}, {"Chicago", 6},    {"San Francisco", 6}, {"Mexico City", 7},  {"Guadalajara", 7},
    {"Buenos Aires", 8}};

struct CategorySpec {
  const char* name;
  const char* description;
  // The base price goes unchanged into the product and its order lines. The unit cost is derived
  // from it, and a price above 300 limits the quantity of a line.
  std::vector<std::pair<const char*, double>> products;  // name, base price
};

const std::vector<CategorySpec> kCategories = {
    {"Laptops", "Portable computers",
     {{"Laptop Pro 14", 1499}, {"Laptop Air 13", 1099}, {"Laptop Basic 15", 649}, {"Gaming Laptop 17", 1899}}},
    {"Monitors", "Computer screens",
     {{"Monitor 24 inch", 189}, {"Monitor 27 inch 4K", 399}, {"Curved Monitor 34", 549}}},
    {"Phones", "Mobile phones",
     {{"Smartphone X", 899}, {"Smartphone Lite", 349}, {"Rugged Phone", 429}, {"Flip Phone", 129}}},
    {"Accessories", "Cables, chargers and small devices",
     {{"USB-C Cable", 12}, {"Wireless Mouse", 29}, {"Mechanical Keyboard", 89}, {"Laptop Bag", 45},
      {"Power Bank", 39}, {"Webcam HD", 69}}},
    {"Audio", "Headphones and speakers",
     {{"Noise Cancelling Headphones", 249}, {"Wireless Earbuds", 129}, {"Bluetooth Speaker", 79}}},
    {"Furniture", "Office furniture",
     {{"Office Chair", 229}, {"Standing Desk", 499}, {"Bookshelf", 149}, {"Filing Cabinet", 179}}},
    {"Office Supplies", "Paper, pens and other consumables",
     {{"Printer Paper Box", 35}, {"Ballpoint Pens Pack", 8}, {"Stapler", 14}, {"Notebook A4", 6}, {"Whiteboard", 95}}},
    {"Printers", "Printers and scanners",
     {{"Laser Printer", 299}, {"Inkjet Printer", 119}, {"Document Scanner", 259}}},
    {"Networking", "Routers, switches and access points",
     {{"Wi-Fi Router", 139}, {"Network Switch 24 ports", 219}, {"Access Point", 109}}},
    {"Software", "Licences and subscriptions",
     {{"Office Suite Licence", 99}, {"Antivirus Subscription", 49}, {"Accounting Software", 299}}},
};

const std::vector<std::string> kFirstNames = {"Ana",   "Luis",  "María",  "Carlos", "Lucía",  "Javier", "Elena",
                                              "David", "Sofía", "Pablo",  "Laura",  "Miguel", "Emma",   "James",
                                              "Olivia", "Noah", "Sophie", "Lukas",  "Giulia", "Pedro",  "Camila"};
const std::vector<std::string> kLastNames = {"García", "Martínez", "López",  "Sánchez", "Pérez",  "Gómez",
                                             "Smith",  "Johnson",  "Brown",  "Müller",  "Rossi",  "Silva",
                                             "Dubois", "Fernández", "Ruiz",  "Díaz",    "Moreno", "Wilson"};
// Customers draw from this list at random, while suppliers walk it by position from the fourth
// word, so reordering it renames both.
const std::vector<std::string> kCompanyWords = {"Acme",    "Globex",   "Iberia",  "Nova",    "Atlas",   "Vertex",
                                                "Summit",  "Orion",    "Delta",   "Pioneer", "Horizon", "Zenith",
                                                "Alameda", "Castilla", "Levante", "Mistral", "Boreal",  "Aurora"};
const std::vector<std::string> kCompanyKinds = {"Trading", "Solutions", "Systems",  "Retail", "Group",
                                                "Partners", "Logistics", "Supplies", "Labs",   "Industries"};

// Makes the name part of an address: letters and digits in lower case, spaces as single dots, the
// rest dropped. In the default C locale the bytes of accented letters are dropped too, so "María
// García" gives "mara.garca". The loop variable is unsigned because std::isalnum is undefined for
// negative values.
std::string slug(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    if (std::isalnum(c)) out += static_cast<char>(std::tolower(c));
    else if (c == ' ' && !out.empty() && out.back() != '.') out += '.';
  }
  return out;
}

// Rows waiting to be inserted, per table, sent as multi-row statements: the
// demo company is about 30,000 rows, and a statement per row made loading it
// into a database server take seconds of round trips. Tables are written in
// the order their first row was staged; the generator stages a referenced row
// before the rows that point to it, so every foreign key finds its row.
class StagedRows {
 public:
  explicit StagedRows(Session& s) : s_(s) {}

  // The staged copy stays changeable until the next flush (an order's total
  // is known after its lines).
  Record& stage(Record r) {
    // Tables are told apart by the address of their model, taken here before the record is moved
    // from.
    const Model* model = &r.model();
    auto it = std::find_if(tables_.begin(), tables_.end(), [&](const Table& t) { return t.model == model; });
    // A table seen for the first time goes to the end of the list, which is what makes the write
    // order the order of first staging.
    if (it == tables_.end()) it = tables_.insert(tables_.end(), Table{model, {}});
    it->rows.push_back(std::move(r));
    ++count_;
    return it->rows.back();
  }

  // Called where the generator holds no staged copy: bounds the memory.
  void flush_when_full() {
    // The limit counts rows of all tables together and is tested between orders, so the rows of
    // the order that crosses it are still staged before the flush.
    if (count_ >= kRowsPerFlush) flush();
  }

  // Sends each table's rows and empties it, which ends the life of every reference stage()
  // returned. It doesn't commit; that is left to the owner of the session.
  void flush() {
    for (auto& t : tables_) {
      // A table stays in the list once emptied, so it keeps its place in the order. In a later
      // flush, tables such as Country therefore pass an empty vector here.
      s_.insert_many(*t.model, std::vector<Record>(t.rows.begin(), t.rows.end()));
      t.rows.clear();
    }
    count_ = 0;
  }

 private:
  static constexpr std::size_t kRowsPerFlush = 4000;
  struct Table {
    const Model* model;
    std::deque<Record> rows;  // references stay valid while rows are added
  };
  Session& s_;
  // A list, so that adding a table moves no other one: an order's staged copy is still held when
  // the first order line adds its table.
  std::list<Table> tables_;
  std::size_t count_ = 0;
};

// Builds the company step by step on one random sequence and one id sequence. Each step stores the
// ids it made in the vectors below, and later steps draw their references from them.
class Generator {
 public:
  explicit Generator(Session& s) : s_(s), staged_(s) {}

  // The order of the steps is fixed by their data: cities need country ids, products need
  // suppliers, orders need customers, employees and products, and the alerts need the invoices and
  // products noted on the way. The last flush sends what is still staged; the caller commits.
  long long run() {
    countries();
    cities();
    categories_and_suppliers_and_products();
    employees();
    customers();
    const long long lines = orders();
    exception_alerts();
    staged_.flush();
    return lines;
  }

 private:
  // The result of find_model is dereferenced directly, so the name has to be that of a registered
  // model.
  Record make(const char* model) { return Record(*find_model(model)); }

  // Global ids are handed out in one sequence and registered in `entities`.
  // Returns the staged copy of the record, which may still be changed.
  Record& stage(Record& r) {
    // Incremented before use, so the first id is 1 and the nine countries get 1 to 9.
    long long id = ++next_eid_;
    r.set("eid", id);
    // The record is passed by value, so the caller's r keeps its own values and its new eid, while
    // later changes meant for the database must go to the staged copy.
    Record& staged = staged_.stage(r);
    Record reg(*find_model("Entities"));
    reg.set("eid", id);
    reg.set("type", r.model().class_name);
    staged_.stage(std::move(reg));
    return staged;
  }
  // For records that are complete when staged: it hands back the id and drops the reference.
  long long add(Record& r) { return stage(r).get("eid").as_int(); }

  // "first second", the second word drawn first. Each draw is a statement of
  // its own: the order in which a compiler evaluates the operands of one
  // expression is unspecified, and the demo must hold the same rows whatever
  // compiler built it (GCC drew the right-hand operand first).
  std::string two_words(const std::vector<std::string>& firsts, const std::vector<std::string>& seconds) {
    const std::string second = rng_.pick(seconds);
    const std::string first = rng_.pick(firsts);
    return first + " " + second;
  }

  void countries() {
    for (const auto& c : kCountries) {
      Record r = make("Country");
      r.set("country_name", c[0]);
      r.set("country_code", c[1]);
      r.set("region", c[2]);
      // Ids are appended in the order of kCountries, so an index in that list is also the index
      // here. Mexico City, with country 7, gets the eighth id, Mexico's.
      country_ids_.push_back(add(r));
    }
  }

  void cities() {
    for (const auto& c : kCities) {
      Record r = make("City");
      r.set("city_name", c.city);
      r.set("country_id", country_ids_[static_cast<size_t>(c.country)]);
      city_ids_.push_back(add(r));
    }
  }

  // Suppliers come first and each category before its products, because a product row points to
  // one of both.
  void categories_and_suppliers_and_products() {
    for (int i = 0; i < 12; ++i) {
      Record r = make("Supplier");
      std::string name = kCompanyWords[static_cast<size_t>(i + 3) % kCompanyWords.size()] + " " +
                         kCompanyKinds[static_cast<size_t>(i) % kCompanyKinds.size()];
      r.set("supplier_name", name);
      r.set("contact_email", "sales@" + slug(name) + ".example");
      r.set("city_id", rng_.pick(city_ids_));
      supplier_ids_.push_back(add(r));
    }
    static const std::vector<std::string> colors = {"Black", "White", "Red", "Blue", "Green", "Grey"};
    for (const auto& cat : kCategories) {
      Record c = make("Category");
      c.set("category_name", cat.name);
      c.set("category_description", cat.description);
      long long cat_id = add(c);
      for (const auto& [name, price] : cat.products) {
        Record p = make("Product");
        p.set("product_name", name);
        p.set("category_id", cat_id);
        p.set("supplier_id", rng_.pick(supplier_ids_));
        p.set("color", rng_.pick(colors));
        p.set("unit_price", money(price));
        // The cost lies between 55% and just under 75% of the price. For a price of 1499 and a
        // draw of 0.5 it is 1499 * 0.65 = 974.35.
        p.set("unit_cost", money(price * (0.55 + 0.2 * rng_.unit())));
        p.set("stock_quantity", rng_.between(0, 500));
        // True for one value in ten.
        p.set("discontinued", rng_.between(0, 9) == 0);
        products_.push_back({add(p), price});
        // The limit of 15 is repeated in the sentence that defines the "Restocking" mechanism in
        // exception_alerts(); change both together, or the alerts and the query will disagree.
        if (p.get("stock_quantity").as_int() < 15) low_stock_ids_.push_back(products_.back().first);
      }
    }
  }

  void employees() {
    // The repeated title gets two chances in four.
    static const std::vector<std::string> titles = {"Sales Representative", "Sales Representative",
                                                    "Account Manager", "Support Agent"};
    for (int i = 0; i < 24; ++i) {
      Record r = make("Employee");
      r.set("employee_name", two_words(kFirstNames, kLastNames));
      // The first four employees are the managers. Other code relies on these positions:
      // manager_id below, and orders(), which skips them.
      bool manager = i < 4;
      // The title is drawn just for non-managers, so a manager uses one draw less. Changing the
      // number of managers shifts the data that follows.
      r.set("job_title", manager ? std::string("Sales Manager") : rng_.pick(titles));
      // At most 2500 days after 1 January 2015 is 5 November 2021, so everybody is hired before
      // the first order of 2022.
      r.set("hire_date", day_from(sys_days{year{2015} / 1 / 1} + days{rng_.between(0, 2500)}));
      r.set("salary", money(manager ? 62000 + rng_.between(0, 18000) : 31000 + rng_.between(0, 22000)));
      r.set("city_id", city_ids_[static_cast<size_t>(rng_.between(0, 4))]);  // the Spanish offices
      // Spreads the others evenly over the four managers: employee 5 reports to entry 1. The
      // managers are added first, so their ids are already in the vector and their rows precede
      // those that point to them.
      r.set("manager_id", manager ? Value() : Value(employee_ids_[static_cast<size_t>(i % 4)]));
      employee_ids_.push_back(add(r));
    }
  }

  void customers() {
    static const std::vector<std::string> segments = {"Retail", "Wholesale", "Online"};
    for (int i = 0; i < 420; ++i) {
      Record r = make("Customer");
      // Two of three values make a company, which then decides the name, the mail domain and the
      // credit range.
      bool company = rng_.between(0, 2) != 0;
      std::string name = company ? two_words(kCompanyWords, kCompanyKinds) : two_words(kFirstNames, kLastNames);
      r.set("customer_name", name);
      r.set("customer_type", company ? "Company" : "Individual");
      r.set("segment", rng_.pick(segments));
      // The counter i keeps addresses distinct when two customers draw the same name.
      r.set("email", fmt::format("{}{}@{}.example", slug(name), i, company ? "corp" : "mail"));
      // Drawn last group first: the numbers the demo has always had.
      const int line = rng_.between(0, 999);
      const int exchange = rng_.between(0, 999);
      const int area = rng_.between(0, 99);
      r.set("phone", fmt::format("+34 6{:02d} {:03d} {:03d}", area, exchange, line));
      // Madrid and Barcelona hold more customers, as a real company's would.
      size_t city = rng_.between(0, 3) == 0 ? static_cast<size_t>(rng_.between(0, 1))
                                            : static_cast<size_t>(rng_.between(0, static_cast<int>(city_ids_.size()) - 1));
      // The first two cities are chosen outright in one case of four and can also come up in the
      // general draw: 1/4 + 3/4 * 2/21, about 32% of the customers.
      r.set("city_id", city_ids_[city]);
      r.set("signup_date", day_from(sys_days{year{2021} / 1 / 1} + days{rng_.between(0, 1400)}));
      // Companies get 5,000 to 25,000 in steps of 500, individuals 500 to 3,500 in steps of 100.
      r.set("credit_limit", money(company ? 5000 + 500 * rng_.between(0, 40) : 500 + 100 * rng_.between(0, 30)));
      customer_ids_.push_back(add(r));
    }
  }

  // Stages each order with its lines and, unless it is cancelled or pending, an invoice and
  // perhaps a payment. Returns the number of order lines. "Today" is the fixed date `last`, not
  // the clock, so statuses don't change with the day the data is made.
  long long orders() {
    static const std::vector<std::string> methods = {"Card", "Card", "Transfer", "Cash"};
    const sys_days first{year{2022} / 1 / 1};
    const sys_days last{year{2026} / 12 / 15};
    const int span = (last - first).count();
    long long lines = 0;
    for (int i = 0; i < 4200; ++i) {
      // Has to stay ahead of stage(o): a flush after it would destroy the staged order whose total
      // is still to be set.
      staged_.flush_when_full();
      // Spreads the orders evenly over the 1809 days of the span, plus 0 to 2 days. Order 2100
      // falls on day 2100 * 1809 / 4200 = 904, or up to two days later.
      sys_days order_day = first + days{static_cast<int>(static_cast<long long>(i) * span / 4200) + rng_.between(0, 2)};
      // The extra days can carry the final orders past the end: i = 4199 gives day 1808, plus 2 is
      // 1810. The cap also keeps age from going negative.
      if (order_day > last) order_day = last;
      int age = (last - order_day).count();
      // One order in 25 is cancelled whatever its age. The second draw happens just for orders
      // younger than 10 days that aren't cancelled.
      std::string status = rng_.between(0, 24) == 0 ? "Cancelled"
                           : age < 10               ? (rng_.between(0, 1) ? "Pending" : "Shipped")
                           : age < 30               ? "Shipped"
                                                    : "Delivered";
      Record o = make("Order");
      o.set("order_number", fmt::format("SO-{}-{:05d}", static_cast<int>(year_month_day{order_day}.year()), i + 1));
      o.set("customer_id", rng_.pick(customer_ids_));
      // Starts at index 4, so managers take no orders.
      o.set("employee_id", employee_ids_[static_cast<size_t>(rng_.between(4, static_cast<int>(employee_ids_.size()) - 1))]);
      o.set("order_date", day_from(order_day));
      // Pending and cancelled orders leave the date unset and use no draw for it.
      if (status == "Shipped" || status == "Delivered") o.set("shipped_date", day_from(order_day + days{rng_.between(1, 6)}));
      o.set("order_status", status);
      o.set("total_amount", 0.0);
      // Filled in below: its staged copy takes the total of its lines.
      Record& staged_order = stage(o);
      const long long order_id = staged_order.get("eid").as_int();

      double total = 0;
      int n = rng_.between(1, 5);
      for (int k = 0; k < n; ++k) {
        // Binds to the id and base price inside products_, which doesn't change while orders are
        // made.
        const auto& [product_id, price] = products_[static_cast<size_t>(rng_.between(0, static_cast<int>(products_.size()) - 1))];
        // Dearer goods sell in ones to threes. The test is strict, so a product at 299 can still
        // reach 12 pieces.
        int qty = price > 300 ? rng_.between(1, 3) : rng_.between(1, 12);
        // One line in five has a discount of 5, 10 or 15 percent.
        double discount = rng_.between(0, 4) == 0 ? 0.05 * rng_.between(1, 3) : 0.0;
        // Rounded per line before it is added up, so the order total matches the stored lines. Two
        // pieces at 399 with 10% off give 718.20.
        double line_total = money(qty * price * (1 - discount));
        Record l = make("OrderLine");
        l.set("order_id", order_id);
        l.set("product_id", product_id);
        l.set("quantity", qty);
        l.set("unit_price", money(price));
        l.set("discount", discount);
        l.set("line_total", line_total);
        add(l);
        total += line_total;
        ++lines;
      }
      // Written to the staged copy, since o itself still holds 0. Rounding again removes the small
      // errors of adding doubles.
      staged_order.set("total_amount", money(total));
      if (status == "Cancelled" || status == "Pending") continue;

      Record inv = make("Invoice");
      sys_days inv_day = order_day + days{rng_.between(0, 3)};
      sys_days due = inv_day + days{30};
      // Once the due date has passed, 11 invoices in 12 are paid; before that, or on the day
      // itself, one in two.
      bool paid = (last - due).count() > 0 ? rng_.between(0, 11) != 0 : rng_.between(0, 1) == 0;
      // Shares the order's counter, so numbers have gaps where an order has no invoice. The year
      // is the invoice's own: an order of 31 December may be invoiced in the next year.
      inv.set("invoice_number", fmt::format("INV-{}-{:05d}", static_cast<int>(year_month_day{inv_day}.year()), i + 1));
      inv.set("order_id", order_id);
      inv.set("invoice_date", day_from(inv_day));
      inv.set("due_date", day_from(due));
      inv.set("invoice_amount", money(total));
      // An unpaid invoice due exactly on the last day counts as "Pending", because the difference
      // must be above zero.
      inv.set("invoice_status", paid ? "Paid" : ((last - due).count() > 0 ? "Overdue" : "Pending"));
      long long inv_id = add(inv);
      // inv can still be read here because stage() put a copy aside.
      if (inv.get("invoice_status").as_text() == "Overdue") overdue_invoice_ids_.push_back(inv_id);
      if (!paid) continue;
      Record pay = make("Payment");
      pay.set("invoice_id", inv_id);
      // Capped at the last day, so no payment lies in the demo's future.
      pay.set("payment_date", day_from(std::min(last, inv_day + days{rng_.between(2, 40)})));
      pay.set("payment_amount", money(total));
      pay.set("payment_method", rng_.pick(methods));
      add(pay);
    }
    return lines;
  }

  // Exception definitions with the actions that remedy them, the mechanisms
  // behind the actions and the sentences that define those; alerts raised
  // against overdue invoices and products running out (one solved), and an
  // exception no action exists for yet.
  void exception_alerts() {
    // A name before :: is looked up among namespaces and types, not functions, so this reaches the
    // namespace although the method has the same name.
    const auto& m = exception_alerts::models();
    // Unlike the other helpers, this one inserts at once through the session and reads the eid
    // from the record afterwards, without using next_eid_. The row thus exists before the staged
    // link to it is flushed.
    auto sentence = [&](const char* text) {
      Record r(host_models().NLSentence);
      r.set("nl_sentence", text);
      r.set("nl_sentence_language", "en");
      s_.insert(r);
      return r.get("eid");
    };
    // Link rows are staged directly: they get no eid of their own and no row in Entities.
    auto link = [&](const Model& model, long long from, const Value& to) {
      Record r(model);
      r.set("eid_from", from);
      r.set("eid_to", to);
      staged_.stage(std::move(r));
    };
    auto named = [&](const Model& model, const char* column, const char* name) {
      Record r(model);
      r.set(column, name);
      return add(r);
    };
    auto definition = [&](const char* name, const char* description) {
      Record r(m.Exceptiondef);
      r.set("exception_name", name);
      r.set("exception_description", description);
      return add(r);
    };
    // action name -> mechanism name -> its defining sentences
    auto action = [&](long long definition_eid, const char* action_name, const char* mechanism_name,
                      std::vector<const char*> sentences) {
      // Builds the chain from definition to action to mechanism to sentences. Each end is staged
      // or inserted before the link that joins it, so the rows can be written in that order.
      const long long action_eid = named(m.Action, "action_name", action_name);
      link(m.exceptiondef_applicable_action, definition_eid, action_eid);
      const long long mechanism_eid = named(m.Mechanism, "mechanism_name", mechanism_name);
      link(m.action_implements_mechanism, action_eid, mechanism_eid);
      for (const char* text : sentences) link(m.mechanism_to_nlsentence, mechanism_eid, sentence(text));
    };
    const long long overdue = definition("Overdue invoice", "An invoice is still unpaid after its due date.");
    action(overdue, "Send a payment reminder", "Payment reminder",
           {"Show the invoices whose invoice status is Overdue, ordering the due date."});
    action(overdue, "Escalate to the account manager", "Escalation",
           {"Show the customers and their invoices whose invoice status is Overdue."});
    const long long low_stock = definition("Low stock", "A product is about to run out.");
    action(low_stock, "Reorder the product", "Restocking", {"Show the products whose stock quantity is below 15."});
    // The id is dropped because nothing links to this definition: it is the one without an action.
    definition("Late shipment", "An order has not shipped a week after it was placed.");

    auto alert = [&](long long definition_eid, const std::string& title, const char* status, const char* severity,
                     long long target, const char* target_model) {
      Record r(m.Exceptionalert);
      r.set("alert_title", title);
      r.set("status", status);
      r.set("severity", severity);
      // The same day as `last` in orders(), on which the overdue status of the invoices is based;
      // move the two together.
      r.set("raised_at", DateTime(local_days{year{2026} / 12 / 15} + hours{9}));
      r.set("exception_def_eid", definition_eid);
      const long long alert_eid = add(r);
      Record applies(m.alert_applies_to_object);
      applies.set("eid_from", alert_eid);
      applies.set("eid_to", target);
      // The target can be an invoice or a product, so the link also names its model.
      applies.set("eid_to_model", target_model);
      staged_.stage(std::move(applies));
    };
    // Raises at most four alerts, fewer if there are fewer overdue invoices. The first is the
    // solved one.
    for (std::size_t i = 0; i < overdue_invoice_ids_.size() && i < 4; ++i)
      alert(overdue, "Invoice overdue", i == 0 ? exception_alerts::kSolved : "Open", "High", overdue_invoice_ids_[i], "Invoice");
    for (std::size_t i = 0; i < low_stock_ids_.size() && i < 2; ++i)
      alert(low_stock, "Stock running low", "Acknowledged", "Medium", low_stock_ids_[i], "Product");
  }

  Session& s_;
  StagedRows staged_;
  // All random values come from this one sequence. A draw added, removed or moved anywhere changes
  // the rows generated after it, along with any exact results that tests name.
  Random rng_{20240517};
  // The last id handed out, not the next one.
  long long next_eid_ = 0;
  std::vector<long long> country_ids_, city_ids_, supplier_ids_, employee_ids_, customer_ids_;
  // Product id with its base price, so that orders need not read the products back.
  std::vector<std::pair<long long, double>> products_;
  std::vector<long long> overdue_invoice_ids_, low_stock_ids_;
};


// Compares addresses, so m must be the registered model itself, not a copy. Tables outside these
// two lists, such as the one for files, are not created in a database that belongs to another
// application.
bool is_host_table(const Model& m) {
  const auto& h = host_models();
  for (const Model* hm : {&h.User, &h.NLChat, &h.NLSentence, &h.NLAnswer, &h.DbConnector, &h.has_nl_sentence,
                          &h.is_interpreted_as, &h.connects_via_db_connection, &h.nlsentence_is_limited_to})
    if (hm == &m) return true;
  const auto& mm = mechanism_models();
  for (const Model* hm : {&mm.Mechanism, &mm.MechanismResult, &mm.results_in, &mm.mechanism_is_defined_using,
                          &mm.mechanism_result_contains_entity})
    if (hm == &m) return true;
  return false;
}

}  // namespace

// Handles three cases: an empty database is filled, one with order_line keeps its data and gets
// missing tables, and one with unknown tables gets the host tables alone. The host tables are
// brought up to date in all three.
DemoSummary ensure_demo_database(db::Engine& engine, bool count_order_lines) {
  // The models have to be known before the tables are examined, since a table without a model
  // counts as another application's.
  register_demo_models();
  host_models();
  mechanism_models();
  file_model();
  // Session takes a shared engine, so a new one is made from the same URL; the caller's engine is
  // used for nothing else.
  auto shared = std::make_shared<db::Engine>(engine.url());
  Session s(shared);
  DemoSummary summary;
  // A snapshot from before any table is created; has() and the column loop below refer to this
  // state.
  auto tables = table_names(s);
  auto has = [&](const std::string& t) { return std::find(tables.begin(), tables.end(), t) != tables.end(); };
  bool had_demo = has("order_line");
  bool foreign = false;  // tables of some other application: leave them alone
  for (const auto& t : tables) {
    const Model* m = find_model_by_table(t);
    // A single unknown table is enough to rule out filling.
    foreign = foreign || (!m && t != kChangeCountsTable);
  }
  bool fill = !had_demo && !foreign;
  // Tables that exist are left alone (asking the database to create them
  // again costs a statement each on every start).
  for (const auto& sql : create_table_statements(s.dialect(), [&](const Model& m) {
         return (fill || had_demo || is_host_table(m)) && !has(m.table_name);
       }))
    s.execute(sql);
  // Host tables made before some of their columns were declared get them.
  for (const auto& t : tables) {
    const Model* m = find_model_by_table(t);
    if (!m || !is_host_table(*m)) continue;
    // The condition is never true, so the query returns the column names without reading rows.
    const auto present = s.execute("SELECT * FROM " + db::quote_identifier(t, s.dialect()) + " WHERE 1 = 0").columns;
    for (const auto& sql : add_column_statements(*m, present, s.dialect())) s.execute(sql);
  }
  // Ends the transaction with the new tables and columns before the rebuild, which commits and
  // rolls back on its own.
  s.commit();
  // Host tables made before their ids were kept unique are rebuilt so.
  rebuild_tables_reusing_ids(s, is_host_table);
  // Comes after the rebuild because dropping a table in SQLite also drops its indexes.
  for (const auto& sql : create_index_statements(s.dialect(), is_host_table)) s.execute(sql);
  s.commit();
  if (!fill && !had_demo) {
    summary.message = "the database holds other tables; no demo data was added";
    return summary;
  }
  if (fill) {
    Generator g(s);
    // The line count returned is not used; the summary reads it from the database below.
    g.run();
    s.commit();
    summary.created = true;
  }
  // Databases made before the pictures existed get them too.
  ensure_demo_files(s);
  s.commit();
  // Data that was just created is counted even if the caller asked for no count.
  if (!summary.created && !count_order_lines) {
    summary.message = "kept the existing data";
    return summary;
  }
  auto count = s.execute("SELECT COUNT(*) FROM order_line");
  summary.order_lines = count.rows.empty() ? 0 : count.rows.front().front().as_int();
  summary.message = summary.created
                        ? fmt::format("created the demo data ({} order lines)", summary.order_lines)
                        : fmt::format("kept the existing data ({} order lines)", summary.order_lines);
  return summary;
}

}  // namespace hostkit::demo
