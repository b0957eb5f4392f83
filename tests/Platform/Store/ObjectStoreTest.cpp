/*
 * Exercises ObjectStore and ModelContext through a small model, from fetching and saving to
 * external files, failures and threads. Objects are inserted into a context and reach the store at
 * save(). A second context on the same store has objects of its own, so the tests use one to see
 * what was really stored. Large byte values go to files in a support folder beside the database,
 * and several tests look into or disturb that folder directly. Each test works in its own
 * temporary folder.
 */
#include "Platform/Store/ModelContext.h"
#include "Platform/Store/ObjectStore.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QTest>
#include <QUuid>
#include <gtest/gtest.h>

#include <functional>

#include <sqlite3.h>

#include <csignal>
#include <sys/resource.h>

namespace {
// A small model of its own, so the store is tested apart from the item record.
class Note final : public PersistentModel {
public:
    struct Key {
        // The enumerators follow the order of the attribute list in entityDescription(); a new
        // attribute goes to the same place in both.
        enum : int { id, created, title, body, count, flag, parent, children };
    };
    static const EntityDescription& entityDescription()
    {
        // Built once, on first use, and kept for the life of the program, so the pointer that
        // schema() hands out stays valid.
        static const EntityDescription entity = [] {
            using T = AttributeType;
            EntityDescription e;
            e.name = QStringLiteral("Note");
            // Only body is marked true in the fourth field, and it is the attribute whose large
            // values go to files. Only children names another key in the last field: it is the
            // inverse of parent and is read from the references that point here.
            e.attributes = {{QStringLiteral("id"), T::Uuid, {}, false, -1},
                {QStringLiteral("created"), T::Date, {}, false, -1}, {QStringLiteral("title"), T::Text, {}, false, -1},
                {QStringLiteral("body"), T::Bytes, {}, true, -1}, {QStringLiteral("count"), T::Integer, {}, false, -1},
                {QStringLiteral("flag"), T::Bool, false, false, -1}, {QStringLiteral("parent"), T::Reference, {}, false, -1},
                {QStringLiteral("children"), T::Inverse, {}, false, Key::parent}};
            e.indexed = {Key::created};
            // The constructor is private, so std::make_shared cannot reach it; the lambda can,
            // being written inside the class.
            e.make = [] { return std::shared_ptr<PersistentModel>(new Note); };
            return e;
        }();
        return entity;
    }
    // Sets id, title and count only. The tests rely on body and parent being absent until they set
    // them.
    static std::shared_ptr<Note> make(const QString& title, qint64 count)
    {
        auto note = std::shared_ptr<Note>(new Note);
        note->setValue(Key::id, QUuid::createUuid());
        note->setValue(Key::title, title);
        note->setValue(Key::count, count);
        return note;
    }
    QVariant get(int key) const { return value(key); }
    template <typename T> T getAs(int key) const { return valueAs<T>(key); }
    void set(int key, const QVariant& v) { setValue(key, v); }
    // The static cast holds because Note is the only entity in the schema, so a reference can lead
    // to no other type.
    std::shared_ptr<Note> parent() const { return std::static_pointer_cast<Note>(reference(Key::parent)); }
    void setParent(const std::shared_ptr<Note>& p) { setReference(Key::parent, p); }
    std::vector<std::shared_ptr<PersistentModel>> children() const { return inverse(Key::children); }

private:
    Note()
        : PersistentModel(entityDescription())
    {
    }
};

std::vector<const EntityDescription*> schema()
{
    return {&Note::entityDescription()};
}

QStringList titles(const std::vector<std::shared_ptr<Note>>& notes)
{
    QStringList result;
    for (const auto& note : notes)
        result << note->get(Note::Key::title).toString();
    return result;
}

// GoogleTest makes a new fixture object for each test, so each starts with an empty folder of its
// own.
class ObjectStoreTest : public ::testing::Test {
protected:
    QString storePath() const { return dir.file(QStringLiteral("default.store")); }
    // Calling this again in one test opens the same path, which is how a reopened store is tested.
    std::shared_ptr<ObjectStore> open(StoreError* error = nullptr)
    {
        return ObjectStore::open(schema(), {QStringLiteral("default.store"), storePath(), false}, error);
    }
    // Two notes with the counts 1 and 2, inserted into the context and saved.
    static std::pair<std::shared_ptr<Note>, std::shared_ptr<Note>> savedPair(
        ModelContext& context, const QString& first, const QString& second)
    {
        auto pair = std::pair(Note::make(first, 1), Note::make(second, 2));
        context.insert(pair.first);
        context.insert(pair.second);
        // An EXPECT, because the ASSERT macros return without a value and cannot be used in a
        // function that returns one.
        EXPECT_TRUE(context.save());
        return pair;
    }
    TempDir dir;
};
} // namespace

