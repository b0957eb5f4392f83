#pragma once

class QWidget;

// Rows and grid tiles are list items to accessibility clients, each named by
// its widget's accessible name and description.
namespace ItemAccessibility {

// Makes the interfaces of rows and tiles list items; once, for the whole process.
void install();

// A row or tile out of use stays shown, outside its column's view, until it
// stands for an item again; meanwhile clients are told it is not shown, as
// of a hidden widget, so they list only the items the column shows. The
// view keeps whether it is in use (its interface asks it); this tells a
// listening client that it changed, and costs nothing without one.
void tellInUse(QWidget* view, bool inUse);

} // namespace ItemAccessibility
