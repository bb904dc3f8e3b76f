#include "modules/nlp/platform/shared_frames.h"

#include <mutex>
#include <unordered_map>

namespace zembrota {
namespace {

struct Published {
  std::mutex mutex;
  std::unordered_map<const Frame*, std::weak_ptr<const Frame>> frames;
};

Published& published() {
  static Published p;
  return p;
}

// Frames whose owner has gone leave the table once it has grown.
constexpr std::size_t kPruneAbove = 256;

}  // namespace

void publish_shared_frame(const std::shared_ptr<const Frame>& frame) {
  if (!frame) return;
  Published& p = published();
  std::lock_guard lock(p.mutex);
  if (p.frames.size() > kPruneAbove)
    std::erase_if(p.frames, [](const auto& entry) { return entry.second.expired(); });
  p.frames[frame.get()] = frame;
}

std::weak_ptr<const Frame> shared_frame_of(const Frame& frame) {
  Published& p = published();
  std::lock_guard lock(p.mutex);
  const auto it = p.frames.find(&frame);
  if (it == p.frames.end()) return {};
  // Another frame may live where a gone one was: only a live owner of this
  // very address tells.
  if (const auto owner = it->second.lock(); owner && owner.get() == &frame) return it->second;
  p.frames.erase(it);
  return {};
}

}  // namespace zembrota