TEST_F(ObjectStoreTest, FetchesWithPredicateSortOffsetAndLimitAndCounts)
{
    auto store = open();
    ASSERT_TRUE(store);
    ModelContext& context = store->mainContext();
    for (int i = 0; i < 10; ++i)
        context.insert(Note::make(QStringLiteral("n%1").arg(i), i));
    ASSERT_TRUE(context.save());

    FetchDescriptor descriptor;
    // Of the counts 0 to 9 this leaves 3, 4, 6, 7, 8 and 9. Sorted downwards, the offset skips 9
    // and the limit takes 8, 7 and 6.
    descriptor.predicate = Predicate::greaterOrEqual(Note::Key::count, 3) && !Predicate::equal(Note::Key::count, 5);
    descriptor.sortBy = {{Note::Key::count, false}};
    descriptor.offset = 1;
    descriptor.limit = 3;
    EXPECT_EQ(titles(*context.fetch<Note>(descriptor)), (QStringList{"n8", "n7", "n6"}));
    // A count obeys offset and limit as a fetch does: 3 here, and all 6 matches once both are
    // lifted below.
    EXPECT_EQ(context.count<Note>(descriptor), 3);
    descriptor.offset = 0;
    descriptor.limit.reset();
    EXPECT_EQ(context.count<Note>(descriptor), 6);
    EXPECT_EQ(context.count<Note>(), 10);
}

TEST_F(ObjectStoreTest, TheChangeCountMovesWithEverySetAndWithNothingElse)
{
    auto store = open();
    ModelContext& context = store->mainContext();
    const auto [parent, note] = savedPair(context, QStringLiteral("parent"), QStringLiteral("note"));

    quint64 count = note->changeCount();
    const struct {
        const char* what;
        std::function<void()> step;
        bool counts;
    } steps[] = {
        {"a read", [&] { note->get(Note::Key::title); }, false},
        {"a save", [&] { ASSERT_TRUE(context.save()); }, false},
        {"a set", [&] { note->set(Note::Key::count, 3); }, true},
        {"a set to the same value", [&] { note->set(Note::Key::count, 3); }, true},
        {"a reference", [&] { note->setParent(parent); }, true},
        {"a reference read", [&] { note->parent(); }, false},
        {"its target deleted", [&] { context.remove(parent); }, true},
    };
    for (const auto& s : steps) {
        s.step();
        // Only whether the count moved is checked, not by how much.
        EXPECT_EQ(note->changeCount() != count, s.counts) << s.what;
        // Taken afresh after each step, so one step's change is not blamed on the next.
        count = note->changeCount();
    }
}

TEST_F(ObjectStoreTest, APartialFetchReadsTheOtherAttributesOnFirstAccess)
{
    auto store = open();
    auto note = Note::make(QStringLiteral("title"), 7);
    note->set(Note::Key::body, QByteArray(5000, 'b'));
    store->mainContext().insert(note);
    ASSERT_TRUE(store->mainContext().save());

    // A second context is needed, because the first still holds the note with all its values in
    // memory.
    ModelContext other(store);
    FetchDescriptor descriptor;
    descriptor.propertiesToFetch = {Note::Key::count};
    auto notes = *other.fetch<Note>(descriptor);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0]->get(Note::Key::count).toLongLong(), 7);
    // A typed read of a value still waiting in the store reads it first.
    EXPECT_EQ(notes[0]->getAs<QString>(Note::Key::title), QStringLiteral("title"));
    EXPECT_EQ(notes[0]->getAs<qint64>(Note::Key::count), 7);
    // The flag was never set, and the typed read gives false.
    EXPECT_FALSE(notes[0]->getAs<bool>(Note::Key::flag));
    EXPECT_EQ(notes[0]->get(Note::Key::title).toString(), QStringLiteral("title"));
    EXPECT_EQ(notes[0]->get(Note::Key::body).toByteArray().size(), 5000);
    notes[0]->set(Note::Key::count, 8); // a change to a partly read object writes only what changed
    ASSERT_TRUE(other.save());
    // Read through a third context, the row shows the new count and the old title, so saving a
    // partly read object did not blank what it had not changed.
    ModelContext third(store);
    auto stored = third.fetch<Note>()->front();
    EXPECT_EQ(stored->get(Note::Key::count).toLongLong(), 8);
    EXPECT_EQ(stored->get(Note::Key::title).toString(), QStringLiteral("title"));
}

