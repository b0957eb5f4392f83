#pragma once

#include <QJsonArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

// A TF.js graph model read from its folder: the node list of model.json and
// every tensor of its weights manifest, with uint8/uint16-quantised values
// expanded (value = min + scale x stored integer).
struct TfjsModel {
    struct Tensor {
        QString dtype; // "float32", "int32", "bool" or "string"
        std::vector<std::int64_t> shape;
        std::vector<float> values; // numeric tensors
        QStringList strings; // string tensors
    };

    QJsonArray nodes;
    std::map<QString, Tensor> tensors;

    // The model in the folder; empty with a reason in *error.
    static std::optional<TfjsModel> read(const QString& directory, QString* error);

    const Tensor* tensor(const QString& name) const;
};
