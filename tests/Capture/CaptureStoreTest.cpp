// Storing captured copies: new items, merges into twins, the trim, the
// follow-ups each road starts, failed saves and duplicate detection.
#include "CaptureStoreFixture.h"

#include <atomic>
#include <thread>

namespace {

// The row's own text column is cut to 100,000 characters, and a longer text is kept whole beside
// it. fullText() must return the complete text in either case.
TEST_F(StoreFixture, ANewItemTakesTheCaptureFieldsAndLongTextsKeepTheirWholeText)
{
    struct Case {
        const char* name;
        QString text;
        QString column;
        bool extended;
    };
    const QString limitText(100000, QLatin1Char('a'));
    const QString overText = limitText + QLatin1Char('b');
    // 100,000 characters, one of them of two code units: 100,001 units.
    const QString wide = QString(99998, QLatin1Char('c')) + QString::fromUtf8("\xF0\x9F\x98\x80") + QLatin1Char('d');
    // 99,998 letters, two units for the emoji and one last letter make 100,001 units but just
    // 100,000 characters. The column therefore keeps it all, yet the extended copy is still
    // expected.
    ASSERT_EQ(wide.size(), 100001);
    const Case cases[] = {
        {"at the limit", limitText, limitText, false},
        {"one unit over", overText, limitText, true},
        {"over the limit in units, not in characters", wide, wide, true},
    };
    for (const Case& c : cases) {
        // Created anew for each case, so the count of one below belongs to this capture alone.
        NotificationRecorder notifications;
        CapturedItem capture = textCapture(c.text);
        capture.sourceAppBundleIdentifier = QStringLiteral("org.example.Editor");
        capture.sourceAppName = QStringLiteral("Editor");
        EXPECT_EQ(storeCapture(capture), CaptureStore::Outcome::inserted) << c.name;
        EXPECT_EQ(notifications.count(NotificationName::volumesDidChange), 1) << c.name;
        const auto items = saved();
        ASSERT_FALSE(items.empty());
        const auto& item = items.front();
        EXPECT_EQ(item->itemType(), QStringLiteral("text")) << c.name;
        EXPECT_EQ(item->textContent(), c.column) << c.name;
        EXPECT_EQ(item->extendedTextData().has_value(), c.extended) << c.name;
        EXPECT_EQ(item->fullText(), c.text) << c.name;
        EXPECT_EQ(item->previewText(), c.text.left(200)) << c.name;
        EXPECT_EQ(item->sourceAppBundleIdentifier(), QStringLiteral("org.example.Editor")) << c.name;
        EXPECT_EQ(item->sourceAppName(), QStringLiteral("Editor")) << c.name;
        EXPECT_FALSE(item->isFromPasswordManager()) << c.name;
        EXPECT_FALSE(item->isPinned()) << c.name;
        EXPECT_FALSE(item->pinnedReference()) << c.name;
        // Gives the next capture a later time, so that saved().front() is the item just stored.
        clock.advance(1s);
    }
    EXPECT_TRUE(started.empty());

    // The space in the first name tells the two forms apart: the stored URL is fully encoded, with
    // %20, while the preview shows the plain file name.
    CapturedItem files = fileCapture(
        {QUrl::fromLocalFile(dir.file(QStringLiteral("a b.txt"))), QUrl::fromLocalFile(dir.file(QStringLiteral("c.txt")))});
    files.fileBookmarkData = QByteArray("bookmark");
    // Passes the password-manager mark as true, the counterpart of the text cases above, which
    // leave it false.
    ASSERT_EQ(storeCapture(files, true), CaptureStore::Outcome::inserted);
    const auto stored = saved().front();
    EXPECT_EQ(stored->itemType(), QStringLiteral("file"));
    EXPECT_EQ(stored->fileURLString(), files.fileURL->toString(QUrl::FullyEncoded));
    EXPECT_EQ(stored->fileBookmarkData(), QByteArray("bookmark"));
    EXPECT_EQ(stored->additionalFileURLStrings(), files.additionalFileURLStrings);
    EXPECT_EQ(stored->previewText(), QStringLiteral("a b.txt"));
    EXPECT_TRUE(stored->isFromPasswordManager());
}

// Preparing on a worker writes the long text to a support file before the save. The save must then
// adopt that file by name and not create a second one.
TEST_F(StoreFixture, ALongTextMadeReadyOnAWorkerIsStoredWholeWithoutBeingWrittenAgain)
{
    // 99,999 letters and one emoji fill the 100,000 characters. The emoji takes two units, so the
    // cut falls at 99,999 + 2 = 100,001 units, and the word tail is left out of the row.
    const QString text = QString(99999, QLatin1Char('a')) + QString::fromUtf8("\xF0\x9F\x98\x80") + QStringLiteral("tail");
    CapturedItem capture = textCapture(text);
    std::optional<CaptureStore::LargeText> large;
    // The worker changes capture and sets large by reference, so the main thread may touch them
    // only after the join.
    std::thread worker([&] { large = CaptureStore::prepareLargeText(capture, *store); });
    worker.join();
    ASSERT_TRUE(large);
    ASSERT_TRUE(large->fileName);
    EXPECT_TRUE(large->bytes.isEmpty()) << "written, so not handed to the main thread";
    EXPECT_EQ(capture.textContent, text.left(100001)) << "cut to the 100,000 characters a row keeps";
    const auto supportFiles = [&] {
        // Hidden and system files are listed too, so a leftover temporary file would show up in
        // the comparison.
        return QDir(store->supportDirectory()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    };
    EXPECT_EQ(supportFiles(), QStringList{*large->fileName});

    // The prepared text has to travel with the capture, because capture.textContent now holds just
    // the cut version.
    ASSERT_EQ(captureStore->storeCapturedItem(capture, false, large), CaptureStore::Outcome::inserted);
    EXPECT_EQ(supportFiles(), QStringList{*large->fileName}) << "the save named the file written ahead";
    const auto item = saved().front();
    EXPECT_EQ(item->textContent(), text.left(100001));
    EXPECT_EQ(item->fullText(), text);

    CapturedItem shortOne = textCapture(QStringLiteral("short"));
    // A text within the limit yields no LargeText and is left uncut, so a caller can run this step
    // on any text.
    EXPECT_FALSE(CaptureStore::prepareLargeText(shortOne, *store));
    EXPECT_EQ(shortOne.textContent, QStringLiteral("short"));
}

// A merge keeps the identity and the user's data of the old item and takes over the time and
// source of the new copy.
TEST_F(StoreFixture, ARepeatedCopyMergesIntoItsUnpinnedTwin)
{
    CapturedItem first = textCapture(QStringLiteral("same words"));
    first.sourceAppBundleIdentifier = QStringLiteral("org.example.First");
    first.sourceAppName = QStringLiteral("First");
    ASSERT_EQ(storeCapture(first), CaptureStore::Outcome::inserted);
    auto twin = saved().front();
    const QUuid id = twin->id();
    const QDateTime firstTime = twin->timestamp();
    // The twin came from the reader context, and changes to it would not be saved by the main one.
    // The same row is therefore fetched again by its persistent identifier before it is edited.
    auto live = context().model<ClipboardItem>(*twin->persistentIdentifier());
    live->setPinnedLabel(QStringLiteral("label"));
    live->setMediaPreviewData(QByteArray("preview"));
    ASSERT_TRUE(context().save());
    // Puts another item beside the twin, so finding the twin at the front later shows that the
    // merge moved it up.
    seed(ClipboardItemType::text, QStringLiteral("something newer"), 0s);

    clock.advance(5s);
    NotificationRecorder notifications;
    // This copy has a source identifier but no source name. If the merge kept the old name, the
    // item would pair Second's identifier with First's name.
    CapturedItem again = textCapture(QStringLiteral("same words"));
    again.sourceAppBundleIdentifier = QStringLiteral("org.example.Second");
    again.htmlContent = QStringLiteral("<p>same words</p>");
    EXPECT_EQ(storeCapture(again, true), CaptureStore::Outcome::merged);
    EXPECT_EQ(notifications.count(NotificationName::volumesDidChange), 1);

    auto items = saved();
    // Two items are the twin and the newer text. A third would mean the copy was inserted and not
    // merged.
    ASSERT_EQ(items.size(), 2u);
    const auto& merged = items.front();
    EXPECT_EQ(merged->id(), id);
    EXPECT_GT(merged->timestamp(), firstTime);
    EXPECT_EQ(merged->sourceAppBundleIdentifier(), QStringLiteral("org.example.Second"));
    EXPECT_FALSE(merged->sourceAppName()) << "the name goes with the identifier, even when absent";
    EXPECT_EQ(merged->htmlContent(), QStringLiteral("<p>same words</p>"));
    EXPECT_EQ(merged->pinnedLabel(), QStringLiteral("label"));
    EXPECT_EQ(merged->mediaPreviewData(), QByteArray("preview"));
    EXPECT_TRUE(merged->isFromPasswordManager());

    // Without a source application the twin keeps its own; a merge never
    // clears the password-manager mark.
    clock.advance(5s);
    // This copy has no source, no HTML and no password-manager mark, so whatever is still set
    // afterwards was kept from the earlier merge.
    EXPECT_EQ(storeCapture(textCapture(QStringLiteral("same words"))), CaptureStore::Outcome::merged);
    items = saved();
    EXPECT_EQ(items.size(), 2u);
    EXPECT_EQ(items.front()->sourceAppBundleIdentifier(), QStringLiteral("org.example.Second"));
    EXPECT_EQ(items.front()->htmlContent(), QStringLiteral("<p>same words</p>"));
    EXPECT_TRUE(items.front()->isFromPasswordManager());
    EXPECT_TRUE(started.empty()) << "text starts no follow-up";
}

// Text and code with the same words count as twins. Copying code over text turns the item into
// code, while copying text over code leaves it as code.
TEST_F(StoreFixture, CodeAndTextMergeBothWaysAndOnlyCodeRaisesTheKind)
{
    seed(ClipboardItemType::text, QStringLiteral("let x = 1"), 10s);
    CapturedItem code = textCapture(QStringLiteral("let x = 1"), ClipboardItemType::code);
    code.codeLanguage = QStringLiteral("swift");
    code.codeConfidence = 88;
    // Set so that the check below can tell a copied field from one left alone: the merge takes the
    // language and the confidence but not this label.
    code.magikaTopLabel = QStringLiteral("swift");
    EXPECT_EQ(storeCapture(code), CaptureStore::Outcome::merged);
    auto item = saved().front();
    EXPECT_EQ(item->itemType(), QStringLiteral("code"));
    EXPECT_EQ(item->codeLanguage(), QStringLiteral("swift"));
    EXPECT_EQ(item->codeConfidence(), 88);
    EXPECT_FALSE(item->magikaTopLabel()) << "no other detection field is copied";
    ASSERT_EQ(started.size(), 1u);
    // The follow-up names the existing row, since the merge created no new one.
    EXPECT_EQ(started[0], (StartedFollowUp{QStringLiteral("code"), *item->persistentIdentifier(), {}}));

    started.clear();
    // The item stays code, but the new copy is plain text and no code preview is started:
    // follow-ups go by the kind of the copy, not of the item it merged into.
    EXPECT_EQ(storeCapture(textCapture(QStringLiteral("let x = 1"))), CaptureStore::Outcome::merged);
    item = saved().front();
    EXPECT_EQ(item->itemType(), QStringLiteral("code"));
    EXPECT_EQ(item->codeLanguage(), QStringLiteral("swift"));
    EXPECT_TRUE(started.empty());
    EXPECT_EQ(saved().size(), 1u);
}

// When the only twin is pinned, the pin stays where it is and a new history entry points to it.
// Large data is read through that pointer and not stored twice.
TEST_F(StoreFixture, APinnedTwinGetsAReferenceEntryWithoutLargeData)
{
    auto pinned = seed(ClipboardItemType::link, QStringLiteral("https://example.com/"), 100s, true);
    // This preview exists on the pinned item alone, so getting it from the entry later proves that
    // the lookup goes through the reference.
    pinned->setLinkPreviewData(QByteArray("page preview"));
    pinned->setLinkTitle(QStringLiteral("Pinned title"));
    ASSERT_TRUE(context().save());
    const qint64 pinnedId = *pinned->persistentIdentifier();

    CapturedItem link = textCapture(QStringLiteral("https://example.com/"), ClipboardItemType::link);
    link.linkTitle = QStringLiteral("Copied title");
    // Given to the capture on purpose, to show that the reference entry drops it while keeping
    // light fields such as the title and the source name.
    link.mediaThumbnailData = QByteArray("not kept on a reference");
    link.sourceAppName = QStringLiteral("Browser");
    EXPECT_EQ(storeCapture(link), CaptureStore::Outcome::insertedReference);

    const auto items = saved();
    ASSERT_EQ(items.size(), 2u);
    const auto& entry = items.front();
    ASSERT_TRUE(entry->pinnedReference());
    EXPECT_EQ(*entry->pinnedReference()->persistentIdentifier(), pinnedId);
    EXPECT_FALSE(entry->isPinned());
    EXPECT_FALSE(entry->mediaThumbnailData());
    EXPECT_FALSE(entry->linkPreviewData());
    EXPECT_EQ(entry->linkTitle(), QStringLiteral("Copied title"));
    EXPECT_EQ(entry->sourceAppName(), QStringLiteral("Browser"));
    // The entry's own preview is empty, as checked above, so this value comes from the pinned
    // item.
    EXPECT_EQ(entry->resolvedLinkPreviewData(), QByteArray("page preview"));
    const auto& unchanged = items.back();
    EXPECT_TRUE(unchanged->isPinned());
    EXPECT_EQ(unchanged->linkTitle(), QStringLiteral("Pinned title"));
    ASSERT_EQ(started.size(), 1u);
    // The preview is requested for the pinned item's id, not the entry's, because the pinned item
    // is the one that holds such data.
    EXPECT_EQ(started[0], (StartedFollowUp{QStringLiteral("link"), pinnedId, QUrl(QStringLiteral("https://example.com/"))}));

    // The next copy merges into that entry: it moves up, keeps its kind, and
    // its follow-ups go to the pinned item it shows.
    started.clear();
    clock.advance(3s);
    // Both the pin and its entry match now. The unpinned entry is preferred, so no second
    // reference is created.
    EXPECT_EQ(storeCapture(link), CaptureStore::Outcome::merged);
    const auto after = saved();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after.front()->id(), entry->id());
    // The entry was read before this copy and still carries its old time, which makes the
    // comparison meaningful.
    EXPECT_GT(after.front()->timestamp(), entry->timestamp());
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].id, pinnedId);
}

