/*
 * Passes the command line to content_check::run and returns its exit status.
 */
#include <iostream>

#include "tools/content_check/ContentCheck.h"

int main(int argc, char** argv) {
    return content_check::run(argc, argv, std::cout, std::cerr);
}
