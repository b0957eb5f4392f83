#pragma once

#include <QString>

// A code line split for drawing: its leading white space as shown (each tab
// written as four spaces, drawn in the secondary colour) and the rest, which
// is highlighted.
struct CodeLineParts {
    QString shownIndent;
    QString rest;

    static CodeLineParts of(const QString& line);
};