// An entry with a pinned reference shows the pinned item, so raising the entry alone to code would
// make the two disagree.
TEST_F(StoreFixture, AMergeIntoAReferenceEntryNeverChangesItsKind)
{
    auto pinned = seed(ClipboardItemType::text, QStringLiteral("int main() {}"), 100s, true);
    auto entry = seed(ClipboardItemType::text, QStringLiteral("int main() {}"), 50s);
    // Links the entry to the pin by hand, giving the state that an earlier copy of the pinned text
    // would have left.
    entry->setPinnedReference(pinned);
    ASSERT_TRUE(context().save());

    CapturedItem code = textCapture(QStringLiteral("int main() {}"), ClipboardItemType::code);
    code.codeLanguage = QStringLiteral("c");
    EXPECT_EQ(storeCapture(code), CaptureStore::Outcome::merged);
    const auto items = saved();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items.front()->id(), entry->id());
    EXPECT_EQ(items.front()->itemType(), QStringLiteral("text"));
    EXPECT_FALSE(items.front()->codeLanguage());
    ASSERT_EQ(started.size(), 1u);
    // The code preview is still started, but for the pinned item, even though the entry keeps the
    // kind text.
    EXPECT_EQ(started[0], (StartedFollowUp{QStringLiteral("code"), *pinned->persistentIdentifier(), {}}));
}

