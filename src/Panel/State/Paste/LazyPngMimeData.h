#pragma once

#include <QByteArray>
#include <QMimeData>
#include <QString>

#include <optional>

// MIME data that offers an image in its own format and, when that is not
// PNG, as PNG too. The PNG is made only when a receiver asks for it, so a
// paste or a drag of a large JPEG does not encode on the GUI thread up front.
class LazyPngMimeData final : public QMimeData {
    Q_OBJECT
public:
    // bytes are offered as they are under imageType ("image/jpeg", ...).
    LazyPngMimeData(const QByteArray& bytes, const QString& imageType);

    QStringList formats() const override;
    bool hasFormat(const QString& mimeType) const override;

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    QByteArray bytes_;
    QString imageType_;
    mutable std::optional<QByteArray> png_;
};

// The MIME type of encoded image bytes ("image/png", "image/jpeg", ...), or
// absent when their content names no image type.
std::optional<QString> imageMimeType(const QByteArray& bytes);
