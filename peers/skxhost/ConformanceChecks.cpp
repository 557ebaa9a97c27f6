// The child's side of skxhost sprawdz: one rule of the host interface checked against the driver,
// with what it saw written to the result file line by line (so that the parent still reads it when
// the driver ends this process).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Conformance.h"
#include "DriverLibrary.h"
#include "HostText.h"
#include "platform/Cp1250.h"
#include "platform/Files.h"
#include "platform/ProcessUsage.h"
#include "platform/System.h"

namespace skxhost {

namespace {

// The host's context values of two libraries registered at once.
constexpr std::int32_t kHostData1 = 0x534B58;
// Differs from kHostData1, so a callback that carries the other registration's value is caught by
// the Recorder.
constexpr std::int32_t kHostData2 = 0x2D4B58;
// A code no operation of the interface has: the driver must refuse it.
constexpr std::int32_t kUnsupportedCode = 12345;
// kTextBytes is 301 bytes: kMaxChars (300) characters plus the terminating zero, which the host
// requires at index 300.
constexpr int kTextBytes = kSkxTextBufferSize; // 301
constexpr int kMaxChars = kSkxTextBufferSize - 1;

// ---------------------------------------------------------------------------------------------
// The result file.

class ResultFile {
public:
    // The file is created anew, so nothing from an earlier run of this rule can be read back as
    // this run's result.
    explicit ResultFile(const std::string& path)
        : file_(platform::OpenFile(path, platform::FileAccess::Write,
                                   platform::FileDisposition::CreateAlways)) {}
    ~ResultFile() {
        if (file_ != platform::kInvalidFile) platform::CloseFile(file_);
    }
    ResultFile(const ResultFile&) = delete;
    ResultFile& operator=(const ResultFile&) = delete;
    bool IsOpen() const { return file_ != platform::kInvalidFile; }

    // Each line reaches the system at once: a crash right after it loses nothing.
    void Line(std::initializer_list<std::string_view> fields) {
        // Joins the fields with tabs. Tabs and line breaks inside a field become spaces, so each
        // call writes exactly one line that the parent can split on tabs.
        std::string line;
        for (std::string_view field : fields) {
            if (!line.empty()) line += '\t';
            for (char c : field) line += (c == '\t' || c == '\r' || c == '\n') ? ' ' : c;
        }
        line += '\n';
        std::size_t written = 0;
        // Writes straight to the file handle with one call per line. No buffer in this process
        // holds lines back.
        platform::WriteFile(file_, line.data(), line.size(), written);
    }

private:
    platform::FileHandle file_;
};

// Set by RunConformanceRule before any rule runs. Broken and Driver::Call write through it.
ResultFile* g_out = nullptr;

// Writes a B line holding the rule id and then the finding.
void Broken(const char* rule, const std::string& text) {
    g_out->Line({"B", rule, text});
}

// A text as the report shows it: control bytes as \xNN, long ones shortened.
std::string Shown(std::string_view text) {
    // Control bytes appear as \xNN, and past 60 characters the rest becomes "...", while the count
    // still gives the full length. For example, "ab\r" shows as "ab\x0D" in quotes followed by the
    // count 3.
    std::string out = "\"";
    std::size_t n = 0;
    for (char c : text) {
        if (++n > 60) {
            out += "...";
            break;
        }
        auto u = static_cast<unsigned char>(c);
        if (u < 0x20) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", u);
            out += hex;
        } else {
            out += c;
        }
    }
    return out + "\" (" + std::to_string(text.size()) + S(" zn.)"_pl);
}

// ---------------------------------------------------------------------------------------------
// The host's callbacks: every call recorded with the context value and action id it came with.

struct CallbackCall {
    int type;
    std::int32_t hostData;
    std::int32_t actionId;
    int lineKind;
    std::string text;
};

// Checks every callback against the device call in progress and counts mismatches. Only the first
// mismatch is described; later ones are only counted until a rule resets wrongContext.
struct Recorder {
    std::string workDir;
    bool keep = true; // false: only wrong context values are counted (long runs)
    std::int32_t expectedHost = 0;
    std::int32_t expectedAction = 0;
    bool inDeviceCall = false;
    std::vector<CallbackCall> calls;
    long wrongContext = 0;
    std::string firstWrongContext;