// The trim counts the new item within the limit and leaves one place for it. Pinned items survive
// however old they are.
TEST_F(StoreFixture, TheTrimKeepsTheLimitTogetherWithTheNewItemAndNeverDeletesPins)
{
    limit = 50;
    seed(ClipboardItemType::text, QStringLiteral("old pin 1"), 1000s, true);
    seed(ClipboardItemType::text, QStringLiteral("old pin 2"), 999s, true);
    for (int i = 0; i < 60; ++i)
        seed(ClipboardItemType::text, QStringLiteral("item %1").arg(i), std::chrono::seconds(600 - i));
    // seed() saves without trimming, so 60 items and 2 pins can exceed the limit of 50 before the
    // first capture arrives.
    ASSERT_EQ(saved().size(), 62u);

    EXPECT_EQ(storeCapture(textCapture(QStringLiteral("new"))), CaptureStore::Outcome::inserted);
    const auto items = saved();
    // Fifty entries remain unpinned, the new one and items 59 down to 11, which is 1 + 49. The two
    // pins make 52, and items 0 to 10 are deleted.
    ASSERT_EQ(items.size(), 52u);
    EXPECT_EQ(items.front()->textContent(), QStringLiteral("new"));
    EXPECT_EQ(items[1]->textContent(), QStringLiteral("item 59"));
    EXPECT_EQ(items[49]->textContent(), QStringLiteral("item 11"));
    EXPECT_TRUE(items[50]->isPinned());
    EXPECT_TRUE(items[51]->isPinned());

    // A merge changes no count, so it trims nothing.
    limit = 10;
    clock.advance(1s);
    EXPECT_EQ(storeCapture(textCapture(QStringLiteral("item 30"))), CaptureStore::Outcome::merged);
    // Had the merge trimmed to the limit of 10, at most ten unpinned items and the two pins would
    // be left.
    EXPECT_EQ(saved().size(), 52u);

    // A limit beyond any int keeps everything rather than wrapping around.
    CaptureStore::trimToHistoryLimit(4294967297, context());
    // The number is 2^32 + 1, which becomes 1 when squeezed into 32 bits and would empty the
    // history. The context is saved first because saved() sees only what reached the file.
    ASSERT_TRUE(context().save());
    EXPECT_EQ(saved().size(), 52u);

    // Pinned items among the newest count towards the limit.
    CaptureStore::trimToHistoryLimit(3, context());
    ASSERT_TRUE(context().save());
    const auto trimmed = saved();
    // One place of the three is left for a new item, so the two newest stay, and the two pins stay
    // although they are the oldest: 2 + 2 = 4. Item 30 leads because the merge above gave it a
    // later time.
    ASSERT_EQ(trimmed.size(), 4u);
    EXPECT_EQ(trimmed[0]->textContent(), QStringLiteral("item 30"));
    EXPECT_EQ(trimmed[1]->textContent(), QStringLiteral("new"));
    EXPECT_TRUE(trimmed[2]->isPinned());
    EXPECT_TRUE(trimmed[3]->isPinned());
}

