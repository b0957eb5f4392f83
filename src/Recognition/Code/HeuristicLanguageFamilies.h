#pragma once

#include "Recognition/Code/HeuristicPatternTable.h"

// The patterns of the standard table's languages after the first eighteen,
// one file per family: HeuristicDataLanguages.cpp, HeuristicFunctionalLanguages.cpp
// and HeuristicScriptingLanguages.cpp.
namespace HeuristicLanguageFamilies {

using Language = HeuristicPatternTable::Language;

Language yaml();
Language xml();
Language dockerfile();
Language sql();
Language toml();
Language graphql();
Language terraform();
Language elixir();
Language scala();
Language haskell();
Language clojure();
Language erlang();
Language fsharp();
Language lua();
Language perl();
Language r();
Language objectivec();
Language powershell();
Language julia();
Language groovy();

} // namespace HeuristicLanguageFamilies
