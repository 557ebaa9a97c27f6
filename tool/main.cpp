// vxlumo-tool: looks into a shop's backup, export and sales files, and runs the DES cipher.
#include <cstdio>
#include <iostream>

#include "platform/CommandLine.h"
#include "platform/Library.h"
#include "platform/Terminal.h"
#include "tool/Commands.h"

int main(int argc, char** argv) {
    // Run in a shop's folders, by whoever helps them: no library from the current folder.
    platform::RestrictLibrarySearch();
    platform::UseUtf8Console();
    std::vector<std::string> args = platform::CommandLineArguments(argc, argv);
    if (!args.empty()) args.erase(args.begin());
    std::ios::sync_with_stdio(false);
    vxtool::Streams io{std::cin, std::cout, std::cerr, platform::IsTerminal(stderr)};
    const int code = vxtool::RunTool(args, io);
    std::cout.flush();
    return code;
}