// Each row stores one capture and compares the kinds of follow-up it starts. The contents all
// differ, so each row must be inserted and none may merge into an earlier one.
TEST_F(StoreFixture, FollowUpsStartedForEachRoad)
{
    const QString songPath = dir.file(QStringLiteral("song.mp3"));
    struct Case {
        const char* name;
        CapturedItem capture;
        bool fromPasswordManager;
        QStringList kinds;
    };
    CapturedItem audio;
    audio.type = ClipboardItemType::media;
    audio.mediaSubtype = MediaSubtype::audio;
    // The test creates no file at this path. The row checks just that an artwork follow-up is
    // requested for audio, and the video and image rows reuse the capture with another subtype and
    // path.
    audio.fileURL = audio.asyncThumbnailURL = QUrl::fromLocalFile(songPath);
    CapturedItem video = audio;
    video.mediaSubtype = MediaSubtype::video;
    video.fileURL = video.asyncThumbnailURL = QUrl::fromLocalFile(dir.file(QStringLiteral("clip.mp4")));
    CapturedItem imageFile = audio;
    imageFile.mediaSubtype = MediaSubtype::image;
    imageFile.fileURL = imageFile.asyncThumbnailURL = QUrl::fromLocalFile(dir.file(QStringLiteral("shot.png")));
    // A link from a password manager expects no follow-up, unlike the ordinary link above it, so
    // the mark alone must stop the preview request.
    const Case cases[] = {
        {"audio file", finished(audio), false, {QStringLiteral("artwork")}},
        {"video file", finished(video), false, {}},
        {"image file", finished(imageFile), false, {}},
        {"image data", imageCapture(testPng(8, 8, Qt::green)), false, {QStringLiteral("image")}},
        {"link", textCapture(QStringLiteral("https://example.org/a"), ClipboardItemType::link), false,
            {QStringLiteral("link")}},
        {"link from a password manager", textCapture(QStringLiteral("https://vault.example/"), ClipboardItemType::link),
            true, {}},
        {"code", textCapture(QStringLiteral("fn main() {}"), ClipboardItemType::code), false, {QStringLiteral("code")}},
        {"text", textCapture(QStringLiteral("plain")), false, {}},
    };
    for (const Case& c : cases) {
        started.clear();
        ASSERT_EQ(storeCapture(c.capture, c.fromPasswordManager), CaptureStore::Outcome::inserted) << c.name;
        const auto item = saved().front();
        QStringList kinds;
        for (const StartedFollowUp& f : started) {
            kinds.append(f.kind);
            // A follow-up must carry the id of the stored row, because its result is meant for
            // that item.
            EXPECT_EQ(f.id, *item->persistentIdentifier()) << c.name;
        }
        EXPECT_EQ(kinds, c.kinds) << c.name;
        EXPECT_EQ(item->isFromPasswordManager(), c.fromPasswordManager) << c.name;
        clock.advance(1s);
    }

    // A repeated image merges and gets no second image preview; a repeated
    // link fetches its preview again.
    started.clear();
    // The same picture is drawn again, so this capture matches the stored one by its hash.
    EXPECT_EQ(storeCapture(imageCapture(testPng(8, 8, Qt::green))), CaptureStore::Outcome::merged);
    EXPECT_TRUE(started.empty());
    EXPECT_EQ(storeCapture(textCapture(QStringLiteral("https://example.org/a"), ClipboardItemType::link)),
        CaptureStore::Outcome::merged);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].kind, QStringLiteral("link"));
}

