// Doc serialisation: a versioned binary form with every annotation, the
// entities and the extension values. Malformed input raises an error.
#include <stdexcept>

#include "langpipe/doc.h"
#include "langpipe/model_io.h"

namespace langpipe {
namespace {

// from_bytes compares all six bytes before it reads anything else, so they stand for the exact
// field order below. Changing the layout without changing them would let old data be read into the
// wrong fields.
constexpr char kDocMagic[6] = {'L', 'P', 'D', 'O', 'C', '1'};

// The kind byte is the variant's own index, which makes the order of alternatives in ExtValue part
// of the stored format. An empty value (index 0) is the kind byte alone.
void write_value(ByteWriter& w, const ExtValue& v) {
  w.pod<uint8_t>(static_cast<uint8_t>(v.index()));
  switch (v.index()) {
    case 1: w.pod<uint8_t>(std::get<bool>(v) ? 1 : 0); break;
    case 2: w.pod<int64_t>(std::get<int64_t>(v)); break;
    case 3: w.pod<double>(std::get<double>(v)); break;
    case 4: w.str(std::get<std::string>(v)); break;
    default: break;
  }
}

ExtValue read_value(ByteReader& r) {
  switch (r.pod<uint8_t>()) {
    case 0: return std::monostate{};
    case 1: return r.pod<uint8_t>() != 0;
    case 2: return r.pod<int64_t>();
    case 3: return r.pod<double>();
    case 4: return r.str();
    default: r.fail("unknown extension value kind");
  }
}

}  // namespace

std::string Doc::to_bytes() const {
  ByteWriter w;
  w.bytes(std::string_view(kDocMagic, sizeof kDocMagic));
  w.str(d_->lang);
  w.str(d_->text);
  // Bit values must match the masks in from_bytes: parsed and ents_set without tagged gives 1 | 4
  // = 5.
  w.pod<uint8_t>(static_cast<uint8_t>((d_->parsed ? 1 : 0) | (d_->tagged ? 2 : 0) | (d_->ents_set ? 4 : 0)));
  w.varint(d_->tokens.size());
  for (const auto& t : d_->tokens) {
    w.varint(t.idx);
    w.varint(t.len);
    w.pod<uint8_t>(static_cast<uint8_t>((t.space_after ? 1 : 0) | (t.sent_start ? 2 : 0)));
    // Varints are unsigned, so the head is shifted by one: -1 is stored as 0 and head 4 as 5.
    w.varint(static_cast<uint64_t>(static_cast<int64_t>(t.head) + 1));
    // No field names are written, so these seven strings must keep the same order as the list in
    // from_bytes.
    for (const std::string* s : {&t.norm, &t.lemma, &t.pos, &t.tag, &t.dep, &t.morph, &t.ent_type}) w.str(*s);
    w.pod<char>(t.ent_iob);
  }
  w.varint(d_->ents.size());
  for (const auto& e : d_->ents) {
    w.varint(static_cast<uint64_t>(e.start));
    w.varint(static_cast<uint64_t>(e.end));
    w.str(e.label);
  }
  w.varint(d_->token_ext.size());
  for (const auto& [key, value] : d_->token_ext) {
    w.varint(static_cast<uint64_t>(key.first));
    w.str(key.second);
    write_value(w, value);
  }
  return std::move(w.buffer());
}

Doc Doc::from_bytes(std::string_view bytes) {
  ByteReader r(bytes, "serialised doc");
  if (bytes.size() < sizeof kDocMagic || bytes.substr(0, sizeof kDocMagic) != std::string_view(kDocMagic, sizeof kDocMagic))
    throw std::runtime_error("serialised doc: not a langpipe doc");
  // The magic was compared on the raw view, so the reader still has to step over it.
  r.bytes(sizeof kDocMagic);
  auto d = std::make_unique<DocData>();
  d->lang = r.str();
  d->text = r.str();
  auto flags = r.pod<uint8_t>();
  d->parsed = flags & 1;
  d->tagged = flags & 2;
  d->ents_set = flags & 4;
  size_t n = r.count(d->text.size() + 1);
  d->tokens.resize(n);
  for (auto& t : d->tokens) {
    t.idx = static_cast<uint32_t>(r.count(d->text.size()));
    // The limit is the text left after idx, which must therefore be read first: with 10 bytes of
    // text and idx 7, len may be at most 3.
    t.len = static_cast<uint32_t>(r.count(d->text.size() - t.idx));
    auto tf = r.pod<uint8_t>();
    t.space_after = tf & 1;
    t.sent_start = tf & 2;
    // Undoes the shift made when writing: 0 becomes -1, and the limit n corresponds to the last
    // token, n - 1.
    t.head = static_cast<int32_t>(static_cast<int64_t>(r.count(n)) - 1);
    for (std::string* s : {&t.norm, &t.lemma, &t.pos, &t.tag, &t.dep, &t.morph, &t.ent_type}) *s = r.str();
    t.ent_iob = r.pod<char>();
    if (t.ent_iob != 0 && t.ent_iob != 'B' && t.ent_iob != 'I' && t.ent_iob != 'O') r.fail("bad entity tag");
  }
  for (const auto& t : d->tokens)
    if (t.head >= static_cast<int32_t>(n)) r.fail("head out of range");
  size_t n_ents = r.count(n);
  for (size_t k = 0; k < n_ents; ++k) {
    EntityData e;
    e.start = static_cast<int32_t>(r.count(n));
    e.end = static_cast<int32_t>(r.count(n));
    if (e.end <= e.start) r.fail("bad entity range");
    e.label = r.str();
    d->ents.push_back(std::move(e));
  }
  size_t n_ext = r.count(bytes.size());
  for (size_t k = 0; k < n_ext; ++k) {
    // n is unsigned, so n - 1 on a doc without tokens would wrap to a huge limit.
    auto i = static_cast<int32_t>(r.count(n == 0 ? 0 : n - 1));
    std::string name = r.str();
    d->token_ext[{i, std::move(name)}] = read_value(r);
  }
  r.expect_end();
  // Character offsets are not part of the stream, so they are computed here, once text and tokens
  // are in place.
  compute_char_offsets(*d);
  return Doc(std::move(d));
}

}  // namespace langpipe