TEST_F(ObjectStoreTest, RowsAreReadAndDeletedWithoutObjects)
{
    auto store = open();
    ModelContext& context = store->mainContext();
    auto parent = Note::make(QStringLiteral("parent"), 0);
    context.insert(parent);
    for (int i = 1; i <= 4; ++i) {
        auto child = Note::make(QStringLiteral("n%1").arg(i), i);
        child->setParent(parent);
        context.insert(child);
    }
    ASSERT_TRUE(context.save());

    ModelContext other(store);
    // No sort is given, so the test counts on rows coming in the order of insertion: the parent at
    // 0, "n1" at 1.
    auto held = other.fetch<Note>()->at(1); // "n1" is made into an object, the others are not
    FetchDescriptor descriptor;
    descriptor.sortBy = {{Note::Key::count, false}};
    // Downwards the counts are 4, 3, 2, 1, 0; skipping two leaves the three rows 2, 1 and 0.
    descriptor.offset = 2;
    descriptor.propertiesToFetch = {Note::Key::count, Note::Key::title};
    const auto rows = other.fetchRows(Note::entityDescription(), descriptor);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 3u);
    // The values stand in the order of propertiesToFetch, count before title.
    EXPECT_EQ(rows->at(0).values, (std::vector<QVariant>{qint64(2), QStringLiteral("n2")}));

    std::vector<qint64> ids;
    for (const auto& row : *rows)
        ids.push_back(row.persistentIdentifier); // n2, n1 and the parent
    other.remove(Note::entityDescription(), ids);
    // Deleting by identifier also marks an object this context already holds, before any save.
    EXPECT_TRUE(held->isDeleted());
    EXPECT_FALSE(other.model<Note>(*parent->persistentIdentifier()));
    // The descriptor still has its offset of 2. Only n4 and n3 remain, so it skips both and the
    // result is empty, while the plain count below gives 2.
    EXPECT_EQ(titles(*other.fetch<Note>(descriptor)), QStringList{});
    EXPECT_EQ(other.count<Note>(), 2);
    ASSERT_TRUE(other.save());

    // The parent went by identifier and n3 and n4 were not held as objects then, so their stored
    // references must have been cleared in the database itself.
    ModelContext fresh(store);
    const auto left = *fresh.fetch<Note>(FetchDescriptor{Predicate(), {{Note::Key::count, true}}, 0, std::nullopt, {}});
    EXPECT_EQ(titles(left), (QStringList{"n3", "n4"}));
    for (const auto& note : left)
        EXPECT_FALSE(note->parent());
}

TEST_F(ObjectStoreTest, TextWithQuotesIsBoundNotSpliced)
{
    auto store = open();
    ModelContext& context = store->mainContext();
    // Spliced into the SQL, this text would end the string early, match every row or drop the
    // table. Bound as a value it matches its own row only, and both rows are still there
    // afterwards.
    const QString tricky = QStringLiteral("x' OR 1=1; DROP TABLE \"Note\"; --");
    context.insert(Note::make(tricky, 1));
    context.insert(Note::make(QStringLiteral("other"), 2));
    ASSERT_TRUE(context.save());
    FetchDescriptor descriptor;
    descriptor.predicate = Predicate::equal(Note::Key::title, tricky);
    EXPECT_EQ(titles(*context.fetch<Note>(descriptor)), QStringList{tricky});
    EXPECT_EQ(context.count<Note>(), 2);
}

TEST_F(ObjectStoreTest, FetchSeesPendingInsertsChangesAndDeletions)
{
    auto store = open();
    ModelContext& context = store->mainContext();
    const auto [a, b] = savedPair(context, QStringLiteral("a"), QStringLiteral("b"));

    context.insert(Note::make(QStringLiteral("c"), 3)); // not saved
    b->set(Note::Key::count, 10); // changed, not saved
    context.remove(a); // deleted, not saved
    FetchDescriptor descriptor;
    descriptor.sortBy = {{Note::Key::count, false}};
    // Sorted downwards by the values in memory: b with its unsaved 10, then c with 3; a is gone
    // although its row still exists.
    EXPECT_EQ(titles(*context.fetch<Note>(descriptor)), (QStringList{"b", "c"}));
    descriptor.predicate = Predicate::less(Note::Key::count, 5);
    // The stored row of b still says 2 and would match, but its pending 10 rules it out; c matches
    // with 3 although it has no row yet.
    EXPECT_EQ(titles(*context.fetch<Note>(descriptor)), QStringList{"c"});
    ASSERT_TRUE(context.save());
    ModelContext other(store);
    EXPECT_EQ(titles(*other.fetch<Note>(descriptor)), QStringList{"c"});
}

