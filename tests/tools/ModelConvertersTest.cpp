/*
 * Tests the converters that turn the Magika and Guesslang source models into the files read by
 * ModelRuntime and GuesslangModel. The successful conversions are read back through those classes,
 * so writer and reader are checked against each other. The refused ones must report an error and
 * leave the checked output file absent.
 */
#include "GuesslangConverter.h"
#include "MagikaConverter.h"

#include "Platform/ML/ModelRuntime.h"
#include "Recognition/Code/GuesslangModel.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::HasSubstr;

namespace {

const QString magikaSource = QStringLiteral(STOVARY_MAGIKA_SOURCE);
const QString guesslangSource = QStringLiteral(STOVARY_GUESSLANG_SOURCE);

// A file that cannot be opened reads as empty, so the failure shows in the caller's next check.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(ModelConvertersTest, ContentTypeModelBecomesARuntimeFolderAndLabels)
{
    ASSERT_TRUE(QFile::exists(magikaSource + QStringLiteral("/model.json")));
    TempDir out;
    QString error;
    ASSERT_TRUE(convertMagika(magikaSource, out.path(), &error)) << error.toStdString();
    const auto runtime = ModelRuntime::load(out.file(QStringLiteral("Magika.mlmodelc")));
    ASSERT_TRUE(runtime);
    const QList<QByteArray> labels = readAll(out.file(QStringLiteral("magika_labels.txt"))).split('\n');
    // Splitting leaves an empty piece after the last line feed: "a\nb\n" gives three pieces for
    // two labels.
    ASSERT_EQ(labels.size(), runtime->outputCount() + 1); // a line feed ends every label
    EXPECT_EQ(labels.first(), "3gp");
    EXPECT_TRUE(labels.contains("python"));
}

TEST(ModelConvertersTest, ContentTypeGraphsOfAnotherShapeAreRefused)
{
    ASSERT_TRUE(QFile::exists(magikaSource + QStringLiteral("/model.json")));
    TempDir source;
    // The other files are linked unchanged, so the altered graph is the only difference from a
    // source that converts.
    for (const char* name : {"group1-shard1of1.bin", "config.min.json"})
        ASSERT_TRUE(QFile::link(magikaSource + QLatin1Char('/') + QLatin1String(name), source.file(QLatin1String(name))));
    QJsonObject model = QJsonDocument::fromJson(readAll(magikaSource + QStringLiteral("/model.json"))).object();
    QJsonObject topology = model.value(QLatin1String("modelTopology")).toObject();
    QJsonArray nodes = topology.value(QLatin1String("node")).toArray();
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        QJsonObject node = nodes[i].toObject();
        if (node.value(QLatin1String("op")).toString() == QLatin1String("Tanh")) {
            node.insert(QStringLiteral("op"), QStringLiteral("Relu"));
            // Qt's JSON objects and arrays are values: node is a copy, and the change reaches the
            // file only if it is stored back at each level, from node to nodes to topology to
            // model.
            nodes[i] = node;
        }
    }
    topology.insert(QStringLiteral("node"), nodes);
    model.insert(QStringLiteral("modelTopology"), topology);
    QFile file(source.file(QStringLiteral("model.json")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(model).toJson());
    // Closing flushes the buffered text, so the converter reads a complete file.
    file.close();

    TempDir out;
    QString error;
    EXPECT_FALSE(convertMagika(source.path(), out.path(), &error));
    EXPECT_EQ(error, QStringLiteral("unsupported operation Relu"));
    // Labels without a usable model must not be left behind.
    EXPECT_FALSE(QFile::exists(out.file(QStringLiteral("magika_labels.txt"))));
}

TEST(ModelConvertersTest, MissingSourceFolderIsAnError)
{
    TempDir empty;
    QString error;
    // The empty folder is both source and target, so a stray output would show up in it.
    EXPECT_FALSE(convertMagika(empty.path(), empty.path(), &error));
    EXPECT_THAT(error.toStdString(), HasSubstr("model.json"));
    EXPECT_FALSE(convertGuesslang(empty.path(), empty.file(QStringLiteral("guesslang.bin")), &error));
    EXPECT_FALSE(QFile::exists(empty.file(QStringLiteral("guesslang.bin"))));
}

TEST(ModelConvertersTest, LanguageModelKeepsDisplayNamesInOutputOrder)
{
    TempDir out;
    const QString path = out.file(QStringLiteral("guesslang.bin"));
    QString error;
    ASSERT_TRUE(convertGuesslang(guesslangSource, path, &error)) << error.toStdString();
    const auto model = GuesslangModel::read(readAll(path));
    ASSERT_TRUE(model);
    // Names belong to outputs by position. The count and both ends of the list together catch a
    // name that was lost, added or shifted.
    ASSERT_EQ(model->numLanguages(), 54);
    EXPECT_EQ(model->languages().mid(0, 5),
        (QStringList{QStringLiteral("Assembly"), QStringLiteral("Batchfile"), QStringLiteral("C"), QStringLiteral("C#"),
            QStringLiteral("C++")}));
    EXPECT_EQ(model->languages().last(), QStringLiteral("YAML"));
}