    void Record(int type, std::int32_t hostData, std::int32_t actionId, int lineKind = 0,
                const char* text = nullptr) {
        // A callback is wrong when no device call is in progress, or when its host value or action
        // id differs from what that device call was given.
        if (!inDeviceCall || hostData != expectedHost || actionId != expectedAction) {
            if (++wrongContext == 1)
                firstWrongContext =
                    inDeviceCall ? "typ " + std::to_string(type) + S(": wartość hosta "_pl) +
                                       std::to_string(hostData) + ", akcja " + std::to_string(actionId) +
                                       ", oczekiwano " + std::to_string(expectedHost) + ", akcja " +
                                       std::to_string(expectedAction)
                                 : "typ " + std::to_string(type) +
                                       S(" wywołany poza wywołaniem urządzenia (bez akcji)"_pl);
        }
        // keep is switched off during long runs so the list does not grow with thousands of
        // operations, while the context check above still runs. The text copy is bounded by
        // strnlen at 100000 bytes.
        if (keep)
            calls.push_back({type, hostData, actionId, lineKind,
                             text ? std::string(text, strnlen(text, 100000)) : std::string()});
    }
};

// One recorder serves the whole process, because the callbacks are free functions and have no
// other way to reach state.
Recorder g_recorder;

// Records the call and answers an empty value for every parameter name.
void SKX_STDCALL OnParam(std::int32_t hostData, std::int32_t actionId, const char*, char* value) {
    g_recorder.Record(sctParamValue, hostData, actionId);
    CopyOut(value, "", kTextBytes);
}

// Answers environment 0 and scale 1, and copies out the exchange folder this process was given.
// Null number pointers are left alone.
void SKX_STDCALL OnEnvironment(std::int32_t hostData, std::int32_t actionId, std::int32_t* envNumber,
                               std::int32_t* scaleNo, char* text1, char* text2, char* workDir) {
    g_recorder.Record(sctEnvironment, hostData, actionId);
    if (envNumber) *envNumber = 0;
    if (scaleNo) *scaleNo = 1;
    CopyOut(text1, "skxhost", kTextBytes);
    CopyOut(text2, "", kTextBytes);
    CopyOut(workDir, g_recorder.workDir, kSkxPathBufferSize);
}

void SKX_STDCALL OnAddLine(std::int32_t hostData, std::int32_t actionId, std::int32_t kind,
                           const char* text) {
    g_recorder.Record(sctAddLine, hostData, actionId, kind, text);
}

void SKX_STDCALL OnReplaceLine(std::int32_t hostData, std::int32_t actionId, std::int32_t kind,
                               const char* text) {
    g_recorder.Record(sctReplaceLine, hostData, actionId, kind, text);
}

std::int32_t SKX_STDCALL OnListLine(std::int32_t hostData, std::int32_t actionId, std::int32_t, char* line) {
    g_recorder.Record(sctListLine, hostData, actionId);
    CopyOut(line, "", kTextBytes);
    return 0; // the host's list is empty
}

// Records the call and answers 1 every time.
std::int32_t SKX_STDCALL OnSaveExportResult(std::int32_t hostData, std::int32_t actionId) {
    g_recorder.Record(sctSaveExportResult, hostData, actionId);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// A host text buffer of 301 bytes with guard bytes on either side: what the driver writes past
// either end is seen.

class GuardedBuffer {
public:
    // Each side has 64 guard bytes of 0xA5, and the buffer itself is preset to 0xCC. A write
    // outside the buffer, or a text the driver leaves without a zero, therefore shows as a changed
    // or nonzero byte.
    static constexpr int kGuard = 64;
    static constexpr unsigned char kGuardByte = 0xA5;
    static constexpr unsigned char kUnwritten = 0xCC;

    // For a buffer the driver fills: every byte preset to one that is not zero.
    GuardedBuffer() : bytes_(kGuard + kTextBytes + kGuard, kGuardByte) {
        // Presets the 301 text bytes to 0xCC. A driver that fills the buffer but never writes
        // index 300 leaves a nonzero byte there, which Problem reports.
        std::memset(bytes_.data() + kGuard, kUnwritten, kTextBytes);
    }
    // For a text the driver reads and may give back: the text, zero bytes up to index 300.
    explicit GuardedBuffer(const std::string& text) : GuardedBuffer() {
        // Copies at most 300 characters. Index 300 and every byte after the text stay zero, so the
        // driver receives a terminated text.
        std::memset(bytes_.data() + kGuard, 0, kTextBytes);
        std::memcpy(bytes_.data() + kGuard, text.data(), std::min<std::size_t>(text.size(), kMaxChars));
    }

    char* Data() { return reinterpret_cast<char*>(bytes_.data() + kGuard); }
    const unsigned char* Bytes() const { return bytes_.data() + kGuard; }
    std::string Text() const {
        const char* p = reinterpret_cast<const char*>(Bytes());
        // strnlen stops at 301 bytes, so a buffer without a zero is read only up to its own end.
        return std::string(p, strnlen(p, kTextBytes));
    }
    // Compares the guard bytes as well, so equal buffers also mean that nothing was written
    // outside the buffer.
    bool operator==(const GuardedBuffer& other) const { return bytes_ == other.bytes_; }

    // Empty when the buffer holds a text as the host expects it; else what the host found.
    std::string Problem() const {
        // Reports up to three findings joined with "; ": guard bytes changed after the buffer,
        // with the position of the last one counted from the buffer's start; guard bytes changed
        // before it; and a nonzero byte at index 300. A driver that writes 302 bytes changes one
        // guard byte, reported at position 301.
        int before = 0, after = 0, lastAfter = -1;
        for (int i = 0; i < kGuard; ++i) before += bytes_[static_cast<std::size_t>(i)] != kGuardByte;
        for (int i = 0; i < kGuard; ++i)
            if (bytes_[static_cast<std::size_t>(kGuard + kTextBytes + i)] != kGuardByte) {
                ++after;
                lastAfter = kTextBytes + i;
            }
        std::string problem;
        auto add = [&](const std::string& text) { problem += (problem.empty() ? "" : "; ") + text; };
        if (after)
            add(std::to_string(after) + S(" bajt(y) zapisane za 301 bajtami bufora (ostatni na pozycji "_pl) +
                std::to_string(lastAfter) + ")");
        if (before) add(std::to_string(before) + S(" bajt(y) zapisane przed początkiem bufora"_pl));
        // Index 300 must hold zero whatever the text length. If none of the 301 bytes is zero,
        // that is added to the finding.
        if (Bytes()[kMaxChars] != 0) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "0x%02X", Bytes()[kMaxChars]);
            add(S("na pozycji 300 bajt "_pl) + hex + S(" zamiast zera"_pl) +
                (strnlen(reinterpret_cast<const char*>(Bytes()), kTextBytes) == kTextBytes
                     ? S(", tekst bez bajtu zerowego w buforze"_pl)
                     : std::string()));
        }
        return problem;
    }

private:
    std::vector<unsigned char> bytes_;
};

// The rule id under which all buffer findings are reported, whichever check runs into them.
const char* const kBufferRule = "teksty";

// ---------------------------------------------------------------------------------------------
// The driver, called entry point by entry point.

class Driver {
public:
    Driver(DriverLibrary& lib, const std::set<std::string>& skip) : lib_(lib), skip_(skip) {}

    DriverLibrary& lib() { return lib_; }

    // Whether entry point name is called at all: a missing one is the exports rule's finding, one
    // that crashed this rule's process before is the exceptions rule's.
    bool Callable(const char* name, bool present) const { return present && skip_.count(name) == 0; }

    // Calls fn, which calls entry point name; false when it was not called (missing, skipped) or
    // let an exception out, which is reported.
    bool Call(const char* name, bool present, const std::function<void()>& fn) {
        // An entry point that did not load, or that is listed in skip, is not called, and no W
        // line is written for it.
        if (!present || skip_.count(name)) return false;
        // The W line is written before the call, so if the process dies inside the call, the last
        // open W names the entry point. Z closes it on every path that returns.
        g_out->Line({"W", name});
        try {
            fn();
        } catch (const std::exception& e) {
            g_out->Line({"E", name, S("wyjątek C++: "_pl) + e.what()});
            g_out->Line({"Z"});
            return false;
        } catch (...) {
            g_out->Line({"E", name, S("wyjątek nieznanego typu"_pl)});
            g_out->Line({"Z"});
            return false;
        }
        g_out->Line({"Z"});
        return true;
    }

    // A per-device call for the library registered with hostData: the callbacks it makes are
    // recorded (and returned) as made on behalf of actionId.
    std::vector<CallbackCall> Device(const char* name, bool present, std::int32_t hostData,
                                     std::int32_t actionId, const std::function<void()>& fn,
                                     bool* called = nullptr) {
        // The recorder's context is set only for the length of this call. Calls recorded by the
        // previous device call are cleared first, and the list is moved out to the caller
        // afterwards.
        g_recorder.calls.clear();
        g_recorder.expectedHost = hostData;
        g_recorder.expectedAction = actionId;
        g_recorder.inDeviceCall = true;
        bool ok = Call(name, present, fn);
        g_recorder.inDeviceCall = false;
        if (called) *called = ok;
        return std::move(g_recorder.calls);
    }

