#pragma once

#include "Platform/Store/EntityDescription.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>
#include <vector>

class ModelContext;

// The base of every persisted model class: the backing data (one value per
// attribute of the entity), the context the object belongs to, and whether
// it was deleted. Subclasses expose typed accessors over value()/setValue().
// An object is used only on the thread that owns its context.
class PersistentModel : public std::enable_shared_from_this<PersistentModel> {
public:
    virtual ~PersistentModel();

    PersistentModel(const PersistentModel&) = delete;
    PersistentModel& operator=(const PersistentModel&) = delete;

    const EntityDescription& entity() const { return *entity_; }
    ModelContext* modelContext() const { return context_; }
    bool isDeleted() const { return deleted_; }
    // Belongs to a context and is not deleted.
    bool isLive() const { return context_ != nullptr && !deleted_; }
    // The store's identity of the object (its row); absent until first saved.
    std::optional<qint64> persistentIdentifier() const { return rowId_; }
    // Counts every set of an attribute or reference of this object: a reader
    // that noted it can tell at a glance that no value it read has changed.
    quint64 changeCount() const { return changeCount_; }

    // An external value of more bytes than this, once it is in its file, is
    // not kept by the object: each read takes it from the file again, so that
    // the long texts and large pictures of a history are not all held whole.
    static constexpr qsizetype keptExternalBytes = 256 * 1024;

protected:
    explicit PersistentModel(const EntityDescription& entity);

    // The attribute's value, an invalid QVariant when absent. External values
    // are read from the support folder on first access.
    QVariant value(int attribute) const;
    // The attribute's value as T, converted as QVariant converts it; a value
    // already loaded is read in place, without a copy of its QVariant (the
    // panel reads the same few fields of every item at each keystroke).
    template <typename T> T valueAs(int attribute) const
    {
        const Slot& slot = slots_.at(static_cast<std::size_t>(attribute));
        return slot.loaded ? qvariant_cast<T>(slot.value) : qvariant_cast<T>(value(attribute));
    }
    void setValue(int attribute, const QVariant& value);
    // Sets an external attribute to the value the store has already written
    // as fileName (ObjectStore::writeExternalFile): the next save names the
    // file instead of writing the value, which is read from the file when
    // asked for, and never held here meanwhile.
    void adoptExternalFile(int attribute, const QString& fileName);

    std::shared_ptr<PersistentModel> reference(int attribute) const;
    void setReference(int attribute, const std::shared_ptr<PersistentModel>& target);
    // The objects whose Reference attribute (the one the Inverse attribute
    // mirrors) points at this object, in the context's store order.
    std::vector<std::shared_ptr<PersistentModel>> inverse(int attribute) const;

private:
    friend class ModelContext;

    struct Slot {
        QVariant value;
        // False while an external value still waits in its file.
        bool loaded = true;
    };
    std::shared_ptr<PersistentModel> target(int attribute) const { return targets_.value(attribute); }
    // After a save put the attribute's value in its file: a value too large
    // to keep goes back to waiting there.
    void forgetLargeExternal(int attribute);

    const EntityDescription* entity_;
    mutable std::vector<Slot> slots_;
    std::vector<bool> dirty_;
    ModelContext* context_ = nullptr;
    bool deleted_ = false;
    bool inserted_ = false; // inserted and not saved yet
    bool changed_ = false; // saved before, with changes pending
    quint64 changeCount_ = 0;
    std::optional<qint64> rowId_;
    // External attributes kept in a file of the support folder: their file names.
    QHash<int, QString> fileNames_;
    // External attributes written ahead of the save that stores them: their
    // files' names, until that save has committed.
    QHash<int, QString> writtenFiles_;
    // Reference attributes: the resolved targets (the slot holds the row id until resolved).
    mutable QHash<int, std::shared_ptr<PersistentModel>> targets_;
    // Where this object's external attribute files live.
    QString supportDirectory_;
};
