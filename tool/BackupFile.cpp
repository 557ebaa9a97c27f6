#include "tool/BackupFile.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <string_view>
#include <unordered_map>

#include "base/MFile.h"
#include "base/TdtTools.h"
#include "data/DataError.h"

#include "tool/Console.h"

namespace vxtool {

namespace {

std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

bool SameType(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

} // namespace

BackupFile::BackupFile(std::string path) : path_(std::move(path)) {
    Open();
    ReadTimes();
    for (int i = 0; i < backup_->GetBlockIndexSize(); ++i) nodes_.push_back(*backup_->GetBlockIndexNodes(i));
    // Counted per data type in one pass: a file of many blocks costs no pairwise comparison.
    std::unordered_map<std::string, int> seen;
    for (const TMBackupIndexNode& node : nodes_) occurrences_.push_back(seen[Lower(node.DataType)]++);
}

BackupFile::~BackupFile() {
    try {
        if (backup_ && backup_->Restoring()) backup_->EndRestore();
    } catch (...) {
    }
}

void BackupFile::Open() {
    backup_ = std::make_unique<TMBackup>();
    backup_->SetPath(path_);
    status_ = backup_->BeginRestore(header_, headerBlocks_, lastFile_);
    backup_->CreateBlockIndex(headerErrors_, dataErrors_);
}

void BackupFile::ReadTimes() {
    // The header's own reader keeps these two lines to itself: they are read here from the
    // header's text, which ends well within its first 64 KiB (a smaller file needs no more).
    std::string text;
    try {
        TMFile file(nullptr);
        file.SetReadOnly(true);
        file.SetPath(path_);
        file.Open();
        file.SetPointer(0);
        text.resize(static_cast<std::size_t>(std::min<std::uint64_t>(file.GetSize(), 65536)));
        text.resize(static_cast<std::size_t>(file.Read(text.data(), static_cast<std::int64_t>(text.size()))));
    } catch (...) {
        return;
    }
    auto value = [](std::string_view line, std::string_view key) -> std::optional<TDateTime> {
        if (line.substr(0, key.size()) != key) return std::nullopt;
        std::string_view v = line.substr(key.size());
        while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
        while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
        try {
            return TdtTools().FromString(std::string(v), TdtTools::fmtDateTimeCompressed).Value();
        } catch (...) {
            return std::nullopt;
        }
    };
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find_first_of(std::string_view("\r\n\0\x01", 4), at);
        if (end == std::string::npos) end = text.size();
        const std::string_view line(text.data() + at, end - at);
        if (line.substr(0, 9) == "Checksum:" || (end < text.size() && text[end] == '\x01')) break;
        if (auto v = value(line, "Start:")) start_ = v;
        if (auto v = value(line, "Finish:")) finish_ = v;
        at = end + 1;
    }
}

std::vector<int> BackupFile::BlocksOf(const std::string& dataType) const {
    const std::string name = TMBackup::ValidateDataType(dataType);
    std::vector<int> blocks;
    for (int i = 0; i < Count(); ++i)
        if (SameType(Node(i).DataType, name)) blocks.push_back(i);
    return blocks;
}

bool BackupFile::Read(int i, TMCustomDataSet& ds, std::string& error) {
    try {
        if (!backup_->Restoring()) Open();
        // Block by block in the index: an unreadable one leaves the file open for the next.
        if (backup_->ReadIndexedBlock(i, &ds)) return true;
        if (backup_->Restoring()) {
            error = ErrorText(std::make_exception_ptr(EMDataError(1307, "")));
            return false;
        }
        error = "blok nie został znaleziony";
    } catch (...) {
        error = ErrorText(std::current_exception());
    }
    // A failure of the file leaves it closed; the next read opens it again.
    try {
        if (backup_->Restoring()) backup_->EndRestore();
    } catch (...) {
    }
    return false;
}

} // namespace vxtool