    // Registers the library, then hands over all six callbacks. A failed or null registration
    // returns nullptr and registers no callback. A failed callback registration is reported by
    // Call but does not stop the remaining ones.
    void* Register(std::int32_t hostData) {
        void* handle = nullptr;
        if (!Call("SKXDLLRejestrujBiblioteke", lib_.RejestrujBiblioteke,
                  [&] { handle = lib_.RejestrujBiblioteke(hostData, 0, 0, nullptr); }) ||
            !handle)
            return nullptr;
        // Each callback is cast to the interface's generic callback type and paired with its type
        // code.
        const std::pair<TSKXCallback, int> callbacks[] = {
            {reinterpret_cast<TSKXCallback>(&OnParam), sctParamValue},
            {reinterpret_cast<TSKXCallback>(&OnEnvironment), sctEnvironment},
            {reinterpret_cast<TSKXCallback>(&OnAddLine), sctAddLine},
            {reinterpret_cast<TSKXCallback>(&OnReplaceLine), sctReplaceLine},
            {reinterpret_cast<TSKXCallback>(&OnListLine), sctListLine},
            {reinterpret_cast<TSKXCallback>(&OnSaveExportResult), sctSaveExportResult},
        };
        for (const auto& entry : callbacks)
            Call("SKXDLLRejestrujCallback", lib_.RejestrujCallback,
                 [&] { lib_.RejestrujCallback(handle, entry.first, entry.second); });
        return handle;
    }

    void Release(void* handle) {
        if (handle)
            Call("SKXDLLZwolnijBiblioteke", lib_.ZwolnijBiblioteke, [&] { lib_.ZwolnijBiblioteke(handle); });
    }

    // called is false when the operation was not made, or when an exception left it. result and
    // calls then hold whatever was seen before that.
    struct Operation {
        bool called = false;
        std::int32_t result = 0;
        std::vector<CallbackCall> calls;
    };
    // session is a local copy, so the caller does not see what the driver writes to it. text is
    // the caller's own buffer and keeps whatever the driver wrote.
    Operation Operate(void* handle, std::int32_t hostData, std::int32_t actionId, std::int32_t session,
                      GuardedBuffer& text, std::int32_t code) {
        Operation op;
        op.calls = Device(
            "SKXDLLSerKasOperacja", lib_.SerKasOperacja, hostData, actionId,
            [&] { op.result = lib_.SerKasOperacja(handle, actionId, &session, text.Data(), code, 0); },
            &op.called);
        return op;
    }

private:
    DriverLibrary& lib_;
    const std::set<std::string>& skip_;
};

// The status lines among the recorded callbacks.
std::vector<const CallbackCall*> Lines(const std::vector<CallbackCall>& calls) {
    // Only add-line and replace-line callbacks carry status lines. The returned pointers point
    // into calls and stay valid only while that vector lives.
    std::vector<const CallbackCall*> lines;
    for (const CallbackCall& c : calls)
        if (c.type == sctAddLine || c.type == sctReplaceLine) lines.push_back(&c);
    return lines;
}

// The operation codes of the interface, with the names its error texts give them.
struct OperationCode {
    std::int32_t code;
    std::string name;
};
// Lists codes -1 to -9 and one code outside the interface. The names are the ones the error header
// must quote for each code.
std::vector<OperationCode> OperationCodes() {
    return {{-1, S("test połączenia"_pl)},
            {-2, "eksport"},
            {-3, S("import sprzedaży"_pl)},
            {-4, "import paragonu"},
            {-5, "eksport automatyczny"},
            {-6, "import automatyczny"},
            {-7, S("nasłuch"_pl)},
            {-8, "operacja [-8]"},
            {-9, "import licznika"},
            {kUnsupportedCode, "operacja [" + std::to_string(kUnsupportedCode) + "]"}};
}

std::string OperationLabel(std::int32_t code) {
    return "SKXDLLSerKasOperacja(" + std::to_string(code) + ")";
}

// True for an empty text, or for one whose first and last bytes are above space. Only the two ends
// are checked.
bool IsTrimmed(const std::string& text) {
    return text.empty() ||
           (static_cast<unsigned char>(text.front()) > 32 && static_cast<unsigned char>(text.back()) > 32);
}

// ---------------------------------------------------------------------------------------------
// The parameter table, read as the host reads it.

struct Parameter {
    int group = 0, index = 0;
    std::int32_t type = 0, flags = 0;
    std::string name, caption, defaultValue, minimum, maximum;
};

// Groups 100..110 with indexes 0..99 make 1100 calls to the parameter entry point per read. A list
// is read for at most 1000 entries.
constexpr int kFirstGroup = 100, kLastGroup = 110, kIndexes = 100;
constexpr int kMaxListEntries = 1000;
// A nonzero preset: if the driver does not write the flags, the value stays nonzero and
// CheckParameters reports flags other than 0.
constexpr std::int32_t kFlagsPreset = 0x5A5A5A5A;

// Every parameter of groups 100 to 110; buffer problems go to the text rule when checkBuffers.
std::vector<Parameter> ReadParameters(Driver& d, bool checkBuffers) {
    std::vector<Parameter> params;
    for (int group = kFirstGroup; group <= kLastGroup; ++group) {
        for (int index = 0; index < kIndexes; ++index) {
            GuardedBuffer b[5];
            Parameter p;
            p.group = group;
            p.index = index;
            p.flags = kFlagsPreset;
            // A call that does not complete ends the whole read, which returns the parameters
            // gathered so far.
            if (!d.Call("SKXDLLParametr", d.lib().Parametr, [&] {
                    p.type = d.lib().Parametr(group, index, b[0].Data(), b[1].Data(), b[2].Data(),
                                              b[3].Data(), b[4].Data(), &p.flags);
                }))
                return params;
            if (checkBuffers) {
                const std::string names[] = {"nazwa", "opis", S("wartość domyślna"_pl), "minimum",
                                             "maksimum"};
                for (int i = 0; i < 5; ++i)
                    if (std::string problem = b[i].Problem(); !problem.empty())
                        Broken(kBufferRule,
                               "SKXDLLParametr(" + std::to_string(group) + ", " + std::to_string(index) +
                                   "), " + names[i] +
                                   S(": oczekiwano najwyżej 300 znaków i zera na pozycji 300, jest: "_pl) +
                                   problem);
            }
            // Type 0 means no parameter at this place. Its buffers have still been checked above.
            if (p.type == 0) continue;
            p.name = b[0].Text();
            p.caption = b[1].Text();
            p.defaultValue = b[2].Text();
            p.minimum = b[3].Text();
            p.maximum = b[4].Text();
            params.push_back(p);
        }
    }
    return params;
}

// The texts of a parameter's list, as the host reads them: until the driver answers 0.
struct ListEntry {
    std::int32_t result;
    std::string text;
};
// Reads entries until the driver answers 0, and keeps that answer as the last entry. The read
// stops at 1000 entries, so a list that never ends comes back with exactly 1000 entries.
std::vector<ListEntry> ReadList(Driver& d, const std::string& name, bool checkBuffers) {
    std::vector<ListEntry> entries;
    for (int index = 0; index < kMaxListEntries; ++index) {
        GuardedBuffer b;
        std::int32_t result = 0;
        if (!d.Call("SKXDLLTekstListyParametru", d.lib().TekstListyParametru,
                    [&] { result = d.lib().TekstListyParametru(name.c_str(), index, b.Data()); }))
            break;
        if (checkBuffers)
            if (std::string problem = b.Problem(); !problem.empty())
                Broken(kBufferRule,
                       "SKXDLLTekstListyParametru(" + name + ", " + std::to_string(index) +
                           S("): oczekiwano najwyżej 300 znaków i zera na pozycji 300, jest: "_pl) + problem);
        entries.push_back({result, b.Text()});
        if (result == 0) break;
    }
    return entries;
}

