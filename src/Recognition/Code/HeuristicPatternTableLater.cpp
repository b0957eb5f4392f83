/*
 * Builds the pattern rows of twenty languages and adds them to the end of a language list supplied
 * by the caller. Each builder returns one finished value and shares no state with the others, so
 * rows can change in one language without touching the rest. The last function calls them all, and
 * the sequence of its list becomes the sequence in the table. Row fields are filled by position:
 * pattern, points, nearTop, proseLike, with omitted trailing ones staying false. Without regex
 * options, case counts and ^ and $ anchor to the whole text being matched, not to lines inside it.
 */
#include "Recognition/Code/HeuristicPatternTableLater.h"

namespace {

using Language = HeuristicPatternTable::Language;

// Rows overlap on purpose of none being exclusive: "key: |" fits both the block row (3) and the
// plain key row (2), and "- name: x" fits both list rows (3 and 2). A bare "key:" fits none,
// because the key row needs something after the colon.
Language yaml()
{
    return {"yaml",
        {
            {R"re(^\s*[\w-]+\s*:\s*\|)re", 3},
            {R"re(^\s*[\w-]+\s*:\s*>)re", 3},
            {R"re(^\s*[\w-]+\s*:\s*.+$)re", 2},
            {R"re(^---\s*$)re", 2, true},
            {R"re(^\s*-\s+[\w-]+\s*:\s*)re", 3},
            {R"re(^\s*-\s+\S)re", 2},
        }};
}

// The closing-tag row needs at least two name characters, so "</item>" fits and "</p>" does not. A
// prefixed tag such as "<a:body>" has its own row, as the colon keeps "</a:body>" out of the
// closing-tag row.
Language xml()
{
    return {"xml",
        {
            {R"re(<\?xml\s+)re", 5, true},
            {R"re(<!\[CDATA\[)re", 3},
            {R"re(<!--)re", 2},
            {R"re(</[a-zA-Z][\w-]+>)re", 2},
            {R"re(<[\w-]+:[\w-]+[\s>])re", 3},
            {R"re(\bxmlns(:\w+)?=\")re", 4},
        }};
}

// Uppercase and the ^ anchor keep sentences out: "From here" and "Run it" fit nothing. CMD and
// ENTRYPOINT count only in their bracketed form, so "CMD npm start" fits no row.
Language dockerfile()
{
    return {"dockerfile",
        {
            {R"re(^FROM\s+\w+)re", 5, true},
            {R"re(^RUN\s+)re", 3},
            {R"re(^CMD\s+\[)re", 3},
            {R"re(^WORKDIR\s+)re", 3},
            {R"re(^COPY\s+)re", 3},
            {R"re(^ADD\s+)re", 2},
            {R"re(^ENV\s+\w+)re", 3},
            {R"re(^EXPOSE\s+\d+)re", 4},
            {R"re(^ENTRYPOINT\s+\[)re", 4},
            {R"re(^ARG\s+\w+)re", 3},
            {R"re(^(LABEL|USER|VOLUME)\s+)re", 3},
            {R"re(^HEALTHCHECK\s+)re", 5},
        }};
}

// Each pattern carries its own (?i), since keywords come in either case and no option is set at
// compile time. Rows marked proseLike must spell out nearTop as false first to reach the fourth
// field. The name class takes dots, quotes, backticks and brackets, so "[dbo].[users]" passes as
// one name.
Language sql()
{
    return {"sql",
        {
            {R"re((?i)\bSELECT\s+.+\s+FROM\b)re", 5, false, true},
            // The statements below need what follows their table name in SQL,
            // so "Delete from inbox anything older" or "Create table settings
            // for the dinner" stay prose.
            {R"re((?i)\bINSERT\s+INTO\s+[\w."`\[\]]+\s*(\(|VALUES\b|SELECT\b|DEFAULT\s+VALUES\b))re", 5},
            {R"re((?i)\bUPDATE\s+\w+\s+SET\b)re", 5, false, true},
            {R"re((?i)\bDELETE\s+FROM\s+[\w."`\[\]]+\s*(;|$|WHERE\b|USING\b|RETURNING\b))re", 5},
            {R"re((?i)\bCREATE\s+(TEMP(ORARY)?\s+|UNIQUE\s+)?(TABLE|INDEX|VIEW|DATABASE)\s+(IF\s+NOT\s+EXISTS\s+)?[\w."`\[\]]+\s*(\(|;|$|\bAS\b|\bON\b))re",
                5},
            {R"re((?i)\bALTER\s+TABLE\s+\w+)re", 5},
            {R"re((?i)\bDROP\s+(TABLE|INDEX|VIEW|DATABASE)\s+(IF\s+EXISTS\s+)?[\w."`\[\]]+\s*(;|$|,|\bCASCADE\b|\bRESTRICT\b))re",
                5},
            {R"re((?i)\bWHERE\s+\w+(\.\w+)?\s*(=|<>|!=|<=|>=|<|>))re", 4},
            {R"re((?i)\b(INNER|LEFT|RIGHT|FULL)\s+(OUTER\s+)?JOIN\b)re", 5},
            {R"re((?i)\bGROUP\s+BY\s+\w+(\.\w+)?\s*(,|;|$))re", 4},
            {R"re((?i)\bORDER\s+BY\s+[\w.]+\s+(ASC|DESC)\b)re", 3},
            {R"re((?i)\bVALUES\s*\()re", 4},
            {R"re((?i)\bPRIMARY\s+KEY\b)re", 5},
            {R"re((?i)\b(VARCHAR|INTEGER|BOOLEAN|TIMESTAMP)\b)re", 3},
            {R"re((?i)\bCOUNT\s*\(\s*\*\s*\))re", 4},
            {R"re((?i)\bHAVING\s+(COUNT|SUM|AVG|MIN|MAX)\s*\()re", 3},
            {R"re((?i)\bNOT\s+NULL\s*(,|\)|$|DEFAULT\b))re", 3},
        }};
}

