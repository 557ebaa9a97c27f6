#pragma once
// Texts at the edge of the stand-in programs: command-line arguments and the terminal.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace peers {

// The program's arguments as Windows-1250 texts, read as Unicode on Windows, with an argv-style
// view of them for a command-line parser.
class Arguments {
public:
    Arguments(int argc, char** argv);
    int Count() const { return static_cast<int>(pointers_.size()); }
    char** Values() { return pointers_.data(); }
    const std::vector<std::string>& Texts() const { return texts_; }

private:
    std::vector<std::string> texts_;
    std::vector<char*> pointers_;
};

// Writes a Windows-1250 line to a terminal stream in its encoding, then flushes.
void PrintLine(std::FILE* stream, std::string_view cp1250Text);

} // namespace peers
