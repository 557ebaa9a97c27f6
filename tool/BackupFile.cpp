#include "tool/BackupFile.h"

#include <exception>

#include "tool/Console.h"

namespace vxtool {

namespace {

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
    for (int i = 0; i < backup_->GetBlockIndexSize(); ++i) nodes_.push_back(*backup_->GetBlockIndexNodes(i));
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        int n = 0;
        for (std::size_t j = 0; j < i; ++j)
            if (SameType(nodes_[j].DataType, nodes_[i].DataType)) ++n;
        occurrences_.push_back(n);
    }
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
        if (backup_->ReadBlock(Node(i).DataType, Occurrence(i), &ds, true, true)) return true;
        error = "blok nie został znaleziony";
    } catch (...) {
        error = ErrorText(std::current_exception());
    }
    // A failed read leaves the file closed; the next read opens it again.
    try {
        if (backup_->Restoring()) backup_->EndRestore();
    } catch (...) {
    }
    return false;
}

} // namespace vxtool
