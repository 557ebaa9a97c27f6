#pragma once
// What every command of vxlumo-tool writes with: the streams, UTF-8 texts from the library's
// Windows-1250 ones, the progress bar of long work and the report of a file's error.
#include <cstdint>
#include <exception>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>

namespace vxtool {

// Exit codes: success, a damaged or invalid file, wrong use.
constexpr int kOk = 0;
constexpr int kDamaged = 1;
constexpr int kWrongUse = 2;

struct Streams {
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
    bool progress; // the error stream is a terminal: long work shows a progress bar there
};

// A Windows-1250 text of the library as the terminal's UTF-8.
std::string Utf8(std::string_view cp1250Text);

// What the library raised, on one line: the message and description of each of its causes.
std::string ErrorText(const std::exception_ptr& error);
// "Błąd pliku NAME: MESSAGE" on the error stream for whatever the library raised; returns kDamaged.
int ReportFileError(Streams& io, const std::string& file, const std::exception_ptr& error);

// A bar of the work done on the error stream, redrawn at most once per percent and wiped at the
// end; nothing at all when the stream is not a terminal.
class ProgressBar {
public:
    ProgressBar(Streams& io, std::int64_t total);
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;
    void Update(std::int64_t done);

private:
    Streams& io_;
    std::int64_t total_;
    int shown_ = -1;
};

} // namespace vxtool
