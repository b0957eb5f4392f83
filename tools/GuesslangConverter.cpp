/*
 * Reads a TF.js model through TfjsModel, checks the parts it needs and lays them out in a
 * BinaryWriter as one binary file. The class codes come first, because their number fixes the
 * width of the output layers checked later. Each code must have a display name and each matrix the
 * expected number of values. The bytes stay in memory until these checks have passed, so a refused
 * model leaves the output file as it was.
 */
#include "GuesslangConverter.h"

#include "BinaryWriter.h"
#include "TfjsModel.h"

#include <QHash>

namespace {

// The display name of each output class, keyed by the file-extension code
// the model's head names it by.
const QHash<QString, QString>& displayNames()
{
    static const QHash<QString, QString> names = {
        {"asm", "Assembly"},
        {"bat", "Batchfile"},
        {"c", "C"},
        {"cs", "C#"},
        {"cpp", "C++"},
        {"clj", "Clojure"},
        {"cmake", "CMake"},
        {"cbl", "COBOL"},
        {"coffee", "CoffeeScript"},
        {"css", "CSS"},
        {"csv", "CSV"},
        {"dart", "Dart"},
        {"dm", "DM"},
        {"dockerfile", "Dockerfile"},
        {"ex", "Elixir"},
        {"erl", "Erlang"},
        {"f90", "Fortran"},
        {"go", "Go"},
        {"groovy", "Groovy"},
        {"hs", "Haskell"},
        {"html", "HTML"},
        {"ini", "INI"},
        {"java", "Java"},
        {"js", "JavaScript"},
        {"json", "JSON"},
        {"jl", "Julia"},
        {"kt", "Kotlin"},
        {"lisp", "Lisp"},
        {"lua", "Lua"},
        {"makefile", "Makefile"},
        {"md", "Markdown"},
        {"matlab", "Matlab"},
        {"mm", "Objective-C"},
        {"ml", "OCaml"},
        {"pas", "Pascal"},
        {"pm", "Perl"},
        {"php", "PHP"},
        {"ps1", "PowerShell"},
        {"prolog", "Prolog"},
        {"py", "Python"},
        {"r", "R"},
        {"rb", "Ruby"},
        {"rs", "Rust"},
        {"scala", "Scala"},
        {"sh", "Shell"},
        {"sql", "SQL"},
        {"swift", "Swift"},
        {"tex", "TeX"},
        {"toml", "TOML"},
        {"ts", "TypeScript"},
        {"v", "Verilog"},
        {"vba", "Visual Basic"},
        {"xml", "XML"},
        {"yaml", "YAML"},
    };
    return names;
}

// One expected weight matrix: the tensor to look up and the size it must have and is written with.
struct Matrix {
    const char* tensor;
    std::int64_t rows; // 0: the tensor's first dimension
    std::int64_t cols; // 0: the number of languages
};

} // namespace

bool convertGuesslang(const QString& modelDirectory, const QString& outputFile, QString* error)
{
    const auto model = TfjsModel::read(modelDirectory, error);
    if (!model)
        return false;
    const auto* classes = model->tensor(QStringLiteral("head/ExpandDims/input"));
    if (!classes || classes->strings.isEmpty()) {
        *error = QStringLiteral("the model names no output classes");
        return false;
    }
    // The class count sizes the matrices whose cols is 0: with 54 classes, the 32-row logits
    // kernel must hold 32 x 54 = 1728 values.
    const std::int64_t languages = classes->strings.size();
    BinaryWriter out;
    out.raw("GLNG");
    out.u32(1);
    out.u32(std::uint32_t(languages));
    for (const QString& code : classes->strings) {
        // An unknown code stops the conversion, since skipping it would shift the later names away
        // from their output columns.
        const auto name = displayNames().constFind(code);
        if (name == displayNames().cend()) {
            *error = QStringLiteral("no display name for the class ") + code;
            return false;
        }
        out.text(*name);
    }
    // The file holds no tensor names, so a reader can tell the matrices apart only by this order;
    // reordering the table changes the format.
    const Matrix matrices[] = {
        {"dnn/input_from_feature_columns/input_layer/content_embedding/embedding_weights", 5000, 70},
        {"dnn/hiddenlayer_0/kernel", 70, 512},
        {"dnn/hiddenlayer_0/bias", 1, 512},
        {"dnn/hiddenlayer_1/kernel", 512, 32},
        {"dnn/hiddenlayer_1/bias", 1, 32},
        {"dnn/logits/kernel", 32, 0},
        {"dnn/logits/bias", 1, 0},
        {"linear/linear_model/content/weights", 5000, 0},
        {"linear/linear_model/bias_weights", 1, 0},
    };
    for (const Matrix& m : matrices) {
        const auto* tensor = model->tensor(QLatin1String(m.tensor));
        const std::int64_t cols = m.cols ? m.cols : languages;
        // Only the total number of values is compared, not the tensor's own shape: the first entry
        // needs 5000 x 70 = 350000. Biases count as one-row matrices.
        if (!tensor || std::int64_t(tensor->values.size()) != m.rows * cols) {
            *error = QStringLiteral("missing or misshapen tensor ") + QLatin1String(m.tensor);
            return false;
        }
        out.u32(std::uint32_t(m.rows));
        out.u32(std::uint32_t(cols));
        out.floats(tensor->values);
    }
    if (!out.save(outputFile)) {
        *error = QStringLiteral("cannot write ") + outputFile;
        return false;
    }
    return true;
}