// "then" and "end" at the end of the text earn just 1 point, as other languages close blocks with
// them too. The dotted function row needs a receiver: "function Account:new(" fits, "function
// new(" does not.
Language lua()
{
    return {"lua",
        {
            {R"re(\b(setmetatable|getmetatable)\s*\()re", 4},
            {R"re(\bcoroutine\.(create|resume|yield|wrap)\b)re", 4},
            {R"re(\buntil\s+)re", 3},
            {R"re(\b(pcall|xpcall)\s*\()re", 3},
            {R"re(\blocal\s+\w+\s*=)re", 3},
            {R"re(\blocal\s+function\s+\w+)re", 4},
            {R"re(\bfunction\s+\w+[.:]\w+\s*\()re", 4},
            {R"re(\bthen\s*$)re", 1},
            {R"re(\belseif\s+)re", 3},
            {R"re(\bend\s*$)re", 1},
            {R"re(\b(ipairs|pairs)\s*\()re", 4},
            {R"re(~=)re", 3},
            {R"re(\.\.\s*['\"]|['\"]\s*\.\.)re", 2},
            {R"re(--\[\[)re", 4},
            {R"re(\brequire\s*\(?['\"][\w.]+['\"]\)?)re", 2},
        }};
}

// "def name(" is also Python and Ruby, so it weighs less than defmodule. The alias row demands a
// dotted, capitalised name: "alias MyApp.Repo" fits, "import React" does not.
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

// The def row needs a result type after the parameters, with optional type parameters before them:
// "def id[T](x: T): T" fits, while "def f(x):" with nothing after the colon does not.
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

// The negative row takes 2 points off for "def name(", which points to Python or Ruby. In the
// print row, \\n means a typed backslash and n inside the string, not a line break.
Language perl()
{
    return {"perl",
        {
            {R"re(\bmy\s+[\$@%])re", 4},
            {R"re(\buse\s+strict\b)re", 4, true},
            {R"re(\buse\s+warnings\b)re", 4, true},
            {R"re(\bdef\s+\w+\()re", -2},
            {R"re(\bsub\s+\w+\s*\{)re", 4},
            {R"re(\$_\b|@_\b)re", 3},
            {R"re(=~\s*(s|m|tr)?/)re", 4},
            {R"re(\bprint\s+\"[^\"]*\\n\")re", 2},
            {R"re(\bforeach\s+my\s+\$\w+)re", 4},
            {R"re(\$\w+->\{)re", 4},
            {R"re(\bdie\s+\"|\bchomp\s*\()re", 3},
        }};
}

