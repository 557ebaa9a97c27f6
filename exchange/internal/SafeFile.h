#pragma once
// Files the host reads are written under a temporary name in their own folder and put in place
// only when complete: a failure midway leaves the previous file as it was.
#include <functional>
#include <string>

class TMFile;

namespace exchange_file {

void ReplaceFile(const std::string& path, const std::function<void(TMFile&)>& write);

} // namespace exchange_file
