/*
 * Passes the process arguments on and returns Main's exit code.
 */
#include "app/runner/runner.h"

int main(int argc, char** argv) { return lumen::app::Main(argc, argv); }
