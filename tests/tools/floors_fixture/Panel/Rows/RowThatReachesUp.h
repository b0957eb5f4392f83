#pragma once

// A row that reaches up into the panel view: the floor check must refuse it.
#include "Panel/Views/SearchBar.h"
#pragma once

#include "Look/LookThatUsesRows.h"
