#pragma once

#include <QString>

// Turns the language-detection package's TF.js model (model.json and its
// uint8-quantised shard) into "guesslang.bin": the magic "GLNG", a version
// word, the languages' display names in output order, then the nine weight
// matrices of the wide-and-deep network.
bool convertGuesslang(const QString& modelDirectory, const QString& outputFile, QString* error);
