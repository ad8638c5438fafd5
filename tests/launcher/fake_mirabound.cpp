// Stands in for the second control library in the launcher tests: its registration
// appends a line to the file $FENNICK_TEST_MIRABOUND.

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" __attribute__((visibility("default"))) std::int32_t DllRegisterServer() {
    if (const char* marker = std::getenv("FENNICK_TEST_MIRABOUND")) {
        if (std::FILE* f = std::fopen(marker, "a")) {
            std::fprintf(f, "registered\n");
            std::fclose(f);
        }
    }
    return 0;
}
