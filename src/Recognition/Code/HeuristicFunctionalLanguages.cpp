/*
 * Builds table entries for languages that share much of their syntax with each other and with the
 * mainstream ones: pipes, arrows, def, val and case. A single shared construct therefore often
 * gives points to several entries, and the sum over a text's different constructs tells them
 * apart. When sums are equal, the entry that standard() lists earlier wins.
 */
#include "Recognition/Code/HeuristicLanguageFamilies.h"

// The functional languages: Elixir, Scala, Haskell, Clojure, Erlang, F#.
namespace HeuristicLanguageFamilies {

// The pipe row accepts a word after the operator, so "xs |> List.map f" gives 4 here and 4 in F#.
// Elixir is listed earlier, so F# needs another matching row to win.
Language elixir()
{
    return {"elixir",
        {
            {R"re(\bdefmodule\s+\w+)re", 5},
            {R"re(\bdefmacro\s+\w+)re", 5},
            {R"re(@(moduledoc|doc|spec|type|callback|behaviour)\b)re", 4},
            {R"re(\bdefp?\s+\w+\s*\()re", 3},
            {R"re(\|>\s*\w+)re", 4},
            {R"re(\bdefstruct\b)re", 5},
            {R"re(\b(alias|import|use|require)\s+[A-Z]\w*(\.[A-Z]\w*)+)re", 3},
            {R"re(\bfn\s+\w*\s*->)re", 4},
            {R"re(\{:(ok|error),)re", 5},
            {R"re(\bcase\s+.+\s+do\s*$)re", 3},
        }};
}

// The one-line Python function "def f(x): return x" also fits the typed def row for 4 points;
// Python gets 4 as well and wins by its earlier place.
Language scala()
{
    return {"scala",
        {
            {R"re(\bcase\s+class\b)re", 5},
            {R"re(\bsealed\s+trait\b)re", 5},
            {R"re(\bimplicit\s+(val|def|class)\b)re", 5},
            {R"re(\bval\s+\w+\s*:)re", 3},
            {R"re(\bobject\s+\w+\s+extends\s+App\b)re", 5},
            {R"re(\bdef\s+\w+\s*(\[[^\]]+\])?\s*\([^)]*\)\s*:\s*\w+)re", 4},
            {R"re(\btrait\s+\w+\s*(extends\s+\w+\s*)?\{)re", 3},
            {R"re(\bcase\s+\w+\s*(\(.*\))?\s*=>)re", 3},
            {R"re(\bprintln\()re", 2},
            {R"re(\b(Seq|List|Option|Some|Future)\[\w+\])re", 4},
        }};
}

// A C++ line that starts with "std::sort(" looks like a type signature and gives 4, but C++ earns
// 3 + 2 = 5 for it.
Language haskell()
{
    return {"haskell",
        {
            {R"re(\bmodule\s+[A-Z]\w+(\.\w+)*\s+where)re", 5, true},
            {R"re(\bderiving\s*\()re", 4},
            {R"re(\bclass\s+\w+\s+\w+\s+where)re", 4},
            {R"re(\bdata\s+[A-Z]\w+)re", 3},
            {R"re(^\s*import\s+(qualified\s+)?[A-Z]\w*(\.[A-Z]\w*)*)re", 3, true},
            {R"re(^\s*\w+\s*::\s*[\w\[\(])re", 4},
            {R"re(\bwhere\s*$)re", 2},
            {R"re(\binstance\s+\w+\s+\w+)re", 4},
            {R"re(\bmain\s*=\s*do\b)re", 5},
            {R"re(\b(putStrLn|mapM_|foldr|fmap)\b)re", 4},
        }};
}

// Each row starts at the opening parenthesis, so "(println x)" counts and "println(x)" does not.
// The def row needs a space after def, which keeps defn from scoring twice.
Language clojure()
{
    return {"clojure",
        {
            {R"re(\(defn\s+\w+)re", 5},
            {R"re(\(ns\s+[\w.-]+)re", 5, true},
            {R"re(\(def\s+\w+)re", 4},
            {R"re(\(->>\s+)re", 4},
            {R"re(\(let\s+\[)re", 4},
            {R"re(\(fn\s+\[)re", 4},
            {R"re(\(defmacro\s+)re", 5},
            {R"re(\(:require\s+\[)re", 5},
            {R"re(\(println\s+)re", 2},
            {R"re(\(\s*(map|filter|reduce)\s+)re", 3},
        }};
}

// Attributes must start in the first column. The module and export lines give 5 + 5 = 10, but only
// within the near-top window.
Language erlang()
{
    return {"erlang",
        {
            {R"re(^-module\s*\()re", 5, true},
            {R"re(^-export\s*\(\[)re", 5, true},
            {R"re(^-spec\s+\w+)re", 4},
            {R"re(^-record\s*\(\w+)re", 4},
            {R"re(^\w+\([^)]*\)\s*->)re", 2},
            {R"re(\bio:format\()re", 5},
            {R"re(\breceive\s*$)re", 4},
            {R"re(\bend\.\s*$)re", 3},
            {R"re(\blists:\w+\()re", 4},
            {R"re(\?MODULE\b)re", 5},
        }};
}

// The negative rows work against shared syntax: "let rec" and "match x with" give 4 + 4 = 8, and a
// call to Printf.printf takes that down to 4, below the lowest threshold.
Language fsharp()
{
    return {"fsharp",
        {
            {R"re(\bmatch\s+\w+\s+with)re", 4},
            {R"re(\bprintfn\s+)re", 4},
            {R"re(\bmember\s+(this|self|x)\.\w+)re", 4},
            {R"re(\bopen\s+\w+)re", 2, true},
            {R"re(\blet\s+(rec|mutable)\s+\w+)re", 4},
            {R"re(\|>\s*(List|Seq|Array)\.\w+)re", 4},
            {R"re(^\s*\|\s*\w+(\s+\w+)?\s*->)re", 3},
            {R"re(\btype\s+\w+\s*=\s*(\||$))re", 3},
            {R"re(\bfun\s+\w+\s*->)re", 3},
            {R"re(\b(Some|None)\b\s*->)re", 2},
            // OCaml's structures and standard library, which F# does not have.
            {R"re(\bmodule\s+\w+\s*=\s*struct\b)re", -5},
            {R"re(\b(print_endline|print_string|string_of_int|int_of_string|Printf\.printf)\b)re", -4},
        }};
}

} // namespace HeuristicLanguageFamilies
