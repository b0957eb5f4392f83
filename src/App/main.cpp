/*
 * Process entry point; StovaryApp::run's result becomes the exit code.
 */
#include "App/StovaryApp.h"

int main(int argc, char* argv[])
{
    return StovaryApp::run(argc, argv);
}