// ---------------------------------------------------------------------------------------------
// The rules.

void CheckExports(DriverLibrary& lib) {
    // Reports only entry points that did not load. For each one, it says whether a decorated name
    // exists instead.
    for (const EntryPointName& entry : kEntryPoints) {
        bool missing = false;
        for (const std::string& name : lib.Missing()) missing = missing || name == entry.name;
        if (!missing) continue;
        std::string decorated = lib.DecoratedName(entry);
        Broken("eksporty", std::string(entry.name) + S(": oczekiwano funkcji pod tą nazwą, jest: "_pl) +
                               (decorated.empty() ? S("brak"_pl)
                                                  : S("tylko nazwa ozdobiona "_pl) + decorated +
                                                        S(" (32-bitowy host szuka nazwy bez ozdobników: "
                                                          "konsolidacja z --kill-at albo plik .def)"_pl)));
    }
}

void CheckBuffer(const std::string& call, GuardedBuffer& b) {
    if (std::string problem = b.Problem(); !problem.empty())
        Broken(kBufferRule,
               call + S(": oczekiwano najwyżej 300 znaków i zera na pozycji 300, jest: "_pl) + problem);
}

void CheckTexts(Driver& d) {
    DriverLibrary& lib = d.lib();
    // Asks the library for each of these property numbers. The buffer is checked only when the
    // call returned.
    for (int property : {0, 1, 2, 3, 4, 101, 102, 103, 1000}) {
        GuardedBuffer b;
        if (d.Call("SKXDLLWlasciwosci", lib.Wlasciwosci, [&] { lib.Wlasciwosci(b.Data(), property); }))
            CheckBuffer("SKXDLLWlasciwosci(" + std::to_string(property) + ")", b);
    }
    // Checks the five buffers of every parameter, and the buffer of every entry in each
    // parameter's list.
    for (const Parameter& p : ReadParameters(d, true)) ReadList(d, p.name, true);
    {
        GuardedBuffer b;
        if (d.Call("SKXDLLSerKasOpisOkna", lib.SerKasOpisOkna, [&] { lib.SerKasOpisOkna(b.Data(), 0); }))
            CheckBuffer("SKXDLLSerKasOpisOkna", b);
    }
    // Per-device calls need a registration. The action id starts at 2 and rises with each call, so
    // every callback can be tied to the call it came from.
    void* handle = d.Register(kHostData1);
    if (!handle) return; // the registration rule says why
    std::int32_t action = 1;
    for (int property : {1101, 1103, 0}) {
        GuardedBuffer b;
        bool called = false;
        d.Device(
            "SKXDLLWlasciwosciUrzadzenia", lib.WlasciwosciUrzadzenia, kHostData1, ++action,
            [&] { lib.WlasciwosciUrzadzenia(handle, action, b.Data(), property); }, &called);
        if (called) CheckBuffer("SKXDLLWlasciwosciUrzadzenia(" + std::to_string(property) + ")", b);
    }
    {
        GuardedBuffer b;
        bool called = false;
        d.Device(
            "SKXDLLSerKasNazwaZasobuDzielonego", lib.SerKasNazwaZasobuDzielonego, kHostData1, ++action,
            [&] { lib.SerKasNazwaZasobuDzielonego(handle, action, b.Data()); }, &called);
        if (called) CheckBuffer("SKXDLLSerKasNazwaZasobuDzielonego", b);
    }
    // The operation's text goes in and comes back: a text of 300 characters, the longest there is.
    for (const std::string& text : {std::string("skxhost"), std::string(kMaxChars, 'x')}) {
        for (std::int32_t code : {-8, kUnsupportedCode}) {
            GuardedBuffer b(text);
            if (d.Operate(handle, kHostData1, ++action, 0, b, code).called)
                CheckBuffer(OperationLabel(code) + S(" z tekstem "_pl) + std::to_string(text.size()) + " zn.",
                            b);
        }
    }
    {
        GuardedBuffer b(std::string("skxhost"));
        std::int32_t session = 0;
        if (d.Call("SKXDLLSerKasPodtrzymajSesje", lib.SerKasPodtrzymajSesje,
                   [&] { lib.SerKasPodtrzymajSesje(handle, &session, b.Data(), 0, 0); }))
            CheckBuffer("SKXDLLSerKasPodtrzymajSesje", b);
    }
    d.Release(handle);
}

