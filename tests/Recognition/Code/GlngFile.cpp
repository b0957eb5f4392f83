/*
 * Turns language names and nine float matrices into the bytes of a model file, with each number
 * stored as 32 little-endian bits on any host. The number of languages sets the size of the last
 * four matrices, so resetWeights has to follow a change of languages and come before weights are
 * set.
 */
#include "GlngFile.h"

#include <QFile>
#include <QtEndian>

namespace {

void appendU32(QByteArray& out, std::uint32_t value)
{
    char buffer[4];
    qToLittleEndian(value, buffer);
    out.append(buffer, 4);
}

} // namespace

GlngFile::GlngFile()
{
    resetWeights();
}

std::vector<std::pair<std::uint32_t, std::uint32_t>> GlngFile::shapes(std::uint32_t l)
{
    return {{5000, 70}, {70, 512}, {1, 512}, {512, 32}, {1, 32}, {32, l}, {1, l}, {5000, l}, {1, l}};
}

void GlngFile::resetWeights()
{
    matrices.clear();
    for (const auto& [rows, cols] : shapes(std::uint32_t(languages.size())))
        matrices.emplace_back(std::size_t(rows) * cols, 0.0f);
}

QByteArray GlngFile::bytes() const
{
    QByteArray out("GLNG");
    appendU32(out, 1);
    appendU32(out, std::uint32_t(languages.size()));
    for (const QString& name : languages) {
        const QByteArray utf8 = name.toUtf8();
        appendU32(out, std::uint32_t(utf8.size()));
        out += utf8;
    }
    const auto dims = shapes(std::uint32_t(languages.size()));
    for (std::size_t m = 0; m < matrices.size(); ++m) {
        appendU32(out, dims[m].first);
        // The columns come from the actual data, not from the fixed shape, so a test that resizes
        // a matrix to 5000 * 69 values gets a header that says 69.
        appendU32(out, std::uint32_t(matrices[m].size() / dims[m].first));
        for (const float v : matrices[m]) {
            char buffer[4];
            qToLittleEndian(v, buffer);
            out.append(buffer, 4);
        }
    }
    return out;
}

bool GlngFile::write(const QString& path) const
{
    return write(path, bytes());
}

bool GlngFile::write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
