#pragma once
// A backup file opened for looking into: its header, its index of blocks, and the reading of any
// one block by its place in the index, which goes on with the next block after an unreadable one
// (the file stays open; only a failure of the file itself closes it, and it is opened again).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/MBackup.h"

namespace vxtool {

class BackupFile {
public:
    // Opens the file and indexes its blocks; raises what the library raises.
    explicit BackupFile(std::string path);
    ~BackupFile();
    BackupFile(const BackupFile&) = delete;
    BackupFile& operator=(const BackupFile&) = delete;

    int Status() const { return status_; } // 0 complete, 1 header checksum wrong, 2 unfinished
    const TMBackupHeader& Header() const { return header_; }
    int HeaderBlocks() const { return headerBlocks_; } // -1 when the header does not say
    bool LastFile() const { return lastFile_; }
    int HeaderErrors() const { return headerErrors_; }
    // When the backup started and finished, as its header says; none when unreadable.
    std::optional<TDateTime> Start() const { return start_; }
    std::optional<TDateTime> Finish() const { return finish_; }
    int DataErrors() const { return dataErrors_; }

    int Count() const { return static_cast<int>(nodes_.size()); }
    const TMBackupIndexNode& Node(int i) const { return nodes_[static_cast<std::size_t>(i)]; }
    // The block's place among the blocks of its data type, as reading counts them (from 0).
    int Occurrence(int i) const { return occurrences_[static_cast<std::size_t>(i)]; }
    // The positions of the blocks of a data type (compared as the library compares them).
    std::vector<int> BlocksOf(const std::string& dataType) const;

    // Appends the records of block i to ds, whatever its marks say; false with the library's
    // message (UTF-8) when its data cannot be read.
    bool Read(int i, TMCustomDataSet& ds, std::string& error);

private:
    void Open();
    void ReadTimes();

    std::string path_;
    std::unique_ptr<TMBackup> backup_;
    TMBackupHeader header_;
    int status_ = 0, headerBlocks_ = 0, headerErrors_ = 0, dataErrors_ = 0;
    bool lastFile_ = true;
    std::optional<TDateTime> start_, finish_;
    std::vector<TMBackupIndexNode> nodes_;
    std::vector<int> occurrences_;
};

} // namespace vxtool