// A refused write must leave no trace: no notification, no follow-up and no pending item that a
// later save would write. Failures in a row share one log line.
TEST_F(StoreFixture, AFailedSaveIsNotReportedAsStoredAndIsLoggedOnce)
{
    ExpectLog expected(QStringLiteral("^ClipboardMonitor: the history store could not save"));
    seed(ClipboardItemType::text, QStringLiteral("twin"), 10s);
    // RAISE(ABORT) makes each insert or update on the table fail while reads go on working. Two
    // triggers are needed because a new item is an insert and a merge is an update.
    executeOnFile("CREATE TRIGGER refuse_inserts BEFORE INSERT ON ClipboardItem BEGIN SELECT RAISE(ABORT, 'full'); END;"
                  "CREATE TRIGGER refuse_updates BEFORE UPDATE ON ClipboardItem BEGIN SELECT RAISE(ABORT, 'full'); END;");

    NotificationRecorder notifications;
    QStringList lines;
    {
        // Standard output is collected within this block, and the lines are read before the
        // capture ends.
        CapturedOutput output(STDOUT_FILENO);
        EXPECT_EQ(storeCapture(textCapture(QStringLiteral("https://example.com/x"), ClipboardItemType::link)),
            CaptureStore::Outcome::saveFailed);
        // The twin is present, so this copy takes the merge road and fails on the update trigger,
        // whereas the link before it failed on the insert trigger.
        EXPECT_EQ(storeCapture(textCapture(QStringLiteral("twin"))), CaptureStore::Outcome::saveFailed);
        lines = output.lines();
    }
    // Two saves failed, but one line is expected.
    EXPECT_EQ(lines, QStringList{QStringLiteral("ClipboardMonitor: the history store could not save a captured item")});
    EXPECT_EQ(notifications.count(NotificationName::volumesDidChange), 0);
    EXPECT_TRUE(started.empty()) << "nothing was stored, so nothing is enriched";
    ASSERT_EQ(saved().size(), 1u);

    // Once the store takes writes again the next capture is stored, and a
    // later failure is reported again.
    executeOnFile("DROP TRIGGER refuse_inserts; DROP TRIGGER refuse_updates;");
    // The first success after the failures. It also ends the silence, so that the failure further
    // down is logged again.
    EXPECT_EQ(storeCapture(textCapture(QStringLiteral("https://example.com/y"), ClipboardItemType::link)),
        CaptureStore::Outcome::inserted);
    const auto items = saved();
    QStringList texts;
    for (const auto& item : items)
        texts.append(item->textContent().value_or(QString()));
    EXPECT_TRUE(texts.contains(QStringLiteral("https://example.com/y")));
    // If the refused item had stayed in the main context, the successful save would have written
    // it along with the new one.
    EXPECT_FALSE(texts.contains(QStringLiteral("https://example.com/x"))) << "the failed capture is not saved later";
    // The recorder has been running since before the failures, so a count of one belongs to the
    // stored capture alone.
    EXPECT_EQ(notifications.count(NotificationName::volumesDidChange), 1);

    executeOnFile("CREATE TRIGGER refuse_inserts BEFORE INSERT ON ClipboardItem BEGIN SELECT RAISE(ABORT, 'full'); END;");
    CapturedOutput output(STDOUT_FILENO);
    EXPECT_EQ(storeCapture(textCapture(QStringLiteral("third"))), CaptureStore::Outcome::saveFailed);
    EXPECT_EQ(output.lines().size(), 1);
}

// A store found damaged while running must not leave capture stopped in
// silence: the failure is announced (once), so the store is recovered.
TEST_F(StoreFixture, ASaveThatFindsTheStoreDamagedIsAnnouncedOnce)
{
    seed(ClipboardItemType::text, QStringLiteral("before"), 10s);
    NotificationRecorder notifications;
    ExpectLog failedSaves(QStringLiteral("could not save a captured item"));
    executeOnFile("CREATE TRIGGER refuse_inserts BEFORE INSERT ON ClipboardItem BEGIN SELECT RAISE(ABORT, 'full'); END;");
    // A trigger's refusal fails the save but leaves the file intact, which is the case that must
    // not be announced as damage.
    EXPECT_EQ(storeCapture(textCapture(QStringLiteral("refused"))), CaptureStore::Outcome::saveFailed);
    EXPECT_EQ(notifications.count(NotificationName::historyStoreDamaged), 0) << "a refused write is no damage";
    // The table's root page is set to one far beyond the end of this small file, so SQLite reports
    // corruption when it is read. Creating and dropping bump changes the schema version, which
    // makes the open connections load the altered schema.
    executeOnFile("DROP TRIGGER refuse_inserts; PRAGMA writable_schema=ON;"
                  "UPDATE sqlite_master SET rootpage = 100000 WHERE name = 'ClipboardItem';"
                  "PRAGMA writable_schema=OFF; CREATE TABLE bump (x); DROP TABLE bump;");
    EXPECT_EQ(storeCapture(textCapture(QStringLiteral("first"))), CaptureStore::Outcome::saveFailed);
    // A second failure on the same damaged store, there to show that the announcement is not
    // repeated.
    EXPECT_EQ(storeCapture(textCapture(QStringLiteral("second"))), CaptureStore::Outcome::saveFailed);
    EXPECT_EQ(notifications.count(NotificationName::historyStoreDamaged), 1);
}