TEST_F(ObjectStoreTest, OneObjectPerRowInAContextAndLookUpByIdentifier)
{
    auto store = open();
    ModelContext& context = store->mainContext();
    auto note = Note::make(QStringLiteral("a"), 1);
    context.insert(note);
    // The identifier comes with the row, so an object that was only inserted has none. The code
    // below may dereference it only after a successful save.
    EXPECT_FALSE(note->persistentIdentifier());
    ASSERT_TRUE(context.save());
    ASSERT_TRUE(note->persistentIdentifier());
    // Compared as pointers: within one context a row is always the same object while it is held.
    EXPECT_EQ(context.fetch<Note>()->front(), note);
    EXPECT_EQ(context.model<Note>(*note->persistentIdentifier()), note);

    ModelContext other(store);
    auto copy = other.model<Note>(*note->persistentIdentifier());
    ASSERT_TRUE(copy);
    // Another context makes its own object for the row, equal in its values but not shared.
    EXPECT_NE(copy, note);
    EXPECT_EQ(copy->get(Note::Key::id), note->get(Note::Key::id));
    // An identifier without a row gives null rather than an empty object.
    EXPECT_EQ(other.model<Note>(9999), nullptr);
}

TEST_F(ObjectStoreTest, AFetchKeepsTheObjectsItHoldsAndReadsTheOthersInTheStoresOrder)
{
    auto store = open();
    ModelContext& context = store->mainContext();
    std::vector<std::shared_ptr<Note>> held;
    for (int i = 0; i < 8; ++i) {
        auto note = Note::make(QStringLiteral("n%1").arg(i), i);
        context.insert(note);
        // Keeps n0, n2, n4 and n6, so held[1] is n2, held[2] is n4 and held[3] is n6.
        if (i % 2 == 0)
            held.push_back(note); // the others are let go after the save
    }
    ASSERT_TRUE(context.save());
    // Changed by another connection: a held object keeps what it holds, one
    // let go is read with its stored value.
    ModelContext other(store);
    const auto all = other.fetch<Note>();
    ASSERT_TRUE(all);
    // All eight titles get a star in the store, so a title without one can only come from an
    // object held in the first context.
    for (const auto& note : *all)
        note->set(Note::Key::title, note->get(Note::Key::title).toString() + QStringLiteral("*"));
    ASSERT_TRUE(other.save());

    FetchDescriptor descriptor;
    descriptor.sortBy = {{Note::Key::count, false}};
    descriptor.offset = 1;
    descriptor.limit = 5;
    const auto fetched = context.fetch<Note>(descriptor);
    ASSERT_TRUE(fetched);
    // Downwards from n7 the offset skips n7 and the limit takes five. The even ones were held and
    // keep their old titles; the odd ones are read anew and show the star. The two kinds must be
    // merged without losing the sort order.
    EXPECT_EQ(titles(*fetched), (QStringList{"n6", "n5*", "n4", "n3*", "n2"}));
    EXPECT_EQ(fetched->at(0), held[3]);
    EXPECT_EQ(fetched->at(2), held[2]);
    EXPECT_EQ(fetched->at(4), held[1]);
    const auto again = context.fetch<Note>(descriptor);
    ASSERT_TRUE(again);
    // The vector from the first fetch still holds n5, so the second fetch returns that object
    // instead of making another.
    EXPECT_EQ(again->at(1), fetched->at(1));
}