// "x <- c(1, 2)" fits the assignment row and the c( row, 3 points each; c("a") misses the latter,
// which wants a digit first. The $ row needs a word before the sign, so df$age fits and a lone
// $age does not.
Language r()
{
    return {"r",
        {
            {R"re(\bdata\.frame\s*\()re", 5},
            {R"re(\binstall\.packages\s*\()re", 5},
            {R"re(\blibrary\s*\()re", 4},
            {R"re(%>%)re", 4},
            {R"re(\w+\s*<-\s*)re", 3},
            {R"re(\bfunction\s*\([^)]*\)\s*\{)re", 2},
            {R"re(\b(ggplot|aes|geom_\w+)\s*\()re", 5},
            {R"re(\b\w+\$\w+\b)re", 2},
            {R"re(\b(c|rep|seq)\s*\(\s*\d)re", 3},
            {R"re(\b(TRUE|FALSE|NULL|NA)\b)re", 2},
        }};
}

// The message row allows one extra opening bracket, so "[[Foo alloc] init]" is caught at its inner
// call. NSLog(@"hi") fits two rows, the NS name and the @ string, at 4 points each.
Language objectivec()
{
    return {"objectivec",
        {
            {R"re(@interface\s+\w+)re", 5},
            {R"re(@implementation\s+\w+)re", 5},
            {R"re(@property\s*\()re", 5},
            {R"re(@synthesize\s+\w+)re", 5},
            {R"re(^\s*#import\s+[<\"])re", 5, true},
            {R"re(@end\b)re", 5},
            {R"re(\[\[?\w+\s+\w+(:[^\]]*)?\])re", 3},
            {R"re(\bNS(String|Array|Dictionary|Object|Number|Log)\b)re", 4},
            {R"re(@\"[^\"]*\")re", 4},
            {R"re(^\s*[-+]\s*\(\w+\s*\*?\)\s*\w+)re", 5},
        }};
}

// Capitals separate these rows from others: "import Data.List" fits but Python's "import os" does
// not, and "data Shape" fits but "data about" does not.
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

// "Write-Host" fits both the verb row and the Write row, 4 points each. Matching is case-sensitive
// although the language is not, so "write-host" fits neither.
Language powershell()
{
    return {"powershell",
        {
            {R"re(\[CmdletBinding\(\)\])re", 5},
            {R"re(\$PSVersionTable\b)re", 5},
            {R"re(\b(Get|Set|New|Remove|Add|Write|Read|Test|Start|Stop|Invoke)-\w+)re", 4},
            {R"re(\bWrite-(Host|Output|Error|Warning|Verbose)\b)re", 4},
            {R"re(\bparam\s*\()re", 4},
            {R"re(\$(true|false|null)\b)re", 4},
            {R"re(\s-(eq|ne|gt|lt|ge|le|like|match)\s)re", 4},
            {R"re(\|\s*(Where|Select|ForEach)-Object\b)re", 5},
            {R"re(\[(string|int|bool|switch)\]\$\w+)re", 5},
            {R"re(\bfunction\s+[A-Z]\w+-[A-Z]\w+)re", 3},
        }};
}

// The two header rows cannot both match: "[[servers]]" (5) fails the single-bracket row (3), which
// wants a word character right after its first bracket. The string and boolean rows run to the
// end, so a trailing comment prevents a match.
Language toml()
{
    return {"toml",
        {
            {R"re(^\s*\[\[\w[\w.-]*\]\]\s*$)re", 5},
            {R"re(^\s*\w[\w-]*\s*=\s*\d{4}-\d{2}-\d{2})re", 4},
            {R"re(^\s*\[\w[\w.-]*\]\s*$)re", 3},
            {R"re(^\s*\w[\w-]*\s*=\s*\"[^\"]*\"\s*$)re", 2},
            {R"re(^\s*\w[\w-]*\s*=\s*\[)re", 2},
            {R"re(^\s*\w[\w-]*\s*=\s*(true|false)\s*$)re", 3},
        }};
}

// "query GetUser($id: ID!)" fits three rows: the operation (4), the non-null type (3) and the
// variable (2). The type row needs the exclamation mark right after the name, so "[User!]!" fits
// and "[User]!" does not.
Language graphql()
{
    return {"graphql",
        {
            {R"re(\bfragment\s+\w+\s+on\s+)re", 5},
            {R"re(\bdirective\s+@\w+)re", 5},
            {R"re(\bquery\s+\w*\s*[\({])re", 4},
            {R"re(\bmutation\s+\w*\s*[\({])re", 4},
            {R"re(\btype\s+(Query|Mutation|Subscription)\s*\{)re", 5},
            {R"re(\bsubscription\s+\w*\s*[\({])re", 4},
            {R"re(\w+:\s*\[?[A-Z]\w*!\]?)re", 3},
            {R"re(\$\w+\s*:\s*[A-Z]\w*)re", 2},
        }};
}

