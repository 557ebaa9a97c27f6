#pragma once
// How a replacing writer shows that its temporary file is alive, to writers of this and of other
// processes: a named system object that lives exactly as long as the writer holds it (and no
// longer than the writer's process). Internal to the platform layer.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

class ReplacementHold {
public:
    // Holds the temporary file at path (which need not exist yet). A hold the system refuses is
    // no hold: the writer then goes on unprotected, as before.
    explicit ReplacementHold(const std::string& path);
    ~ReplacementHold();
    ReplacementHold(const ReplacementHold&) = delete;
    ReplacementHold& operator=(const ReplacementHold&) = delete;

private:
    std::intptr_t handle_;
};

// True when some writer holds the temporary file at path, or when that cannot be told.
bool IsReplacementHeld(const std::string& path);
// Removes the file at path unless a writer has it open (one on another machine, or one that
// holds no hold); false when it stays.
bool RemoveUnusedFile(const std::string& path);
// True when name is a temporary file of a replacement of any target (searches pass over them).
bool IsSomeReplacementLeftover(const std::string& name);
// The name a hold of the temporary file at path goes by: from its last part, which is unique.
std::string HoldName(const std::string& path);

} // namespace platform
