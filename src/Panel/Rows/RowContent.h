#pragma once

#include "Panel/Rows/RowLook.h"
#include "Platform/Highlighter/AttributedText.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QString>

#include <optional>

// What a row's content stack shows, already read from the item and the
// settings, and how it measures and paints itself: the label chip, the
// small preview beside the title (text, file, colour and media), the
// thumbnail with title and address (links), or the highlighted code lines.
// The row paints it into an image and fades that image under its glyphs.
struct RowContent {
    // The small square at the leading edge of a standard row.
    struct Preview {
        enum class Kind { symbol, design, swatch, thumbnail, empty };
        Kind kind = Kind::empty;
        QString symbol;
        QColor color; // the symbol's tint, or the swatch's colour
        QImage image; // the thumbnail, or the design tile's picture
        // A thumbnail is fitted into the square and cut to its own rounded
        // shape; a filling one covers the square, enlarged by scale, and is
        // cut to the square.
        bool fill = false;
        qreal scale = 1;
        bool bordered = true; // the shading that sets it off the panel
        bool playBadge = false;
        qreal opacity = 1; // below 1 while a thumbnail that just arrived fades in

        // A thumbnail in square: the picture cut to its rounded shape, its
        // shading when bordered, the play badge; rows and grid tiles alike.
        void paintThumbnail(QPainter& painter, const QRectF& square, const QColor& primary, bool dark) const;

        friend bool operator==(const Preview&, const Preview&) = default;
    };
    struct CodeLine {
        QString shownIndent;
        AttributedText rest;

        friend bool operator==(const CodeLine&, const CodeLine&) = default;
    };

    RowLook::Variant variant = RowLook::Variant::other;
    bool compact = false;
    qreal fontSize = 13;
    qreal minRowContentHeight = 32;
    bool pinned = false;
    bool showsLabel = false;
    QString label; // shown upper-cased in the chip when not editing
    bool editingLabel = false; // the chip's room is kept for the editor
    std::optional<QString> diagnostics;

    // Standard content.
    Preview preview;
    QString title;
    bool titleMedium = false; // the "N Items" title of several files

    // Link content.
    std::optional<QImage> linkThumbnail;
    QString linkTitle;
    QString linkAddress;

    // Code content.
    QList<CodeLine> codeLines;

    // Colours of the appearance.
    QColor primary;
    QColor secondary;
    QColor linkColor;
    bool dark = false;

    QFont codeBaseFont; // the code font setting; its size follows fontSize

    QFont textFont(qreal size) const;
    QFont codeFont() const;

    int height(qreal width) const;
    void paint(QPainter& painter, qreal width) const;
    // Where the label chip lies (the editor is placed over it).
    QRectF labelChipRect(qreal width) const;
    // The title as it shows in text of the width: wrapped over its lines,
    // the last cut in its middle.
    QStringList titleLines(qreal width) const;

    // Two contents are equal when they show the same: they measure and
    // paint alike.
    friend bool operator==(const RowContent&, const RowContent&) = default;

private:
    // The title's lines as last laid out: measuring and painting a row ask
    // for the same lines (several times), and laying out a title is costly.
    struct TitleMemo {
        qreal width = -1;
        QString title;
        QFont font;
        bool compact = false;
        bool medium = false;
        QStringList lines;

        // What was laid out last does not change what shows.
        friend bool operator==(const TitleMemo&, const TitleMemo&) { return true; }
    };
    mutable TitleMemo titleMemo_;

    QMarginsF insets() const;
    qreal chipBlockHeight() const;
    qreal diagnosticsHeight() const;
    qreal mainLineHeight(qreal width) const;
    void paintChip(QPainter& painter, const QRectF& rect) const;
    void paintPreview(QPainter& painter, const QRectF& square) const;
    void paintStandard(QPainter& painter, const QRectF& line) const;
    void paintLink(QPainter& painter, const QRectF& line) const;
    void paintCode(QPainter& painter, const QRectF& block) const;
};
