#include <cstring>
#include <iostream>

#include "tarn/tarn.h"

namespace {
void Usage(std::ostream& out) {
    out << "usage: tarn [--version] [--help] COMMAND [ARGS]\n"
           "\n"
           "tarn reads, converts and reports survey data files.\n";
}
}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
        std::cout << "tarn " << tarn::Version() << "\n";
        return 0;
    }
    if (argc > 1 && std::strcmp(argv[1], "--help") == 0) {
        Usage(std::cout);
        return 0;
    }
    Usage(std::cerr);
    return 2;
}
