/*
 * Sends each kernel call through a table of function pointers that is filled on the first call and
 * kept for the life of the process. Both sets of kernels come from the same include file, so they
 * differ in the instructions they may use and not in their source. Where the compiler or platform
 * has no second set, the table holds the baseline one.
 */
#include "langpipe/move_kernels.h"

#include <cstddef>

// The kernels are compiled twice: for the baseline instruction set and for
// processors with AVX2 and FMA; the first call picks one for the process.
namespace langpipe::kernels {

namespace base {
#include "langpipe/move_kernels.inc"
}  // namespace base

#if defined(__x86_64__) && defined(__clang__)
#define LANGPIPE_HAVE_AVX2_KERNELS 1
#pragma clang attribute push(__attribute__((target("avx2,fma"))), apply_to = function)
namespace avx2 {
#include "langpipe/move_kernels.inc"
}  // namespace avx2
#pragma clang attribute pop
#elif defined(__x86_64__) && defined(__GNUC__)
#define LANGPIPE_HAVE_AVX2_KERNELS 1
#pragma GCC push_options
#pragma GCC target("avx2,fma")
namespace avx2 {
#include "langpipe/move_kernels.inc"
}  // namespace avx2
#pragma GCC pop_options
#endif

namespace {

struct Table {
  void (*add)(float*, const float*, int);
  void (*axpy)(float*, float, const float*, int);
  float (*dot)(const float*, const float*, int);
  void (*add_rows)(float*, const float* const*, int, int);
  void (*project)(float*, const float*, int, const float*, int);
  void (*forward)(float*, const float*, int, int, const float*, int);
  void (*backward)(float*, float*, const float*, const float*, int, int, const float*, int);
};

// Fills the fields by position. The seven signatures all differ, so a swapped pair would not
// compile.
#define LANGPIPE_KERNEL_TABLE(ns) \
  Table { ns::add, ns::axpy, ns::dot, ns::add_rows, ns::project, ns::forward, ns::backward }

const Table& table() {
  // A function-local static is initialised once even if several training threads make the first
  // call together.
  static const Table t = [] {
#ifdef LANGPIPE_HAVE_AVX2_KERNELS
    // Needed before __builtin_cpu_supports in case the first kernel call comes from a static
    // initialiser.
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) return LANGPIPE_KERNEL_TABLE(avx2);
#endif
    return LANGPIPE_KERNEL_TABLE(base);
  }();
  return t;
}

}  // namespace

void add(float* y, const float* x, int n) { table().add(y, x, n); }
void axpy(float* y, float a, const float* x, int n) { table().axpy(y, a, x, n); }
float dot(const float* a, const float* b, int n) { return table().dot(a, b, n); }
void add_rows(float* h, const float* const* rows, int n_rows, int n) { table().add_rows(h, rows, n_rows, n); }
void project(float* out, const float* e, int dim, const float* w, int n) { table().project(out, e, dim, w, n); }
void forward(float* h, const float* x, int b, int in, const float* w, int n) { table().forward(h, x, b, in, w, n); }
void backward(float* gw, float* dx, const float* x, const float* dh, int b, int in, const float* w, int n) {
  table().backward(gw, dx, x, dh, b, in, w, n);
}

}  // namespace langpipe::kernels
