// Stands in for the main program in the launcher tests: appends one line to the file
// $FENNICK_TEST_MARKER with its arguments and its current folder.

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

int main(int argc, char** argv) {
    const char* marker = std::getenv("FENNICK_TEST_MARKER");
    if (!marker)
        return 3;
    std::FILE* f = std::fopen(marker, "a");
    if (!f)
        return 4;
    char cwd[4096] = {};
    if (!getcwd(cwd, sizeof cwd))
        cwd[0] = 0;
    std::fprintf(f, "started args=%d cwd=%s", argc - 1, cwd);
    for (int i = 1; i < argc; ++i)
        std::fprintf(f, " arg=%s", argv[i]);
    std::fprintf(f, "\n");
    std::fclose(f);
    return 0;
}
