#pragma once

#include <cstddef>

// Single-precision vector and matrix routines over OpenBLAS, in the shape
// the models' forward passes need. All matrices are row-major.
namespace Blas {
// C (m x n) = A (m x k, row stride lda) * B (k x n, row stride ldb) + beta * C.
void gemm(int m, int n, int k, const float* a, int lda, const float* b, int ldb, float* c, int ldc,
          float beta = 0.0f);
// y += alpha * x over n values.
void axpy(std::size_t n, float alpha, const float* x, float* y);
// The largest value; the search starts from the most negative finite float.
float maximum(const float* x, std::size_t n);
// x becomes exp(x - max) / sum over n values: a numerically stable softmax.
void softmax(float* x, std::size_t n);
} // namespace Blas
