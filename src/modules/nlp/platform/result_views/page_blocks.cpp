#include "modules/nlp/platform/result_views/page_blocks.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include <fmt/format.h>

namespace zembrota::result_views {
namespace {

// Blocks are found by their first characters, then compared whole.
constexpr std::size_t kHead = 16;

struct Block {
  std::string id;
  std::string text;
  std::size_t tag_end = 0;  // after "<style" or "<script": where the mark goes
};

struct Registry {
  std::vector<std::unique_ptr<Block>> blocks;
  std::unordered_map<std::string_view, std::vector<const Block*>> by_head;
};

// Registration happens while the libraries load; the filters only read, on
// a snapshot taken once per call.
std::mutex& registry_mutex() {
  static std::mutex m;
  return m;
}

std::shared_ptr<const Registry>& registry_slot() {
  static std::shared_ptr<const Registry> registry = std::make_shared<Registry>();
  return registry;
}

std::shared_ptr<const Registry> registry() {
  std::lock_guard lock(registry_mutex());
  return registry_slot();
}

// FNV-1a, 32 bits: enough to tell two releases' texts of one block apart.
std::uint32_t digest(std::string_view text) {
  std::uint32_t hash = 2166136261u;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 16777619u;
  }
  return hash;
}

std::size_t tag_name_end(std::string_view element) {
  for (std::string_view tag : {"<style", "<script"})
    if (element.starts_with(tag)) return tag.size();
  return 0;
}

const Block* block_at(const Registry& r, std::string_view html, std::size_t at) {
  if (html.size() - at < kHead) return nullptr;
  // Every block is a style or script element: the many other tags that
  // start the same way (span, strong, svg, select) are passed over unhashed.
  if (tag_name_end(html.substr(at, kHead)) == 0) return nullptr;
  const auto found = r.by_head.find(html.substr(at, kHead));
  if (found == r.by_head.end()) return nullptr;
  for (const Block* block : found->second)
    if (html.compare(at, block->text.size(), block->text) == 0) return block;
  return nullptr;
}

}  // namespace

bool register_page_block(std::string_view name, std::string element) {
  const std::size_t tag_end = tag_name_end(element);
  if (tag_end == 0 || element.size() < kHead)
    throw std::invalid_argument("a page block is one <style> or <script> element of 16 characters or more");
  std::lock_guard lock(registry_mutex());
  auto next = std::make_shared<Registry>();
  for (const auto& block : registry_slot()->blocks) {
    if (block->text == element) return true;
    next->blocks.push_back(std::make_unique<Block>(*block));
  }
  const std::string id = fmt::format("{}-{:08x}", name, digest(element));
  next->blocks.push_back(std::make_unique<Block>(Block{id, std::move(element), tag_end}));
  for (const auto& block : next->blocks) next->by_head[std::string_view(block->text).substr(0, kHead)].push_back(block.get());
  registry_slot() = std::move(next);
  return true;
}

std::string page_block_id(std::string_view element) {
  const auto r = registry();
  const Block* block = block_at(*r, element, 0);
  return block && block->text.size() == element.size() ? block->id : std::string();
}

PageBlocks::PageBlocks(std::set<std::string> in_browser) : in_browser_(std::move(in_browser)) {}

std::string PageBlocks::send(std::string_view html) {
  std::string out;
  send_into(out, html);
  return out;
}

void PageBlocks::send_into(std::string& out, std::string_view html) {
  const auto r = registry();
  // A block sent for the first time gains its marking attribute (some
  // forty bytes): room for a few dozen of them, so that the text of a card
  // (tens of kilobytes) is not copied again as it grows.
  out.reserve(out.size() + html.size() + 2048);
  std::size_t copied = 0;
  for (std::size_t at = html.find("<s"); at != std::string_view::npos; at = html.find("<s", at + 1)) {
    const Block* block = block_at(*r, html, at);
    if (!block) continue;
    out.append(html.substr(copied, at - copied));
    if (in_browser_.insert(block->id).second) {
      out.append(block->text, 0, block->tag_end);
      out += " data-pn-block=\"" + block->id + "\"";
      out.append(block->text, block->tag_end);
    }
    copied = at + block->text.size();
    at = copied - 1;
  }
  out.append(html.substr(copied));
}

std::set<std::string> page_block_ids(std::string_view list) {
  std::set<std::string> ids;
  while (!list.empty()) {
    const std::size_t comma = list.find(',');
    std::string_view item = list.substr(0, comma);
    while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
    while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
    if (!item.empty()) ids.emplace(item);
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return ids;
}

}  // namespace zembrota::result_views