// Accepts an optional minus and then digits only, at most 10 bytes in all, so std::stoll cannot go
// out of range on a text that passed.
bool IsNumber(const std::string& text) {
    if (text.empty() || text.size() > 10) return false;
    std::size_t i = text[0] == '-' ? 1 : 0;
    if (i == text.size()) return false;
    for (; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

// Checks each parameter's type, name, flags, range and list. It then checks how an unknown pair
// and an unknown name are answered.
void CheckParameters(Driver& d) {
    const char* rule = "parametry";
    std::vector<Parameter> params = ReadParameters(d, false);
    std::map<std::string, std::string> seen;
    for (const Parameter& p : params) {
        const std::string at =
            "SKXDLLParametr(" + std::to_string(p.group) + ", " + std::to_string(p.index) + ")";
        auto broken = [&](const std::string& expected, const std::string& got) {
            Broken(rule, at + ": oczekiwano " + expected + ", jest: " + got);
        };
        // Type 0 never reaches here, because ReadParameters drops it.
        if (p.type != 1 && p.type != 3 && p.type != 4 && p.type != 6 && p.type != 7)
            broken(S("typu 0 (brak), 1, 3, 4, 6 lub 7"_pl), "typ " + std::to_string(p.type));
        // seen maps each name to the place where it first appeared, so a duplicate name reports
        // both places.
        if (p.name.empty() || !IsTrimmed(p.name))
            broken(S("niepustej nazwy bez odstępów na końcach"_pl), Shown(p.name));
        else if (seen.count(p.name))
            broken(S("nazwy jedynej w tabeli"_pl), Shown(p.name) + S(" także w "_pl) + seen[p.name]);
        else
            seen[p.name] = at;
        if (p.flags != 0) broken(S("flag równych 0"_pl), std::to_string(p.flags));
        if (p.type == 4) {
            // Type 4 is numeric. Minimum and maximum must be numbers in order, and a default, if
            // given, must lie between them: 1..10 with default 0 is reported.
            if (!IsNumber(p.minimum) || !IsNumber(p.maximum) || std::stoll(p.minimum) > std::stoll(p.maximum))
                broken(S("zakresu liczb minimum <= maksimum"_pl), Shown(p.minimum) + ".." + Shown(p.maximum));
            else if (!p.defaultValue.empty() &&
                     (!IsNumber(p.defaultValue) || std::stoll(p.defaultValue) < std::stoll(p.minimum) ||
                      std::stoll(p.defaultValue) > std::stoll(p.maximum)))
                broken(S("wartości domyślnej w zakresie "_pl) + p.minimum + ".." + p.maximum,
                       Shown(p.defaultValue));
        } else if (!p.minimum.empty() || !p.maximum.empty()) {
            broken(S("pustego minimum i maksimum (zakres ma tylko typ 4)"_pl),
                   Shown(p.minimum) + ".." + Shown(p.maximum));
        }
        std::vector<ListEntry> list = ReadList(d, p.name, false);
        std::vector<std::string> texts;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const ListEntry& e = list[i];
            const std::string entryAt =
                "SKXDLLTekstListyParametru(" + p.name + ", " + std::to_string(i) + ")";
            // An entry must be result 1 with a text, or result 0 with no text. Any other pairing
            // or result value is a finding. The closing 0 with an empty text passes.
            if ((e.result != 0) != !e.text.empty() || (e.result != 0 && e.result != 1))
                Broken(rule, entryAt + S(": oczekiwano wyniku 1 dla tekstu i 0 dla pustego, jest: "_pl) +
                                 std::to_string(e.result) + S(" przy tekście "_pl) + Shown(e.text));
            else if (!IsTrimmed(e.text))
                Broken(rule,
                       entryAt + S(": oczekiwano tekstu bez odstępów na końcach, jest: "_pl) + Shown(e.text));
            if (e.result == 1) texts.push_back(e.text);
        }
        // A list of exactly 1000 entries means ReadList stopped before the driver answered 0.
        if (list.size() == static_cast<std::size_t>(kMaxListEntries))
            broken(S("listy zakończonej wynikiem 0"_pl), S("ponad 1000 pozycji"_pl));
        if ((p.type == 3 || p.type == 7) && texts.empty())
            broken(S("listy wartości dla typu "_pl) + std::to_string(p.type), S("pusta lista"_pl));
        // A type 7 default is a position in the list, so with three texts it must be 0, 1 or 2.
        if (p.type == 7 && !p.defaultValue.empty() &&
            (!IsNumber(p.defaultValue) || std::stoll(p.defaultValue) < 0 ||
             std::stoll(p.defaultValue) >= static_cast<long long>(texts.size())))
            broken(S("wartości domyślnej będącej numerem pozycji listy (0.."_pl) +
                       std::to_string(static_cast<long long>(texts.size()) - 1) + ")",
                   Shown(p.defaultValue));
        // A type 3 default must equal one of the list texts exactly.
        if (p.type == 3 && !p.defaultValue.empty() &&
            std::find(texts.begin(), texts.end(), p.defaultValue) == texts.end())
            broken(S("wartości domyślnej z listy"_pl), Shown(p.defaultValue));
    }
    // An unknown pair: type 0 and five empty texts; flags may be left out.
    GuardedBuffer b[5];
    // Presets that a correct answer overwrites: type -1 and the nonzero flags preset.
    std::int32_t flags = kFlagsPreset, type = -1;
    if (d.Call("SKXDLLParametr", d.lib().Parametr, [&] {
            type = d.lib().Parametr(-1, -1, b[0].Data(), b[1].Data(), b[2].Data(), b[3].Data(), b[4].Data(),
                                    &flags);
        })) {
        bool empty = true;
        // Empty means a zero at byte 0 of every one of the five buffers. A buffer left at its 0xCC
        // preset therefore does not count as empty.
        for (GuardedBuffer& one : b) empty = empty && one.Text().empty() && one.Bytes()[0] == 0;
        if (type != 0 || !empty || flags != 0)
            Broken(
                rule,
                S("SKXDLLParametr(-1, -1): oczekiwano typu 0, pięciu pustych tekstów i flag 0, jest: typ "_pl) +
                    std::to_string(type) + (empty ? "" : S(", teksty niepuste"_pl)) + S(", flagi "_pl) +
                    std::to_string(flags));
    }
    // Repeats the unknown pair with a null flags pointer. Only an exception or a crash inside the
    // call would show here.
    d.Call("SKXDLLParametr", d.lib().Parametr, [&] {
        d.lib().Parametr(-1, -1, b[0].Data(), b[1].Data(), b[2].Data(), b[3].Data(), b[4].Data(), nullptr);
    });
    GuardedBuffer unknown;
    std::int32_t result = -1;
    // Uses an invented name and expects result 0 with a zero at byte 0.
    if (d.Call("SKXDLLTekstListyParametru", d.lib().TekstListyParametru,
               [&] { result = d.lib().TekstListyParametru("skxhost-nie-ma-takiego", 0, unknown.Data()); }) &&
        (result != 0 || !unknown.Text().empty() || unknown.Bytes()[0] != 0))
        Broken(
            rule,
            S("SKXDLLTekstListyParametru dla nieznanego parametru: oczekiwano 0 i pustego tekstu, jest: "_pl) +
                std::to_string(result) + S(" i "_pl) + Shown(unknown.Text()));
}

void CheckRegistration(Driver& d) {
    const char* rule = "rejestracja";
    DriverLibrary& lib = d.lib();
    // Two registrations held at the same time, with different host values, must give two distinct
    // handles.
    void* first = d.Register(kHostData1);
    void* second = d.Register(kHostData2);
    // A null handle is reported here only when the entry point could be called. Otherwise the
    // exports rule or the exceptions rule covers it.
    if (!first || !second) {
        if (d.Callable("SKXDLLRejestrujBiblioteke", lib.RejestrujBiblioteke != nullptr))
            Broken(rule, S("SKXDLLRejestrujBiblioteke: oczekiwano uchwytu biblioteki, jest: pusty"_pl));
        d.Release(first);
        d.Release(second);
        return;
    }
    if (first == second)
        Broken(rule, S("SKXDLLRejestrujBiblioteke: oczekiwano osobnego uchwytu dla każdej rejestracji, "
                       "jest: ten sam dwa razy"_pl));
    // The starting point of the action-id sequence. Each step multiplies and adds in wrapping
    // 32-bit unsigned arithmetic, and the result is taken as a signed id.
    std::int32_t action = -100000;
    for (const auto& library : {std::pair{first, kHostData1}, std::pair{second, kHostData2}}) {
        // Plain names, not a structured binding: the lambdas below capture them.
        void* const handle = library.first;
        const std::int32_t hostData = library.second;
        struct DeviceCall {
            const char* name;
            bool present;
            std::function<void(std::int32_t)> call;
        };
        GuardedBuffer b;
        std::int32_t session = 0;
        // The same four device entry points are called for both registrations. b and session are
        // shared by the four calls.
        const DeviceCall calls[] = {
            {"SKXDLLWlasciwosciUrzadzenia", lib.WlasciwosciUrzadzenia != nullptr,
             [&](std::int32_t a) { lib.WlasciwosciUrzadzenia(handle, a, b.Data(), 1101); }},
            {"SKXDLLSerKasJakSzukacParagonu", lib.SerKasJakSzukacParagonu != nullptr,
             [&](std::int32_t a) { lib.SerKasJakSzukacParagonu(handle, a, 0, 0, 0); }},
            {"SKXDLLSerKasNazwaZasobuDzielonego", lib.SerKasNazwaZasobuDzielonego != nullptr,
             [&](std::int32_t a) { lib.SerKasNazwaZasobuDzielonego(handle, a, b.Data()); }},
            {"SKXDLLSerKasOperacja", lib.SerKasOperacja != nullptr,
             [&](std::int32_t a) { lib.SerKasOperacja(handle, a, &session, b.Data(), kUnsupportedCode, 0); }},
        };
        for (const DeviceCall& call : calls) {
            // Action ids from all over the 32-bit range, negative ones too.
            action = static_cast<std::int32_t>(static_cast<std::uint32_t>(action) * 2654435761u + 12345u);
            const std::int32_t a = action;
            bool called = false;
            long wrongBefore = g_recorder.wrongContext;
            std::vector<CallbackCall> seen = d.Device(
                call.name, call.present, hostData, a, [&] { call.call(a); }, &called);
            if (!called) continue;
            const std::string at = std::string(call.name) + S(" (akcja "_pl) + std::to_string(a) + ")";
            // The first callback of each device call must be the environment callback.
            if (seen.empty() || seen.front().type != sctEnvironment)
                Broken(rule,
                       at + S(": oczekiwano najpierw wywołania zwrotnego środowiska (typ 11), jest: "_pl) +
                           (seen.empty() ? S("żadne"_pl) : "typ " + std::to_string(seen.front().type)));
            if (g_recorder.wrongContext != wrongBefore)
                Broken(rule,
                       at + S(": oczekiwano wywołań zwrotnych z wartością hosta i numerem akcji, jest: "_pl) +
                           g_recorder.firstWrongContext);
            // Reset after each call, so the next call's comparison starts from zero and
            // firstWrongContext describes that call's own first mismatch.
            g_recorder.wrongContext = 0;
        }
    }
    d.Release(first);
    d.Release(second);
    // A null handle is no library: its release does nothing.
    d.Call("SKXDLLZwolnijBiblioteke", lib.ZwolnijBiblioteke, [&] { lib.ZwolnijBiblioteke(nullptr); });
    // The releases run outside any device call, so any callback they make is counted as wrong and
    // reported here.
    if (g_recorder.wrongContext)
        Broken(rule, S("oczekiwano wywołań zwrotnych tylko w wywołaniach urządzenia, jest: "_pl) +
                         g_recorder.firstWrongContext);
}

// The refusal text the driver must give for an operation it does not support.
const std::string& RefusalText() {
    static const std::string text = S("Urządzenie nie obsługuje zleconego typu operacji"_pl);
    return text;
}
// The header line that must come just before the refusal. It quotes the operation's name as
// OperationCodes gives it.
std::string ErrorHeader(const std::string& operationName) {
    return S("Podczas wykonywania operacji '"_pl) + operationName + S("' wystąpił błąd:"_pl);
}

void CheckOperations(Driver& d) {
    const char* rule = "operacje";
    DriverLibrary& lib = d.lib();
    std::int32_t type = 0;
    // The library type must be 2.
    if (d.Call("SKXDLLTypBiblioteki", lib.TypBiblioteki, [&] { type = lib.TypBiblioteki(); }) && type != 2)
        Broken(rule, S("SKXDLLTypBiblioteki: oczekiwano 2, jest: "_pl) + std::to_string(type));
    {
        GuardedBuffer b;
        std::int32_t result = -1;
        // The result must say whether a description was written: 1 with a text, 0 with an empty
        // one.
        if (d.Call("SKXDLLSerKasOpisOkna", lib.SerKasOpisOkna,
                   [&] { result = lib.SerKasOpisOkna(b.Data(), 0); }) &&
            result != (b.Text().empty() ? 0 : 1))
            Broken(rule, S("SKXDLLSerKasOpisOkna: oczekiwano 1 dla opisu i 0 bez niego, jest: "_pl) +
                             std::to_string(result) + S(" przy opisie "_pl) + Shown(b.Text()));
    }
    void* handle = d.Register(kHostData1);
    if (!handle) return;
    std::int32_t action = 1000;
    {
        std::int32_t result = 0;
        bool called = false;
        d.Device(
            "SKXDLLSerKasJakSzukacParagonu", lib.SerKasJakSzukacParagonu, kHostData1, ++action,
            [&] { result = lib.SerKasJakSzukacParagonu(handle, action, 0, 0, 0); }, &called);
        // The result must fit in one byte.
        if (called && (result < 0 || result > 255))
            Broken(rule, S("SKXDLLSerKasJakSzukacParagonu: oczekiwano bajtu 0..255, jest: "_pl) +
                             std::to_string(result));
    }
    for (const OperationCode& op : OperationCodes()) {
        // Each operation starts with an empty text.
        GuardedBuffer text(std::string{});
        Driver::Operation run = d.Operate(handle, kHostData1, ++action, 0, text, op.code);
        if (!run.called) continue;
        const std::string at = OperationLabel(op.code);
        // A result other than 0 or 1 is reported, and the line checks for this code are skipped.
        if (run.result != 0 && run.result != 1) {
            Broken(rule, at + S(": oczekiwano wyniku 0 albo 1 (1: sesja blokuje operację), jest: "_pl) +
                             std::to_string(run.result));
            continue;
        }
        std::vector<const CallbackCall*> lines = Lines(run.calls);
        // A refusal names the operation as the error texts name it.
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // Every refusal line found must be kind 2 and must directly follow this operation's
            // header line, which must also be kind 2.
            if (lines[i]->text != RefusalText()) continue;
            if (i == 0 || lines[i - 1]->text != ErrorHeader(op.name) || lines[i - 1]->lineKind != 2 ||
                lines[i]->lineKind != 2)
                Broken(rule, at + S(": oczekiwano odmowy w dwóch wierszach błędu (rodzaj 2): "_pl) +
                                 Shown(ErrorHeader(op.name)) + S(" i "_pl) + Shown(RefusalText()) +
                                 S(", jest: "_pl) +
                                 (i == 0 ? S("brak pierwszego"_pl) : Shown(lines[i - 1]->text)));
        }
        // The code outside the interface must be refused: result 0, and a header and refusal pair
        // somewhere among the lines.
        if (op.code == kUnsupportedCode) {
            bool refused = false;
            for (std::size_t i = 1; i < lines.size(); ++i)
                refused = refused ||
                          (lines[i]->text == RefusalText() && lines[i - 1]->text == ErrorHeader(op.name));
            if (run.result != 0 || !refused)
                Broken(rule,
                       at + S(" (kod spoza interfejsu): oczekiwano wyniku 0 i odmowy "_pl) +
                           Shown(RefusalText()) + S(", jest: wynik "_pl) + std::to_string(run.result) + ", " +
                           std::to_string(lines.size()) + S(" wiersz(y) stanu"_pl) +
                           (lines.empty() ? std::string() : S(", pierwszy "_pl) + Shown(lines[0]->text)));
        }
    }
    d.Release(handle);
}