// Runs whole captures through the pipeline and checks the flag of captureHandled: true for a
// stored copy, false for one that was excluded or could not be saved.
TEST_F(StoreFixture, ThePipelineReportsOnlyWhatItStored)
{
    ExpectLog expected(QStringLiteral("^ClipboardMonitor: the history store could not save"));
    FakePasteboard pasteboard;
    ClipboardMonitor monitor(store);
    CapturePipeline::Parts parts;
    // Answers no for each address, so the excluded pattern is what drops the hidden link below.
    parts.classifier.isAdultURL = [](const QString&) { return false; };
    CapturePipeline pipeline(monitor, parts);
    std::vector<bool> reports;
    QObject::connect(
        &pipeline, &CapturePipeline::captureHandled, &pipeline, [&](bool stored) { reports.push_back(stored); });
    // Processing finishes later, through the event loop, so the helper waits up to five seconds
    // for one more report than before and returns it.
    const auto process = [&](const QString& text, QStringList excluded = {}) {
        CaptureInputs inputs;
        inputs.string = text;
        inputs.excludedURLPatterns = std::move(excluded);
        const std::size_t before = reports.size();
        pipeline.process(inputs);
        EXPECT_TRUE(QTest::qWaitFor([&] { return reports.size() > before; }, 5000)) << text.toStdString();
        // After a timeout there may be no report at all, and back() on an empty vector is
        // undefined.
        return reports.empty() ? false : reports.back();
    };

    EXPECT_TRUE(process(QStringLiteral("kept")));
    // The address contains the excluded pattern. The capture is dropped but still reported,
    // otherwise the wait above would run out.
    EXPECT_FALSE(process(QStringLiteral("https://hidden.example/"), {QStringLiteral("hidden.example")}));
    executeOnFile("CREATE TRIGGER refuse_inserts BEFORE INSERT ON ClipboardItem BEGIN SELECT RAISE(ABORT, 'full'); END;");
    {
        CapturedOutput output(STDOUT_FILENO);
        EXPECT_FALSE(process(QStringLiteral("not saved")));
    }
    const auto items = saved();
    // The excluded link and the refused text must both be absent from the file.
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items.front()->textContent(), QStringLiteral("kept"));
}

// Freeing the heap waits for a quiet time that starts again with each copy, so a burst leads to
// one return at its end.
TEST_F(StoreFixture, ThePipelineGivesTheFreeHeapBackOnceABurstOfCopiesHasBeenQuiet)
{
    FakePasteboard pasteboard;
    ClipboardMonitor monitor(store);
    // Atomic, so the count stays correct should the pipeline call the hook from another thread.
    std::atomic<int> returns = 0;
    CapturePipeline::Parts parts;
    parts.classifier.isAdultURL = [](const QString&) { return false; };
    parts.returnFreeHeap = [&returns] { ++returns; };
    CapturePipeline pipeline(monitor, parts);
    int handled = 0;
    QObject::connect(&pipeline, &CapturePipeline::captureHandled, &pipeline, [&handled] { ++handled; });
    // Waits until the copy has been handled, so the clock moves on only after the quiet time has
    // been started anew.
    const auto capture = [&](const QString& text) {
        CaptureInputs inputs;
        inputs.string = text;
        const int before = handled;
        pipeline.process(inputs);
        ASSERT_TRUE(QTest::qWaitFor([&] { return handled > before; }, 5000)) << text.toStdString();
    };
    const auto quiet = CapturePipeline::heapQuietTime;

    capture(QStringLiteral("first of a burst"));
    // With a quiet time of q, the first copy would be due at q. The clock stops at q - 1 ms, and
    // the second copy moves the due time to 2q - 1 ms.
    clock.advance(quiet - std::chrono::milliseconds(1));
    capture(QStringLiteral("second of a burst")); // the count starts again
    clock.advance(quiet - std::chrono::milliseconds(1));
    // The clock now stands at 2q - 2 ms, one millisecond early. Running the pending events gives a
    // timer that is wrongly due the chance to fire before the check.
    QCoreApplication::processEvents();
    EXPECT_EQ(returns, 0);
    // Reaches 2q - 1 ms, a full quiet time after the second copy.
    clock.advance(std::chrono::milliseconds(1));
    EXPECT_TRUE(QTest::qWaitFor([&] { return returns == 1; }, 5000));

    // Ten quiet times pass without a copy, and the total is still expected to be two after the
    // later one: a return needs a copy before it.
    clock.advance(quiet * 10);
    capture(QStringLiteral("a later copy"));
    clock.advance(quiet);
    EXPECT_TRUE(QTest::qWaitFor([&] { return returns == 2; }, 5000)) << "once per quiet time";
}

// ---- duplicate detection ----

