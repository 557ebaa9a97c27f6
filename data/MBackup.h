#pragma once
/// \file
/// Backup files: a checksummed text header, then blocks, each holding the records of one dataset
/// under a data type name with its own field definitions. Every block starts with a marker byte
/// that occurs nowhere else, so a damaged block is found, skipped, and the rest stays readable.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/DateTimeUtils.h"
#include "base/MFile.h"
#include "data/MDataSet.h"

/// The description at the head of a backup file, protected by a checksum. Texts are Windows-1250
/// and one line each; the values after Reset are given in brackets.
struct VXLUMO_API TMBackupHeader {
    int FileIndex;                ///< The file's number in a backup of several files (0).
    int BlockSize;                ///< Bytes of record data per block, 1024..1048576 (16384).
    TDateTime CurrentBackup;      ///< When this backup was taken (now).
    bool Incremental;             ///< An incremental backup (false).
    TDateTime PreviousBackup;     ///< The backup an incremental one follows (0).
    std::string EncryptionMethod; ///< Free text naming the OnCodeBlock coding ("").
    std::string ProgramName;      ///< Free text ("").
    std::string ProgramVersion;   ///< Free text ("").
    std::string DatabaseID;       ///< Free text ("").
    std::string BackupType;       ///< Free text ("").
    std::string User;             ///< Free text ("").
    std::string Station;          ///< Free text ("").
    std::string Comment;          ///< Free text ("").
    std::string Params[8];        ///< Free texts "Param1".."Param8", written when not empty ("").

    TMBackupHeader() { Reset(); } ///< A header with the values after Reset.
    /// Gives every member its value shown in brackets.
    void Reset();
    /// Makes the header writable: numbers in range, texts on one line.
    void Validate();
};

/// What OnCodeBlock is asked to do.
enum TMBackupCodeMode : int {
    mbcmGetSize, ///< Raise destSize to the coded size a block of srcSize bytes may need.
    mbcmEncode,  ///< Code srcSize bytes of src into dest and set destSize.
    mbcmDecode   ///< Decode srcSize bytes of src into dest and set destSize.
};

/// One block found in a file being restored (TMBackup::CreateBlockIndex).
struct VXLUMO_API TMBackupIndexNode {
    bool HeaderError = true; ///< The block's header line or its checksum could not be read.
    bool DataError = true;   ///< The data does not end where the header line says.
    int BlockNo = -1;        ///< The block's number, -1 when unreadable.
    std::uint64_t Position = static_cast<std::uint64_t>(-1); ///< File offset of the first data byte.
    int DataSize = -1;                                       ///< Bytes of stored (escaped) data in the file.
    std::uint8_t DataChecksum = 0;                           ///< The data checksum the header line gives.
    std::string DataType;   ///< The block's data type name (ValidateDataType form).
    std::string HeaderLine; ///< The block header line as read.
};

/// A backup file: a checksummed text header, then blocks, each holding records of one dataset
/// under a data type name with its own field definitions. A marker byte starts every block and
/// occurs nowhere else, so a damaged block is found, reported and skipped while the rest stays
/// readable. Path (TMCustomFile) names the file.
///
/// Backing up: BeginBackup, then for each dataset First() and WriteBlock until it returns false,
/// then EndBackup. Restoring: BeginRestore, CreateBlockIndex, then for each data type ReadBlock
/// with n = 0, 1, 2 ... until it returns false, then EndRestore. Failures are EMDataError (1301
/// out of sequence, 1302 not a backup file, 1303 and 1304 a block too small, 1305 to 1307 a
/// damaged block) or the file errors of TMCustomFile; a failure inside an operation closes the
/// file.
class VXLUMO_API TMBackup : public TMCustomFile {
    VX_CLASS(TMBackup, TMCustomFile)
public:
    /// Codes (e.g. encrypts) a block's bytes (TMBackupCodeMode); dest has room for destSize bytes.
    using TCodeBlockEvent = std::function<void(TMBackup* sender, TMBackupCodeMode mode, std::uint8_t* dest,
                                               int& destSize, const std::uint8_t* src, int srcSize)>;
    /// Whether the dataset's current record is written; canStore starts true.
    using TCanStoreRecordEvent = std::function<void(TMBackup* sender, const std::string& dataType,
                                                    TMCustomDataSet* ds, bool& canStore)>;
    /// May change the kind and name written for field fieldIdx (or add fields after the last: an
    /// empty name ends the list).
    using TStoreFieldDefinitionEvent =
        std::function<void(TMBackup* sender, const std::string& dataType, TMCustomDataSet* ds, int fieldIdx,
                           TMFieldType& fieldType, std::string& fieldName)>;
    /// May change the kind, null state and value written for field fieldIdx of the current record
    /// (the value in the variable of its kind).
    using TStoreFieldValueEvent =
        std::function<void(TMBackup* sender, const std::string& dataType, TMCustomDataSet* ds, int fieldIdx,
                           TMFieldType& fieldType, bool& isNull, std::string& s, std::int32_t& i, double& f,
                           mextended& x, TDateTime& dt)>;

