// Dense vector kernels of the move network (compiled with vectorisation and
// an AVX2/FMA variant picked at run time where the processor has it).
#pragma once
#include <cstddef>

namespace langpipe::kernels {

// y += x
void add(float* y, const float* x, int n);
// y += a * x
void axpy(float* y, float a, const float* x, int n);
float dot(const float* a, const float* b, int n);
// h = sum of the rows (each n wide) added to h.
void add_rows(float* h, const float* const* rows, int n_rows, int n);
// out (n wide) += sum_i e[i] * w[i * n .. ]: a vector times a block of rows.
void project(float* out, const float* e, int dim, const float* w, int n);
// A chunk of examples: x (b x in), w (in x n), h (b x n): h += x w.
void forward(float* h, const float* x, int b, int in, const float* w, int n);
// Gradients for the same product: gw += x^T dh and dx = dh w^T.
void backward(float* gw, float* dx, const float* x, const float* dh, int b, int in, const float* w, int n);

}  // namespace langpipe::kernels
