#pragma once

#include "support/XvfbServer.h"

#include <QProcessEnvironment>
#include <QString>

// Runs this test binary again on a private X server, for tests whose Qt
// application must be created on the xcb platform from the start. The child
// runs the tests matching filter with childMarker set in its environment.
struct XvfbChildRun {
    bool finished = false;
    int exitCode = -1;
    QString output;

    static XvfbChildRun start(const XvfbServer& server, const QString& filter, const QString& childMarker,
        const QProcessEnvironment& extra = {}, int timeoutMs = 180000);

    // Expects the child to have finished with every test it ran passed and,
    // unless skips are allowed, none skipped.
    void expectEveryTestPassed(bool skipsAllowed = false) const;
};
