#include <cstdio>
#include <cstdlib>

#include "cli/root.h"

int main(int argc, char** argv) {
    const int status = quillmar::cli::Execute("1.3.6", argc, argv);
#ifdef __SANITIZE_ADDRESS__
    return status;  // the leak check runs at exit
#else
    // The output is written by now. A normal exit would only add the clean-up
    // of the libraries loaded on the way (OpenSSL freeing its tables, the
    // destructors of libcurl's two dozen libraries): memory the system takes
    // back anyway, at a third of a millisecond after every request.
    std::fflush(nullptr);
    std::_Exit(status);
#endif
}
