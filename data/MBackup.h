#pragma once
// Backup files: a checksummed text header, then blocks, each holding the records of one dataset
// under a data type name with its own field definitions. Every block starts with a marker byte
// that occurs nowhere else, so a damaged block is found, skipped, and the rest stays readable.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/DateTimeUtils.h"
#include "base/MFile.h"
#include "data/MDataSet.h"

struct VXLUMO_API TMBackupHeader {
    int FileIndex;
    int BlockSize;
    TDateTime CurrentBackup;
    bool Incremental;
    TDateTime PreviousBackup;
    std::string EncryptionMethod;
    std::string ProgramName;
    std::string ProgramVersion;
    std::string DatabaseID;
    std::string BackupType;
    std::string User;
    std::string Station;
    std::string Comment;
    std::string Params[8];

    TMBackupHeader() { Reset(); }
    void Reset();
    /// Makes the header writable: numbers in range, texts on one line.
    void Validate();
};

enum TMBackupCodeMode : int { mbcmGetSize, mbcmEncode, mbcmDecode };

struct VXLUMO_API TMBackupIndexNode {
    bool HeaderError = true;
    bool DataError = true;
    int BlockNo = -1;
    std::uint64_t Position = static_cast<std::uint64_t>(-1);
    int DataSize = -1;
    std::uint8_t DataChecksum = 0;
    std::string DataType;
    std::string HeaderLine;
};

class VXLUMO_API TMBackup : public TMCustomFile {
    VX_CLASS(TMBackup, TMCustomFile)
public:
    using TCodeBlockEvent = std::function<void(TMBackup* sender, TMBackupCodeMode mode, std::uint8_t* dest,
                                               int& destSize, const std::uint8_t* src, int srcSize)>;
    using TCanStoreRecordEvent = std::function<void(TMBackup* sender, const std::string& dataType,
                                                    TMCustomDataSet* ds, bool& canStore)>;
    using TStoreFieldDefinitionEvent =
        std::function<void(TMBackup* sender, const std::string& dataType, TMCustomDataSet* ds, int fieldIdx,
                           TMFieldType& fieldType, std::string& fieldName)>;
    using TStoreFieldValueEvent =
        std::function<void(TMBackup* sender, const std::string& dataType, TMCustomDataSet* ds, int fieldIdx,
                           TMFieldType& fieldType, bool& isNull, std::string& s, std::int32_t& i, double& f,
                           mextended& x, TDateTime& dt)>;

    /// Limits of the block size, for writing and for what a file's header may ask.
    static constexpr int kMinBlockSize = 1024;
    static constexpr int kMaxBlockSize = 1048576;

    explicit TMBackup(TComponent* owner = nullptr);
    ~TMBackup() override;

    void SetActive(bool value) override;

    /// Writing.
    void BeginBackup(TMBackupHeader& header);
    bool WriteBlock(const std::string& dataType, TMCustomDataSet* ds);
    bool CanWriteMoreBlocks(std::uint64_t limit) const;
    void EndBackup(int& blocks, TDateTime& elapsed, bool lastFile);

    /// Reading: 0 complete, 1 header checksum missing or wrong, 2 backup unfinished.
    int BeginRestore(TMBackupHeader& header, int& blocks, bool& lastFile);
    int CreateBlockIndex(int& headerErrors, int& dataErrors);
    int GetBlockIndexSize() const { return static_cast<int>(index_.size()); }
    TMBackupIndexNode* GetBlockIndexNodes(int i) const;
    bool ReadBlock(const std::string& dataType, int n, TMCustomDataSet* ds, bool acceptHeaderError,
                   bool acceptDataError);
    void EndRestore();

    static std::string ValidateDataType(const std::string& dataType);

    bool BackingUp() const { return backingUp_; }
    bool Restoring() const { return restoring_; }
    int BlockSize() const { return blockSize_; }
    int CodedSize() const { return codedSize_; }

    void AllocBlocks(int size);
    void FreeBlocks();
    void ClearBlock();
    void AllocBlockIndex();
    void FreeBlockIndex();

    TCodeBlockEvent OnCodeBlock;
    TCanStoreRecordEvent OnCanStoreRecord;
    TStoreFieldDefinitionEvent OnStoreFieldDefinition;
    TStoreFieldValueEvent OnStoreFieldValue;

    /// The name written for an unnamed field at the given position, so that its values and the
    /// fields after it are kept; it differs from every name of the dataset's fields.
    static std::string GeneratedFieldName(const TMCustomDataSet* ds, int fieldIdx);

private:
    struct Definition {
        TMFieldType Kind;
        std::string Name;
    };

    /// Steps of writing.
    int StoreFieldDefinitions(const std::string& dataType, TMCustomDataSet* ds,
                              std::vector<Definition>& defs);
    bool StoreValues(const std::string& dataType, TMCustomDataSet* ds, const std::vector<Definition>& defs);
    int EncodeBlock(std::uint8_t& checksum);
    void WriteHeader(const TMBackupHeader& header, int blocks, bool lastFile, TDateTime start,
                     TDateTime finish);
    void WriteBlockHeader(int blockNo, const std::string& dataType, int size, std::uint8_t checksum);
    void WriteBlockData(int size);

    /// Steps of reading.
    bool ReadHeader(TMBackupHeader& header, int& blocks, bool& lastFile, TDateTime& start, TDateTime& finish);
    bool FindNextBlock(TMBackupIndexNode& node);
    static void ParseBlockHeader(TMBackupIndexNode& node);
    bool ReadBlockData(std::uint64_t position, int size);
    bool DecodeBlock(int size, std::uint8_t checksum);
    bool RestoreFieldDefinitions(TMDataSet& defs);
    void MapFields(TMDataSet& defs, TMCustomDataSet* ds);
    bool RestoreValues(TMDataSet& defs, TMCustomDataSet* ds);
    bool ReadBlockFromPointer(std::uint64_t position, int size, std::uint8_t checksum, TMCustomDataSet* ds);
    /// From the current position to the next marker, or to the end of the file.
    void SeekNextMarker();
    /// Room for a block whose stored data has this many bytes; false beyond the largest block.
    bool FitBuffers(int storedSize);

    void CheckBackingUp() const;
    void CheckRestoring() const;
    /// Closes the file after a failure inside an operation.
    void Abandon();
    void OpenFromInside();

    bool backingUp_ = false;
    bool restoring_ = false;
    int blockCounter_ = 0;
    int blockSize_ = 16384;
    int codedSize_ = 16384;
    std::vector<std::uint8_t> block_;   ///< blockSize_ + 1
    std::vector<std::uint8_t> coded_;   ///< codedSize_ + 1
    std::vector<std::uint8_t> escaped_; ///< 2 * codedSize_ + 1
    int blockUsed_ = 0;                 ///< bytes of block_ in use
    int readPos_ = 0;                   ///< next byte of block_ to restore
    std::vector<std::unique_ptr<TMBackupIndexNode>> index_;
    bool hasIndex_ = false;
    int cursorIndex_ = -1;
    int cursorOccurrence_ = -1;
    bool allowOpen_ = false;
    std::string line_;                    ///< a record line being built or read
    std::vector<std::size_t> separators_; ///< where the values of the record being restored end
};
