/*
 * Supplies the rules by which a text is scored for each language. One function returns the generic
 * rows, which count for all languages, and one function per language returns its name and own
 * rows; standard() joins them with the entries of the language families on its first call.
 * Detection adds the generic points to a language's own points and keeps the highest sum, the
 * earlier entry winning a tie, so a change to points or to the order of the list can change
 * results for other languages too.
 */
#include "Recognition/Code/HeuristicPatternTable.h"

#include "Recognition/Code/HeuristicLanguageFamilies.h"

// One construct per row: distinctive constructs weigh 4 or 5, common ones 1
// to 3; negative rows are other languages' hallmarks; near-top rows are
// file-header lines (imports, package lines, pragmas, document types).
namespace {

using Row = HeuristicPatternTable::Row;
using Language = HeuristicPatternTable::Language;

// These points raise all languages equally, so they cannot change the ranking; they help a text
// over the threshold. "if (x) {" matches both the keyword row and the call-with-brace row for 2
// points. When no language's own rows match, the first entry, Swift, supplies the name.
std::vector<Row> genericRows()
{
    // Patterns here and below are meant to match within one line. A match that crosses a line
    // break counts only if one of the lines also matches alone, and a row gives its points once,
    // however many lines match.
    return {
        {R"re(^\s*//)re", 1},
        {R"re(^\s*/\*)re", 1},
        {R"re(^\s*#\s*(include|import|define|ifdef|ifndef|pragma))re", 2},
        {R"re(\b(if|else|while|for|return|switch)\s*[\(\{])re", 1},
        {R"re(;\s*$)re", 1},
        {R"re(=>\s*\{?)re", 1},
        {R"re(\w+\s*\([^)]*\)\s*\{)re", 1},
    };
}

// "let name: String?" shows how close the neighbours are: the typed let gives 2 and the optional
// type 3, which equals the 5 points TypeScript gives its typed let, and Swift wins because it is
// listed first. The negative rows take points away for Python functions and JavaScript calls,
// whose words could otherwise appear beside Swift-like lines.
Language swift()
{
    return {"swift",
        {
            {R"re(\bguard\s+(let|var)\b)re", 5},
            {R"re(\bdef\s+\w+\(.*\)\s*:)re", -3},
            {R"re(\bconsole\.(log|warn|error)\()re", -3},
            {R"re(\bfunction\s+\w+\s*\()re", -2},
            {R"re(^\s*import\s+(Foundation|UIKit|SwiftUI|AppKit|Combine|XCTest)\b)re", 4, true},
            {R"re(\bfunc\s+\w+\s*(<[^>]*>)?\s*\()re", 4},
            {R"re(\bif\s+let\s+\w+)re", 5},
            {R"re(\bvar\s+\w+\s*:\s*[A-Z]\w*\??\s*(=|\{|$))re", 3},
            {R"re(\blet\s+\w+\s*:\s*[A-Z]\w*)re", 2},
            {R"re(\b(struct|enum|class|protocol|extension)\s+\w+\s*:\s*\w+)re", 3},
            {R"re(\bprotocol\s+\w+\s*\{)re", 4},
            {R"re(\bextension\s+[A-Z]\w*)re", 3},
            {R"re(@(State|Published|Binding|ObservedObject|EnvironmentObject|MainActor|objc|escaping|IBOutlet|IBAction)\b)re",
                5},
            {R"re(\b(weak|unowned)\s+(var|let|self)\b)re", 4},
            {R"re(->\s*[A-Z]\w*\??\s*\{)re", 3},
            {R"re(\bprint\(\"[^\"]*\\\()re", 4},
            {R"re(\binit\s*\([^)]*\)\s*\{)re", 2},
            {R"re(\bself\.\w+\s*=)re", 1},
            {R"re(\btry[?!]\s)re", 4},
            {R"re(^\s*case\s+\.\w+)re", 4},
            {R"re(\bdefer\s*\{)re", 4},
            {R"re(\b(String|Int|Double|Bool|CGFloat)\?)re", 3},
            {R"re(\bsome\s+View\b)re", 5},
            {R"re(\bDispatchQueue\.main\b)re", 4},
            {R"re(\bfileprivate\b|\bprivate\(set\))re", 4},
        }};
}

// Much of this syntax is valid TypeScript too, so the typed rows at the end have to pull the score
// down. "const f = (x: number) => x;" earns 4 for the declaration and 2 for the arrow but loses 4
// for the typed parameter. That leaves 2, against 4 for TypeScript's type annotation.
Language javascript()
{
    return {"javascript",
        {
            {R"re(\bdocument\.(getElementById|querySelector|querySelectorAll)\()re", 5},
            {R"re(\b(var|let|const)\s+\w+\s*=)re", 4},
            {R"re(\bdef\s+\w+\(.*\)\s*:)re", -3},
            {R"re(\bputs\s+)re", -2},
            {R"re(^\s*import\s+[\w{}\s,*]+\s+from\s+['\"])re", 4, true},
            {R"re(^\s*['\"]use strict['\"];?)re", 4, true},
            {R"re(\bfunction\s*\*?\s*\w*\s*\([^)]*\)\s*\{)re", 3},
            {R"re(\bconsole\.(log|warn|error|info)\()re", 4},
            {R"re(\brequire\(['\"][^'\"]+['\"]\))re", 4},
            {R"re(\bmodule\.exports\b)re", 5},
            {R"re(\bexport\s+(default|const|function|class)\b)re", 3},
            {R"re(\([^()]*\)\s*=>)re", 2},
            {R"re(\bwindow\.\w+)re", 3},
            {R"re(\b(addEventListener|removeEventListener)\()re", 4},
            {R"re(\.then\(\s*(\w+|\([^)]*\))\s*=>)re", 4},
            {R"re(\basync\s+function\b)re", 4},
            {R"re(\bawait\s+\w+)re", 2},
            {R"re(===|!==)re", 3},
            {R"re(\bundefined\b)re", 2},
            {R"re(\bJSON\.(parse|stringify)\()re", 4},
            {R"re(\bnew\s+Promise\()re", 4},
            {R"re(\.(map|filter|reduce|forEach)\(\s*\(?\w*)re", 2},
            {R"re(\bthis\.\w+\s*=)re", 1},
            {R"re(\b(setTimeout|setInterval)\()re", 4},
            {R"re(\$\{[^}]+\})re", 2},
            // Typed parameters and results are TypeScript; typed declarations
            // and a void function are Dart.
            {R"re(\(\s*\w+\??\s*:\s*(string|number|boolean|any|unknown|\w+\[\])\s*[,)=])re", -4},
            {R"re(\)\s*:\s*(void|string|number|boolean|Promise<\w+>)\s*(\{|=>))re", -4},
            {R"re(^\s*void\s+\w+\s*\()re", -3},
            {R"re(\bfinal\s+\w+\s+\w+\s*=)re", -3},
        }};
}

// Plain JavaScript syntax earns nothing here; the rows look for what types add to it. "function
// f(a: string): void {" gets 4 for the annotation and 5 for the result type, 9 in all, while the
// JavaScript entry falls to -8 through its two typed rows. Changing one of these entries therefore
// means checking the other.
Language typescript()
{
    return {"typescript",
        {
            {R"re(\blet\s+\w+\s*:\s*[\w\[\]|<>,]+)re", 5},
            {R"re(\binterface\s+\w+\s*\{)re", 5},
            {R"re(\btype\s+\w+\s*=\s*[\w<>|]+)re", 5},
            {R"re(\benum\s+\w+\s*\{)re", 5},
            {R"re(^\s*import\s+type\s+)re", 5, true},
            {R"re(:\s*(string|number|boolean|void|any|unknown|never)\b)re", 4},
            {R"re(\b(public|private|protected|readonly)\s+\w+\s*:)re", 4},
            {R"re(\bimplements\s+\w+)re", 3},
            {R"re(<\w+(\[\])?>\s*\()re", 3},
            {R"re(\bas\s+(string|number|any|unknown|const)\b)re", 4},
            {R"re(\w+\?\s*:\s*\w+)re", 3},
            {R"re(\)\s*:\s*(Promise<|void\b|string\b|number\b|boolean\b))re", 5},
            {R"re(\bnamespace\s+\w+\s*\{)re", 4},
            {R"re(\bdeclare\s+(module|const|function|global)\b)re", 5},
            {R"re(\bkeyof\s+\w+|\btypeof\s+\w+\[)re", 4},
        }};
}

// The penalties of 5 and 10 are larger than most single gains, so one clear JavaScript line
// outweighs a few weak hits such as print or self. Block rows require the colon at the end of the
// line. "for i in range(3):" earns 3 for the loop and 2 for the call, exactly the 5 that a text of
// up to 100 characters needs.
Language python()
{
    return {"python",
        {
            {R"re(\bnonlocal\s+\w+)re", 4},
            {R"re(\bwindow\.(addEventListener|location)\b)re", -10},
            {R"re(\bdocument\.(getElementById|querySelector)\b)re", -10},
            {R"re(\bfunction\s+\w+\s*\(.*\)\s*\{)re", -5},
            {R"re(\bconsole\.log\()re", -5},
            {R"re(\b(let|const)\s+\w+\s*=)re", -5},
            {R"re(\bexport\s+default\b)re", -5},
            {R"re(\(\)\s*=>)re", -5},
            {R"re(^\s*from\s+[\w.]+\s+import\s+)re", 4, true},
            {R"re(^\s*import\s+\w+(\.\w+)*(\s+as\s+\w+)?\s*$)re", 3, true},
            {R"re(^\s*def\s+\w+\s*\([^)]*\)\s*(->\s*[\w\[\], .]+)?\s*:)re", 4},
            {R"re(^\s*class\s+\w+(\([\w., ]*\))?\s*:)re", 4},
            {R"re(^\s*(if|elif|while)\s+.+:\s*$)re", 3},
            {R"re(^\s*elif\s+)re", 4},
            {R"re(^\s*for\s+\w+(\s*,\s*\w+)*\s+in\s+.+:\s*$)re", 3},
            {R"re(\bself\.\w+)re", 2},
            {R"re(\bprint\()re", 1},
            {R"re(__name__\s*==\s*['\"]__main__['\"])re", 4},
            {R"re(\bdef\s+__\w+__\s*\()re", 4},
            {R"re(^\s*@\w+(\.\w+)*(\(.*\))?\s*$)re", 2},
            {R"re(\b(True|False|None)\b)re", 2},
            {R"re(\blambda\s+\w*\s*:)re", 3},
            {R"re(^\s*(try|except|finally)\b.*:\s*$)re", 3},
            {R"re(\bexcept\s+\w+(\s+as\s+\w+)?\s*:)re", 4},
            {R"re(^\s*with\s+.+\s+as\s+\w+\s*:)re", 4},
            {R"re(\b(len|range|enumerate|isinstance)\()re", 2},
            {R"re(\[.+\s+for\s+\w+\s+in\s+.+\])re", 4},
            {R"re(\bf['\"][^'\"]*\{[^}]+\})re", 3},
            {R"re(^\s*(\"\"\"|'''))re", 3},
            {R"re(\braise\s+\w+(Error|Exception)\b)re", 3},
            {R"re(\byield\s+)re", 1},
        }};
}

// The document type gives 15 points, more than the highest threshold of 12, so that line settles a
// text of any length if it lies in the near-top window. The template rows pull the other way: a
// paragraph around an ERB tag earns 5 + 5 for its opening and closing tags and loses 6, and the
// remaining 4 miss the lowest threshold.
Language html()
{
    return {"html",
        {
            {R"re(<!DOCTYPE\s+html>)re", 15, true},
            {R"re(<(html|head|body|div|span|h[1-6]|p|a|img|ul|ol|li|table|form|input|button|label|select|textarea)\b[^>]*>)re",
                5},
            {R"re(</(html|head|body|div|span|h[1-6]|p|a|ul|ol|li|table|form)>)re", 5},
            {R"re(<(meta|link|br|hr|img|input|source)\b[^>]*/?\s*>)re", 3},
            {R"re(<script\b[^>]*>)re", 4},
            {R"re(<style\b[^>]*>)re", 4},
            {R"re(\b(class|id|href|src)=\"[^\"]*\")re", 2},
            {R"re(<!--.*-->)re", 1},
            {R"re(&(nbsp|amp|lt|gt|quot|copy);)re", 2},
            {R"re(<(nav|header|footer|section|article|main|aside)\b[^>]*>)re", 4},
            {R"re(\bon(click|load|change|submit)=\")re", 3},
            {R"re(<meta\s+(charset|name)=)re", 3},
            // Templates around the markup (ERB, Handlebars) are not plain HTML.
            {R"re(<%=?[^%]*%>)re", -6},
            {R"re(\{\{[#/^](each|if|unless|with)\b)re", -6},
        }};
}

// The selector row also fits a code line such as "int main() {" and gives it 2 points, so the
// declarations have to make the difference. "color: red;" alone on a line matches the general
// declaration row for 2 and the known-property row for 3; the generic semicolon point makes it 6.
Language css()
{
    return {"css",
        {
            {R"re(@media\s+[^{]+\{)re", 3},
            {R"re(@keyframes\s+\w+\s*\{)re", 3},
            {R"re(--[\w-]+\s*:\s*.+;)re", 3},
            {R"re(\bvar\(--[\w-]+\))re", 3},
            {R"re(^\s*[.#]?[\w-][^{};]*\{\s*$)re", 2},
            {R"re(^\s*[\w-]+\s*:\s*[^;{]+;\s*$)re", 2},
            {R"re(\b(margin|padding|border|color|background|font-size|display|width|height)\s*:\s*[^;]+;)re", 3},
            {R"re(\b\d+(px|em|rem|vh|vw)\b)re", 2},
            {R"re(#[0-9a-fA-F]{3,8}\s*;)re", 2},
            {R"re(:(hover|focus|active|before|after|nth-child)\b)re", 3},
            {R"re(!important\b)re", 3},
            {R"re(@(import|font-face|supports)\b)re", 3},
        }};
}

// Layout matters, because one row wants the key at the start of the line. A line holding only "a":
// 1 with its quoted key gives 3 + 3 = 6, but the same pair inside braces on one line gives just 3
// and is not taken as code by itself. Keys with spaces or dots match no row, since a key may hold
// only word characters and hyphens.
Language json()
{
    return {"json",
        {
            {R"re(\"[\w-]+\"\s*:\s*(true|false|null))re", 4},
            {R"re(^\s*\"[\w-]+\"\s*:\s*)re", 3},
            {R"re(\"[\w-]+\"\s*:\s*\"[^\"]*\")re", 3},
            {R"re(\"[\w-]+\"\s*:\s*\d+)re", 3},
            {R"re(^\s*[\{\[]\s*$)re", 1},
            {R"re(^\s*[\}\]],?\s*$)re", 1},
            {R"re(\"[\w-]+\"\s*:\s*\[)re", 2},
            {R"re(\"[\w-]+\"\s*:\s*\{)re", 2},
        }};
}

// Closing keywords such as then, fi and done count only at the end of a line, so "done with it" in
// a sentence gives nothing. "if [ -f x ]; then" earns 3 + 3 = 6. Variables and the logical
// operators give just 1 point each, as other languages have them too.
Language shell()
{
    return {"shell",
        {
            {R"re(\bif\s+\[{1,2}\s+)re", 3},
            {R"re(\bfi\s*$)re", 3},
            {R"re(\bdef\s+\w+\()re", -2},
            {R"re(\bclass\s+\w+\s*[:{])re", -2},
            {R"re(\bthen\s*$)re", 3},
            {R"re(\bdone\s*$)re", 3},
            {R"re(\bdo\s*$)re", 2},
            {R"re(\besac\b)re", 3},
            {R"re(^\s*export\s+[A-Z_][A-Z0-9_]*=)re", 3},
            {R"re(\$\{?[A-Za-z_][A-Za-z0-9_]*\}?)re", 1},
            {R"re(\$\([^)]+\))re", 2},
            {R"re(^\s*echo\s+)re", 2},
            {R"re(\|\s*(grep|awk|sed|xargs|sort|uniq|wc|head|tail)\b)re", 3},
            {R"re(^\s*(sudo\s+)?(apt|apt-get|brew|yum|dnf|pacman)\s+(install|update|upgrade)\b)re", 3},
            {R"re(\s(&&|\|\|)\s)re", 1},
            {R"re(^\s*(chmod|chown|mkdir|rm|cp|mv|ln)\s+)re", 2},
            {R"re(^\s*[A-Za-z_]\w*\(\)\s*\{)re", 2},
            {R"re(2>&1|>\s*/dev/null)re", 3},
            {R"re(\$[0-9#@?])re", 2},
        }};
}

// "public static void main(String[] args)" gives 5 for the whole signature and 3 for the array
// parameter, 8 against the 4 that C# gives its public method row. The import row needs the closing
// semicolon; without one, "import java.util.List" matches Python's plain import row instead.
Language java()
{
    return {"java",
        {
            {R"re(\bpublic\s+static\s+void\s+main\s*\(\s*String\[\]\s+)re", 5},
            {R"re(\brecord\s+\w+\s*\()re", 4},
            {R"re(\bsealed\s+(class|interface)\s+\w+)re", 4},
            {R"re(^\s*package\s+\w+(\.\w+)*\s*;)re", 2, true},
            {R"re(^\s*import\s+(static\s+)?javax?\.[\w.]+(\.\*)?\s*;)re", 5, true},
            {R"re(\bpublic\s+(final\s+)?class\s+\w+)re", 4},
            {R"re(\bSystem\.out\.print(ln)?\()re", 5},
            {R"re(\b(private|protected|public)\s+(static\s+)?(final\s+)?[A-Z]\w*(<[\w<>, ?]*>)?\s+\w+\s*[;=])re", 3},
            {R"re(@(Override|Deprecated|SuppressWarnings|FunctionalInterface)\b)re", 4},
            {R"re(\bthrows\s+[A-Z]\w*(Exception|Error)\b)re", 4},
            {R"re(\bnew\s+[A-Z]\w*(<[^>]*>)?\()re", 2},
            {R"re(\b(ArrayList|HashMap|List|Map|Optional)<[A-Z]\w*)re", 3},
            {R"re(\bextends\s+[A-Z]\w*)re", 2},
            {R"re(\bimplements\s+[A-Z]\w*)re", 2},
            {R"re(\bString\[\]\s+\w+)re", 3},
            {R"re(\bfinal\s+[A-Z]\w*\s+\w+\s*=)re", 3},
            {R"re(\b(int|boolean|long|double|char)\s+\w+\s*=\s*[^;]+;)re", 2},
        }};
}

// "override fun run()" matches both the modifier row and the function row, 5 + 4 = 9. "val x: Int
// = 1" gives 3 points here and 3 in Scala, and Kotlin wins that tie by its earlier place in the
// table.
Language kotlin()
{
    return {"kotlin",
        {
            {R"re(\blateinit\s+var\b)re", 5},
            {R"re(\bsuspend\s+fun\b)re", 5},
            {R"re(\bcompanion\s+object\b)re", 5},
            {R"re(\bdata\s+class\b)re", 4},
            {R"re(\bfun\s+(<[^>]+>\s*)?[\w.]+\s*\()re", 4},
            {R"re(\bval\s+\w+\s*(:\s*[\w<>?]+)?\s*=)re", 3},
            {R"re(\bvar\s+\w+\s*:\s*[A-Z][\w<>?]*)re", 3},
            {R"re(\bwhen\s*(\([^)]*\))?\s*\{)re", 4},
            {R"re(\bobject\s+\w+\s*(:\s*\w+)?\s*\{)re", 3},
            {R"re(\?\.\w+|\?:\s)re", 3},
            {R"re(\bprintln\()re", 2},
            {R"re(\b(listOf|mutableListOf|mapOf|setOf|arrayOf)\()re", 4},
            {R"re(\binit\s*\{)re", 3},
            {R"re(\b(override|open|internal)\s+fun\b)re", 5},
            {R"re(\"[^\"]*\$\{?\w+[^\"]*\")re", 2},
        }};
}

// No row gives more than 3 points, so C needs several constructs or help from the generic rows.
// "#include <stdio.h>" earns 3 here and 2 from the generic preprocessor row, 5 in all. The C++
// entry lists other headers, so the include line alone can already separate the two. The two -1
// rows only tip close results away from languages with new and var.
Language c()
{
    return {"c",
        {
            {R"re(\bunion\s+\w+)re", 3},
            {R"re(\btypedef\s+struct\b)re", 3},
            {R"re(\bnew\s+\w+)re", -1},
            {R"re(\bvar\s+\w+\s*=)re", -1},
            {R"re(^\s*#include\s*<(stdio|stdlib|string|unistd|math|stdint|stdbool|errno)\.h>)re", 3, true},
            {R"re(\bprintf\s*\()re", 2},
            {R"re(\b(malloc|calloc|realloc|free)\s*\()re", 3},
            {R"re(\bint\s+main\s*\()re", 2},
            {R"re(\bstruct\s+\w+\s*\*?\s*\w+)re", 2},
            {R"re(\b(char|int|float|double|long|unsigned|void)\s*\*+\s*\w+)re", 2},
            {R"re(->\w+)re", 1},
            {R"re(\bsizeof\s*\()re", 2},
            {R"re(\b(NULL|EOF)\b)re", 2},
            {R"re(^\s*#define\s+[A-Z_][A-Z0-9_]*)re", 2},
            {R"re(\bstatic\s+(inline\s+)?(int|void|char|const)\b)re", 2},
            {R"re(\b(uint8_t|uint16_t|uint32_t|uint64_t|int32_t|size_t)\b)re", 2},
            {R"re(\b(strcpy|strlen|strcmp|memcpy|memset)\s*\()re", 3},
            {R"re(\bscanf\s*\(|\bfprintf\s*\(\s*stderr)re", 3},
        }};
}

// C++ text usually matches C rows as well, so this entry rests on what C does not have. "std::cout
// << x;" gets 3 for the std name and 3 for the stream, plus the generic semicolon point. The -1
// row concerns Java's collection classes, whose angle brackets look like template arguments.
Language cpp()
{
    return {"cpp",
        {
            {R"re(\bstatic_cast\s*<|dynamic_cast\s*<|reinterpret_cast\s*<)re", 3},
            {R"re(\b(constexpr|consteval|constinit)\s+)re", 3},
            {R"re(\bnoexcept\b)re", 3},
            {R"re(\b(ArrayList|HashMap)<)re", -1},
            {R"re(^\s*#include\s*<(iostream|vector|string|memory|map|algorithm|unordered_map|thread|functional)>)re", 3,
                true},
            {R"re(\bstd::\w+)re", 3},
            {R"re(\busing\s+namespace\s+\w+\s*;)re", 3},
            {R"re(\btemplate\s*<)re", 3},
            {R"re(\b(std::)?(cout|cerr)\s*<<)re", 3},
            {R"re(\bclass\s+\w+\s*(:\s*(public|private|protected)\s+\w+)?\s*\{)re", 2},
            {R"re(^\s*(public|private|protected)\s*:\s*$)re", 2},
            {R"re(\bvirtual\s+\w+)re", 2},
            {R"re(\)\s*(const\s*)?override\b)re", 3},
            {R"re(\bnullptr\b)re", 3},
            {R"re(\bauto\s+\w+\s*=)re", 1},
            {R"re(\bfor\s*\(\s*(const\s+)?auto\b)re", 3},
            {R"re(\w+::\w+\s*\()re", 2},
            {R"re(\b(unique_ptr|shared_ptr|make_unique|make_shared)\b)re", 3},
            {R"re(~\w+\s*\(\s*\))re", 3},
            {R"re(\bnamespace\s+\w+\s*\{)re", 2},
        }};
}

// A plain "func main() {" gives 3 points here but 4 in Swift, so Go depends on the lines around
// it: "package main" near the top adds 2 and turns the result to 5 against 4. A method with a
// receiver, such as "func (s *S) Run()", matches only the Go row, because Swift's needs a name
// right after func.
Language go()
{
    return {"go",
        {
            {R"re(\bif\s+.+err\s*!=\s*nil)re", 3},
            {R"re(\bdefer\s+\w+)re", 3},
            {R"re(\bchan\s+\w+)re", 3},
            {R"re(\bpackage\s+\w+\s*$)re", 2, true},
            {R"re(^\s*import\s+\($)re", 3, true},
            {R"re(^\s*import\s+\"[\w./-]+\")re", 3, true},
            {R"re(\bfunc\s+(\(\w+\s+\*?\w+\)\s*)?\w+\s*\()re", 3},
            {R"re(:=)re", 2},
            {R"re(\bfmt\.(Println|Printf|Sprintf|Errorf)\()re", 3},
            {R"re(\bgo\s+func\b|\bgo\s+\w+\()re", 3},
            {R"re(\btype\s+\w+\s+(struct|interface)\s*\{)re", 3},
            {R"re(\bmake\((\[\]|map\[|chan\b))re", 3},
            {R"re(\[\]\w+\{)re", 2},
            {R"re(\bnil\b)re", 1},
            {R"re(\bselect\s*\{)re", 2},
            {R"re(\brange\s+\w+)re", 2},
        }};
}

// The macro row needs the exclamation mark, so "println!(" does not mix with Kotlin's "println("
// row. "let mut x = 1;" gives 4 plus the generic semicolon point, and "fn add(a: i32) -> i32 {"
// gives 3 for the function and 3 for the number type, which counts once although it occurs twice.
Language rust()
{
    return {"rust",
        {
            {R"re(\blet\s+mut\s+\w+)re", 4},
            {R"re(\bmacro_rules!\s*\w+)re", 4},
            {R"re(\bfn\s+\w+\s*\([^)]*\)\s*(->)?)re", 3},
            {R"re(\bimpl\s+\w+)re", 3},
            {R"re(^\s*use\s+(std|crate|super|self)(::\w+)+)re", 4, true},
            {R"re(\bpub\s+(fn|struct|enum|mod|trait)\b)re", 4},
            {R"re(\b(println|eprintln|format|panic|assert|assert_eq|write|writeln)!\s*\()re", 4},
            {R"re(\bvec!\s*\[)re", 4},
            {R"re(&mut\s+\w+)re", 4},
            {R"re(\bimpl\s*<[^>]+>)re", 3},
            {R"re(\bmatch\s+\w+\s*\{)re", 2},
            {R"re(^\s*(Some|None|Ok|Err)\s*(\(.*\))?\s*=>)re", 4},
            {R"re(\b(Option|Result|Vec|Box|Rc|Arc)<)re", 3},
            {R"re(\b(i32|u32|i64|u64|usize|isize|f64|u8)\b)re", 3},
            {R"re(\.unwrap\(\)|\.expect\()re", 3},
            {R"re(\bstruct\s+\w+\s*\{)re", 2},
            {R"re(\btrait\s+\w+)re", 3},
            {R"re(#\[derive\()re", 4},
            {R"re(\blet\s+\w+\s*:\s*\w+)re", 2},
            {R"re('static\b|&'\w+)re", 3},
            {R"re(\bmod\s+\w+\s*;)re", 3},
        }};
}

// The def row allows nothing after the name and parameters, which shuts out Python's colon and
// Elixir's do. "items.each do |x|" matches the block row and the each row for 3 + 3 = 6. Words
// that also occur in prose, such as "unless" and "until", give 3 each, so one of them alone stays
// below the lowest threshold.
Language ruby()
{
    return {"ruby",
        {
            {R"re(\bunless\s+)re", 3},
            {R"re(\buntil\s+)re", 3},
            {R"re(\bensure\s*$)re", 3},
            {R"re(\b(proc|lambda)\s*[\{(])re", 3},
            {R"re(^\s*require(_relative)?\s+['\"][\w/.-]+['\"])re", 3, true},
            {R"re(^\s*def\s+\w+[?!]?(\(.*\))?\s*$)re", 3},
            {R"re(^\s*end\s*$)re", 1},
            {R"re(\bdo\s*\|[^|]*\|)re", 3},
            {R"re(\bputs\s+)re", 2},
            {R"re(\battr_(accessor|reader|writer)\s+:)re", 3},
            {R"re(@\w+\s*=)re", 2},
            {R"re(:\w+\s*=>)re", 2},
            {R"re(\.each(_with_index)?\s*(do|\{))re", 3},
            {R"re(^\s*module\s+[A-Z]\w*\s*$)re", 2},
            {R"re(\belsif\b)re", 3},
            {R"re(#\{[^}]+\})re", 2},
            {R"re(\.(nil|empty|include|any)\?)re", 3},
        }};
}

// The opening tag is worth only 3 points and counts only near the top, so a fragment from the
// middle of a file must score through its variables. "$this->load();" gives 4 for the object, 1
// for the call and the generic semicolon point, 6 in all.
Language php()
{
    return {"php",
        {
            {R"re(\b(endif|endfor|endforeach|endwhile|endswitch)\b)re", 4},
            {R"re(\b(__CLASS__|__METHOD__|__FUNCTION__|__NAMESPACE__|__TRAIT__)\b)re", 4},
            {R"re(<\?php)re", 3, true},
            {R"re(\b(char|int|float|double)\s+\w+\s*=)re", -1},
            {R"re(^\s*(namespace\s+[\w\\]+|use\s+[A-Z][\w\\]+)\s*;)re", 3, true},
            {R"re(\$\w+\s*=)re", 2},
            {R"re(\$this->\w+)re", 4},
            {R"re(\bfunction\s+\w+\s*\([^)]*\$\w+)re", 4},
            {R"re(\becho\s+[\$'\"])re", 2},
            {R"re(->\w+\()re", 1},
            {R"re(\bforeach\s*\(\s*\$\w+\s+as\s+)re", 4},
            {R"re(\b(public|private|protected)\s+function\b)re", 3},
            {R"re(\barray\s*\()re", 2},
            {R"re(\b(isset|unset|empty)\s*\(\s*\$)re", 3},
            {R"re(\?>)re", 2},
        }};
}

// One Console.WriteLine call gives 10 points, enough for texts of up to 300 characters, which need
// 8. The first Visual Basic row takes away exactly those 10, so a single "Dim x As Integer" brings
// such a text back to 0; it counts once even if End Sub follows.
Language cs()
{
    return {"cs",
        {
            {R"re(\bConsole\.WriteLine\s*\()re", 10},
            {R"re(\brecord\s+\w+\s*\{)re", 4},
            {R"re(\bstackalloc\b)re", 4},
            {R"re(^\s*using\s+System\b)re", 3, true},
            {R"re(^\s*namespace\s+[\w.]+\s*[;{]?\s*$)re", 3, true},
            {R"re(^\s*using\s+[A-Z]\w*(\.\w+)+\s*;)re", 3, true},
            {R"re(\b(public|private|internal|protected)\s+(static\s+)?(async\s+)?(void|int|string|bool|Task)\s+\w+\s*\()re",
                4},
            {R"re(\{\s*get;\s*(set;|init;)?\s*\})re", 5},
            {R"re(\bvar\s+\w+\s*=\s*new\b)re", 3},
            {R"re(\bstring\s+\w+\s*=)re", 2},
            {R"re(\basync\s+Task(<[\w<>]+>)?\b)re", 5},
            {R"re(\[(Serializable|HttpGet|HttpPost|Test|Fact|Required)\b[^\]]*\])re", 4},
            {R"re(\bforeach\s*\(\s*var\s+\w+\s+in\b)re", 4},
            {R"re(\b(List|Dictionary|IEnumerable)<\w+)re", 3},
            {R"re(\bnameof\s*\(|\btypeof\s*\(\w+\))re", 3},
            {R"re(\b(readonly|sealed|override|virtual)\s+(class|string|int|void|bool)\b)re", 3},
            // Visual Basic calls the same framework (Console.WriteLine) in its own words.
            {R"re(^\s*(Dim\s+\w+\s+As\b|End\s+(Sub|Function|Class|If|Module|Property|Namespace)\b))re", -10},
            {R"re(\b(ByVal|ByRef)\s+\w+\s+As\b)re", -5},
        }};
}

// Case separates the annotations: "@override" counts here and "@Override" in Java. "final String s
// = 'a';" gives 4 points here and 3 in Java, so the typed final row decides between them. "void
// main() {" followed by "print('Hi $name');" earns 3 + 1 + 2 and two generic points, 8 in all.
Language dart()
{
    return {"dart",
        {
            {R"re(\bextension\s+\w+\s+on\s+)re", 5},
            {R"re(\b(Widget|StatelessWidget|StatefulWidget|BuildContext)\b)re", 4},
            {R"re(\blate\s+(final|var)\b)re", 4},
            {R"re(\bfactory\s+\w+)re", 4},
            {R"re(^\s*import\s+'package:[\w/.]+';)re", 5, true},
            {R"re(\bvoid\s+main\s*\(\s*\))re", 3},
            {R"re(@override\b)re", 4},
            {R"re(\bfinal\s+\w+\s*=)re", 2},
            {R"re(\bsetState\s*\()re", 5},
            {R"re(\bFuture<\w*>)re", 4},
            {R"re(\bprint\()re", 1},
            {R"re(\brequired\s+this\.\w+)re", 5},
            {R"re(\basync\s*\{)re", 2},
            {R"re(\bfinal\s+(int|double|num|bool|String|List<[\w<>, ]+>|Map<[\w<>, ]+>)\s+\w+\s*[=;])re", 4},
            {R"re(\(this\.\w+(\s*,\s*this\.\w+)*\))re", 4},
            {R"re(\bget\s+\w+\s*=>)re", 4},
            {R"re('[^'\n]*\$\{?\w+)re", 2},
        }};
}

} // namespace

