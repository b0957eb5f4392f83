#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

// Builds small "guesslang.bin" files for tests: the header, the names and
// nine matrices with the network's fixed dimensions, filled with constants
// unless a test sets them.
struct GlngFile {
    QStringList languages{QStringLiteral("Alpha"), QStringLiteral("Beta")};
    std::vector<std::vector<float>> matrices; // the nine value arrays, in file order

    GlngFile();
    // Zero-filled weights for the current languages.
    void resetWeights();
    QByteArray bytes() const;
    // Writes bytes() (or the given bytes) to path; false on failure.
    bool write(const QString& path) const;
    static bool write(const QString& path, const QByteArray& bytes);

    static std::vector<std::pair<std::uint32_t, std::uint32_t>> shapes(std::uint32_t languages);
};
