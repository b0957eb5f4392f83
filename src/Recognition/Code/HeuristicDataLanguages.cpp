/*
 * Builds table entries for languages that describe data, settings or builds. An entry is a name
 * and its rows; a row holds a pattern, its points and then two optional flags, near-top and
 * prose-like, in that order. The functions keep no state: HeuristicPatternTable::standard()
 * collects their results, and detection adds up the points of the rows that match, each counted
 * once per text.
 */
#include "Recognition/Code/HeuristicLanguageFamilies.h"

// Data, configuration and build files: YAML, XML, Dockerfiles, SQL, TOML, GraphQL, Terraform.
namespace HeuristicLanguageFamilies {

// Rows overlap on purpose of the sum: "- name: build" matches both list rows for 3 + 2 = 5, enough
// for a text of up to 100 characters, while a plain "- milk" stays at 2.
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

// A closing div tag gives 2 points here but 5 in the HTML entry, so ordinary web markup does not
// end up as XML.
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

// Instructions must be upper case and start in the first column. "FROM alpine" followed by "RUN
// apk add curl" gives 5 + 3 = 8.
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

// Prose-like rows add to the score but not to its firm part. "SELECT name FROM users" reaches 5
// with nothing firm, so it needs confirmation; adding "WHERE id = 3;" brings 4 firm points and 1
// generic point, which meet the short-text threshold of 5 by themselves.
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

// A single-bracket header and one quoted string entry give 3 + 2 = 5. The double-bracket row does
// not overlap the single one, because that needs a word character right after its first bracket.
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

// "query GetUser($id: ID!) {" collects 4 for the operation, 3 for the non-null type and 2 for the
// variable.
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

// Most rows need a quoted label after the block keyword, which keeps the bare words out.
// "${var.name}" matches both reference rows for 4 + 3 = 7.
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

} // namespace HeuristicLanguageFamilies
