#pragma once

#include <QObject>
#include <QString>

// The program's own shared modules: the parts that bring in large libraries
// used only late or rarely (the highlighter's JavaScript engine, the video
// player of the first-run window), so that a start does not load and bind
// them. The folder holds the program's helper programs too (the
// highlighter's JavaScript engine runs in one). A module is looked for only
// in the program's module folder, <prefix>/lib/stovary when installed and
// <build>/modules when run from the build tree, never on the library search
// path or in the working folder.
// Once loaded it stays for the life of the process. Thread-safe.
namespace ProgramModules {

// The module folder; empty when neither exists.
QString directory();
// The path of the program's helper program of that name in the module
// folder; empty when there is no module folder.
QString helperPath(const QString& name);

// The root object of the named module (its file name without ".so"),
// loaded on the first call; null when it cannot be loaded, with the reason
// in error. The name is one of the program's own, never outside input.
QObject* instance(const QString& name, QString* error = nullptr);
// The root object when the module has been loaded already, else null.
QObject* loadedInstance(const QString& name);

template <typename Interface> Interface* load(const QString& name, QString* error = nullptr)
{
    return qobject_cast<Interface*>(instance(name, error));
}

template <typename Interface> Interface* loaded(const QString& name)
{
    return qobject_cast<Interface*>(loadedInstance(name));
}

} // namespace ProgramModules
