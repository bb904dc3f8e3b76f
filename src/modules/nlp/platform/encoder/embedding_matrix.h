// A dense matrix of 32-bit floats, one row per text: the shape in which
// sentence embeddings travel between the encoder, the embedding service and
// the scorers, without pulling a linear-algebra library into their headers.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace zembrota::encoder {

struct EmbeddingMatrix {
  std::size_t rows = 0;
  std::size_t cols = 0;
  std::vector<float> values;  // row-major, rows * cols

  EmbeddingMatrix() = default;
  EmbeddingMatrix(std::size_t r, std::size_t c) : rows(r), cols(c), values(r * c, 0.0f) {}

  std::span<const float> row(std::size_t i) const { return {values.data() + i * cols, cols}; }
  std::span<float> row(std::size_t i) { return {values.data() + i * cols, cols}; }
};

// Dot product of two rows of equal width, accumulated in double.
inline double dot(std::span<const float> a, std::span<const float> b) {
  double s = 0.0;
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) s += static_cast<double>(a[i]) * b[i];
  return s;
}

}  // namespace zembrota::encoder
