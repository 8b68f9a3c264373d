/*
 * Passes the command line on to the console runner and returns its result as the exit code.
 */
#include "app/console.h"

int main(int argc, char** argv) {
    return app::runMain(argc, argv);
}
