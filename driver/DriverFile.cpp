#include "driver/DriverFile.h"

#include "base/MFile.h"
#include "base/TdtTools.h"
#include "base/TextBasics.h"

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
    for (;;) {
        std::int64_t n = file_->Read(block, sizeof block);
        if (n <= 0) break;
        text.append(block, static_cast<std::size_t>(n));
    }
    return text;
}

void DriverFile::SplitLines(const std::string& text, const std::function<void(std::string_view)>& line) {
    // A line ends at CR, LF or a zero byte; the line end then takes each of the other two once.
    auto kind = [](char c) { return c == '\r' ? 0 : c == '\n' ? 1 : c == '\0' ? 2 : -1; };
    std::size_t at = 0;
    const std::size_t size = text.size();
    const char* data = text.data();
    while (at < size) {
        // Eight bytes at a time while none of them is below 14 (CR, LF and zero are).
        std::size_t end =
            static_cast<std::size_t>(text_basics::SkipPlainWords(data + at, data + size, 14) - data);
        while (end < size && kind(text[end]) < 0) ++end;
        if (end == size) {
            line(std::string_view(text).substr(at, end - at));
            return;
        }
        bool taken[3] = {};
        taken[kind(text[end])] = true;
        std::size_t next = end + 1;
        while (next < size && kind(text[next]) >= 0 && !taken[kind(text[next])])
            taken[kind(text[next++])] = true;
        // An empty line whose end reaches the end of the file is not a line.
        if (next == size && end == at) return;
        line(std::string_view(text).substr(at, end - at));
        at = next;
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