// A status line's state column: "OK", a percentage or a count.
bool IsStateColumn(const std::string& column) {
    // "OK", "50 %", "12" and "-3" pass. "50%" fails, because only " %" with the space is removed.
    if (column == "OK") return true;
    std::string number = column;
    if (number.size() > 2 && number.compare(number.size() - 2, 2, " %") == 0)
        number.resize(number.size() - 2);
    return IsNumber(number);
}

// A line that ends in a state column with no separator before it: "Wysyłanie: 50 %", "Towary: 12".
bool LooksLikeStateWithoutSeparator(const std::string& text) {
    std::size_t colon = text.rfind(':');
    // Without a colon, only a trailing " %" counts. With one, the text after the last colon, with
    // leading spaces dropped, must be a state column other than OK. "Towary: 12" matches, while
    // "Stan: OK" does not.
    if (colon == std::string::npos) return text.size() > 2 && text.compare(text.size() - 2, 2, " %") == 0;
    std::string tail = text.substr(colon + 1);
    while (!tail.empty() && tail.front() == ' ') tail.erase(0, 1);
    return !tail.empty() && tail != "OK" && IsStateColumn(tail);
}

void CheckStatusLines(Driver& d) {
    const char* rule = "wiersze";
    void* handle = d.Register(kHostData1);
    if (!handle) return;
    std::int32_t action = 2000;
    int reported = 0;
    for (const OperationCode& op : OperationCodes()) {
        GuardedBuffer text(std::string{});
        Driver::Operation run = d.Operate(handle, kHostData1, ++action, 0, text, op.code);
        for (const CallbackCall* line : Lines(run.calls)) {
            const std::string at = OperationLabel(op.code) + S(", wiersz "_pl) + Shown(line->text);
            std::string problem;
            // Byte 0x01 separates a line's text from its state column.
            const std::size_t separator = line->text.find('\x01');
            // The tests run in this order, and only the first problem found on a line is kept.
            if (line->lineKind < 0 || line->lineKind > 2)
                problem = S("oczekiwano rodzaju 0, 1 lub 2, jest: "_pl) + std::to_string(line->lineKind);
            else if (!IsTrimmed(line->text))
                problem = S("oczekiwano tekstu bez odstępów na końcach"_pl);
            else if (separator != std::string::npos) {
                const std::string column = line->text.substr(separator + 1);
                if (column.find('\x01') != std::string::npos)
                    problem = S("oczekiwano jednego separatora 0x01, jest: więcej"_pl);
                else if (separator == 0)
                    problem = S("oczekiwano tekstu przed separatorem 0x01, jest: pusty"_pl);
                else if (!IsStateColumn(column))
                    problem =
                        S("oczekiwano po separatorze 0x01 kolumny stanu (OK, procent lub liczba), jest: "_pl) +
                        Shown(column);
            } else if (LooksLikeStateWithoutSeparator(line->text)) {
                problem = S("oczekiwano separatora 0x01 przed kolumną stanu, jest: brak separatora"_pl);
            }
            // At most 20 findings are written per run. Later problems still raise the count but
            // are not reported.
            if (!problem.empty() && ++reported <= 20) Broken(rule, at + ": " + problem);
        }
    }
    d.Release(handle);
}

