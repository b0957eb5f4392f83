#pragma once

#include <QMessageBox>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

// Asks before a column or the whole history is cleared: an application-modal
// alert with a destructive "Clear" and "Cancel" on Escape, centred on the
// panel 20 points above its middle and never below its bottom edge. Hiding
// the panel closes the alert as a refusal; only this alert is closed, never
// another dialog that happens to be open.
class ClearConfirmation : public QObject {
    Q_OBJECT

public:
    explicit ClearConfirmation(QObject* parent = nullptr);
    ~ClearConfirmation() override;

    static QString title(bool clearAll, const std::optional<QString>& columnName);
    static QString informativeText();
    // The alert's top-left corner over a window (screen coordinates, y down).
    static QPoint placement(const QRect& window, const QSize& alert);

    // Runs the alert over `over` (may be null) and answers whether the user
    // chose "Clear". A second call while one runs answers false at once.
    bool confirm(QWidget* over, bool clearAll, const std::optional<QString>& columnName);
    bool isRunning() const { return alert_ != nullptr; }
    // Closes a running alert as if "Cancel" had been chosen.
    void dismiss();

    // Tests answer the next alert without showing it: true for "Clear".
    static void setNextAnswer(std::optional<bool> answer);

private:
    QPointer<QMessageBox> alert_;
};
