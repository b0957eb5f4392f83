/*
 * Collects bytes in memory, with numbers in little-endian order whatever the host, and puts them
 * on disk in one go at the end.
 */
#pragma once

#include <QByteArray>
#include <QSaveFile>
#include <QString>
#include <QtEndian>

#include <cstdint>
#include <vector>

// Little-endian building blocks of the model files the converters write.
class BinaryWriter {
public:
    void raw(const QByteArray& bytes) { data_ += bytes; }
    void u32(std::uint32_t value)
    {
        char buffer[4];
        qToLittleEndian(value, buffer);
        data_.append(buffer, 4);
    }
    void floats(const std::vector<float>& values)
    {
        for (const float v : values) {
            char buffer[4];
            qToLittleEndian(v, buffer);
            data_.append(buffer, 4);
        }
    }
    // Writes the length in UTF-8 bytes, not characters, before the text: "é" gives 2, then two
    // bytes.
    void text(const QString& value)
    {
        const QByteArray utf8 = value.toUtf8();
        u32(std::uint32_t(utf8.size()));
        data_ += utf8;
    }
    const QByteArray& data() const { return data_; }
    // Writes everything to the file atomically.
    bool save(const QString& path) const
    {
        QSaveFile file(path);
        // commit() is reached only after a full write, so a short write leaves an existing file
        // untouched.
        return file.open(QIODevice::WriteOnly) && file.write(data_) == data_.size() && file.commit();
    }

private:
    QByteArray data_;
};
