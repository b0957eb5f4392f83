/*
 * Walks a position through a borrowed byte view; each read first asks fits() whether enough bytes
 * remain, and advances only on success.
 */
#include "Platform/Core/ByteReader.h"

#include <QtEndian>

#include <algorithm>

// A start beyond the end leaves nothing to read, and a negative one begins at 0, so remaining() is
// never negative.
ByteReader::ByteReader(QByteArrayView bytes, qsizetype start)
    : bytes_(bytes)
    , position_(std::clamp<qsizetype>(start, 0, bytes.size()))
{
}

// The size must not be 0. With 10 bytes left and a size of 4, 10 / 4 gives 2: two fields fit, a
// third does not.
bool ByteReader::fits(std::uint64_t count, std::uint64_t size) const
{
    // Divided rather than multiplied, so a huge count cannot overflow.
    return count <= std::uint64_t(remaining()) / size;
}

std::optional<std::uint8_t> ByteReader::u8()
{
    if (!fits(1, 1))
        return std::nullopt;
    return static_cast<std::uint8_t>(bytes_[position_++]);
}

std::optional<std::uint32_t> ByteReader::u32()
{
    if (!fits(1, 4))
        return std::nullopt;
    const auto value = qFromLittleEndian<std::uint32_t>(bytes_.data() + position_);
    position_ += 4;
    return value;
}

std::optional<QByteArrayView> ByteReader::bytes(qint64 count)
{
    if (count < 0 || !fits(std::uint64_t(count), 1))
        return std::nullopt;
    // A view into the same bytes, not a copy, so it lives no longer than they do.
    const QByteArrayView taken = bytes_.sliced(position_, qsizetype(count));
    position_ += qsizetype(count);
    return taken;
}

std::optional<std::vector<float>> ByteReader::floats(std::uint64_t count)
{
    if (!fits(count, 4))
        return std::nullopt;
    // Allocated only after the check, so a damaged count cannot ask for more memory than the
    // input's own length justifies.
    std::vector<float> values(count);
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = qFromLittleEndian<float>(bytes_.data() + position_ + 4 * qsizetype(i));
    position_ += 4 * qsizetype(count);
    return values;
}

std::optional<QString> ByteReader::utf16(std::uint64_t units)
{
    if (!fits(units, 2))
        return std::nullopt;
    QString text(qsizetype(units), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QChar(qFromLittleEndian<quint16>(bytes_.data() + position_ + 2 * i));
    position_ += 2 * qsizetype(units);
    return text;
}