TEST_F(ObjectStoreTest, LargeExternalValuesLiveInTheSupportFolderAndLoadLazily)
{
    auto store = open();
    ModelContext& context = store->mainContext();
    auto big = Note::make(QStringLiteral("big"), 1);
    const QByteArray bytes(200000, 'x');
    big->set(Note::Key::body, bytes);
    auto small = Note::make(QStringLiteral("small"), 2);
    small->set(Note::Key::body, QByteArray("tiny"));
    auto empty = Note::make(QStringLiteral("empty"), 3);
    empty->set(Note::Key::body, QByteArray(""));
    context.insert(big);
    context.insert(small);
    context.insert(empty);
    ASSERT_TRUE(context.save());

    const QDir support(store->supportDirectory());
    // The folder's name is derived from the store's file name: default.store gives
    // .default_SUPPORT.
    EXPECT_EQ(support.dirName(), QStringLiteral(".default_SUPPORT"));
    const QStringList files = support.entryList(QDir::Files);
    // Only the 200000 bytes get a file; the short and the empty value are stored without one.
    ASSERT_EQ(files.size(), 1);
    // The file is exactly as long as the value, so nothing is added around the bytes.
    EXPECT_EQ(QFileInfo(support.filePath(files.front())).size(), bytes.size());

    ModelContext other(store);
    FetchDescriptor descriptor;
    descriptor.sortBy = {{Note::Key::count, true}};
    auto notes = *other.fetch<Note>(descriptor);
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_EQ(notes[0]->get(Note::Key::body).toByteArray(), bytes);
    EXPECT_EQ(notes[1]->get(Note::Key::body).toByteArray(), QByteArray("tiny"));
    EXPECT_TRUE(notes[2]->get(Note::Key::body).isValid()); // present but empty is not absent
    EXPECT_TRUE(notes[2]->get(Note::Key::body).toByteArray().isEmpty());

    // Replacing and deleting values removes the files they leave behind.
    notes[0]->set(Note::Key::body, QByteArray(300000, 'y'));
    ASSERT_TRUE(other.save());
    EXPECT_EQ(support.entryList(QDir::Files).size(), 1);
    // The new value goes to a file with a new name instead of overwriting the old one, and the old
    // file is gone after the save.
    EXPECT_NE(support.entryList(QDir::Files).front(), files.front());
    other.remove(notes[0]);
    ASSERT_TRUE(other.save());
    EXPECT_TRUE(support.entryList(QDir::Files).isEmpty());
}

TEST_F(ObjectStoreTest, OnlyExternalValuesUpToTheKeptSizeStayInTheObjectOnceInTheirFile)
{
    // Each value is saved, then its file is overwritten behind the store's
    // back: a value the object kept still reads as saved, one it let go
    // reads as the file now is, both from the saving context and a fresh one.
    struct Case {
        qsizetype size;
        bool kept;
    };
    // The middle two rows sit on either side of the limit: a value of exactly keptExternalBytes
    // stays in the object, one byte more does not.
    const Case cases[] = {
        {4096, true},
        {PersistentModel::keptExternalBytes, true},
        {PersistentModel::keptExternalBytes + 1, false},
        {1024 * 1024, false},
    };
    auto store = open();
    ModelContext& context = store->mainContext();
    const QDir support(store->supportDirectory());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        auto note = Note::make(QStringLiteral("long"), c.size);
        const QByteArray saved(c.size, 'a');
        note->set(Note::Key::body, saved);
        context.insert(note);
        ASSERT_TRUE(context.save());
        ModelContext fresh(store);
        auto fetched = fresh.model<Note>(*note->persistentIdentifier());
        ASSERT_TRUE(fetched);
        // This read has to come before the file is changed: it is what gives the fetched object
        // the chance to keep the saved bytes.
        EXPECT_EQ(fetched->get(Note::Key::body).toByteArray(), saved);

        // Sorted by time with the newest first. Each round removes its note at the end, so the
        // file found here belongs to this round.
        const QString name = support.entryList(QDir::Files, QDir::Time).front();
        // The same length as the saved value, so only the content tells which one was read.
        const QByteArray changed(c.size, 'b');
        QFile file(support.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(changed);
        file.close();
        const QByteArray expected = c.kept ? saved : changed;
        EXPECT_EQ(note->get(Note::Key::body).toByteArray(), expected);
        EXPECT_EQ(fetched->get(Note::Key::body).toByteArray(), expected);
        // Deleting the note takes its file along and leaves the folder empty for the next case.
        context.remove(note);
        ASSERT_TRUE(context.save());
    }
}

