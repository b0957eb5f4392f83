#pragma once

#include <QString>
#include <QStringList>

#include <cstddef>

// The highlight.js files embedded in the program: the core script, one
// script per language and the style sheets. Safe to use from any thread.
class HighlightJsResources {
public:
    // The text of a file by its path inside the package ("highlight.min.js",
    // "styles/github.min.css"); empty when it is not embedded.
    static QString read(const QString& path);
    // The language scripts' paths, sorted by name.
    static QStringList languageScripts();
    // Once no engine reads them: asks the kernel to reclaim the pages the
    // embedded files take in the program (read in again when next read).
    // Returns the bytes asked for.
    static std::size_t pageOut();
};
