/*
 * Checks the icons shown for files when the desktop's icon theme has none: a MIME type is sorted
 * into a kind, and each kind has its own drawing. The fixture switches Qt to a bare theme, so that
 * forPath() has to fall back to those drawings and its result can be compared with drawing() pixel
 * for pixel. Where no exact picture can be expected, the share of visible pixels shows that
 * something was drawn.
 */
#include "Platform/Desktop/FileTypeIcon.h"
#include "Platform/Desktop/Linux/FileManagerIcon.h"

#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QMimeDatabase>
#include <gtest/gtest.h>

namespace {

// The share of a picture's pixels that are not transparent.
double drawnShare(const QImage& image)
{
    // Counts pixels of any opacity above zero. A 64 by 64 picture has 4096 pixels, so the bound of
    // 0.3 used below asks for at least 1229 of them. The picture must not be empty, since the
    // count is divided by its area.
    int drawn = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            drawn += image.pixelColor(x, y).alpha() > 0;
    return double(drawn) / (image.width() * image.height());
}

// The desktop without an icon theme: Qt's theme is then "hicolor".
class FileTypeIconTest : public ::testing::Test {
protected:
    // The theme name is global to the process, so the old one is saved in the initializer, before
    // the body replaces it, and the destructor puts it back for later tests.
    FileTypeIconTest()
        : theme(QIcon::themeName())
    {
        QIcon::setThemeName(QStringLiteral("hicolor"));
    }
    ~FileTypeIconTest() override { QIcon::setThemeName(theme); }

    QString theme;
    TempDir dir;
};

} // namespace

TEST_F(FileTypeIconTest, EachTypeHasTheDrawingOfItsKind)
{
    using Kind = FileTypeIcon::Kind;
    const QMimeDatabase types;
    struct Case {
        const char* type;
        Kind kind;
    };
    // The kind cannot be read off the part before the slash alone: the application types split
    // into documents and archives, and an unspecific type such as application/octet-stream ends up
    // as a document.
    const Case cases[] = {
        {"inode/directory", Kind::folder},
        {"application/pdf", Kind::document},
        {"application/vnd.oasis.opendocument.text", Kind::document},
        {"text/plain", Kind::text},
        {"text/x-csrc", Kind::text},
        {"image/png", Kind::image},
        {"image/svg+xml", Kind::image},
        {"video/mp4", Kind::video},
        {"audio/mpeg", Kind::audio},
        {"application/zip", Kind::archive},
        {"application/x-compressed-tar", Kind::archive},
        {"application/octet-stream", Kind::document},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileTypeIcon::kindOf(types.mimeTypeForName(QLatin1String(c.type))), c.kind) << c.type;

    // severalFiles is listed here although no MIME type above leads to it, since it stands for a
    // group of files and not for one type.
    for (Kind kind : {Kind::folder, Kind::document, Kind::text, Kind::image, Kind::video, Kind::audio, Kind::archive,
             Kind::severalFiles}) {
        const QImage drawing = FileTypeIcon::drawing(kind, 64);
        ASSERT_EQ(drawing.size(), QSize(64, 64));
        EXPECT_GT(drawnShare(drawing), 0.3) << "drawing " << int(kind) << " is (nearly) empty";
    }
    // Guards against two kinds sharing one picture, which the size and share checks above would
    // not notice.
    EXPECT_NE(FileTypeIcon::drawing(Kind::folder, 32), FileTypeIcon::drawing(Kind::document, 32));
}

TEST_F(FileTypeIconTest, WithoutAThemeIconAFileShowsOurDrawingEvenWhenItIsGone)
{
    QFile pdf(dir.file(QStringLiteral("report.pdf")));
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    pdf.write("%PDF-1.4\n%%EOF\n");
    // Closing flushes the buffered bytes, so the file is complete on disk before forPath() is
    // asked about it.
    pdf.close();
    QDir().mkpath(dir.file(QStringLiteral("Folder")));
    using Kind = FileTypeIcon::Kind;
    EXPECT_EQ(FileTypeIcon::forPath(pdf.fileName(), 48), FileTypeIcon::drawing(Kind::document, 48));
    EXPECT_EQ(FileTypeIcon::forPath(dir.file(QStringLiteral("Folder")), 48), FileTypeIcon::drawing(Kind::folder, 48));
    EXPECT_EQ(FileTypeIcon::forPath(dir.file(QStringLiteral("gone.mp3")), 48), FileTypeIcon::drawing(Kind::audio, 48))
        << "a file that is gone is known by its name";

    // A group of files: the file manager's icon, or our drawing of several files.
    ASSERT_TRUE(FileManagerIcon::image());
    // The picture may come from either source, so only its visible share is checked. The assertion
    // before it keeps an empty result from being dereferenced.
    EXPECT_GT(drawnShare(*FileManagerIcon::image()), 0.2);
}