TEST_F(StoreFixture, TextLikeDuplicatesCompareTheirWholeTextAndFigmaSignatures)
{
    // As long as the row's text column, so the long texts below share the same column and differ
    // only in what is kept beside it.
    const QString sameStart = QString(100000, QLatin1Char('s'));
    auto longOne = CaptureStore::makeItem(textCapture(sameStart + QStringLiteral("-first ending")));
    context().insert(longOne);
    ASSERT_TRUE(context().save());
    EXPECT_FALSE(findDuplicateOf(textCapture(sameStart + QStringLiteral("-other ending"))))
        << "texts that agree only in their first 100,000 characters are different";
    // Compares pointers: the main context hands back the very object that was inserted above.
    EXPECT_EQ(findDuplicateOf(textCapture(sameStart + QStringLiteral("-first ending"))), longOne);
    EXPECT_FALSE(findDuplicateOf(textCapture(sameStart))) << "the cut text alone is not the long text";

    seed(ClipboardItemType::code, QStringLiteral("print(1)"), 20s);
    EXPECT_TRUE(findDuplicateOf(textCapture(QStringLiteral("print(1)"))));
    EXPECT_TRUE(findDuplicateOf(textCapture(QStringLiteral("print(1)"), ClipboardItemType::code)));
    // Same words, but a link is not interchangeable with text or code.
    EXPECT_FALSE(findDuplicateOf(textCapture(QStringLiteral("print(1)"), ClipboardItemType::link)));

    seed(ClipboardItemType::link, QStringLiteral("https://example.com/page"), 30s);
    EXPECT_TRUE(findDuplicateOf(textCapture(QStringLiteral("https://example.com/page"), ClipboardItemType::link)));
    // Links are compared as written, so the trailing slash makes a different link.
    EXPECT_FALSE(findDuplicateOf(textCapture(QStringLiteral("https://example.com/page/"), ClipboardItemType::link)));

    // Design-tool elements: the same selection matches, another does not, and
    // a plain text of the same words never merges with one.
    auto element = seed(ClipboardItemType::text, QStringLiteral("Figma Element"), 40s);
    // The elements here share the same visible text, so what tells them apart is the file key and
    // node data inside the HTML.
    element->setHtmlContent(figmaHtml(QStringLiteral("FILE"), QStringLiteral("1:2|1")));
    ASSERT_TRUE(context().save());
    const auto figmaCapture = [](const QString& html) {
        CapturedItem item = textCapture(QStringLiteral("Figma Element"));
        item.htmlContent = html;
        return item;
    };
    // The HTML differs by the added paragraph while the encoded metadata is the same, so a
    // comparison of the raw HTML would miss this match.
    EXPECT_EQ(findDuplicateOf(figmaCapture(
                  figmaHtml(QStringLiteral("FILE"), QStringLiteral("1:2|1"), QStringLiteral("<p>other wrapping</p>")))),
        element);
    EXPECT_FALSE(findDuplicateOf(figmaCapture(figmaHtml(QStringLiteral("FILE"), QStringLiteral("3:4|1")))));
    EXPECT_FALSE(findDuplicateOf(textCapture(QStringLiteral("Figma Element"))));

    // At 35s this text is newer than the element at 40s, so the search for the element meets it
    // first and has to pass over it.
    auto plain = seed(ClipboardItemType::text, QStringLiteral("Figma Element"), 35s);
    EXPECT_EQ(findDuplicateOf(textCapture(QStringLiteral("Figma Element"))), plain);
    EXPECT_EQ(findDuplicateOf(figmaCapture(figmaHtml(QStringLiteral("FILE"), QStringLiteral("1:2|1")))), element)
        << "an element does not match the plain text copied after it";
}

// The captures differ just in their hex value, so that value must decide the match and not the
// common type.
TEST_F(StoreFixture, ColourObjectsMatchOnlyTheSameColour)
{
    auto orange = CaptureStore::makeItem(colorObjectCapture(QStringLiteral("#FF8800")));
    context().insert(orange);
    ASSERT_TRUE(context().save());
    clock.advance(1s);
    auto blue = CaptureStore::makeItem(colorObjectCapture(QStringLiteral("#0000FF")));
    context().insert(blue);
    ASSERT_TRUE(context().save());
    clock.advance(1s);

    // Blue is the newer object, so a search that took the newest colour would return the wrong one
    // here.
    EXPECT_EQ(findDuplicateOf(colorObjectCapture(QStringLiteral("#FF8800"))), orange);
    EXPECT_EQ(findDuplicateOf(colorObjectCapture(QStringLiteral("#0000FF"))), blue);
    EXPECT_FALSE(findDuplicateOf(colorObjectCapture(QStringLiteral("#00FF00"))));

    EXPECT_EQ(storeCapture(colorObjectCapture(QStringLiteral("#00FF00"))), CaptureStore::Outcome::inserted);
    clock.advance(1s);
    EXPECT_EQ(storeCapture(colorObjectCapture(QStringLiteral("#FF8800"))), CaptureStore::Outcome::merged);
    const auto items = saved();
    // Orange, blue and green. The repeated orange added no row and moved to the front.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items.front()->colorHex(), QStringLiteral("#FF8800"));
}

// An unpinned twin wins over a pinned one even when the pin is newer, and items marked as being
// deleted are passed over.
TEST_F(StoreFixture, PinnedDeletingAndFarBackMatches)
{
    // History positions: 1 pinned match, 2 to 4 others, 5 unpinned match.
    auto unpinned = seed(ClipboardItemType::text, QStringLiteral("twin"), 50s);
    for (int i = 0; i < 3; ++i)
        seed(ClipboardItemType::text, QStringLiteral("other %1").arg(i), std::chrono::seconds(40 - i));
    auto pinned = seed(ClipboardItemType::text, QStringLiteral("twin"), 10s, true);
    // The pin is 10 seconds old and the unpinned twin 50, so taking the newest match would return
    // the pin.
    EXPECT_EQ(findDuplicateOf(textCapture(QStringLiteral("twin"))), unpinned);

    // The item is still in the store, but merging a copy into it would lose the copy once the
    // deletion is done.
    deletingIds.insert(unpinned->id());
    EXPECT_EQ(findDuplicateOf(textCapture(QStringLiteral("twin"))), pinned) << "only pinned matches: the newest pin";
    deletingIds.insert(pinned->id());
    EXPECT_FALSE(findDuplicateOf(textCapture(QStringLiteral("twin"))));
    deletingIds.clear();

    // Far back behind 300 newer items of other texts: still found.
    auto old = seed(ClipboardItemType::text, QStringLiteral("far back"), 10000s);
    // Inserted directly and saved once after the loop, because seed() would save 300 times.
    for (int i = 0; i < 300; ++i) {
        auto item = ClipboardItem::create(ClipboardItemType::text);
        item->setTextContent(QStringLiteral("filler %1").arg(i));
        context().insert(item);
    }
    ASSERT_TRUE(context().save());
    EXPECT_EQ(findDuplicateOf(textCapture(QStringLiteral("far back"))), old);
}

