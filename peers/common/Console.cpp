/*
 * Keeps the command line's texts with a char* view of them, and writes lines to a terminal,
 * converted to UTF-8 except on Windows.
 */
#include "common/Console.h"

#include "platform/CommandLine.h"
#include "platform/Cp1250.h"

namespace peers {

Arguments::Arguments(int argc, char** argv) : texts_(platform::CommandLineArguments(argc, argv)) {
    // The pointers point into the strings of texts_, so they stay valid only while texts_ is left
    // unchanged after this.
    for (auto& text : texts_) pointers_.push_back(text.data());
}

void PrintLine(std::FILE* stream, std::string_view cp1250Text) {
#if defined(_WIN32)
    std::string out(cp1250Text);
#else
    std::string out = cp1250::ToUtf8(cp1250Text);
#endif
    out += '\n';
    std::fwrite(out.data(), 1, out.size(), stream);
    std::fflush(stream);
}

} // namespace peers