void CheckSession(Driver& d) {
    const char* rule = "sesja";
    DriverLibrary& lib = d.lib();
    void* handle = d.Register(kHostData1);
    if (!handle) return;
    const std::string sessionText = "sesja testowa";
    const std::string waiting = S("Oczekiwanie na zamknięcie sesji '"_pl) + sessionText + "'";
    {
        GuardedBuffer text(sessionText);
        const GuardedBuffer before = text;
        // Passes session type 3 with action 3001. The driver must answer 1, add exactly one kind-0
        // line saying it waits for the session text, and leave the buffer unchanged byte for byte.
        Driver::Operation run = d.Operate(handle, kHostData1, 3001, 3, text, kUnsupportedCode);
        if (run.called) {
            std::vector<const CallbackCall*> lines = Lines(run.calls);
            if (run.result != 1)
                Broken(
                    rule,
                    S("SKXDLLSerKasOperacja przy sesji typu 3: oczekiwano wyniku 1 (spróbuj później), jest: "_pl) +
                        std::to_string(run.result));
            if (lines.size() != 1 || lines[0]->type != sctAddLine || lines[0]->lineKind != 0 ||
                lines[0]->text != waiting)
                Broken(rule,
                       S("SKXDLLSerKasOperacja przy sesji typu 3: oczekiwano jednego wiersza rodzaju 0 "_pl) +
                           Shown(waiting) + S(", jest: "_pl) + std::to_string(lines.size()) +
                           S(" wiersz(y)"_pl) +
                           (lines.empty() ? std::string() : S(", pierwszy "_pl) + Shown(lines[0]->text)));
            if (!(text == before))
                Broken(
                    rule,
                    S("SKXDLLSerKasOperacja przy sesji typu 3: oczekiwano bufora tekstu bez zmian, jest: "_pl) +
                        Shown(text.Text()));
        }
    }
    // Keep-alive is not a device call. With inDeviceCall set and an action id that no device call
    // here uses, any callback it makes counts as a wrong context, and any status line it adds is
    // reported below.
    for (std::int32_t sessionType : {0, 3}) {
        GuardedBuffer text(sessionText);
        const GuardedBuffer before = text;
        std::int32_t session = sessionType;
        std::vector<CallbackCall> seen;
        bool called = false;
        g_recorder.calls.clear();
        g_recorder.inDeviceCall = true; // a callback now would have no action: it is recorded as wrong
        g_recorder.expectedAction = 0x7FFFFFFF;
        called = d.Call("SKXDLLSerKasPodtrzymajSesje", lib.SerKasPodtrzymajSesje,
                        [&] { lib.SerKasPodtrzymajSesje(handle, &session, text.Data(), 0, 0); });
        g_recorder.inDeviceCall = false;
        if (!called) continue;
        const std::string at =
            S("SKXDLLSerKasPodtrzymajSesje przy sesji typu "_pl) + std::to_string(sessionType);
        if (!Lines(g_recorder.calls).empty())
            Broken(rule, at + S(": oczekiwano braku wierszy stanu, jest: "_pl) +
                             Shown(Lines(g_recorder.calls)[0]->text));
        // For type 3 the whole buffer, guard bytes included, must be unchanged. For type 0 only
        // the text read back must match.
        if (sessionType != 0 && !(text == before))
            Broken(rule, at + S(": oczekiwano bufora tekstu bez zmian, jest: "_pl) + Shown(text.Text()));
        if (sessionType == 0 && text.Text() != sessionText)
            Broken(rule, at + S(": oczekiwano tekstu oddanego bez zmian "_pl) + Shown(sessionText) +
                             S(", jest: "_pl) + Shown(text.Text()));
    }
    // Cleared so the keep-alive callbacks counted above do not remain in the count. This rule
    // reports them only through the status lines.
    g_recorder.wrongContext = 0;
    d.Release(handle);
}

