#pragma once

#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// Reads little-endian fields of a binary file or blob front to back. Every
// read is checked against the end: one that would pass it gives nothing and
// moves nothing, so a damaged or truncated input can never be read beyond.
// The bytes are not copied and must outlive the reader.
class ByteReader {
public:
    explicit ByteReader(QByteArrayView bytes, qsizetype start = 0);

    qsizetype position() const { return position_; }
    qsizetype remaining() const { return bytes_.size() - position_; }

    std::optional<std::uint8_t> u8();
    std::optional<std::uint32_t> u32();
    // The next count bytes (nothing for a negative count).
    std::optional<QByteArrayView> bytes(qint64 count);
    // The next count 32-bit floats.
    std::optional<std::vector<float>> floats(std::uint64_t count);
    // The next units UTF-16 code units, as text.
    std::optional<QString> utf16(std::uint64_t units);

private:
    bool fits(std::uint64_t count, std::uint64_t size) const;

    QByteArrayView bytes_;
    qsizetype position_;
};
