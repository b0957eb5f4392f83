/*
 * Builds the pattern tables of seven languages, one function for each. Every function returns a
 * new Language: the lower-case name, then rows of a regular expression, a whole number and, on
 * some rows, a true flag. Nothing is matched here and no state is shared, so the functions can be
 * called in any order. The raw strings end only at the re delimiter, so quotes and brackets in a
 * pattern need no C++ escaping.
 */
#include "Recognition/Code/HeuristicLanguageFamilies.h"

// Scripting and the smaller general languages: Lua, Perl, R, Objective-C, PowerShell, Julia, Groovy.
namespace HeuristicLanguageFamilies {

Language lua()
{
    // The two dots count only beside a quote: "a" .. b matches, 1..5 does not. Line endings in
    // then or end get just 1, because other languages share them.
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

Language perl()
{
    // The negative number is for def name(, which Python and Ruby write where Perl has sub. The \b
    // after $_ keeps $_name from matching, while $_; does.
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

Language r()
{
    // x <- c(1, 2) meets two rows, the arrow and the c( call; c(x, y) misses the latter, which
    // wants a digit first.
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

Language objectivec()
{
    // The message pattern finds the inner send of [[Foo alloc] init]. NSString matches but
    // NSStringEncoding does not, because a word boundary must follow the listed name.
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

Language powershell()
{
    // Rows may overlap: Write-Host meets both the general verb row and the narrower Write- row.
    // Operators such as -eq need white space on both sides.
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

Language julia()
{
    // x::Int meets the type annotation row, x::Int64 only the row of sized types. The using row
    // must reach the line's end without a semicolon, which keeps out using System; from C#.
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

Language groovy()
{
    // Gradle build blocks count as Groovy. The implementation row wants a quote after the space,
    // so the Kotlin form implementation("x") does not match.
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

} // namespace HeuristicLanguageFamilies
