/*
 * Acts as the host side of an SKXDLL driver inside this process. Host registers with the driver,
 * hands it six callbacks, runs operations through SerKasOperacja and answers the callbacks from
 * its HostSettings. The callbacks are plain functions that reach the host only through g_host and
 * Host::Of, which checks the context value and the current action. A Host must be constructed
 * before Register and Run, and only one can be live at a time. Export results the driver asks to
 * save are appended to a result database in the work folder.
 */
#include "Host.h"

#include "HostText.h"

#include <cstring>

#include "platform/Cp1250.h"
#include "platform/Files.h"

namespace skxhost {

namespace {

// The host's context value, which the driver passes back with every callback.
constexpr std::int32_t kHostData = 0x534B58; // "SKX"
// Set by the Host constructor and cleared by its destructor; a later Host replaces an earlier one.
Host* g_host = nullptr;

// Each callback asks Host::Of first and does nothing when it refuses; null text pointers from the
// driver are treated as empty.
void SKX_STDCALL OnParam(std::int32_t hostData, std::int32_t actionId, const char* name, char* value) {
    if (Host* h = Host::Of(hostData, actionId))
        CopyOut(value, h->Param(name ? name : ""), kSkxTextBufferSize);
}

// Null out-pointers are skipped. The environment number is always 0 and the first text is
// "skxhost". The work folder is copied with the path buffer's size rather than the text buffer's.
void SKX_STDCALL OnEnvironment(std::int32_t hostData, std::int32_t actionId, std::int32_t* envNumber,
                               std::int32_t* scaleNo, char* text1, char* text2, char* workDir) {
    Host* h = Host::Of(hostData, actionId);
    if (!h) return;
    if (envNumber) *envNumber = 0;
    if (scaleNo) *scaleNo = h->Settings().scaleNo;
    CopyOut(text1, "skxhost", kSkxTextBufferSize);
    CopyOut(text2, "", kSkxTextBufferSize);
    CopyOut(workDir, h->Settings().workDir, kSkxPathBufferSize);
}

void SKX_STDCALL OnAddLine(std::int32_t hostData, std::int32_t actionId, std::int32_t kind,
                           const char* text) {
    if (Host* h = Host::Of(hostData, actionId)) h->Line(false, kind, text ? text : "");
}

void SKX_STDCALL OnReplaceLine(std::int32_t hostData, std::int32_t actionId, std::int32_t kind,
                               const char* text) {
    if (Host* h = Host::Of(hostData, actionId)) h->Line(true, kind, text ? text : "");
}

// Returns 1 with the line copied, or 0 outside the list: with three list lines, indexes 0 to 2
// give 1, while 3 or -1 give 0.
std::int32_t SKX_STDCALL OnListLine(std::int32_t hostData, std::int32_t actionId, std::int32_t index,
                                    char* line) {
    Host* h = Host::Of(hostData, actionId);
    std::string text;
    if (!h || !h->ListLine(index, text)) return 0;
    CopyOut(line, text, kSkxTextBufferSize);
    return 1;
}

std::int32_t SKX_STDCALL OnSaveExportResult(std::int32_t hostData, std::int32_t actionId) {
    Host* h = Host::Of(hostData, actionId);
    return h && h->SaveResult() ? 1 : 0;
}

// Valid UTF-8 is converted; anything else is taken to be Windows-1250 already.
std::string ToCp1250(const std::string& bytes) {
    return cp1250::IsValidUtf8(bytes) ? cp1250::FromUtf8(bytes) : bytes;
}

// Splits on LF, drops one trailing CR and skips empty lines, appending to lines without clearing
// it: "a\r\n\r\nb\n" gives {"a", "b"}. The <= bound lets a last line with no newline be read.
bool ReadLines(const std::string& path, std::vector<std::string>& lines, std::string& error) {
    std::string contents;
    if (!platform::ReadWholeFile(ToCp1250(path), contents)) {
        error = std::string("nie można odczytać pliku "_pl) + path;
        return false;
    }
    contents = ToCp1250(contents);
    std::size_t start = 0;
    while (start <= contents.size()) {
        std::size_t end = contents.find('\n', start);
        std::string line = contents.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.push_back(line);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return true;
}

} // namespace

// Splits at the first '=', so "port=COM1=x" sets key "port" to "COM1=x". Nothing is trimmed, a
// later key overwrites an earlier one, and lines starting with '#' or holding no '=' are skipped.
// line[0] is safe because ReadLines keeps no empty lines.
bool ReadParams(const std::string& path, std::map<std::string, std::string>& params, std::string& error) {
    std::vector<std::string> lines;
    if (!ReadLines(path, lines, error)) return false;
    for (const std::string& line : lines) {
        if (line[0] == '#') continue;
        std::size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        params[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return true;
}

bool ReadList(const std::string& path, std::vector<std::string>& list, std::string& error) {
    return ReadLines(path, list, error);
}

void Print(std::FILE* out, const std::string& text) {
    std::string u = cp1250::ToUtf8(text);
    std::fwrite(u.data(), 1, u.size(), out);
    std::fflush(out);
}

// Both values must match for a plain answer. Every mismatch is counted, but only the first five
// are described in mismatchTexts_. A right context with a wrong action is still answered.
Host* Host::Of(std::int32_t hostData, std::int32_t actionId) {
    Host* h = g_host;
    if (!h || (hostData == kHostData && actionId == h->action_)) return h;
    if (++h->mismatches_ <= 5)
        h->mismatchTexts_.push_back("context " + std::to_string(hostData) + " (expected " +
                                    std::to_string(kHostData) + "), action " + std::to_string(actionId) +
                                    " (expected " + std::to_string(h->action_) + ")");
    // A wrong context value is another host's: nothing is answered.
    return hostData == kHostData ? h : nullptr;
}

Host::Host(HostSettings settings) : settings_(std::move(settings)) {
    g_host = this;
}

// Release runs while g_host still points here, so callbacks made during the driver's release are
// still answered.
Host::~Host() {
    Release();
    g_host = nullptr;
}

// Calls the two registration entry points directly, so they must have been resolved. A null handle
// returns false with no callbacks registered. Each callback is cast to the generic TSKXCallback
// and tagged with its kind.
bool Host::Register(DriverLibrary& library) {
    library_ = &library;
    handle_ = library.RejestrujBiblioteke(kHostData, 0, 0, nullptr);
    if (!handle_) return false;
    library.RejestrujCallback(handle_, reinterpret_cast<TSKXCallback>(&OnParam), sctParamValue);
    library.RejestrujCallback(handle_, reinterpret_cast<TSKXCallback>(&OnEnvironment), sctEnvironment);
    library.RejestrujCallback(handle_, reinterpret_cast<TSKXCallback>(&OnAddLine), sctAddLine);
    library.RejestrujCallback(handle_, reinterpret_cast<TSKXCallback>(&OnReplaceLine), sctReplaceLine);
    library.RejestrujCallback(handle_, reinterpret_cast<TSKXCallback>(&OnListLine), sctListLine);
    library.RejestrujCallback(handle_, reinterpret_cast<TSKXCallback>(&OnSaveExportResult),
                              sctSaveExportResult);
    return true;
}

// action_ is set before the call so that callbacks made during it pass Host::Of, and lines_ is
// emptied so it holds only this operation's lines. The session is passed as a pointer to a local
// copy, so a value the driver writes back is not returned.
std::int32_t Host::Run(std::int32_t actionId, std::int32_t session, const std::string& text,
                       std::int32_t code, std::int32_t arg) {
    char buffer[kSkxTextBufferSize] = {};
    CopyOut(buffer, text, sizeof buffer);
    action_ = actionId;
    lines_.clear();
    return library_->SerKasOperacja(handle_, actionId, &session, buffer, code, arg);
}

// Nulling the handle makes a second call, such as the one from the destructor, do nothing.
void Host::Release() {
    if (library_ && handle_) library_->ZwolnijBiblioteke(handle_);
    handle_ = nullptr;
}

std::string Host::Param(const std::string& name) const {
    auto it = settings_.params.find(name);
    return it == settings_.params.end() ? std::string() : it->second;
}

// Splits at the first 0x01: kind 1 added with "Paragon\x01OK" becomes "+ 1 | Paragon | OK". Text
// with no separator drops the state column.
void Host::Line(bool replace, int kind, const std::string& text) const {
    std::size_t column = text.find('\x01');
    std::string shown = text.substr(0, column);
    std::string state = column == std::string::npos ? std::string() : text.substr(column + 1);
    char head[32];
    std::snprintf(head, sizeof head, "%s %d | ", replace ? "~" : "+", kind);
    lines_.push_back(head + shown + (state.empty() ? std::string() : " | " + state));
    if (!settings_.quiet) Print(stdout, lines_.back() + "\n");
}

bool Host::ListLine(int index, std::string& line) const {
    if (index < 0 || static_cast<std::size_t>(index) >= settings_.list.size()) return false;
    line = settings_.list[static_cast<std::size_t>(index)];
    return true;
}

// A missing database reads as empty. A result not ending in LF gets CRLF added, so "a\r\nb" is
// stored as "a\r\nb\r\n" and counted as 2 lines, since the count is of LF bytes.
bool Host::SaveResult() {
    if (settings_.refuseResult) {
        Print(stdout, "skxhost: wynik eksportu odrzucony\n");
        return false;
    }
    std::string result;
    if (!platform::ReadWholeFile(settings_.workDir + "wynik.exp", result)) {
        Print(stdout, "skxhost: brak pliku wynik.exp\n");
        return false;
    }
    std::string database = settings_.workDir + kResultDatabase;
    std::string stored;
    platform::ReadWholeFile(database, stored);
    if (!result.empty() && result.back() != '\n') result += "\r\n";
    if (!platform::WriteFileReplacing(database, stored + result)) {
        Print(stdout, std::string("skxhost: nie można zapisać bazy wyników\n"_pl));
        return false;
    }
    int lines = 0;
    for (char c : result) lines += c == '\n';
    Print(stdout,
          "skxhost: zapisano " + std::to_string(lines) + " linii wyniku do " + kResultDatabase + "\n");
    return true;
}

} // namespace skxhost
