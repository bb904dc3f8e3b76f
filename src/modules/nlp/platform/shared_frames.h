// Frames shared read-only for as long as their owner lives: a kept schema's
// tables, handed to every ask as the same objects. Publishing one lets data
// derived from it (column_memo.h) be found by the frame's identity instead of
// by comparing every cell of its columns again on each ask.
#pragma once

#include <memory>

#include "modules/nlp/platform/frame.h"

namespace zembrota {

// Marks a frame as shared read-only while `frame` (or a copy of it) lives.
void publish_shared_frame(const std::shared_ptr<const Frame>& frame);

// The published owner of this very frame, or an empty pointer when the frame
// was not published or its owner has gone.
std::weak_ptr<const Frame> shared_frame_of(const Frame& frame);

}  // namespace zembrota
