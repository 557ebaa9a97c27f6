// Arbitrary bytes as a backup file: the header, the block index and every block read with its
// errors refused and accepted. Errors of the data library and of files are expected; crashes,
// hangs, leaks and allocations beyond the largest block are not.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/Exception.h"
#include "base/MFile.h"
#include "data/DataError.h"
#include "data/MBackup.h"
#include "platform/Files.h"
#include "platform/System.h"

namespace {

const std::string& ScratchFile() {
    static const std::string path = platform::JoinPath(
        platform::TempDirectory(), "vxfuzz-backup-" + std::to_string(platform::CurrentThreadId()) + ".bak");
    return path;
}

// Opens and indexes the file; false when it cannot be indexed.
bool Index(TMBackup& b) {
    b.SetPath(ScratchFile());
    TMBackupHeader h;
    int blocks = 0;
    bool last = false;
    try {
        b.BeginRestore(h, blocks, last);
        int he = 0, de = 0;
        b.CreateBlockIndex(he, de);
        return true;
    } catch (const Exception&) {
        return false;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        TMFile f;
        f.SetPath(ScratchFile());
        f.Open();
        f.Write(data, static_cast<std::int64_t>(size));
        f.SetEof();
        f.Close();
    }
    TMBackup first;
    if (!Index(first)) return 0;
    const int blocks = std::min(first.GetBlockIndexSize(), 8);
    for (int i = 0; i < blocks; ++i) {
        std::string type = first.GetBlockIndexNodes(i)->DataType;
        int occurrence = 0;
        for (int k = 0; k < i; ++k) occurrence += first.GetBlockIndexNodes(k)->DataType == type;
        for (bool accept : {false, true}) {
            TMBackup b; // a failure closes the file: each read gets its own reader
            if (!Index(b)) continue;
            TMDataSet into;
            try {
                b.ReadBlock(type, occurrence, &into, accept, accept);
            } catch (const Exception&) {
            }
        }
    }
    // Every block into one open dataset with its own fields, as a caller with a fixed layout does.
    TMDataSet fixed;
    for (const char* name : {"A", "B", "_Field1"}) fixed.Fields()->Add()->SetName(name);
    fixed.Open();
    for (int i = 0; i < blocks; ++i) {
        try {
            first.ReadBlock(first.GetBlockIndexNodes(i)->DataType, 0, &fixed, true, true);
        } catch (const Exception&) {
            break;
        }
    }
    return 0;
}
