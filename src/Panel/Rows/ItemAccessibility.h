#pragma once

// Rows and grid tiles are list items to accessibility clients, each named by
// its widget's accessible name and description.
namespace ItemAccessibility {

// Makes the interfaces of rows and tiles list items; once, for the whole process.
void install();

} // namespace ItemAccessibility
