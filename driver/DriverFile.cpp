/*
 * Wraps the library's file object so that the mode picks the starting state: Truncate cuts the
 * file to nothing, Append moves to its end, and Read opens it read-only. Lines come either from
 * ReadLine on the open file or, for text already taken whole with ReadAll, from SplitLines, which
 * yields the same lines.
 */
#include "driver/DriverFile.h"

#include "base/LineScanner.h"
#include "base/MFile.h"
#include "base/TdtTools.h"

DriverFile::DriverFile(const std::string& path, Mode mode) : file_(std::make_unique<TMFile>()) {
    file_->SetPath(path);
    file_->SetReadOnly(mode == Mode::Read);
    file_->Open();
    if (mode == Mode::Truncate) {
        file_->SetPointer(0);
        file_->SetEof();
    } else if (mode == Mode::Append) {
        file_->SetPointer(file_->GetSize());
    }
}

DriverFile::~DriverFile() = default; // the file object closes the file

void DriverFile::Write(const std::string& bytes) {
    file_->Write(bytes.data(), static_cast<std::int64_t>(bytes.size()));
}

bool DriverFile::ReadLine(std::string& line) {
    return file_->ReadLine(line, "\r\n");
}

std::string DriverFile::ReadAll() {
    std::string text;
    char block[65536];
    // Reads in 64 KiB blocks from the current position until Read gives zero or less, so a short
    // block does not end the loop early.
    for (;;) {
        std::int64_t n = file_->Read(block, sizeof block);
        if (n <= 0) break;
        text.append(block, static_cast<std::size_t>(n));
    }
    return text;
}

void DriverFile::SplitLines(const std::string& text, const std::function<void(std::string_view)>& line) {
    LineScanner scanner("\r\n");
    const std::string_view all(text);
    std::size_t at = 0;
    while (at < all.size()) {
        // Each line is scanned with a reset scanner. Text is the line without its end and Used
        // includes the end, so "ab\r\n" gives 2 and 4.
        scanner.Begin();
        const LineScanner::Step step = scanner.Scan(all.data() + at, all.size() - at);
        // An empty line whose end reaches the end of the text is no line: a reader of the file
        // meets the end of the file first.
        if (step.Text == 0 && at + step.Used == all.size()) return;
        line(all.substr(at, step.Text));
        at += step.Used;
    }
}

void DriverFile::Close() {
    file_->Close();
}

std::string DriverFile::NowTimeHMSms() {
    return TdtTools().ToString(TdtTools::fmtTimeHMSms);
}

std::string DriverFile::Now4YDateTime() {
    return TdtTools().ToString(TdtTools::fmt4YDateTime);
}