struct Usage {
    std::size_t bytes;
    long handles;
};
// Returns the private bytes and open handles of this process. A negative handle count makes Judge
// skip the handle test.
Usage Measure() {
    return {platform::PrivateBytes(), platform::OpenHandleCount()};
}

// Growth allowed between the two measurements of a long run: an allocator's own bookkeeping and a
// handle the system opens for itself, but not a few bytes per operation.
constexpr std::size_t kAllowedGrowth = std::size_t{1} << 20;
constexpr long kAllowedHandles = 4;
constexpr int kOperations = 10000, kWarmUp = 1000, kRegistrations = 1000;

// More than 1 MiB of memory growth, or more than 4 new handles, is a finding. Growth of 2 MiB over
// 9000 operations is shown as +2048 KiB and 233 B per call.
void Judge(const char* rule, const std::string& what, const Usage& before, const Usage& after, int count) {
    const long long grown = static_cast<long long>(after.bytes) - static_cast<long long>(before.bytes);
    const long handles = after.handles - before.handles;
    if (grown > static_cast<long long>(kAllowedGrowth) || (before.handles >= 0 && handles > kAllowedHandles))
        Broken(rule,
               what + S(": oczekiwano stałej pamięci i liczby uchwytów (przyrost najwyżej 1024 KiB i "_pl) +
                   std::to_string(kAllowedHandles) + S(" uchwyty), jest: pamięć "_pl) +
                   (grown >= 0 ? "+" : "") + std::to_string(grown / 1024) + " KiB (" +
                   std::to_string(grown / count) + S(" B na wywołanie), uchwyty "_pl) +
                   (handles >= 0 ? "+" : "") + std::to_string(handles));
}

void CheckMemory(Driver& d) {
    const char* rule = "pamiec";
    DriverLibrary& lib = d.lib();
    // Released libraries free what they held: registrations and releases over and over.
    Usage before{};
    // Runs 1100 rounds in all. Measuring starts at round 100, after a warm-up, so the last 1000
    // rounds are judged.
    for (int i = 0; i < kRegistrations + kRegistrations / 10; ++i) {
        if (i == kRegistrations / 10) before = Measure();
        void* handle = d.Register(kHostData1);
        // A failed registration ends this rule, because the registration rule reports it.
        if (!handle) return;
        d.Release(handle);
    }
    Judge(rule, std::to_string(kRegistrations) + S(" rejestracji i zwolnień biblioteki"_pl), before,
          Measure(), kRegistrations);

    void* handle = d.Register(kHostData1);
    if (!handle) return;
    // Every operation but the exports, which would reach the device.
    std::vector<std::int32_t> codes;
    // Leaves out exports -2 and -5. The other codes are used in turn, with operation i taking
    // codes[i mod their count].
    for (const OperationCode& op : OperationCodes())
        if (op.code != -2 && op.code != -5) codes.push_back(op.code);
    // Recording is off for the long run so ten thousand calls do not fill the list. Context
    // mismatches are still counted.
    g_recorder.keep = false;
    char text[kTextBytes];
    long wrongBefore = g_recorder.wrongContext;
    // The calls are not marked one by one: a crash is told as one in the long run of operations.
    bool survived = d.Call("SKXDLLSerKasOperacja", lib.SerKasOperacja, [&] {
        for (int i = 0; i < kOperations; ++i) {
            if (i == kWarmUp) before = Measure();
            std::int32_t session = 0;
            std::memset(text, 0, sizeof text);
            // Each operation gets a different action id, made by multiplying i + 1 in wrapping
            // 32-bit unsigned arithmetic.
            const auto action = static_cast<std::int32_t>(0x9E3779B9u * static_cast<std::uint32_t>(i + 1));
            g_recorder.expectedHost = kHostData1;
            g_recorder.expectedAction = action;
            g_recorder.inDeviceCall = true;
            // The context is set before each call, so every callback is checked against its own
            // action id.
            lib.SerKasOperacja(handle, action, &session, text,
                               codes[static_cast<std::size_t>(i) % codes.size()], 0);
            g_recorder.inDeviceCall = false;
        }
    });
    g_recorder.keep = true;
    // Measured from operation 1000 on, so 9000 operations are judged.
    if (survived)
        Judge(rule, "10 000 " + S("operacji (od "_pl) + std::to_string(kWarmUp) + S(". do 10 000.)"_pl),
              before, Measure(), kOperations - kWarmUp);
    // Context mismatches during the long run are reported under the registration rule.
    if (g_recorder.wrongContext != wrongBefore)
        Broken("rejestracja",
               S("w 10 000 operacji oczekiwano wywołań zwrotnych z wartością hosta i numerem akcji, "
                 "jest: "_pl) +
                   g_recorder.firstWrongContext);
    d.Release(handle);
}

} // namespace

int RunConformanceRule(const std::string& driver, const std::string& rule, const std::string& resultFile,
                       const std::string& workDir, const std::set<std::string>& skip) {
    // Called before the result file is opened or the driver loaded.
    platform::EndQuietlyOnCrash();
    ResultFile out(resultFile);
    // Returns exit code 2 when the result file cannot be opened. A driver that fails to load
    // writes an L line and also returns 2.
    if (!out.IsOpen()) return 2;
    g_out = &out;
    g_recorder.workDir = workDir;
    auto library = std::make_unique<DriverLibrary>();
    DriverLibrary& lib = *library;
    std::string error;
    if (!lib.Load(driver, error)) {
        out.Line({"L", error});
        return 2;
    }
    Driver d(lib, skip);
    // Maps rule ids to their checks. An unknown id returns 2 with the result file empty.
    const std::map<std::string, std::function<void()>> checks = {
        {"eksporty", [&] { CheckExports(lib); }},   {"teksty", [&] { CheckTexts(d); }},
        {"parametry", [&] { CheckParameters(d); }}, {"rejestracja", [&] { CheckRegistration(d); }},
        {"operacje", [&] { CheckOperations(d); }},  {"wiersze", [&] { CheckStatusLines(d); }},
        {"sesja", [&] { CheckSession(d); }},        {"pamiec", [&] { CheckMemory(d); }},
    };
    auto check = checks.find(rule);
    if (check == checks.end()) return 2;
    check->second();
    // The library is unloaded here, so that a crash in its own clean-up is named too.
    const std::string unload = S("odłączenie biblioteki (jej zmienne statyczne i DllMain)"_pl);
    // The unload gets its own W and Z pair, and like any entry point it is skipped when an earlier
    // run of this rule died there.
    if (skip.count(unload) == 0) {
        out.Line({"W", unload});
        library.reset();
        out.Line({"Z"});
    }
    out.Line({"K"});
    // Nothing after the rule may change the verdict: no clean-up of this process, no leak report
    // of a sanitizer about what a driver kept.
    std::fflush(nullptr);
    // _Exit runs no destructors or atexit handlers, so fflush empties the stdio streams first. The
    // result lines are already written directly to the file handle.
    std::_Exit(0);
}

} // namespace skxhost