    /// Limits of the block size, for writing and for what a file's header may ask.
    static constexpr int kMinBlockSize = 1024;
    static constexpr int kMaxBlockSize = 1048576; ///< \copydoc kMinBlockSize

    /// An idle backup component, owned by owner when given.
    explicit TMBackup(TComponent* owner = nullptr);
    ~TMBackup() override; ///< Closes the file.

    /// Closing ends any backup or restore and frees the buffers. Opening directly (not through
    /// BeginBackup or BeginRestore) raises EMDataError 1301.
    void SetActive(bool value) override;

    /// Starts a backup: validates header (which it may change), creates the file and writes the
    /// header marked unfinished. The file must not be open.
    void BeginBackup(TMBackupHeader& header);
    /// Writes the records of ds from its current one up to Eof as one block under dataType
    /// (ValidateDataType form), as many as fit the block size; the dataset is left after the last
    /// one written. False when nothing was written (null, closed or at Eof). EMDataError 1303 or
    /// 1304 when the definitions or one record do not fit a block.
    bool WriteBlock(const std::string& dataType, TMCustomDataSet* ds);
    /// While backing up: true when one more block still fits below limit bytes of file size.
    bool CanWriteMoreBlocks(std::uint64_t limit) const;
    /// Completes the header in place (block count, lastFile, finish time), closes the file and
    /// gives the block count and the time it took (TDateTime days).
    void EndBackup(int& blocks, TDateTime& elapsed, bool lastFile);

    /// Opens the file and reads its header: 0 complete, 1 header checksum missing or wrong,
    /// 2 backup unfinished (blocks then -1). EMDataError 1302 when it is not a backup file.
    int BeginRestore(TMBackupHeader& header, int& blocks, bool& lastFile);
    /// Finds every block of the file and counts those with header and data errors; returns the
    /// number found.
    int CreateBlockIndex(int& headerErrors, int& dataErrors);
    /// The number of blocks found.
    int GetBlockIndexSize() const { return static_cast<int>(index_.size()); }
    /// Block i found, owned by the component until EndRestore.
    TMBackupIndexNode* GetBlockIndexNodes(int i) const;
    /// Reads the n-th block (from 0) of dataType into ds: a closed ds gets the block's fields and
    /// is opened; an open one gets the values of the fields of the same name, appended as records.
    /// False when there is no such block. EMDataError 1305 or 1306 for a damaged block not
    /// accepted, 1307 when its data cannot be read.
    bool ReadBlock(const std::string& dataType, int n, TMCustomDataSet* ds, bool acceptHeaderError,
                   bool acceptDataError);
    /// Reads block i of the index (from 0), whatever its data type and its marks, as ReadBlock
    /// reads a block. False when there is no such block or its data cannot be read; unlike
    /// ReadBlock, unreadable data (also a block whose content fails to parse) leaves the file open,
    /// so that a reader of every block goes on with the next one at no cost. EMDataError 1301 as
    /// ReadBlock; a failure of the file itself closes it and propagates.
    bool ReadIndexedBlock(int i, TMCustomDataSet* ds);
    /// Ends the restore and closes the file.
    void EndRestore();

    /// A data type name as stored: trimmed, Polish letters made plain, only letters, digits and
    /// "_", "_" before a leading digit. Names compare ignoring case.
    static std::string ValidateDataType(const std::string& dataType);

    bool BackingUp() const { return backingUp_; } ///< Between BeginBackup and EndBackup.
    bool Restoring() const { return restoring_; } ///< Between BeginRestore and EndRestore.
    int BlockSize() const { return blockSize_; }  ///< Bytes of record data per block.
    int CodedSize() const { return codedSize_; }  ///< Bytes of a coded block (OnCodeBlock).

