/*
 * Drives the inline label editor of a pinned row with real key and mouse events and checks three
 * places: the text field, the item in memory and the stored record. A test saves an item, puts a
 * row for it in a shown window, starts the edit, waits until the shared edit state reports the
 * field ready, then types and commits. The wait matters because the field gets ready through the
 * event loop. One test leaves the row out and drives an edit state of its own with a fake clock.
 */
#include "RowFixture.h"

#include "Panel/Rows/ClipboardItemRow.h"
#include "Panel/Rows/LabelEditState.h"
#include "Panel/Rows/LabelTextField.h"
#include "support/ExpectLog.h"
#include "support/FakeClock.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QVBoxLayout>

#include <sqlite3.h>

using namespace std::chrono_literals;

class LabelEditTest : public RowFixture {
protected:
    LabelEditTest()
    {
        panelRowState().labelEdits.reset();
        // A store on a file, unlike the in-memory store of the base fixture, so that a second
        // SQLite connection can reach the same data.
        fileStore = ObjectStore::open({&ClipboardItem::entityDescription()},
            {QStringLiteral("labels.store"), dir.file(QStringLiteral("labels.store")), false});
        auto layout = new QVBoxLayout(&window);
        search = new QLineEdit(&window);
        layout->addWidget(search);
    }
    // This body runs before the members go, so the edit state is cleared while the window and its
    // rows still exist.
    ~LabelEditTest() override { panelRowState().labelEdits.reset(); }

    // The item is saved at once, so a later label change reaches the store as an update and not as
    // an insert. The refusing trigger below fires on updates only and depends on this.
    std::shared_ptr<ClipboardItem> pinnedItem(const std::optional<QString>& label = std::nullopt)
    {
        auto item = ClipboardItem::create(ClipboardItemType::text);
        item->setTextContent(QStringLiteral("a pinned text"));
        item->setPreviewText(item->textContent());
        item->setIsPinned(true);
        item->setPinnedLabel(label);
        fileStore->mainContext().insert(item);
        EXPECT_TRUE(fileStore->mainContext().save());
        return item;
    }
    // The window is the row's parent and deletes it; callers keep a plain pointer.
    ClipboardItemRow* addRow(const std::shared_ptr<ClipboardItem>& item)
    {
        auto* row = new ClipboardItemRow(rowServices(), item, {}, {}, &window);
        window.layout()->addWidget(row);
        window.resize(320, 200);
        window.show();
        return row;
    }
    // What the store itself holds, read through a second context.
    std::optional<QString> storedLabel(const ClipboardItem& item)
    {
        // An empty result has three possible causes: the item has no label, the item is not in the
        // store, or the fetch failed and value_or supplied an empty list.
        ModelContext reader(fileStore);
        const auto items = reader.fetch<ClipboardItem>();
        for (const auto& stored : items.value_or(std::vector<std::shared_ptr<ClipboardItem>>{}))
            if (stored->id() == item.id())
                return stored->pinnedLabel();
        return std::nullopt;
    }

    // Declared before the window, so it is destroyed after it and the rows never outlive this
    // reference to their store.
    std::shared_ptr<ObjectStore> fileStore;
    QWidget window;
    QLineEdit* search = nullptr;
};

TEST_F(LabelEditTest, KeysTypedBeforeTheFieldIsReadyReplaceTheLabelUpperCased)
{
    auto item = pinnedItem(QStringLiteral("OLD"));
    ClipboardItemRow* row = addRow(item);
    auto& state = panelRowState().labelEdits;
    // The state is filled by hand here, as if keys had arrived between the request for an edit and
    // the field. startLabelEdit then turns the pending edit into a running one.
    state.setIsEditPending(true);
    state.appendPendingKeystrokes(QStringLiteral("ne"));
    row->startLabelEdit();
    EXPECT_TRUE(state.isEditing());
    EXPECT_FALSE(state.isEditPending());
    EXPECT_TRUE(state.hasClickMonitor());
    ASSERT_TRUE(waitUntil([&] { return state.isLabelFieldReady(); }));
    ASSERT_TRUE(row->labelField());
    EXPECT_EQ(row->labelField()->text(), QStringLiteral("NE")) << "the typed keys replace the selected old label";
    // Case changes while typing, but the blank at the end stays until the commit: "ne" and "w one
    // " show as "NEW ONE " and are stored as "NEW ONE".
    QTest::keyClicks(row->labelField(), QStringLiteral("w one "));
    EXPECT_EQ(row->labelField()->text(), QStringLiteral("NEW ONE "));
    QTest::keyClick(row->labelField(), Qt::Key_Escape);

    EXPECT_FALSE(row->isEditingLabel());
    EXPECT_EQ(item->pinnedLabel(), QStringLiteral("NEW ONE")) << "Escape stores like Return, trimmed";
    EXPECT_EQ(storedLabel(*item), QStringLiteral("NEW ONE")) << "saved to the store";
    EXPECT_TRUE(item->searchableText().contains(QStringLiteral("NEW ONE"), Qt::CaseInsensitive));
    EXPECT_FALSE(state.isEditing() || state.isEditPending() || state.isLabelFieldReady());
    EXPECT_FALSE(state.hasClickMonitor());
}

