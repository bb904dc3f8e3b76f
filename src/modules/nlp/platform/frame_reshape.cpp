// Frame group-by aggregates, pivots and merges.
#include <stdexcept>

#include "modules/nlp/platform/frame_detail.h"

namespace zembrota {

Frame Frame::group_by(const std::vector<std::string>&, const std::vector<Aggregation>&, const GroupByOptions&) const {
  throw std::logic_error("Frame::group_by: not available yet");
}
Frame Frame::pivot(const PivotOptions&) const { throw std::logic_error("Frame::pivot: not available yet"); }
Frame Frame::merge(const Frame&, const MergeOptions&) const { throw std::logic_error("Frame::merge: not available yet"); }

}  // namespace zembrota
