/*
 * Keeps a copy of the path; dir_ must stay declared before path_.
 */
#include "support/TempDir.h"

TempDir::TempDir()
    : path_(dir_.path())
{
}
