#pragma once

#include <QString>

#include <functional>

class QWidget;
class UserDefaults;

// Whether accessibility clients see the panel's content. A running screen
// reader always does; any other client (test automation, inspectors) only
// once the user has set "exposeAccessibilityTree". Otherwise the content
// answers as one element without children, so it is opaque to the client.
namespace PanelAccessibility {

inline const QString exposeKey = QStringLiteral("exposeAccessibilityTree");

bool shouldExposeAccessibilityTree(bool screenReaderRunning, const UserDefaults& defaults);

// From now on content shows its children to clients only while expose
// answers true; asked anew at every query. Call before content is shown.
void hideContentUnless(QWidget* content, std::function<bool()> expose);

} // namespace PanelAccessibility
