#pragma once

#include <QObject>

// Whether one category's column has its content built. A column that is not
// realised shows an empty, transparent placeholder. Notifies only on a real change.
class ColumnRealizedFlag : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isRealized READ isRealized WRITE setIsRealized NOTIFY isRealizedChanged)

public:
    explicit ColumnRealizedFlag(QObject* parent = nullptr);

    bool isRealized() const { return isRealized_; }
    void setIsRealized(bool value);

signals:
    void isRealizedChanged(bool value);

private:
    bool isRealized_ = false;
};