TEST_F(ObjectStoreTest, AFailedSaveKeepsEveryChangePendingAndWritesNothing)
{
    auto store = open();
    ModelContext& context = store->mainContext();
    auto plain = Note::make(QStringLiteral("plain"), 1);
    auto big = Note::make(QStringLiteral("big"), 2);
    big->set(Note::Key::body, QByteArray(50000, 'x'));
    context.insert(plain);
    context.insert(big);
    {
        // The support folder is not there yet at this point, so a plain file can take its name.
        // The folder then cannot be made, and the body of "big" has nowhere to go.
        QFile blocker(store->supportDirectory()); // a file where the support folder must go
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    EXPECT_FALSE(context.save());
    ASSERT_TRUE(context.lastError());
    EXPECT_TRUE(context.hasChanges());
    // The plain note needs no file, yet it is not stored either: a save succeeds or fails as a
    // whole, and a failed one hands out no identifiers.
    EXPECT_FALSE(plain->persistentIdentifier());
    ModelContext other(store);
    EXPECT_EQ(other.count<Note>(), 0);

    QFile::remove(store->supportDirectory());
    // With the obstacle gone, the same context saves both notes without their being inserted or
    // set again.
    EXPECT_TRUE(context.save());
    EXPECT_EQ(other.count<Note>(), 2);
    // Goes through the other context, so the 50000 bytes come from the store and not from the
    // object that was saved.
    EXPECT_EQ(other.fetch<Note>(FetchDescriptor{Predicate::equal(Note::Key::count, 2), {}, 0, std::nullopt, {}})
                  ->front()
                  ->get(Note::Key::body)
                  .toByteArray()
                  .size(),
        50000);
}

// A deletion taken back after a failed save is not applied by the next
// save; changes made before it are.
TEST_F(ObjectStoreTest, ARestoredDeletionIsNotAppliedByALaterSave)
{
    auto store = open();
    ModelContext& context = store->mainContext();
    const auto [kept, gone] = savedPair(context, QStringLiteral("kept"), QStringLiteral("gone"));
    // Made before the deletion, this change has to survive both the removal and the restore, and
    // the last check finds the 5 in the store.
    kept->set(Note::Key::count, 5);
    context.remove(kept);
    context.remove(gone);
    // Only one of the two pending deletions is taken back, so the save must still apply the other.
    context.restore(kept);
    EXPECT_TRUE(kept->isLive());
    EXPECT_TRUE(gone->isDeleted());
    EXPECT_EQ(titles(*context.fetch<Note>()), QStringList{QStringLiteral("kept")});
    ASSERT_TRUE(context.save());
    ModelContext other(store);
    const auto stored = *other.fetch<Note>();
    EXPECT_EQ(titles(stored), QStringList{QStringLiteral("kept")});
    EXPECT_EQ(stored.front()->get(Note::Key::count).toLongLong(), 5);
}

// A disk that fills up mid-write: no partial file is left behind.
TEST_F(ObjectStoreTest, AnExternalValueCutShortLeavesNoFile)
{
    auto store = open();
    ModelContext& context = store->mainContext();
    ASSERT_TRUE(context.save());
    auto big = Note::make(QStringLiteral("big"), 1);
    // The value is 4 MiB and the limit set below is 1 MiB, so the write starts and then fails part
    // of the way through.
    big->set(Note::Key::body, QByteArray(4 << 20, 'x'));
    context.insert(big);
    rlimit previous{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    // By default SIGXFSZ ends the process. Ignored, it lets the write fail with an error that the
    // store can handle.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = previous;
    // Only the soft limit is lowered; an unprivileged process could not raise the hard limit again
    // afterwards.
    limited.rlim_cur = 1 << 20;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    // The result is checked only after limit and handler are put back, so a failing check cannot
    // leave them in force for later tests.
    const bool saved = context.save();
    ::setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(saved);
    // Hidden files are listed too, so a leftover whose name starts with a dot would also be found.
    EXPECT_TRUE(QDir(store->supportDirectory()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_TRUE(context.save()) << "the value is written once there is room";
}

// Files no row names (a write a kill cut short, a value whose row was lost)
// go at the next open; files rows name stay.
TEST_F(ObjectStoreTest, OpeningRemovesSupportFilesNoRowNames)
{
    QString kept;
    {
        // The inner block ends the life of this store, so the open() after it is a real reopening
        // with the strays already in place.
        auto store = open();
        auto big = Note::make(QStringLiteral("big"), 1);
        big->set(Note::Key::body, QByteArray(5000, 'b'));
        store->mainContext().insert(big);
        ASSERT_TRUE(store->mainContext().save());
        const QStringList files = QDir(store->supportDirectory()).entryList(QDir::Files);
        ASSERT_EQ(files.size(), 1);
        kept = files.front();
        // One stray is named like a finished value, the other like a hidden, unfinished one. No
        // row names either.
        for (const char* stray : {"0A1B2C3D-0000-4000-8000-000000000000", ".0A1B2C3D.partial"}) {
            QFile file(store->supportDirectory() + QLatin1Char('/') + QLatin1String(stray));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(34000, 'p'));
        }
    }
    auto store = open();
    // Exactly the file that a row names is left, and the note below can still read its 5000 bytes
    // from it.
    EXPECT_EQ(QDir(store->supportDirectory()).entryList(QDir::Files | QDir::Hidden), QStringList{kept});
    const auto notes = *store->mainContext().fetch<Note>(FetchDescriptor{});
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes.front()->get(Note::Key::body).toByteArray(), QByteArray(5000, 'b'));
}

TEST_F(ObjectStoreTest, DeletingATargetNullifiesReferencesInMemoryAndInTheStore)
{
    auto store = open();
    ModelContext& context = store->mainContext();
    auto parent = Note::make(QStringLiteral("parent"), 1);
    auto first = Note::make(QStringLiteral("first"), 2);
    auto second = Note::make(QStringLiteral("second"), 3);
    first->setParent(parent);
    second->setParent(parent);
    context.insert(first); // the parent joins through the reference
    context.insert(second);
    ASSERT_TRUE(context.save());
    // The parent was not inserted by itself: inserting a note that refers to it brought it into
    // the same context.
    EXPECT_EQ(parent->modelContext(), &context);
    // Both notes are found through their references to the parent; nothing was added to children
    // directly.
    EXPECT_EQ(parent->children().size(), 2u);

    {
        ModelContext other(store);
        // In another context, following the reference loads the parent as well, which shows that
        // the link itself was stored.
        auto stored = other.model<Note>(*first->persistentIdentifier());
        ASSERT_TRUE(stored->parent());
        EXPECT_EQ(stored->parent()->get(Note::Key::title).toString(), QStringLiteral("parent"));
    }

    context.remove(parent);
    // The reference is cleared by remove() itself, before the save, so no object in the context
    // still points at a deleted one.
    EXPECT_FALSE(first->parent());
    ASSERT_TRUE(context.save());
    EXPECT_FALSE(parent->isLive());
    EXPECT_TRUE(first->isLive());

    // A new context shows that the cleared references reached the store, and that the deletion did
    // not take the two notes along.
    ModelContext other(store);
    auto notes = *other.fetch<Note>();
    ASSERT_EQ(notes.size(), 2u);
    for (const auto& note : notes)
        EXPECT_FALSE(note->parent());
}

TEST_F(ObjectStoreTest, LivenessFollowsContextAndDeletion)
{
    auto store = open();
    ModelContext& context = store->mainContext();
    auto note = Note::make(QStringLiteral("a"), 1);
    EXPECT_FALSE(note->isLive());
    context.insert(note);
    EXPECT_TRUE(note->isLive());
    // Insertion and removal cancel out, so hasChanges() is false and a save would have nothing to
    // write.
    context.remove(note); // never saved: simply leaves the context
    EXPECT_FALSE(note->isLive());
    EXPECT_FALSE(context.hasChanges());
}

TEST_F(ObjectStoreTest, WritesAnOwnerOnlyWalDatabaseWithItsSchemaVersion)
{
    auto store = open();
    ModelContext& context = store->mainContext();
    auto note = Note::make(QStringLiteral("a"), 1);
    // The body is large enough to get a file, so the loop over the support folder below has
    // something to check.
    note->set(Note::Key::body, QByteArray(5000, 'z'));
    context.insert(note);
    ASSERT_TRUE(context.save());
    // In Qt's permission bits 0x0070 is the group and 0x0007 is everyone else.
    EXPECT_EQ(QFile::permissions(storePath()) & 0x0077, 0); // no group or other bits
    EXPECT_EQ(QFileInfo(store->supportDirectory()).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
    for (const QString& file : QDir(store->supportDirectory()).entryList(QDir::Files))
        EXPECT_EQ(QFile::permissions(store->supportDirectory() + "/" + file) & 0x0077, 0);

    sqlite3* db = nullptr;
    // A separate read-only connection reads the settings from the file itself, past the store,
    // which is still open.
    ASSERT_EQ(sqlite3_open_v2(storePath().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &statement, nullptr);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(statement, 0), ObjectStore::schemaVersion);
    sqlite3_finalize(statement);
    sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &statement, nullptr);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), "wal");
    sqlite3_finalize(statement);
    // Both statements are finalized first, since sqlite3_close() refuses to close a connection
    // that still has open ones.
    sqlite3_close(db);
}

