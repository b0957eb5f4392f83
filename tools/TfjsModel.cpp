/*
 * Loads a model folder into memory. TfjsModel::read parses model.json, joins the shard files of
 * each manifest group into one byte array and lets readTensor take the entries from it one after
 * another. The running offset is the only link between an entry and its bytes, so entries must be
 * read in manifest order and each must advance the offset by exactly its own size.
 */
#include "TfjsModel.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>

#include <cstring>

namespace {

std::optional<QByteArray> readFile(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read ") + path;
        return std::nullopt;
    }
    return file.readAll();
}

// Reads one manifest entry's bytes at *offset into tensor; false when the shard is too short.
bool readTensor(const QJsonObject& entry, const QByteArray& shard, qsizetype* offset, TfjsModel::Tensor& tensor)
{
    tensor.dtype = entry.value(QLatin1String("dtype")).toString();
    // Starts at 1 so that a scalar, whose shape is empty, has one value; shape [2, 3] gives 6.
    std::int64_t count = 1;
    for (const auto dim : entry.value(QLatin1String("shape")).toArray()) {
        tensor.shape.push_back(dim.toInteger());
        count *= dim.toInteger();
    }
    const auto remaining = [&] { return shard.size() - *offset; };
    const char* data = shard.constData();
    // Each string is stored as a 4-byte little-endian length followed by that many bytes of UTF-8.
    if (tensor.dtype == QLatin1String("string")) {
        for (std::int64_t i = 0; i < count; ++i) {
            if (remaining() < 4)
                return false;
            const auto length = qFromLittleEndian<std::uint32_t>(data + *offset);
            *offset += 4;
            if (remaining() < qsizetype(length))
                return false;
            tensor.strings.append(QString::fromUtf8(data + *offset, length));
            *offset += length;
        }
        return true;
    }
    const QJsonObject quantization = entry.value(QLatin1String("quantization")).toObject();
    // A quantised tensor keeps its original dtype, such as float32, in tensor.dtype, while stored
    // tells how its bytes are laid out.
    const QString stored = quantization.isEmpty() ? tensor.dtype : quantization.value(QLatin1String("dtype")).toString();
    const int width = stored == QLatin1String("uint8") || stored == QLatin1String("bool") ? 1
        : stored == QLatin1String("uint16")                                               ? 2
                                                                                          : 4;
    // Checked for the whole tensor before anything is allocated: 6 uint16 values need 12 bytes.
    if (count < 0 || remaining() < count * width)
        return false;
    const float minimum = float(quantization.value(QLatin1String("min")).toDouble());
    const float scale = float(quantization.value(QLatin1String("scale")).toDouble());
    tensor.values.resize(count);
    for (std::int64_t i = 0; i < count; ++i) {
        const char* at = data + *offset + i * width;
        float value = 0.0f;
        // With min -1 and scale 0.5, a stored 3 becomes -1 + 0.5 x 3 = 0.5.
        if (stored == QLatin1String("uint8"))
            value = minimum + scale * float(std::uint8_t(*at));
        else if (stored == QLatin1String("uint16"))
            value = minimum + scale * float(qFromLittleEndian<std::uint16_t>(at));
        else if (stored == QLatin1String("bool"))
            value = *at ? 1.0f : 0.0f;
        else if (stored == QLatin1String("int32"))
            value = float(qFromLittleEndian<std::int32_t>(at));
        else
            value = qFromLittleEndian<float>(at);
        tensor.values[i] = value;
    }
    *offset += count * width;
    return true;
}

} // namespace

std::optional<TfjsModel> TfjsModel::read(const QString& directory, QString* error)
{
    const QDir dir(directory);
    const auto json = readFile(dir.filePath(QStringLiteral("model.json")), error);
    if (!json)
        return std::nullopt;
    QJsonParseError parseError;
    const QJsonObject root = QJsonDocument::fromJson(*json, &parseError).object();
    if (parseError.error != QJsonParseError::NoError || root.isEmpty()) {
        *error = QStringLiteral("model.json is not a JSON object");
        return std::nullopt;
    }
    TfjsModel model;
    model.nodes = root.value(QLatin1String("modelTopology")).toObject().value(QLatin1String("node")).toArray();
    for (const auto group : root.value(QLatin1String("weightsManifest")).toArray()) {
        QByteArray shard;
        for (const auto path : group.toObject().value(QLatin1String("paths")).toArray()) {
            const QString name = path.toString();
            // Shards must lie directly in the model folder, so a name with a slash or a leading
            // dot is refused.
            if (name.contains(QLatin1Char('/')) || name.startsWith(QLatin1Char('.'))) {
                *error = QStringLiteral("unexpected shard path ") + name;
                return std::nullopt;
            }
            const auto part = readFile(dir.filePath(name), error);
            if (!part)
                return std::nullopt;
            // The shards of a group form one stream, so a tensor may begin in one file and end in
            // the next.
            shard += *part;
        }
        // Positions start over with each group, because each has its own stream.
        qsizetype offset = 0;
        for (const auto entry : group.toObject().value(QLatin1String("weights")).toArray()) {
            Tensor tensor;
            const QString name = entry.toObject().value(QLatin1String("name")).toString();
            if (!readTensor(entry.toObject(), shard, &offset, tensor)) {
                *error = QStringLiteral("weights shard too short at ") + name;
                return std::nullopt;
            }
            // If a name occurs twice, the later tensor replaces the earlier one.
            model.tensors[name] = std::move(tensor);
        }
    }
    return model;
}

// The pointer leads into this model's map and is valid only while the model lives; an unknown name
// gives null.
const TfjsModel::Tensor* TfjsModel::tensor(const QString& name) const
{
    const auto it = tensors.find(name);
    return it == tensors.end() ? nullptr : &it->second;
}
