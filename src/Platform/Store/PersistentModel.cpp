/*
 * Backs each model object with one slot per attribute and loads what is missing only when it is
 * read. A read goes to the slot, then to the attribute's file, or first asks the context to fulfil
 * the fault when no file name is known. A set marks the slot dirty, raises the change count and
 * tells the context. A reference keeps a row id in its slot and the resolved object in targets_,
 * and setReference updates both.
 */
#include "Platform/Store/PersistentModel.h"

#include "Platform/Store/ModelContext.h"
#include "Platform/Store/StoreSql.h"

#include <QFile>

namespace {
// External files are named by the store itself; anything else in a row is
// refused rather than used as a path.
QVariant readExternal(const QString& directory, const QString& fileName, AttributeType type)
{
    if (directory.isEmpty() || !StoreSql::isSupportFileName(fileName))
        return {};
    QFile file(directory + QLatin1Char('/') + fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    if (type == AttributeType::Text)
        return QString::fromUtf8(bytes);
    return bytes;
}

// Counts payload bytes, not characters: a text of 131,072 UTF-16 units is 262,144 bytes, exactly
// the 256 KiB limit, so it is kept, while one more unit puts it over. Other types count as 0.
qsizetype heldBytes(const QVariant& value)
{
    if (value.typeId() == QMetaType::QString)
        return value.toString().size() * qsizetype(sizeof(QChar));
    if (value.typeId() == QMetaType::QByteArray)
        return value.toByteArray().size();
    return 0;
}
} // namespace

PersistentModel::PersistentModel(const EntityDescription& entity)
    : entity_(&entity)
    , slots_(entity.attributes.size())
    , dirty_(entity.attributes.size(), false)
{
    for (std::size_t i = 0; i < entity.attributes.size(); ++i)
        slots_[i].value = entity.attributes[i].defaultValue;
}

PersistentModel::~PersistentModel() = default;

QVariant PersistentModel::value(int attribute) const
{
    Slot& slot = slots_.at(static_cast<std::size_t>(attribute));
    // A loaded value answers at once: the panel reads the same few fields of
    // every item on each keystroke.
    if (slot.loaded)
        return slot.value;
    // A file written ahead wins over the saved one, as it holds the newer value.
    const auto written = writtenFiles_.constFind(attribute);
    const bool inFile = written != writtenFiles_.cend() || fileNames_.contains(attribute);
    if (!inFile && context_)
        context_->fulfilFault(const_cast<PersistentModel&>(*this));
    if (!slot.loaded) {
        // The saved name is looked up only now, so one filled in by fulfilFault counts too. With
        // no name the read gives an invalid value, which is then kept as loaded.
        const QString name = written != writtenFiles_.cend() ? *written : fileNames_.value(attribute);
        QVariant read = readExternal(supportDirectory_, name, entity_->attributes[attribute].type);
        if (heldBytes(read) > keptExternalBytes)
            return read;
        slot.value = std::move(read);
        slot.loaded = true;
    }
    return slot.value;
}

void PersistentModel::forgetLargeExternal(int attribute)
{
    Slot& slot = slots_.at(static_cast<std::size_t>(attribute));
    if (fileNames_.contains(attribute) && heldBytes(slot.value) > keptExternalBytes) {
        slot.value = QVariant();
        slot.loaded = false;
    }
}

void PersistentModel::adoptExternalFile(int attribute, const QString& fileName)
{
    // setValue must run first: it drops any name written ahead and marks the slot loaded, which
    // would undo the two lines below.
    setValue(attribute, QVariant());
    slots_.at(static_cast<std::size_t>(attribute)).loaded = false;
    writtenFiles_.insert(attribute, fileName);
}

void PersistentModel::setValue(int attribute, const QVariant& value)
{
    // A value written ahead no longer is this one; its file goes at the
    // store's next open.
    writtenFiles_.remove(attribute);
    Slot& slot = slots_.at(static_cast<std::size_t>(attribute));
    slot.value = value;
    slot.loaded = true;
    dirty_[attribute] = true;
    ++changeCount_;
    if (context_)
        context_->didSet(*this, attribute);
}

std::shared_ptr<PersistentModel> PersistentModel::reference(int attribute) const
{
    if (auto resolved = targets_.value(attribute))
        return resolved;
    const Slot& slot = slots_.at(static_cast<std::size_t>(attribute));
    if (!slot.value.isValid() || !context_)
        return nullptr;
    auto resolved = context_->model(*entity_, slot.value.toLongLong());
    // A failed lookup is not remembered, so a later call tries again.
    if (resolved)
        targets_.insert(attribute, resolved);
    return resolved;
}

void PersistentModel::setReference(int attribute, const std::shared_ptr<PersistentModel>& target)
{
    Slot& slot = slots_.at(static_cast<std::size_t>(attribute));
    if (target)
        targets_.insert(attribute, target);
    else
        targets_.remove(attribute);
    // An unsaved target has no row id yet, so the slot stays empty and targets_ alone holds the
    // link.
    slot.value = target && target->rowId_ ? QVariant(*target->rowId_) : QVariant();
    dirty_[attribute] = true;
    ++changeCount_;
    if (target && context_ && !target->context_)
        context_->insert(target);
    if (context_)
        context_->didSet(*this, attribute);
}

std::vector<std::shared_ptr<PersistentModel>> PersistentModel::inverse(int attribute) const
{
    if (!context_)
        return {};
    return context_->referencing(*this, attribute);
}