    /// Allocates the block buffers for blocks of size bytes (at least 1024); asks OnCodeBlock for
    /// the coded size.
    void AllocBlocks(int size);
    void FreeBlocks();      ///< Frees the block buffers.
    void ClearBlock();      ///< Empties the block buffer.
    void AllocBlockIndex(); ///< Starts an empty block index.
    void FreeBlockIndex();  ///< Frees the block index.

    TCodeBlockEvent OnCodeBlock;                       ///< Codes block data; none stores it plain.
    TCanStoreRecordEvent OnCanStoreRecord;             ///< Chooses the records written.
    TStoreFieldDefinitionEvent OnStoreFieldDefinition; ///< Changes the fields written.
    TStoreFieldValueEvent OnStoreFieldValue;           ///< Changes the values written.

    /// The name written for an unnamed field at the given position, so that its values and the
    /// fields after it are kept; it differs from every name of the dataset's fields.
    static std::string GeneratedFieldName(const TMCustomDataSet* ds, int fieldIdx);

private:
    struct Definition {
        TMFieldType Kind;
        std::string Name;
        TMField* Field; ///< the dataset's field the value comes from; null past its fields
    };
    /// A restored block's value: the field it goes into (null for none) and the kind it was written as.
    struct Target {
        TMField* Field;
        TMFieldType Kind;
        bool Direct; ///< written straight into the new record's cell (see RestoreValues)
    };

    /// Steps of writing.
    int StoreFieldDefinitions(const std::string& dataType, TMCustomDataSet* ds,
                              std::vector<Definition>& defs);
    /// A value of the current record through its field (null past the dataset's fields), as the
    /// OnStoreFieldValue handler leaves it; a text is kept in s.
    void ReadFieldValue(const std::string& dataType, TMCustomDataSet* ds, int i, TMFieldType kind, TMField* f,
                        std::string& s, TMCellValue& value);
    /// One record's line; memory: the dataset when its cells can be read in place, else null.
    bool StoreValues(const std::string& dataType, TMCustomDataSet* ds, const TMDataSet* memory,
                     const std::vector<Definition>& defs);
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
    bool RestoreValues(TMCustomDataSet* ds);
    /// A date-time value of a record; an unreadable one takes the record back out and fails.
    static TDateTime ReadDateTime(TMCustomDataSet* ds, std::string_view value);
    void StoreDirectly(TMCustomDataSet* ds, const TMField& f, TMFieldType kind, std::string_view value);
    bool ReadBlockFromPointer(std::uint64_t position, int size, std::uint8_t checksum, TMCustomDataSet* ds);
    /// From the current position to the next marker, or to the end of the file.
    void SeekNextMarker();
    /// Room for a block whose stored data has this many bytes; false beyond the largest block.
    bool FitBuffers(int storedSize);
    // AllocBlocks for restoring: without a coder no buffer until a block is read (FitBuffers).
    void AllocRestoreBlocks(int size);

    void CheckBackingUp() const;
    void CheckRestoring() const;
    /// Closes the file after a failure inside an operation.
    void Abandon();
    /// While set, a block's data error raised while it is read leaves the file open.
    bool keepOpenOnBadData_ = false;
    void OpenFromInside();

    bool backingUp_ = false;
    bool restoring_ = false;
    int blockCounter_ = 0;
    int blockSize_ = 16384;
    int codedSize_ = 16384;
    std::vector<std::uint8_t> block_;   ///< blockSize_ + 1 (restoring: the largest block read + 1)
    std::vector<std::uint8_t> coded_;   ///< codedSize_ + 1 (restoring: likewise, with a coder only)
    std::vector<std::uint8_t> escaped_; ///< 2 * codedSize_ + 1 (restoring: like block_)
    int blockUsed_ = 0;                 ///< bytes of block_ in use
    int readPos_ = 0;                   ///< next byte of block_ to restore
    std::vector<std::unique_ptr<TMBackupIndexNode>> index_;
    bool hasIndex_ = false;
    int cursorIndex_ = -1;
    int cursorOccurrence_ = -1;
    bool allowOpen_ = false;
    std::uint64_t restoreSize_ = 0;       ///< the file's size, while restoring
    std::string line_;                    ///< a record line being built or read
    std::vector<std::size_t> separators_; ///< where the values of the record being restored end
    std::vector<Target> targets_;         ///< the values of the block being restored, in order
};
