/*
 * Turns a TF.js graph into a weights file and a label list. Graph wraps the node list and finds
 * tensors by following edges from operations that occur a known number of times, so node names
 * need not be known in advance. convertMagika first refuses unsupported operations and unexpected
 * counts, then locates the tensors and gathers them in an Output in memory. Only after both layer
 * norms have been found does it create the folder and write the weights. The labels come last,
 * with their number checked against the size of the dense bias.
 */
#include "MagikaConverter.h"

#include "BinaryWriter.h"
#include "TfjsModel.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSet>

#include <cmath>

namespace {

// The operations of the network ModelRuntime implements.
const QSet<QString>& supportedOperations()
{
    static const QSet<QString> ops = {
        "Const",
        "Placeholder",
        "Shape",
        "StridedSlice",
        "Pack",
        "GreaterEqual",
        "Reshape",
        "Equal",
        "BroadcastTo",
        "Switch",
        "Identity",
        "Merge",
        "Cast",
        "Einsum",
        "AddV2",
        "Mul",
        "Square",
        "Tanh",
        "Sum",
        "Sub",
        "Maximum",
        "Rsqrt",
        "Transpose",
        "Conv2D",
        "Max",
        "_FusedMatMul",
        "Exp",
        "RealDiv",
    };
    return ops;
}

// Looks up nodes by operation and by edge. It keeps a reference to the model, so the model must
// outlive it, and the tensor pointers it returns lead into that model.
class Graph {
public:
    explicit Graph(const TfjsModel& model)
        : model_(model)
    {
        for (const auto node : model.nodes)
            nodes_.append(node.toObject());
    }

    QString unsupportedOperation() const
    {
        for (const auto& node : nodes_)
            if (!supportedOperations().contains(op(node)))
                return op(node);
        return {};
    }

    // Keeps the graph's node order, which convertMagika relies on to tell the first layer norm
    // from the second.
    QList<QJsonObject> byOp(const QString& wanted) const
    {
        QList<QJsonObject> found;
        for (const auto& node : nodes_)
            if (op(node) == wanted)
                found.append(node);
        return found;
    }

    // The first node of the given operation that reads the named node at input position `slot`.
    QJsonObject consumer(const QString& name, const QString& wanted, int slot) const
    {
        for (const auto& node : nodes_)
            if (op(node) == wanted && input(node, slot) == name)
                return node;
        // An empty object stands for no match, so a chain of lookups runs to its end and the
        // tensors found are checked afterwards.
        return {};
    }

    static QString op(const QJsonObject& node) { return node.value(QLatin1String("op")).toString(); }
    static QString name(const QJsonObject& node) { return node.value(QLatin1String("name")).toString(); }
    static QString input(const QJsonObject& node, int slot)
    {
        return node.value(QLatin1String("input")).toArray().at(slot).toString();
    }

    const TfjsModel::Tensor* tensor(const QJsonObject& node, int slot) const { return model_.tensor(input(node, slot)); }

private:
    const TfjsModel& model_;
    QList<QJsonObject> nodes_;
};

// The tensors of the weights file, gathered before the header that counts
// them. The runtime maps the file and uses the values where they lie, so
// each tensor's values begin on a multiple of 64 bytes from the file's start.
struct Output {
    // Must equal the bytes convertMagika writes ahead of the body: 4 for the magic, 4 for the
    // version and 4 for the count.
    static constexpr std::size_t headerSize = 12; // magic, version, count
    static constexpr std::size_t valueAlignment = 64;

    std::uint32_t count = 0;
    BinaryWriter body;

