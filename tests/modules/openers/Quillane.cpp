// Stands in for the report program: writes its arguments, each ended by a zero byte, into the file that
// ZELM_TEST_REPORT_ARGS names (first under a temporary name, so a reader never sees half of it).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    const char* target = std::getenv("ZELM_TEST_REPORT_ARGS");
    if (!target)
        return 2;
    const std::string partial = std::string(target) + ".part";
    std::FILE* out = std::fopen(partial.c_str(), "wb");
    if (!out)
        return 1;
    for (int i = 1; i < argc; ++i)
        std::fwrite(argv[i], 1, std::strlen(argv[i]) + 1, out);
    const bool written = std::fclose(out) == 0;
    return written && std::rename(partial.c_str(), target) == 0 ? 0 : 1;
}
