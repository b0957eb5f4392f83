#pragma once

#include <QString>

#include <vector>

// The weighted patterns of the heuristic code detector, as data: generic
// rows that count for every language, then each language's own rows. The
// order of the languages decides ties. Tests build small tables of their own.
struct HeuristicPatternTable {
    struct Row {
        QString pattern; // ICU syntax, compiled with no options
        int points = 0; // negative points count against the language
        bool nearTop = false; // looked for only in the first lines
        // Everyday sentences match it too ("Select all from the menu"): a
        // short text that only such rows give to its language needs the
        // content-type model's agreement before it counts as code.
        bool proseLike = false;
    };
    struct Language {
        QString name;
        std::vector<Row> rows;
    };

    std::vector<Row> generic;
    std::vector<Language> languages;

    // The detector's own table: 7 generic rows and 38 languages.
    static const HeuristicPatternTable& standard();
};
