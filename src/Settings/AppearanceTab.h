#pragma once

#include "Settings/FontFamilyLists.h"
#include "Settings/FormPage.h"

#include <memory>

class AppSettings;
class QComboBox;
class QTextEdit;
class SyntaxHighlighter;
struct SettingsServices;

// The Appearance tab: the panel's text size and glass, and the code theme
// and font with a sample that shows them at once.
class AppearanceTab : public FormPage {
    Q_OBJECT
public:
    // Three lines highlighted as TypeScript.
    static inline const QString codeSample = QStringLiteral("function greet(): string {\n    return \"Hello, World!\";\n}");

    explicit AppearanceTab(SettingsServices& services, QWidget* parent = nullptr);
    ~AppearanceTab() override;

    // theme + "-dark" or "-light": a new key highlights the sample again.
    static QString previewKey(const QString& theme, bool dark);
    const QString& currentPreviewKey() const { return previewKey_; }
    QTextEdit* sampleView() const { return sample_; }

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void addWindowSection();
    void addCodeSection();
    void fillFontMenu(QComboBox* menu);
    void refreshCodePreview();
    void showSample(const std::optional<class AttributedText>& highlighted);
    void applySampleFont();
    bool isDark() const;

    SettingsServices& services_;
    AppSettings& settings_;
    FontFamilyLists fontFamilies_;
    QTextEdit* sample_ = nullptr;
    std::unique_ptr<SyntaxHighlighter> highlighter_;
    QString previewKey_;
    quint64 previewGeneration_ = 0;
};
