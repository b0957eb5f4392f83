#pragma once

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class PersistentModel;

// How one persisted attribute of a model is stored.
enum class AttributeType {
    Uuid, // QUuid
    Date, // QDateTime, stored as milliseconds since the epoch (UTC)
    Text, // QString
    Bytes, // QByteArray
    Bool, // bool
    Integer, // qint64
    Reference, // to-one relationship: the target object (nullified when the target is deleted)
    Inverse, // to-many inverse of a Reference attribute: computed, has no column
};

struct AttributeDescription {
    QString name;
    AttributeType type = AttributeType::Text;
    // The value a new object and a freshly materialised one start with;
    // an invalid QVariant means "absent".
    QVariant defaultValue;
    // Stored as a file in the store's support folder; read lazily on first access.
    bool external = false;
    // For Inverse: the index of the Reference attribute it mirrors.
    int inverseOf = -1;
};

// One model class: its table, attributes in schema order and how to make an
// empty instance for a fetch.
struct EntityDescription {
    QString name;
    std::vector<AttributeDescription> attributes;
    // Attributes that get an index in the store (fast sorts and filters).
    std::vector<int> indexed;
    std::function<std::shared_ptr<PersistentModel>()> make;

    int indexOf(const QString& attributeName) const
    {
        for (std::size_t i = 0; i < attributes.size(); ++i)
            if (attributes[i].name == attributeName)
                return static_cast<int>(i);
        return -1;
    }
};