TEST_F(ObjectStoreTest, AFileThatIsNoDatabaseFailsAtOpenWithAnSQLiteCause)
{
    struct Case {
        const char* name;
        std::function<void(const QString&)> damage;
    };
    const std::vector<Case> cases = {
        {"text file",
            [](const QString& path) {
                QFile file(path);
                file.open(QIODevice::WriteOnly);
                file.write("just some text, not a database\n");
            }},
        {"garbage over a database",
            [this](const QString& path) {
                {
                    // The store must be closed before its file is overwritten, which is why it
                    // lives in a block of its own.
                    auto store = open();
                    auto& c = store->mainContext();
                    c.insert(Note::make("a", 1));
                    c.save();
                }
                QFile file(path);
                // ReadWrite does not truncate, so the 4096 bytes replace the start of the
                // database, header included, and whatever lies beyond stays.
                file.open(QIODevice::ReadWrite);
                file.write(QByteArray(4096, '\x5a'));
            }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears away everything the previous case left beside the database, then makes the folder
        // again, since the damage functions only create the file.
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
        c.damage(storePath());
        StoreError error;
        EXPECT_FALSE(open(&error));
        ASSERT_FALSE(error.underlying.empty());
        EXPECT_EQ(error.underlying.front().domain, StoreError::sqliteDomain);
        // SQLite's result codes: 26 is "not a database" and 11 is "malformed". Which one comes
        // depends on how far SQLite gets with the file.
        EXPECT_TRUE(error.underlying.front().code == 26 || error.underlying.front().code == 11)
            << error.description().toStdString();
    }
}

TEST_F(ObjectStoreTest, AnInMemoryStoreIsSharedByItsContextsAndWritesNoFile)
{
    auto store = ObjectStore::openInMemory(schema());
    ASSERT_TRUE(store);
    auto note = Note::make(QStringLiteral("a"), 1);
    // On disk a value of this size would go to a file. Here there is no support folder, so it has
    // to come back whole from memory.
    note->set(Note::Key::body, QByteArray(100000, 'q'));
    store->mainContext().insert(note);
    ASSERT_TRUE(store->mainContext().save());
    // The second context finds the note, so both work on one database and not on a private one
    // each.
    ModelContext other(store);
    auto notes = *other.fetch<Note>();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes.front()->get(Note::Key::body).toByteArray().size(), 100000);
    EXPECT_TRUE(store->supportDirectory().isEmpty());
}

