#pragma once

#include <QObject>

// Whether the desktop runs a screen reader: the accessibility bus's
// "ScreenReaderEnabled" flag, which screen readers raise while they run,
// or GNOME's screen-reader setting (read at construction and by refresh).
// The bus is asked without waiting and watched for changes; until it
// answers only the setting counts. Main thread only.
class ScreenReaderStatus : public QObject {
    Q_OBJECT
public:
    explicit ScreenReaderStatus(QObject* parent = nullptr);

    bool isEnabled() const { return busSaysEnabled_ || settingSaysEnabled_; }
    void refresh();

private slots:
    void busPropertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated);

private:
    void askBus();

    bool busSaysEnabled_ = false;
    bool settingSaysEnabled_ = false;
};