// The table is built by the first call and shared afterwards. C++ guarantees that concurrent first
// calls initialise a local static once, and the returned reference stays valid because the table
// lives until the program ends.
const HeuristicPatternTable& HeuristicPatternTable::standard()
{
    // A lambda called on the spot lets the table be filled in steps and still be const.
    static const HeuristicPatternTable table = [] {
        HeuristicPatternTable t;
        t.generic = genericRows();
        // Order is part of the behaviour, since a later language must score strictly more to
        // replace an earlier one. A bare "println(" gives Kotlin and Scala 2 points each, and
        // Kotlin's earlier place settles it.
        t.languages = {swift(), javascript(), typescript(), python(), html(), css(), json(), shell(), java(), kotlin(), c(),
            cpp(), go(), rust(), ruby(), php(), cs(), dart()};
        // Languages 19 to 38 (markup, data, build and the smaller
        // languages), in table order.
        using namespace HeuristicLanguageFamilies;
        // A family function takes part in detection only through this list, so a new one has to be
        // added here as well as declared in the header. Appending keeps these languages behind the
        // first eighteen in ties.
        t.languages.insert(t.languages.end(),
            {yaml(), xml(), dockerfile(), sql(), lua(), elixir(), scala(), perl(), r(), objectivec(), haskell(),
                powershell(), toml(), graphql(), terraform(), clojure(), erlang(), julia(), groovy(), fsharp()});
        return t;
    }();
    return table;
}
