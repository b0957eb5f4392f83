#include "Platform/ML/Blas.h"

#include "Platform/Core/LibraryPages.h"

#include <cblas.h>
#include <dlfcn.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace Blas {

namespace {
struct Library {
    decltype(&cblas_sgemm) sgemm = nullptr;
    decltype(&cblas_saxpy) saxpy = nullptr;
    // The files the library's opening mapped: OpenBLAS and what it needs.
    LibraryPages::MappedFiles files;
};

std::atomic<bool> opened = false;

// The models' products are small and each detector already has its own
// thread: OpenBLAS's own worker threads would only add waiting. Its thread
// count is read from the environment as the library loads; a count the user
// set is left alone.
const Library& library()
{
    static const Library loaded = [] {
        Library l;
        setenv("OPENBLAS_NUM_THREADS", "1", 0);
        const LibraryPages::MappedFiles before = LibraryPages::mappedFiles();
        void* handle = dlopen("libopenblas.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            return l;
        l.files = LibraryPages::mappedFiles() - before;
        l.sgemm = reinterpret_cast<decltype(&cblas_sgemm)>(dlsym(handle, "cblas_sgemm"));
        l.saxpy = reinterpret_cast<decltype(&cblas_saxpy)>(dlsym(handle, "cblas_saxpy"));
        if (!l.sgemm || !l.saxpy)
            l = {};
        opened = true;
        return l;
    }();
    return loaded;
}
} // namespace

bool available()
{
    return library().sgemm != nullptr;
}

std::size_t returnLibraryPages()
{
    // Not opened yet: nothing to give back, and nothing to open for it.
    return opened ? LibraryPages::pageOut(library().files) : 0;
}

void gemm(int m, int n, int k, const float* a, int lda, const float* b, int ldb, float* c, int ldc, float beta)
{
    library().sgemm(CblasRowMajor, CblasNoTrans, CblasNoTrans, m, n, k, 1.0f, a, lda, b, ldb, beta, c, ldc);
}

void axpy(std::size_t n, float alpha, const float* x, float* y)
{
    library().saxpy(static_cast<blasint>(n), alpha, x, 1, y, 1);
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
