// A library whose loading leaves a line in a file of the loading process's current folder: the
// tests give it the names of libraries that must never come from there.
#include <cstdio>

namespace {

struct Mark {
    Mark() {
        if (std::FILE* file = std::fopen("biblioteka-wczytana.txt", "ab")) {
            std::fputs("loaded\n", file);
            std::fclose(file);
        }
    }
} mark;

} // namespace
