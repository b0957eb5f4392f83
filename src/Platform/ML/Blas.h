#pragma once

#include <cstddef>

// Single-precision vector and matrix routines over OpenBLAS, in the shape
// the models' forward passes need. All matrices are row-major.
//
// OpenBLAS is opened on first use instead of being linked: linked, it starts
// one worker thread per core as the program loads, which spin at every launch
// and then idle for good, while the models run on the calling thread anyway.
// Opened here with its thread count set to one, it makes no pool.
namespace Blas {
// Whether OpenBLAS could be opened; the routines below need it.
bool available();
// Asks the kernel to reclaim the pages of OpenBLAS and of the libraries it
// brought in (its Fortran and threading runtimes, some 2.5 MB touched), once
// a model that used them has been let go: they stay resident otherwise,
// since an opened library is never closed. A model still loaded reads in
// again what its next product needs. Callable from any thread; returns the
// bytes of the mappings asked for (0 before OpenBLAS was opened).
std::size_t returnLibraryPages();
// C (m x n) = A (m x k, row stride lda) * B (k x n, row stride ldb) + beta * C.
void gemm(int m, int n, int k, const float* a, int lda, const float* b, int ldb, float* c, int ldc, float beta = 0.0f);
// y += alpha * x over n values.
void axpy(std::size_t n, float alpha, const float* x, float* y);
// The largest value; the search starts from the most negative finite float.
float maximum(const float* x, std::size_t n);
// x becomes exp(x - max) / sum over n values: a numerically stable softmax.
void softmax(float* x, std::size_t n);
} // namespace Blas
