#pragma once

#include <QString>

// Turns the published content-type model (a TF.js graph model: model.json,
// its weights shard and config.min.json) into the resources the program
// reads: the model folder "Magika.mlmodelc" in ModelRuntime's format and
// "magika_labels.txt", one label per line in output order. The graph is
// checked to be the network ModelRuntime evaluates before anything is written.
bool convertMagika(const QString& modelDirectory, const QString& outputDirectory, QString* error);
