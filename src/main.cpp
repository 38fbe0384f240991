#include "cli/root.h"

int main(int argc, char** argv) { return quillmar::cli::Execute("1.3.6", argc, argv); }
