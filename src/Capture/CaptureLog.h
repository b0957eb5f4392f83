#pragma once

#include <QLoggingCategory>

// Diagnostics of the capture engine. Nothing the clipboard holds is ever
// written here.
Q_DECLARE_LOGGING_CATEGORY(lcCapture)