TEST_F(LabelEditTest, ABlankLabelRemovesItAndAClickElsewhereCommits)
{
    auto item = pinnedItem(QStringLiteral("GONE"));
    ClipboardItemRow* row = addRow(item);
    row->startLabelEdit();
    ASSERT_TRUE(waitUntil([this] { return panelRowState().labelEdits.isLabelFieldReady(); }));
    row->labelField()->selectAll();
    // The blanks replace the selected "GONE". A commit of nothing but blanks clears the label to
    // nullopt and does not store an empty string.
    QTest::keyClicks(row->labelField(), QStringLiteral("   "));
    // A click on the search field (a text field) ends nothing by itself ...
    QTest::mouseClick(search, Qt::LeftButton);
    // Lets work queued by the first click run before the second click is sent.
    QCoreApplication::processEvents();
    // ... a click on the row does, after the click.
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(5, row->height() - 5));
    // The commit comes through the event loop after the click, so the end of the edit has to be
    // waited for.
    ASSERT_TRUE(waitUntil([&] { return !row->isEditingLabel(); }));
    EXPECT_FALSE(item->pinnedLabel());
    EXPECT_FALSE(storedLabel(*item));
}

TEST_F(LabelEditTest, AFailedSaveIsLoggedAndReported)
{
    auto item = pinnedItem();
    // The store refuses every change from now on.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(qPrintable(dir.file(QStringLiteral("labels.store"))), &db), SQLITE_OK);
    // A trigger is part of the database file, so it also binds the store's own connection and
    // stays after this one is closed. RAISE(ABORT) makes the UPDATE statement fail with an error.
    ASSERT_EQ(sqlite3_exec(db,
                  "CREATE TRIGGER refuse BEFORE UPDATE ON \"ClipboardItem\" "
                  "BEGIN SELECT RAISE(ABORT, 'read-only for the test'); END;",
                  nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(db);

    ClipboardItemRow* row = addRow(item);
    QString reported;
    QObject::connect(row, &ClipboardItemRow::labelSaveFailed, [&](const QString& message) { reported = message; });
    // Set up before the edit so that it is listening when the commit logs its failure.
    ExpectLog log(QStringLiteral("label could not be saved"));
    row->startLabelEdit();
    ASSERT_TRUE(waitUntil([this] { return panelRowState().labelEdits.isLabelFieldReady(); }));
    QTest::keyClicks(row->labelField(), QStringLiteral("x"));
    QTest::keyClick(row->labelField(), Qt::Key_Return);
    EXPECT_EQ(log.matches(), 1);
    EXPECT_FALSE(reported.isEmpty());
    EXPECT_FALSE(storedLabel(*item));
    EXPECT_EQ(item->pinnedLabel(), QStringLiteral("X")) << "the label stays on the item in memory";
    // The user is told, over the panel, without blocking it.
    const auto boxes = window.findChildren<QMessageBox*>();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.first()->isVisible());
    // Only an application-modal box fails this check; a box modal to its window would pass.
    EXPECT_FALSE(boxes.first()->isModal() && boxes.first()->windowModality() == Qt::ApplicationModal);
}

TEST_F(LabelEditTest, ThePlaceholderShowsUntilSomethingIsTypedAndOneCommitSavesOnce)
{
    auto bare = pinnedItem();
    ClipboardItemRow* row = addRow(bare);
    row->startLabelEdit();
    ASSERT_TRUE(waitUntil([this] { return panelRowState().labelEdits.isLabelFieldReady(); }));
    EXPECT_EQ(row->labelField()->placeholderText(), QStringLiteral("LABEL"));
    QTest::keyClick(row->labelField(), Qt::Key_A);
    EXPECT_TRUE(row->labelField()->placeholderText().isEmpty());
    QTest::keyClick(row->labelField(), Qt::Key_Backspace);
    EXPECT_TRUE(row->labelField()->text().isEmpty());
    EXPECT_TRUE(row->labelField()->placeholderText().isEmpty()) << "once typed, the placeholder stays hidden";
    // Ends the first edit before the second row starts one, since both rows share one edit state.
    QTest::keyClick(row->labelField(), Qt::Key_Return);

    auto labelled = pinnedItem(QStringLiteral("KEYS"));
    ClipboardItemRow* other = addRow(labelled);
    other->startLabelEdit();
    ASSERT_TRUE(waitUntil([this] { return panelRowState().labelEdits.isLabelFieldReady(); }));
    EXPECT_EQ(other->labelField()->text(), QStringLiteral("KEYS"));
    EXPECT_TRUE(other->labelField()->placeholderText().isEmpty());

    // Return commits; the field then loses the focus as it goes, which
    // commits again: the label is set and saved once.
    int sets = 0;
    int saves = 0;
    ModelContext& context = fileStore->mainContext();
    // Connected after pinnedItem has saved, so its own save is not counted. The slot ignores which
    // attribute changed: the commit may report one change on this item in total.
    QObject::connect(
        &context, &ModelContext::attributeChanged, [&](PersistentModel* object, int) { sets += object == labelled.get(); });
    QObject::connect(&context, &ModelContext::didSave, [&] { ++saves; });
    QTest::keyClicks(other->labelField(), QStringLiteral("vault"));
    QTest::keyClick(other->labelField(), Qt::Key_Return);
    QCoreApplication::processEvents();
    // processEvents leaves deleteLater requests alone when called outside a running event loop.
    // Sending them here really destroys the field, so a second commit on its way out would show in
    // the counts.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(labelled->pinnedLabel(), QStringLiteral("VAULT"));
    EXPECT_EQ(sets, 1);
    EXPECT_EQ(saves, 1);
}

TEST_F(LabelEditTest, AnEditWhoseFieldNeverBecomesReadyStopsSwallowingKeys)
{
    FakeClock clock;
    LabelEditState state(clock);
    state.setIsEditPending(true);
    state.appendPendingKeystrokes(QStringLiteral("abc"));
    ExpectLog log(QStringLiteral("Label edit dropped"));
    // The limit is pinned from both sides: at 999 ms the edit is still pending, at 1000 ms it is
    // dropped together with its keys.
    clock.advance(999ms);
    EXPECT_TRUE(state.isEditPending());
    clock.advance(1ms);
    EXPECT_FALSE(state.isEditPending());
    EXPECT_TRUE(state.pendingKeystrokes().isEmpty());
    EXPECT_EQ(log.matches(), 1);

    // A field that does become ready in time is left alone.
    state.setIsEditing(true);
    state.setIsLabelFieldReady(true);
    clock.advance(5000ms);
    EXPECT_TRUE(state.isEditing());
    // Writing true twice keeps one monitor; one false removes it.
    state.setIsEditing(true);
    EXPECT_TRUE(state.hasClickMonitor());
    state.setIsEditing(false);
    EXPECT_FALSE(state.hasClickMonitor());
}

TEST_F(LabelEditTest, ALabelIsBoundedAndTheEditorShowsTheLimitNearIt)
{
    auto item = pinnedItem();
    ClipboardItemRow* row = addRow(item);
    row->startLabelEdit();
    ASSERT_TRUE(waitUntil([&] { return panelRowState().labelEdits.isLabelFieldReady(); }));
    LabelTextField* field = row->labelField();
    ASSERT_TRUE(field);
    QTest::keyClicks(field, QStringLiteral("short"));
    EXPECT_EQ(field->limitText(), QString()) << "no count while the label is short";
    // A long text pasted in: the editor keeps what fits and says so.
    field->insert(QString(40000, u'x'));
    // Five characters are already there, so 75 of the 40000 fit.
    EXPECT_EQ(field->text().size(), LabelTextField::maximumLength);
    EXPECT_EQ(field->limitText(), QStringLiteral("80/80"));
    EXPECT_GT(field->textMargins().right(), 0) << "the count has its own room";
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(item->pinnedLabel()->size(), LabelTextField::maximumLength);
}