// "${var.region}" fits both the interpolation row (4) and the bare reference row (3). The data row
// wants two quoted labels, a type and a name, while resource and provider need only the first.
Language terraform()
{
    return {"terraform",
        {
            {R"re(\bresource\s+\"[\w_]+\")re", 5},
            {R"re(\bprovider\s+\"[\w_]+\")re", 5},
            {R"re(\bvariable\s+\"[\w_]+\"\s*\{)re", 5},
            {R"re(\boutput\s+\"[\w_]+\"\s*\{)re", 5},
            {R"re(\bmodule\s+\"[\w-]+\"\s*\{)re", 5},
            {R"re(\bdata\s+\"[\w_]+\"\s+\"[\w_-]+\")re", 5},
            {R"re(\$\{(var|local|module|data)\.)re", 4},
            {R"re(\b(var|local)\.\w+)re", 3},
        }};
}

// The opening parenthesis is part of each row, which keeps out calls like "map(x)". "(defn f" does
// not also fit the def row, because that one needs whitespace straight after "def".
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

// Attributes must start the text with their hyphen. The clause row stops at the first closing
// parenthesis, so "area(X) ->" fits and "area(f(X)) ->" does not.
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

// "x::Int64" misses the annotation row, since no word boundary follows "Int", and is caught by the
// sized-type row instead. The using row must reach the end, so the semicolon in C#'s "using
// System;" rules it out.
Language julia()
{
    return {"julia",
        {
            {R"re(\bmutable\s+struct\s+\w+)re", 5},
            {R"re(\w+\s*::\s*(Int|Float|String|Bool|Any|Vector|Matrix|Array)\b)re", 3},
            {R"re(\b(Int64|Float64|UInt8|Complex|BigInt|BigFloat)\b)re", 3},
            {R"re(\bmacro\s+\w+)re", 3},
            {R"re(^\s*using\s+[A-Z]\w*(\s*,\s*[A-Z]\w*)*\s*$)re", 3, true},
            {R"re(^\s*function\s+\w+(\{[^}]*\})?\s*\()re", 2},
            {R"re(^\s*end\s*$)re", 1},
            {R"re(\bprintln\()re", 1},
            {R"re(\b\w+\.\(\w)re", 4},
            {R"re(\bstruct\s+[A-Z]\w*(\{[^}]*\})?\s*(<:\s*\w+)?\s*$)re", 3},
        }};
}

// Several rows are Gradle build syntax. The implementation row wants a quote after whitespace, so
// the Kotlin form with a parenthesis does not fit.
Language groovy()
{
    return {"groovy",
        {
            {R"re(@(Grab|GrabConfig|GrabExclude)\b)re", 5},
            {R"re(\b(task|plugins|dependencies|repositories)\s*\{)re", 4},
            {R"re(\bimplementation\s+['\"])re", 4},
            {R"re(\bapply\s+plugin:)re", 4},
            {R"re(\bdef\s+\w+\s*=)re", 3},
            {R"re(\bprintln\s+[\"'])re", 3},
            {R"re(\.each\s*\{\s*\w*\s*->)re", 4},
            {R"re(\bgroovy\.\w+)re", 5},
            {R"re(\"[^\"]*\$\{?\w+)re", 2},
        }};
}

// "| None ->" fits the case row (3) and the Some/None row (2), but "| Some x ->" fits only the
// first. OCaml shares "let rec" and "match x with", so one print_endline at -4 offsets one such
// row at 4.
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

} // namespace

// Existing entries keep their places and the new ones follow. Nothing checks for duplicates, so a
// second call on the same list would add every language again. The insertion may reallocate, so
// references into the list taken earlier must not be used afterwards.
void appendLaterLanguages(std::vector<Language>& languages)
{
    // Sequence matters here because it settles ties: moving toml ahead of yaml, for example, can
    // change the answer for a text that gives both the same points. A new builder takes effect
    // only once it is listed here.
    languages.insert(languages.end(),
        {yaml(), xml(), dockerfile(), sql(), lua(), elixir(), scala(), perl(), r(), objectivec(), haskell(), powershell(),
            toml(), graphql(), terraform(), clojure(), erlang(), julia(), groovy(), fsharp()});
}
