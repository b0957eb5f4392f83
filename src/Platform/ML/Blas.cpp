#include "Platform/ML/Blas.h"

#include <cblas.h>

#include <cmath>
#include <limits>

namespace Blas {

namespace {
// The models' products are small and each detector already has its own
// thread: OpenBLAS's own worker threads only add waiting, most of all on a
// busy machine, so the library runs on the calling thread.
void useCallingThreadOnly()
{
    static const bool once = [] {
        openblas_set_num_threads(1);
        return true;
    }();
    (void)once;
}
} // namespace

void gemm(int m, int n, int k, const float* a, int lda, const float* b, int ldb, float* c, int ldc, float beta)
{
    useCallingThreadOnly();
    cblas_sgemm(CblasRowMajor, CblasNoTrans, CblasNoTrans, m, n, k, 1.0f, a, lda, b, ldb, beta, c, ldc);
}

void axpy(std::size_t n, float alpha, const float* x, float* y)
{
    cblas_saxpy(static_cast<blasint>(n), alpha, x, 1, y, 1);
}

float maximum(const float* x, std::size_t n)
{
    float best = std::numeric_limits<float>::lowest();
    for (std::size_t i = 0; i < n; ++i)
        if (x[i] > best)
            best = x[i];
    return best;
}

void softmax(float* x, std::size_t n)
{
    const float top = maximum(x, n);
    float sum = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
        x[i] = std::exp(x[i] - top);
        sum += x[i];
    }
    for (std::size_t i = 0; i < n; ++i)
        x[i] /= sum;
}

} // namespace Blas