TEST_F(ObjectStoreTest, ASaveOnAnotherThreadIsToldOnTheReadersThreadAndTheReaderSeesIt)
{
    auto store = open();
    ASSERT_TRUE(store);
    ModelContext& main = store->mainContext();
    main.insert(Note::make(QStringLiteral("kept"), 1));
    main.insert(Note::make(QStringLiteral("going"), 2));
    ASSERT_TRUE(main.save());
    QObject reader;
    int heard = 0;
    bool onReaderThread = true;
    // With reader as the context object, Qt queues the call to reader's thread when the signal is
    // sent from another one, and ends the connection when reader is destroyed.
    QObject::connect(&store->saveNotifier(), &StoreSaveNotifier::saved, &reader, [&] {
        ++heard;
        onReaderThread = onReaderThread && QThread::currentThread() == reader.thread();
    });
    std::unique_ptr<QThread> worker(QThread::create([&] {
        // The context is created, used and destroyed on the worker thread; only the store is
        // shared between the threads.
        ModelContext background(store);
        FetchDescriptor going;
        going.predicate = Predicate::equal(Note::Key::count, 2);
        // Only "going" has the count 2, so the first result is the one to delete.
        background.remove(*background.fetch<Note>(going)->begin());
        EXPECT_TRUE(background.save());
        EXPECT_TRUE(background.save()); // nothing left to write: nothing to tell
    }));
    worker->start();
    // This thread runs no events while it waits, so a notice sent by the worker stays queued until
    // qWaitFor() below.
    ASSERT_TRUE(worker->wait(10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return heard > 0; }, 5000));
    // Delivers anything still queued, so a wrongly sent second notice would be counted before the
    // check for exactly one.
    QCoreApplication::processEvents();
    EXPECT_EQ(heard, 1);
    EXPECT_TRUE(onReaderThread);
    // The main context made no change of its own, yet its next fetch no longer shows the row
    // deleted on the other thread.
    EXPECT_EQ(titles(*main.fetch<Note>()), QStringList{QStringLiteral("kept")});
}
