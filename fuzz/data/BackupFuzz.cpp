// Arbitrary bytes as a backup file: the header, the block index and every block read with its
// errors refused and accepted. Errors of the data library and of files are expected; crashes,
// hangs, leaks and allocations beyond the largest block are not.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Exception.h"
#include "data/DataError.h"
#include "data/MBackup.h"
#include "fuzz/support/ScratchFolder.h"
#include "platform/Files.h"

namespace {

const std::string& ScratchFile() {
    static const std::string path = fuzz_support::Scratch("backup").File("input.bak");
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
    if (!platform::WriteWholeFile(ScratchFile(), std::string(reinterpret_cast<const char*>(data), size)))
        return 0;
    TMBackup first;
    if (!Index(first)) return 0;
    const int blocks = std::min(first.GetBlockIndexSize(), 8);
    // The index as found: a failed read closes the file and frees its index.
    std::vector<TMBackupIndexNode> nodes;
    for (int i = 0; i < blocks; ++i) nodes.push_back(*first.GetBlockIndexNodes(i));
    // One reader for the blocks in turn, so that it finds each from where the last one left it;
    // a failure closes the file, and the next read gets a fresh reader. The first reader is the
    // file indexed above, which no read has moved yet.
    std::unique_ptr<TMBackup> fresh;
    TMBackup* reader = &first;
    for (int i = 0; i < blocks; ++i) {
        const TMBackupIndexNode& node = nodes[static_cast<std::size_t>(i)];
        int occurrence = 0;
        for (int k = 0; k < i; ++k)
            occurrence += nodes[static_cast<std::size_t>(k)].DataType == node.DataType;
        for (bool accept : {false, true}) {
            // A block without errors reads the same whether they are accepted or not.
            if (accept && !node.HeaderError && !node.DataError) continue;
            if (!reader->GetActive()) {
                fresh = std::make_unique<TMBackup>();
                reader = fresh.get();
                if (!Index(*reader)) continue;
            }
            TMDataSet into;
            try {
                reader->ReadBlock(node.DataType, occurrence, &into, accept, accept);
            } catch (const Exception&) {
            }
        }
    }
    // Every block into one open dataset with its own fields, as a caller with a fixed layout does,
    // through a file indexed afresh when the reads above closed the first one.
    TMBackup* all = &first;
    if (!first.GetActive()) {
        fresh = std::make_unique<TMBackup>();
        all = fresh.get();
        if (!Index(*all)) return 0;
    }
    TMDataSet fixed;
    for (const char* name : {"A", "B", "_Field1"}) fixed.Fields()->Add()->SetName(name);
    fixed.Open();
    for (int i = 0; i < blocks; ++i) {
        try {
            all->ReadBlock(all->GetBlockIndexNodes(i)->DataType, 0, &fixed, true, true);
        } catch (const Exception&) {
            break;
        }
    }
    return 0;
}