// A file copy has a twin when the whole list is equal, in the same order, and its first file still
// exists.
TEST_F(StoreFixture, FileDuplicatesNeedTheFileAndTheSameFileList)
{
    const QString path = dir.file(QStringLiteral("report.pdf"));
    // A real file is needed since the search checks that it exists. The second and third are never
    // created, and the full list still matches, so the check concerns the first one.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("%PDF");
    file.close();
    const QUrl report = QUrl::fromLocalFile(path);
    const QUrl second = QUrl::fromLocalFile(dir.file(QStringLiteral("second.pdf")));
    const QUrl third = QUrl::fromLocalFile(dir.file(QStringLiteral("third.pdf")));

    ASSERT_EQ(storeCapture(fileCapture({report, second, third})), CaptureStore::Outcome::inserted);
    EXPECT_TRUE(findDuplicateOf(fileCapture({report, second, third})));
    EXPECT_FALSE(findDuplicateOf(fileCapture({report, third, second}))) << "order counts";
    EXPECT_FALSE(findDuplicateOf(fileCapture({report}))) << "alone against a list";
    // Inserted beside the list that starts with the same file, which shows that a matching first
    // file is not enough.
    ASSERT_EQ(storeCapture(fileCapture({report})), CaptureStore::Outcome::inserted);
    EXPECT_TRUE(findDuplicateOf(fileCapture({report})));

    QFile::remove(path);
    EXPECT_FALSE(findDuplicateOf(fileCapture({report}))) << "a vanished file is no duplicate";
    // The stored single entry is still there but no longer counts as a twin, so a third row joins
    // the list and the first single copy.
    EXPECT_EQ(storeCapture(fileCapture({report})), CaptureStore::Outcome::inserted);
    EXPECT_EQ(saved().size(), 3u);
}

// The merge must not keep an item whose picture file was lost or cut short.
TEST_F(StoreFixture, ACopyRepairsItsTwinsMissingOrDamagedPicture)
{
    // The pixel pattern compresses badly, which keeps the PNG above the 4,096 bytes checked below.
    // A plain picture would be too small to get a file of its own.
    QImage noise(120, 120, QImage::Format_RGB32);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * y) % 256, (x + y * 53) % 256));
    QByteArray picture;
    QBuffer buffer(&picture);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(noise.save(&buffer, "PNG"));
    ASSERT_GT(picture.size(), 4096) << "large enough to live in a support file";

    const QDir support(store->supportDirectory());
    for (const char* damage : {"missing", "cut short"}) {
        SCOPED_TRACE(damage);
        ASSERT_EQ(storeCapture(imageCapture(picture)), CaptureStore::Outcome::inserted);
        for (const QString& name : support.entryList(QDir::Files)) {
            QFile file(support.filePath(name));
            // The picture's file is recognised by its exact size, so other support files, such as
            // one for a thumbnail, are left untouched.
            if (file.size() != picture.size())
                continue;
            if (QByteArray(damage) == "missing")
                ASSERT_TRUE(file.remove());
            else
                ASSERT_TRUE(file.resize(picture.size() / 2));
        }
        clock.advance(1s);
        // The new copy still finds its twin although the stored picture is gone or halved, and the
        // merge has to write the good bytes back.
        EXPECT_EQ(storeCapture(imageCapture(picture)), CaptureStore::Outcome::merged);
        const auto items = saved();
        ASSERT_EQ(items.size(), 1u);
        // Read through a fresh context, so the bytes come from the repaired store and not from an
        // object in the main context.
        EXPECT_EQ(items.front()->mediaImageData(), picture);
        // Empties the store for the next kind of damage, whose first capture must be inserted and
        // not merged.
        context().remove(context().fetch<ClipboardItem>(FetchDescriptor{})->front());
        ASSERT_TRUE(context().save());
    }
}

TEST_F(StoreFixture, ImagesMatchByHashOrBytesAndOnlyTheNewest200AreCompared)
{
    const QByteArray picture = testPng(16, 16, Qt::red);
    ASSERT_EQ(storeCapture(imageCapture(picture)), CaptureStore::Outcome::inserted);
    EXPECT_EQ(storeCapture(imageCapture(picture)), CaptureStore::Outcome::merged);
    // Same size as the red picture but other bytes, so it must not be taken for a twin.
    EXPECT_EQ(storeCapture(imageCapture(testPng(16, 16, Qt::blue))), CaptureStore::Outcome::inserted);
    EXPECT_EQ(saved().size(), 2u);

    // A stored image without a hash matches by its bytes and gains the hash.
    const QByteArray other = testPng(9, 9, Qt::yellow);
    // Built by hand because imageCapture() always sets a hash, and this item must lack one.
    auto unhashed = ClipboardItem::create(ClipboardItemType::media);
    unhashed->setMediaSubtypeRaw(QStringLiteral("image"));
    unhashed->setMediaImageData(other);
    unhashed->setTimestamp(clock.now().addSecs(-500));
    context().insert(unhashed);
    ASSERT_TRUE(context().save());
    EXPECT_EQ(findDuplicateOf(imageCapture(other)), unhashed);
    // The search itself writes the hash on the matched item, so looking for a duplicate can change
    // a stored item.
    EXPECT_EQ(unhashed->mediaImageHash(), CaptureImages::sha256Hex(other));
    EXPECT_FALSE(findDuplicateOf(imageCapture(testPng(9, 9, Qt::black))));

    // 200 newer images without a hash push the matching one out of reach.
    for (int i = 0; i < 200; ++i) {
        auto item = ClipboardItem::create(ClipboardItemType::media);
        item->setMediaSubtypeRaw(QStringLiteral("image"));
        // These bytes are no real picture, which is enough here: they take up places in the search
        // and differ from the wanted image.
        item->setMediaImageData(QByteArray("bytes ") + QByteArray::number(i));
        context().insert(item);
    }
    ASSERT_TRUE(context().save());
    // The wanted item now carries the right hash, saved with the fillers, and is still not found,
    // so the limit of 200 holds for hash matches too.
    EXPECT_FALSE(findDuplicateOf(imageCapture(other)));
}

} // namespace
