// Draws list rows of every kind, light and dark, at a few widths and in
// their selection states, and writes the pictures into a folder: the
// screenshots of the rows in docs/ are made with it.
#include "Model/AppSettings.h"
#include "Model/ClipboardItem.h"
#include "Panel/Rows/ClipboardItemPreview.h"
#include "Panel/Rows/ClipboardItemRow.h"
#include "PanelRowState.h"
#include "Panel/Rows/GridItemCell.h"
#include "Panel/Rows/SwipeStateManager.h"
#include "Panel/Rows/SwipeableRow.h"
#include "Panel/State/NumberShortcutBadges.h"
#include "Panel/State/Selection/PanelSelectionState.h"
#include "Platform/Desktop/Linux/FileManagerIcon.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/Store/ObjectStore.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// The gradient runs from the top left corner to the bottom right one and covers the whole image,
// which matters because a new QImage starts with undefined pixels.
QByteArray pngOf(const QColor& top, const QColor& bottom, QSize size)
{
    QImage image(size, QImage::Format_ARGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    painter.fillRect(image.rect(), gradient);
    // The painter has to let go of the image before it is encoded.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// One row to draw. The name serves as tool tip and as the key by which later sheets pick a sample;
// several samples may share one item and differ only in their state.
struct Sample {
    QString name;
    std::shared_ptr<ClipboardItem> item;
    ClipboardItemRow::Options options;
    bool hovered = false;
    bool keyboard = false;
};

// Each call makes new items and inserts them into the context, so no sheet sees changes made to
// another sheet's items. The list order is the order on the sheet. The swipe and hover preview
// sheets look up entries by name, so a renamed sample has to be renamed there too.
std::vector<Sample> samples(ModelContext& context, const QString& pictureFile)
{
    std::vector<Sample> list;
    const auto add = [&list, &context](QString name, std::shared_ptr<ClipboardItem> item, bool hovered = false,
                         bool keyboard = false, bool compact = false) {
        // An item that is already live was inserted by an earlier add. The plain text, for
        // example, is added four times in different states but inserted once.
        if (!item->isLive()) {
            // A title set by hand is kept; otherwise the content doubles as the preview text.
            if (!item->previewText())
                item->setPreviewText(item->textContent());
            context.insert(item);
        }
        Sample sample{std::move(name), std::move(item), {}, hovered, keyboard};
        sample.options.compact = compact;
        list.push_back(std::move(sample));
    };

    auto text = ClipboardItem::create(ClipboardItemType::text);
    text->setTextContent(QStringLiteral("Meeting notes: bring the quarterly figures and the new floor plan for the "
                                        "second building, and ask about the parking permits"));
    add("text", text);
    add("text-hovered", text, true);
    add("text-keyboard", text, false, true);
    add("text-compact", text, false, false, true);

    auto pinned = ClipboardItem::create(ClipboardItemType::text);
    pinned->setTextContent(QStringLiteral("ssh deploy@build-03.internal -p 2222"));
    pinned->setIsPinned(true);
    pinned->setPinnedLabel(QStringLiteral("Build box"));
    add("text-pinned-label", pinned);
    add("text-pinned-hovered", pinned, true);

    auto code = ClipboardItem::create(ClipboardItemType::code);
    // Six lines, one more than the five that buildPreviewLines keeps whole. They mix space indents
    // with one tab and include an empty line.
    code->setTextContent(QStringLiteral("def fibonacci(n):\n    if n < 2:\n        return n\n\treturn fibonacci(n - 1) + "
                                        "fibonacci(n - 2)\n\nprint(fibonacci(30))"));
    code->setCodeLanguage(QStringLiteral("python"));
    add("code", code);
    add("code-hovered", code, true);
    add("code-compact", code, false, false, true);

    auto link = ClipboardItem::create(ClipboardItemType::link);
    link->setTextContent(QStringLiteral("https://www.example.org/articles/2026/winter-gardens"));
    link->setLinkTitle(QStringLiteral("Winter gardens: what to plant in December"));
    link->setLinkThumbnailData(pngOf(QColor("#3A7D44"), QColor("#C9E4CA"), {120, 80}));
    add("link", link);
    add("link-hovered", link, true);
    add("link-compact", link, false, false, true);
    auto bareLink = ClipboardItem::create(ClipboardItemType::link);
    bareLink->setTextContent(QStringLiteral("https://docs.example.com/"));
    add("link-no-title", bareLink);

    auto color = ClipboardItem::create(ClipboardItemType::color);
    color->setTextContent(QStringLiteral("#E77313"));
    color->setColorHex(QStringLiteral("#E77313"));
    add("color", color);

    auto file = ClipboardItem::create(ClipboardItemType::file);
    // The file behind this URL is written by main before the first call.
    file->setFileURLString(QUrl::fromLocalFile(pictureFile).toString());
    file->setPreviewText(QStringLiteral("sample-picture.png"));
    add("file", file);
    auto files = ClipboardItem::create(ClipboardItemType::file);
    files->setFileURLString(QUrl::fromLocalFile(pictureFile).toString());
    // The second entry is a folder, so the group is not made of pictures alone. The item has
    // neither a title nor a text content.
    files->setAdditionalFileURLStrings(QStringList{QUrl::fromLocalFile(QDir::tempPath()).toString()});
    add("files", files);

    auto media = ClipboardItem::create(ClipboardItemType::media);
    media->setMediaSubtypeRaw(QStringLiteral("image"));
    media->setMediaThumbnailData(pngOf(QColor("#1D3557"), QColor("#E63946"), {64, 48}));
    media->setPreviewText(QStringLiteral("Screenshot 2026-12-26 at 10.41"));
    add("media", media);
    return list;
}

// One row per form of the small preview beside a title.
std::vector<Sample> previewForms(ModelContext& context, const QString& pictureFile)
{
    std::vector<Sample> list;
    // Simpler than the add in samples(): each item appears once, and titled() has already set its
    // preview text.
    const auto add = [&list, &context](QString name, std::shared_ptr<ClipboardItem> item) {
        context.insert(item);
        list.push_back({std::move(name), std::move(item), {}});
    };
    const auto titled = [](ClipboardItemType type, const QString& title) {
        auto item = ClipboardItem::create(type);
        item->setPreviewText(title);
        return item;
    };

    auto text = titled(ClipboardItemType::text, QStringLiteral("Plain text"));
    text->setTextContent(text->previewText());
    add("text", text);
    auto design = titled(ClipboardItemType::text, QStringLiteral("Design element"));
    design->setTextContent(QStringLiteral("Figma Element"));
    // The markup is what sets this item apart from the plain text above; its span is empty and
    // carries only an attribute.
    design->setHtmlContent(QStringLiteral("<meta charset=\"utf-8\"><span data-metadata=\"\"></span>"));
    add("design", design);
    auto color = titled(ClipboardItemType::color, QStringLiteral("#2A9D8F"));
    color->setColorHex(QStringLiteral("#2A9D8F"));
    add("swatch", color);
    // A colour item with no colour value, so there is nothing to fill a swatch with.
    add("colour unread", titled(ClipboardItemType::color, QStringLiteral("no colour")));

    auto files = titled(ClipboardItemType::file, QString());
    files->setFileURLString(QUrl::fromLocalFile(pictureFile).toString());
    files->setAdditionalFileURLStrings(QStringList{QUrl::fromLocalFile(QDir::tempPath()).toString()});
    add("files", files);
    auto file = titled(ClipboardItemType::file, QStringLiteral("sample-picture.png"));
    file->setFileURLString(QUrl::fromLocalFile(pictureFile).toString());
    add("file", file);
    auto waiting = titled(ClipboardItemType::file, QStringLiteral("not-a-picture.bin"));
    // Here a URL is set but names a file that is not expected to exist. The next entry differs in
    // having no URL at all.
    waiting->setFileURLString(QUrl::fromLocalFile(QDir::tempPath() + QStringLiteral("/nothing-here.bin")).toString());
    add("file waiting", waiting);
    add("file gone", titled(ClipboardItemType::file, QStringLiteral("report.pdf")));

    auto picture = titled(ClipboardItemType::media, QStringLiteral("Screenshot"));
    picture->setMediaSubtypeRaw(QStringLiteral("image"));
    picture->setMediaThumbnailData(pngOf(QColor("#1D3557"), QColor("#E63946"), {48, 64}));
    add("image", picture);
    auto video = titled(ClipboardItemType::media, QStringLiteral("Screen recording.mp4"));
    video->setMediaSubtypeRaw(QStringLiteral("video"));
    video->setMediaThumbnailData(pngOf(QColor("#264653"), QColor("#E9C46A"), {160, 90}));
    add("video", video);
    auto film = titled(ClipboardItemType::media, QStringLiteral("Clip without frame"));
    film->setMediaSubtypeRaw(QStringLiteral("video"));
    // No thumbnail data is set, unlike the video above.
    add("video, no frame", film);
    auto audio = titled(ClipboardItemType::media, QStringLiteral("Voice memo.m4a"));
    audio->setMediaSubtypeRaw(QStringLiteral("audio"));
    add("audio", audio);
    // Neither a subtype nor a thumbnail is set, so only the item type says what it is.
    add("media, no kind", titled(ClipboardItemType::media, QStringLiteral("Pasted media")));
    return list;
}

// Sets just the roles listed and leaves the others at their defaults. Base equals Window, so input
// fields blend into the sheet.
QPalette paletteFor(bool dark)
{
    QPalette palette;
    const QColor window = dark ? QColor("#242424") : QColor("#F2F2F2");
    const QColor text = dark ? QColor("#F5F5F5") : QColor("#1A1A1A");
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Base, window);
    palette.setColor(QPalette::Link, dark ? QColor("#419CFF") : QColor("#0068DA"));
    return palette;
}

// Runs the event loop for the full time whatever happens; there is no condition to end it early.
// Work that finishes later than this is missing from the picture.
void settle(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

} // namespace

// Prepares the icon and the sample files, then draws six groups of sheets, each in light and dark.
// Every sheet follows the same steps: set the palette, build the widgets, show, let the event loop
// run, fit the size, grab. The optional first argument names the output folder; without it,
// "row-gallery" in the working directory is used.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // A desktop names its icon theme; here the file manager's icon (of a
    // group of files) is taken once from the theme most desktops ship, and
    // every other symbol keeps our own drawing.
    const QStringList searchPaths = QIcon::themeSearchPaths();
    // Kept so that the theme can be put back once the one icon is loaded.
    const QString themeName = QIcon::themeName();
    QIcon::setThemeSearchPaths(searchPaths + QStringList{QStringLiteral("/usr/share/icons")});
    QIcon::setThemeName(QStringLiteral("Adwaita"));
    // Called for its effect only, while the other theme is active. The result is not used here.
    FileManagerIcon::image();
    QIcon::setThemeName(themeName);
    QIcon::setThemeSearchPaths(searchPaths);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("row-gallery");
    // Creates missing parent folders too and accepts a folder that is already there. It has to
    // come before the sample files are written.
    QDir().mkpath(folder);
    const QString picture = QDir(folder).filePath(QStringLiteral("sample-picture.png"));
    QImage sample(160, 120, QImage::Format_RGB32);
    sample.fill(QColor("#2A9D8F"));
    sample.save(picture);
    // Only a header and an end mark are written, enough for a file with the right name and first
    // bytes but without pages.
    QFile report(QDir(folder).filePath(QStringLiteral("report.pdf")));
    if (report.open(QIODevice::WriteOnly))
        report.write("%PDF-1.4\n%%EOF\n");
    report.close();

    auto store = ObjectStore::openInMemory({&ClipboardItem::entityDescription()});
    ModelContext context(store);
    // Declared outside the loops because the rows of all sheets use its services. The sheets are
    // local to their loop bodies and are gone before it is.
    PanelRowState panel;
    const RowServices& services = panel.services;
    for (const bool dark : {false, true}) {
        app.setPalette(paletteFor(dark));
        // The widths of both kinds of sheet; 0 is the 260 sheet with Ctrl held.
        for (const int shown : {260, 380, 0}) {
            // With 0 the badges are on and the width falls back to 260, so each theme yields three
            // pictures: plain at 260, plain at 380 and badges at 260.
            const bool badges = shown == 0;
            const int width = badges ? 260 : shown;
            // This state lives in the shared services and outlasts a sheet, so it is written on
            // each pass, also when it is false.
            services.badges->setIsCommandHeld(badges);
            QWidget sheet;
            sheet.setAutoFillBackground(true);
            auto* layout = new QVBoxLayout(&sheet);
            layout->setContentsMargins(10, 10, 10, 10);
            layout->setSpacing(4);
            std::vector<ClipboardItemRow*> rows;
            int number = 0;
            for (Sample& s : samples(context, picture)) {
                if (badges)
                    s.options.numberBadge = ++number;
                auto* row = new ClipboardItemRow(services, s.item, s.options, {}, &sheet);
                // A keyboard sample sets both flags, a hovered one only the first: the keyboard
                // selection counts as a selection too.
                row->setSelectionFlags(s.hovered || s.keyboard, s.keyboard);
                row->setToolTip(s.name);
                layout->addWidget(row);
                rows.push_back(row);
            }
            // The two side margins of 10 are added, so the rows themselves get the wanted width: a
            // sheet of 280 for rows of 260.
            sheet.setFixedWidth(width + 20);
            sheet.show();
            settle(2500);
            // Content that arrives after the rows are shown can change their height, so the sheet
            // is fitted after the long wait and gets a short one to lay itself out again.
            sheet.adjustSize();
            settle(100);
            // The first arg call fills two places at once and the second fills the width, as in
            // rows-badges-dark-260.png or rows-light-380.png.
            const QString name =
                QStringLiteral("rows-%1%2-%3.png").arg(badges ? "badges-" : "", dark ? "dark" : "light").arg(width);
            sheet.grab().save(QDir(folder).filePath(name));
        }
    }
    // Swiped rows: one pulled halfway, one open, in the regular and the
    // compact layout.
    SwipeStateManager& tracker = panel.swipes;
    for (const bool dark : {false, true}) {
        app.setPalette(paletteFor(dark));
        for (const bool compact : {false, true}) {
            QWidget sheet;
            sheet.setAutoFillBackground(true);
            auto* layout = new QVBoxLayout(&sheet);
            layout->setContentsMargins(10, 10, 10, 10);
            layout->setSpacing(0);
            const std::vector<Sample> all = samples(context, picture);
            std::vector<SwipeableRow*> rows;
            // The order counts: further down, index 1 is the open row and index 2 the one pulled
            // halfway. A name that matches no sample would shift these positions.
            for (const char* name : {"text", "text-pinned-label", "link", "code"})
                for (const Sample& s : all)
                    if (s.name == QLatin1String(name)) {
                        // A copy, because the samples are const here. The column id differs per
                        // sheet, for example "gallery-0-1" for the light compact one.
                        ClipboardItemRow::Options options = s.options;
                        options.columnId = QStringLiteral("gallery-%1-%2").arg(dark).arg(compact);
                        options.compact = compact;
                        rows.push_back(ClipboardItemRow::makeSwipeable(
                            new ClipboardItemRow(services, s.item, options, {}, nullptr), &sheet));
                        layout->addWidget(rows.back());
                        break;
                    }
            sheet.setFixedWidth(340);
            sheet.show();
            settle(1500);
            // The open row is named by its item. The offset set below names no row, so the row it
            // is meant for is marked as hovered first.
            tracker.setOpenItemId(rows[1]->itemId());
            rows[2]->setIsHovered(true);
            // Negative moves the row to the left, and half the width of the actions leaves them
            // partly shown: a width of 120 gives -60.
            tracker.setSwipeOffset(-rows[2]->actionsWidth() / 2);
            settle(300);
            sheet.adjustSize();
            settle(100);
            sheet.grab().save(QDir(folder).filePath(
                QStringLiteral("swipes-%1%2.png").arg(compact ? "compact-" : "", dark ? "dark" : "light")));
            // The tracker is shared by all sheets, so the hover, the open row and the offset are
            // cleared before this sheet goes away. Otherwise the next one would start with them.
            rows[2]->setIsHovered(false);
            tracker.setOpenItemId(std::nullopt);
            tracker.setSwipeOffset(0);
        }
    }
    // Every form of the small preview, in a regular and a compact row.
    for (const bool dark : {false, true}) {
        app.setPalette(paletteFor(dark));
        QWidget sheet;
        sheet.setAutoFillBackground(true);
        auto* grid = new QGridLayout(&sheet);
        grid->setContentsMargins(10, 10, 10, 10);
        grid->setHorizontalSpacing(12);
        grid->setVerticalSpacing(4);
        int line = 0;
        // Each sample takes one grid line: its name, then a regular and a compact row over the
        // same item.
        for (Sample& s : previewForms(context, picture)) {
            auto* name = new QLabel(s.name, &sheet);
            grid->addWidget(name, line, 0);
            grid->addWidget(new ClipboardItemRow(services, s.item, {}, {}, &sheet), line, 1);
            ClipboardItemRow::Options compact;
            compact.compact = true;
            grid->addWidget(new ClipboardItemRow(services, s.item, compact, {}, &sheet), line, 2, Qt::AlignVCenter);
            ++line;
        }
        grid->setColumnMinimumWidth(1, 260);
        grid->setColumnMinimumWidth(2, 220);
        sheet.show();
        settle(2500);
        sheet.adjustSize();
        settle(100);
        sheet.grab().save(QDir(folder).filePath(QStringLiteral("item-previews-%1.png").arg(dark ? "dark" : "light")));
    }
    // Label chips of the three contents, and the editor with and without a label.
    for (const bool dark : {false, true}) {
        app.setPalette(paletteFor(dark));
        QWidget sheet;
        sheet.setAutoFillBackground(true);
        auto* grid = new QGridLayout(&sheet);
        grid->setContentsMargins(10, 10, 10, 10);
        grid->setHorizontalSpacing(12);
        grid->setVerticalSpacing(4);
        // Builds a pinned item and inserts it without saving. An empty optional means a pin
        // without a label, which is a different case from an empty text.
        const auto pinned = [&context](ClipboardItemType type, const QString& text, const std::optional<QString>& label) {
            auto item = ClipboardItem::create(type);
            item->setTextContent(text);
            item->setPreviewText(text);
            item->setIsPinned(true);
            item->setPinnedLabel(label);
            if (type == ClipboardItemType::code)
                item->setCodeLanguage(QStringLiteral("python"));
            context.insert(item);
            return item;
        };
        // The edit flag applies to the regular row of a line; the compact row beside it keeps its
        // normal look.
        struct Line {
            const char* name;
            std::shared_ptr<ClipboardItem> item;
            bool edit;
        };
        const Line lines[] = {
            {"text",
                pinned(ClipboardItemType::text, QStringLiteral("Deploy checklist for Friday"), QStringLiteral("release")),
                false},
            {"link",
                pinned(ClipboardItemType::link, QStringLiteral("https://www.example.org/handbook"),
                    QStringLiteral("Team handbook, the version everyone should read first")),
                false},
            {"code",
                pinned(ClipboardItemType::code, QStringLiteral("import os\nprint(os.getcwd())"), QStringLiteral("snippet")),
                false},
            {"editing, new", pinned(ClipboardItemType::text, QStringLiteral("A pin without a label"), std::nullopt), true},
        };
        std::vector<ClipboardItemRow*> editors;
        int line = 0;
        for (const Line& l : lines) {
            grid->addWidget(new QLabel(QString::fromLatin1(l.name), &sheet), line, 0);
            for (const bool compact : {false, true}) {
                ClipboardItemRow::Options options;
                options.compact = compact;
                auto* row = new ClipboardItemRow(services, l.item, options, {}, &sheet);
                grid->addWidget(row, line, compact ? 2 : 1, Qt::AlignVCenter);
                // Both rows of a line show the same item and all rows share one edit state, so
                // just one of them may open its editor.
                if (l.edit && !compact)
                    editors.push_back(row);
            }
            ++line;
        }
        grid->setColumnMinimumWidth(1, 260);
        grid->setColumnMinimumWidth(2, 220);
        sheet.show();
        settle(1500);
        // Started only after the sheet is visible and laid out; the wait that follows gives the
        // text fields time to get ready.
        for (ClipboardItemRow* row : editors)
            row->startLabelEdit();
        settle(300);
        sheet.adjustSize();
        settle(100);
        sheet.grab().save(QDir(folder).filePath(QStringLiteral("labels-%1.png").arg(dark ? "dark" : "light")));
        // Closes the editors while their rows still exist. The edit state outlives the sheet and
        // would otherwise carry a running edit into the next one. Nothing was typed, so the new
        // pin stays without a label.
        for (ClipboardItemRow* row : editors)
            row->commitLabel();
    }
    // Grid tiles of every kind of picture, a hovered one and a hovered pin.
    for (const bool dark : {false, true}) {
        app.setPalette(paletteFor(dark));
        QWidget sheet;
        sheet.setAutoFillBackground(true);
        auto* grid = new QGridLayout(&sheet);
        grid->setContentsMargins(10, 10, 10, 10);
        grid->setSpacing(0);
        const auto tileItem = [&context](ClipboardItemType type, const QString& text) {
            auto item = ClipboardItem::create(type);
            item->setTextContent(text);
            item->setPreviewText(text);
            context.insert(item);
            return item;
        };
        auto colour = tileItem(ClipboardItemType::color, QStringLiteral("#3366CC"));
        colour->setColorHex(QStringLiteral("#3366CC"));
        auto white = tileItem(ClipboardItemType::media, QStringLiteral("white.png"));
        white->setMediaSubtypeRaw(QStringLiteral("image"));
        white->setMediaThumbnailData(pngOf(QColor("#FDFDFD"), QColor("#FAFAFA"), QSize(80, 80)));
        auto video = tileItem(ClipboardItemType::media, QStringLiteral("holiday.mp4"));
        video->setMediaSubtypeRaw(QStringLiteral("video"));
        video->setMediaThumbnailData(pngOf(QColor("#E76F51"), QColor("#264653"), QSize(160, 90)));
        // Neither a subtype nor a thumbnail is set here; the film below has a subtype but no
        // frame, and the song is marked as audio.
        auto photo = tileItem(ClipboardItemType::media, QStringLiteral("photo"));
        auto film = tileItem(ClipboardItemType::media, QStringLiteral("film"));
        film->setMediaSubtypeRaw(QStringLiteral("video"));
        auto song = tileItem(ClipboardItemType::media, QStringLiteral("song"));
        song->setMediaSubtypeRaw(QStringLiteral("audio"));
        auto document = tileItem(ClipboardItemType::file, QStringLiteral("quarterly-report-final.pdf"));
        document->setFileURLString(QUrl::fromLocalFile(QDir(folder).filePath(QStringLiteral("report.pdf"))).toString());
        auto several = tileItem(ClipboardItemType::file, QStringLiteral("a"));
        several->setFileURLString(QUrl::fromLocalFile(picture).toString());
        several->setAdditionalFileURLStrings(
            QStringList{QUrl::fromLocalFile(QDir(folder).filePath(QStringLiteral("report.pdf"))).toString()});
        // A file item without any URL, in contrast to the two above, which point to files on disk.
        auto gone = tileItem(ClipboardItemType::file, QStringLiteral("gone"));
        auto pin = tileItem(ClipboardItemType::color, QStringLiteral("rgb(12, 200, 45)"));
        // The same colour as in the text: 12 is 0C, 200 is C8 and 45 is 2D.
        pin->setColorHex(QStringLiteral("#0CC82D"));
        PanelSelectionState selection;
        // The hovered flag is not given to the cell when it is made. It is read in the second
        // pass, which selects and grabs those tiles one by one.
        struct Tile {
            std::shared_ptr<ClipboardItem> item;
            bool pinned;
            bool hovered;
        };
        // The order sets the place in the grid and the index used for the selection. The first
        // colour item appears twice, once as a plain tile and once as a pinned one.
        const Tile tiles[] = {{colour, false, false}, {white, false, false}, {video, false, false}, {photo, false, false},
            {film, false, false}, {song, false, false}, {document, false, true}, {several, false, false},
            {gone, false, false}, {pin, true, true}, {colour, true, false}};
        int index = 0;
        std::vector<GridItemCell*> cells;
        for (const Tile& t : tiles) {
            auto* cell = new GridItemCell(services, t.item, t.pinned, {}, &sheet);
            // The index and the 0 have to match the values given to selectByHover below, or the
            // wrong tile would light up.
            cell->watchSelection(&selection, index, 0);
            // The height follows from the fixed width, so both are set together.
            cell->setFixedSize(76, cell->heightForWidth(76));
            // Six tiles to a line: index 5 ends the first line and index 6 starts the second at
            // column 0.
            grid->addWidget(cell, index / 6, index % 6, Qt::AlignTop);
            cells.push_back(cell);
            ++index;
        }
        sheet.show();
        settle(2000);
        sheet.adjustSize();
        // One hovered tile at a time: grab each hovered one into its own spot.
        QImage shot = sheet.grab().toImage();
        // Paints onto the grab taken while no tile was hovered.
        QPainter composed(&shot);
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (!tiles[i].hovered)
                continue;
            // The new selection replaces the previous one, so each hovered look has to be captured
            // before the loop moves on; the short wait lets the tile take it on.
            selection.selectByHover(int(i), 0, tiles[i].item->id());
            settle(100);
            // The cell's geometry is relative to the sheet, so its top left corner is also its
            // place in the picture.
            composed.drawImage(cells[i]->geometry().topLeft() * 1, cells[i]->grab().toImage());
        }
        // Painting has to be finished before the image is saved.
        composed.end();
        shot.save(QDir(folder).filePath(QStringLiteral("tiles-%1.png").arg(dark ? "dark" : "light")));
    }
    // Hover previews of a few kinds, side by side.
    for (const bool dark : {false, true}) {
        app.setPalette(paletteFor(dark));
        QWidget sheet;
        sheet.setAutoFillBackground(true);
        auto* layout = new QHBoxLayout(&sheet);
        layout->setAlignment(Qt::AlignTop);
        const std::vector<Sample> all = samples(context, picture);
        // This list, not the order of the samples, sets the order from left to right. Each name
        // takes the first sample that matches it exactly, so "code" does not pick up
        // "code-hovered".
        for (const char* name : {"code", "text", "link", "color", "media"})
            for (const Sample& s : all)
                if (s.name == QLatin1String(name)) {
                    layout->addWidget(new ClipboardItemPreview(services, s.item, &sheet), 0, Qt::AlignTop);
                    break;
                }
        sheet.show();
        settle(2500);
        sheet.adjustSize();
        settle(100);
        sheet.grab().save(QDir(folder).filePath(QStringLiteral("previews-%1.png").arg(dark ? "dark" : "light")));
    }
    // The sample files go last because items on the sheets above point to them by URL. What this
    // run leaves in the folder is the finished pictures.
    QFile::remove(picture);
    QFile::remove(report.fileName());
    return 0;
}