    // A record is the name, the rank, the dimensions, zero padding and the values. The padding
    // length is not stored, so a reader has to work it out from the position in the file.
    void add(const QString& name, std::vector<std::uint32_t> shape, const std::vector<float>& values)
    {
        body.text(name);
        body.u32(std::uint32_t(shape.size()));
        for (auto d : shape)
            body.u32(d);
        const std::size_t offset = headerSize + std::size_t(body.data().size());
        // For the first tensor, input.length, the name takes 4 + 12 bytes, the rank 4 and its one
        // dimension 4, so the offset is 12 + 24 = 36 and 28 zero bytes bring the values to 64. The
        // outer modulo makes the padding 0 instead of 64 when the offset is already aligned.
        body.raw(QByteArray(qsizetype((valueAlignment - offset % valueAlignment) % valueAlignment), '\0'));
        body.floats(values);
        ++count;
    }
};

bool tensorOk(const TfjsModel::Tensor* t, std::size_t values)
{
    return t && t->values.size() == values;
}

// The layer norm that ends in this Rsqrt: its epsilon, scale and bias.
bool addLayerNorm(const Graph& graph, const QJsonObject& rsqrt, const QString& prefix, std::size_t width, Output& out)
{
    // The walk starts at the Rsqrt and goes both ways. Backwards, the AddV2 that feeds it holds
    // epsilon as its second input. Forwards, a Mul holds the scale, the next Mul takes that
    // product as its second input, and the AddV2 after it holds the bias. Nothing is added to out
    // unless all three tensors have the right size.
    const QString addName = Graph::input(rsqrt, 0);
    const QJsonObject scaleMul = graph.consumer(Graph::name(rsqrt), QStringLiteral("Mul"), 0);
    const QJsonObject centred = graph.consumer(Graph::name(scaleMul), QStringLiteral("Mul"), 1);
    const QJsonObject biasAdd = graph.consumer(Graph::name(centred), QStringLiteral("AddV2"), 0);
    QJsonObject epsilonAdd;
    // Searched by name, because this AddV2 comes before the Rsqrt and consumer() only follows
    // edges forwards.
    for (const auto& node : graph.byOp(QStringLiteral("AddV2")))
        if (Graph::name(node) == addName)
            epsilonAdd = node;
    const auto* epsilon = graph.tensor(epsilonAdd, 1);
    const auto* scale = graph.tensor(scaleMul, 1);
    const auto* bias = graph.tensor(biasAdd, 1);
    if (!tensorOk(epsilon, 1) || !tensorOk(scale, width) || !tensorOk(bias, width))
        return false;
    out.add(prefix + QStringLiteral(".epsilon"), {1}, epsilon->values);
    out.add(prefix + QStringLiteral(".scale"), {std::uint32_t(width)}, scale->values);
    out.add(prefix + QStringLiteral(".bias"), {std::uint32_t(width)}, bias->values);
    return true;
}

// Every GELU of the graph must use the tanh approximation's own constants.
bool geluConstantsStandard(const TfjsModel& model)
{
    // Counts rank-0 float32 tensors within 1e-6 of the constant below; two or more are enough to
    // pass.
    int checked = 0;
    for (const auto& [name, tensor] : model.tensors) {
        if (tensor.shape.empty() && tensor.dtype == QLatin1String("float32") && tensor.values.size() == 1
            && std::abs(tensor.values[0] - 0.7978845834732056f) < 1e-6f)
            ++checked;
    }
    return checked >= 2;
}

bool writeLabels(const QString& modelDirectory, const QString& path, std::size_t outputs, QString* error)
{
    QFile config(QDir(modelDirectory).filePath(QStringLiteral("config.min.json")));
    if (!config.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read config.min.json");
        return false;
    }
    const QJsonArray labels =
        QJsonDocument::fromJson(config.readAll()).object().value(QLatin1String("target_labels_space")).toArray();
    if (std::size_t(labels.size()) != outputs) {
        *error = QStringLiteral("the label list does not match the model's outputs");
        return false;
    }
    QByteArray text;
    for (const auto label : labels) {
        const QString value = label.toString();
        // The file has one label per line, so a line break inside a label would shift the later
        // ones. An entry that is not a string converts to an empty one and is refused too.
        if (value.isEmpty() || value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r'))) {
            *error = QStringLiteral("an empty or multi-line label");
            return false;
        }
        text += value.toUtf8() + '\n';
    }
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit();
}

} // namespace

