#pragma once
// The commands of vxlumo-tool. File names and keys are Windows-1250 texts, as the library takes
// them; each command returns its exit code (see Console.h).
#include <optional>
#include <string>
#include <vector>

#include "tool/Console.h"

namespace vxtool {

int BackupInfo(Streams& io, const std::string& file);
int BackupVerify(Streams& io, const std::string& file);
// block: the n-th block of the data type (from 0); none: every block of it.
int BackupDump(Streams& io, const std::string& file, const std::string& dataType, std::optional<int> block,
               bool cp1250);
int ExpCheck(Streams& io, const std::string& file);
int SalesCheck(Streams& io, const std::string& file);
int DesText(Streams& io, bool encrypt, const std::string& key1, const std::string& key2, bool single);

// The installation check of the folders (none: the tool's own folder and the current one); host:
// the program that loads vxlumo.dll; offline: the scale is not asked. kDamaged when a check fails.
int InstallationCheck(Streams& io, std::vector<std::string> folders, const std::optional<std::string>& host,
                      bool offline, bool json);

// The whole program: parses the arguments (without the program's name) and runs the command.
int RunTool(const std::vector<std::string>& args, Streams& io);

} // namespace vxtool