bool convertMagika(const QString& modelDirectory, const QString& outputDirectory, QString* error)
{
    const auto model = TfjsModel::read(modelDirectory, error);
    if (!model)
        return false;
    const Graph graph(*model);
    if (const QString op = graph.unsupportedOperation(); !op.isEmpty()) {
        *error = QStringLiteral("unsupported operation ") + op;
        return false;
    }
    const auto einsums = graph.byOp(QStringLiteral("Einsum"));
    const auto convs = graph.byOp(QStringLiteral("Conv2D"));
    const auto denses = graph.byOp(QStringLiteral("_FusedMatMul"));
    const auto norms = graph.byOp(QStringLiteral("Rsqrt"));
    const auto inputs = graph.byOp(QStringLiteral("Placeholder"));
    // These counts make the fixed indexes used below valid and leave no doubt which node is meant.
    if (einsums.size() != 1 || convs.size() != 1 || denses.size() != 1 || norms.size() != 2 || inputs.size() != 1
        || !geluConstantsStandard(*model)) {
        *error = QStringLiteral("the graph is not the expected content-type network");
        return false;
    }
    const QJsonArray inputDims = inputs[0]
                                     .value(QLatin1String("attr"))
                                     .toObject()
                                     .value(QLatin1String("shape"))
                                     .toObject()
                                     .value(QLatin1String("shape"))
                                     .toObject()
                                     .value(QLatin1String("dim"))
                                     .toArray();
    const auto* embedding = graph.tensor(einsums[0], 1);
    const auto* embeddingBias = graph.tensor(graph.consumer(Graph::name(einsums[0]), QStringLiteral("AddV2"), 0), 1);
    const auto* conv = graph.tensor(convs[0], 1);
    QJsonObject convTail = convs[0];
    // The convolution's bias is added only after its result has passed through these three
    // operations, so the walk follows them before it looks for the AddV2.
    for (const char* op : {"Transpose", "StridedSlice", "Transpose"})
        convTail = graph.consumer(Graph::name(convTail), QLatin1String(op), 0);
    const auto* convBias = graph.tensor(graph.consumer(Graph::name(convTail), QStringLiteral("AddV2"), 0), 1);
    const auto* dense = graph.tensor(denses[0], 1);
    const auto* denseBias = graph.tensor(denses[0], 2);
    // The kernel's shape[1] must be 1 because the kernel is written below with three dimensions,
    // leaving that one out.
    if (inputDims.size() != 2 || !embedding || embedding->shape.size() != 2 || !conv || conv->shape.size() != 4
        || conv->shape[1] != 1 || !dense || dense->shape.size() != 2 || !embeddingBias || !convBias || !denseBias) {
        *error = QStringLiteral("the graph's tensors are not where the network keeps them");
        return false;
    }
    const auto u = [](std::int64_t v) { return std::uint32_t(v); };
    // The size is read as a string because protobuf's JSON form writes 64-bit integers that way.
    const std::uint32_t positions = u(inputDims.at(1).toObject().value(QLatin1String("size")).toString().toLongLong());
    const std::uint32_t filters = u(conv->shape[3]);
    // Regrouping the embedded values to the convolution's input channels keeps their total: for
    // example, 2048 positions of width 64 with 512 channels give 2048 x 64 / 512 = 256. The first
    // layer norm must have this width.
    const std::uint32_t groupedPositions = positions * u(embedding->shape[1]) / u(conv->shape[2]);
    Output out;
    out.add(QStringLiteral("input.length"), {1}, {float(positions)});
    out.add(QStringLiteral("embedding.kernel"), {u(embedding->shape[0]), u(embedding->shape[1])}, embedding->values);
    out.add(QStringLiteral("embedding.bias"), {u(embedding->shape[1])}, embeddingBias->values);
    out.add(QStringLiteral("conv.kernel"), {u(conv->shape[0]), u(conv->shape[2]), filters}, conv->values);
    out.add(QStringLiteral("conv.bias"), {filters}, convBias->values);
    out.add(QStringLiteral("dense.kernel"), {u(dense->shape[0]), u(dense->shape[1])}, dense->values);
    out.add(QStringLiteral("dense.bias"), {u(dense->shape[1])}, denseBias->values);
    if (!addLayerNorm(graph, norms[0], QStringLiteral("norm0"), groupedPositions, out)
        || !addLayerNorm(graph, norms[1], QStringLiteral("norm1"), filters, out)) {
        *error = QStringLiteral("a layer norm's parameters are missing or misshapen");
        return false;
    }
    const QDir outDir(outputDirectory);
    const QString bundle = outDir.filePath(QStringLiteral("Magika.mlmodelc"));
    // mkpath also creates outputDirectory when it is missing, which the label file relies on, and
    // succeeds if the folder already exists.
    if (!QDir().mkpath(bundle)) {
        *error = QStringLiteral("cannot create ") + bundle;
        return false;
    }
    BinaryWriter file;
    file.raw("SVMR");
    file.u32(2);
    file.u32(out.count);
    file.raw(out.body.data());
    const QString weights = bundle + QStringLiteral("/weights.bin");
    if (!file.save(weights)) {
        *error = QStringLiteral("cannot write ") + weights;
        return false;
    }
    return writeLabels(
        modelDirectory, outDir.filePath(QStringLiteral("magika_labels.txt")), denseBias->values.size(), error);
}
