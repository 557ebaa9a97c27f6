// exp check and sales check.
#include <algorithm>
#include <exception>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/MFile.h"
#include "base/StringList.h"
#include "exchange/KSExpBuf.h"
#include "platform/Files.h"
#include "platform/System.h"
#include "tool/Commands.h"
#include "tool/TextChecks.h"

namespace vxtool {

namespace {

// A folder of the tool's own under the system's temporary folder, removed with its files.
class ScratchFolder {
public:
    // The tick count separates runs of the tool. Suffixes -0 to -999 are tried until one folder
    // can be created; if none can, path_ stays empty and Ready() is false.
    ScratchFolder() {
        const std::string base =
            platform::TempDirectory() + "vxlumo-tool-" + std::to_string(platform::TickCount());
        for (int i = 0; i < 1000 && path_.empty(); ++i)
            if (platform::CreateDirectory(base + "-" + std::to_string(i)))
                path_ = base + "-" + std::to_string(i);
    }
    ~ScratchFolder() {
        // Only the paths handed out by File() are deleted, and after them the folder itself.
        for (const auto& file : files_) platform::DeleteFile(file);
        if (!path_.empty()) platform::RemoveDirectory(path_);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    bool Ready() const { return !path_.empty(); }
    // Records the path for deletion at destruction. It does not create the file.
    std::string File(const std::string& name) {
        files_.push_back(platform::JoinPath(path_, name));
        return files_.back();
    }

private:
    std::string path_;
    std::vector<std::string> files_;
};

// How many ";"-separated fields a line of the sales file holds for its tag: one or the other.
struct FieldCount {
    // Counts include the tag itself, because a line's field count is its number of ';' plus one;
    // for example "PLU;a;b;c;d" has 5.
    int min, max; // the line holds one of these counts
};

const std::map<std::string, FieldCount>& SalesTags() {
    // The table is built once, on first use, by the lambda.
    static const std::map<std::string, FieldCount> tags = [] {
        std::map<std::string, FieldCount> t{
            {"PLU", {5, 5}},         {"KASPAR", {3, 3}},    {"GODZ", {5, 5}},        {"WALUTA", {4, 4}},
            {"VAT", {5, 5}},         {"PAR", {10, 10}},     {"KSK", {12, 12}},       {"TRN", {12, 12}},
            {"ZAW", {8, 8}},         {"PMT", {11, 15}},     {"OP_WPL", {12, 12}},    {"OP_WYPL", {12, 12}},
            {"OP_STORNO", {12, 12}}, {"OP_ANUL", {12, 12}}, {"OP_OTW_ZW", {12, 12}}, {"OP_ZAMK_ZM", {12, 12}},
        };
        // Each of these tags carries a single value after it, so two fields in all.
        for (const char* tag : {"WPLATY",
                                "WYPLATY",
                                "RABATY",
                                "ZWROT_OPAKOWAN",
                                "SPRZEDAZ_OPAKOWAN",
                                "FPLATN_BON",
                                "FPLATN_CZEK",
                                "FPLATN_KARTA",
                                "FPLATN_INNE",
                                "IL_KOSZYKOW",
                                "IL_LINII_PAR",
                                "DATA_SPRZEDAZY",
                                "FISK_Z_PLU",
                                "NADPISZ_FISK",
                                "NADPISZ_OPAK",
                                "PODSUMUJ_OPAK",
                                "NADPISZ_PLU",
                                "DOKLEJ_PLU",
                                "KAS_NUMER",
                                "KAS_NR_KASJERA",
                                "KAS_NAZWISKO",
                                "KAS_UPRAWN",
                                "KAS_ZMSTART",
                                "KAS_BIEZ",
                                "KAS_STANKASY",
                                "KAS_KARTY",
                                "KAS_BONY",
                                "KAS_CZEKI",
                                "KAS_PRZELEWY",
                                "KAS_DODFPLAT",
                                "KAS_INNEFPLAT",
                                "KAS_PARAGONOW",
                                "KAS_IL_PAR_ANULOWANYCH",
                                "KAS_WART_PAR_ANULOWANYCH",
                                "KAS_IL_STORNO",
                                "KAS_WART_STORNO"})
            t.emplace(tag, FieldCount{2, 2});
        return t;
    }();
    return tags;
}

// The currency blocks of the cash state: KAS_WAL<n>_NAZWA and the like.
bool IsCurrencyTag(std::string_view tag) {
    // For example, KAS_WAL3_KURS matches: the digits between "KAS_WAL" and the next '_' are "3",
    // and the remainder is KURS.
    if (tag.substr(0, 7) != "KAS_WAL") return false;
    const std::size_t end = tag.find('_', 7);
    if (end == std::string_view::npos || !AllDigits(tag.substr(7, end - 7))) return false;
    const std::string_view rest = tag.substr(end + 1);
    return rest == "NAZWA" || rest == "KURS" || rest == "STAN" || rest == "BILANS";
}

bool IsSection(std::string_view line) {
    static const char* const sections[] = {"[TOWAROWE]",        "[OPERACJE]",  "[RAPORT_GODZINOWY]",
                                           "[RAPORT_WALUTOWY]", "[FINANSOWE]", "[STAN_KASY]",
                                           "[FLAGI]",           "[INNA_OPER]"};
    for (const char* s : sections)
        if (line == s) return true;
    // A receipt header such as "[Paragon nr 12]" is accepted. The size test requires at least one
    // character between the prefix and ']', so "[Paragon nr ]" is rejected.
    const std::string_view receipt = "[Paragon nr ";
    return line.size() > receipt.size() + 1 && line.substr(0, receipt.size()) == receipt &&
           line.back() == ']' && AllDigits(line.substr(receipt.size(), line.size() - receipt.size() - 1));
}

// Empty when the line is right; what is wrong with it otherwise (UTF-8).
std::string SalesLineProblem(std::string_view line, std::string& tagOut) {
    // An empty line is correct and leaves tagOut empty, so the caller skips it when counting.
    if (line.empty()) return {};
    // Every section header reports the shared tag "[...]", which the summary later leaves out.
    if (line.front() == '[') {
        tagOut = "[...]";
        return IsSection(line) ? std::string() : "nieznany nagłówek sekcji";
    }
    const std::size_t semicolon = line.find(';');
    // With no ';' the whole line is the tag, and it counts as a single field.
    const std::string tag(line.substr(0, semicolon));
    tagOut = tag;
    // Tags not in the table, meaning the KAS_WAL currency tags, default to two fields.
    FieldCount count{2, 2};
    const auto& tags = SalesTags();
    if (auto it = tags.find(tag); it != tags.end())
        count = it->second;
    else if (!IsCurrencyTag(tag))
        return "nieznany znacznik " + Utf8(tag);
    int fields = 1;
    for (char c : line)
        if (c == ';') ++fields;
    // Only the two listed counts pass. PMT accepts 11 or 15 fields, not 12 to 14.
    if (fields == count.min || fields == count.max) return {};
    std::string expected = std::to_string(count.min);
    if (count.max != count.min) expected += " lub " + std::to_string(count.max);
    return "znacznik " + tag + " wymaga pól: " + expected + ", jest: " + std::to_string(fields);
}

} // namespace

// Reads a copy of the file inside a ScratchFolder, then prints how many goods fall under each
// status plus the count of every other list in the buffer. Read errors are reported together with
// the offending line when the buffer recorded one.
int ExpCheck(Streams& io, const std::string& file) {
    // The buffer keeps a copy of every file it reads in "ARCH2.EXP" beside it: it reads a copy in
    // a folder of its own, so the folder of the file checked stays as it was.
    ScratchFolder scratch;
    KSExpBuf buf;
    try {
        // A missing file writes nothing: the library's own error tells about it.
        if (!platform::FileExists(file)) buf.ReadFromFile(file, false, 2);
        std::string copy = scratch.Ready() ? scratch.File("kasa.exp") : std::string();
        if (copy.empty() || !platform::CopyFile(file, copy, false)) {
            io.err << "Błąd pliku " << Utf8(file) << ": nie można skopiować pliku do folderu tymczasowego\n";
            return kDamaged;
        }
        // The copy the buffer writes is registered here so the scratch folder deletes it as well.
        scratch.File("ARCH2.EXP");
        buf.ReadFromFile(copy, false, 2);
    } catch (...) {
        const int code = ReportFileError(io, file, std::current_exception());
        // The line number is printed only when the buffer recorded one.
        if (buf.ErrorLineNumber() > 0)
            io.err << "linia " << buf.ErrorLineNumber() << ": " << Utf8(buf.ErrorLineText()) << "\n";
        return code;
    }
    int byStatus[5] = {};
    int other = 0;
    for (int row = 0; row < buf.CountTowary(); ++row) {
        const int status = buf.CzytajStatus(row);
        // Statuses from 0 to stNONE fill byStatus; any other value is counted as "inne".
        if (status >= 0 && status <= stNONE)
            ++byStatus[status];
        else
            ++other;
    }
    io.out << "Plik: " << Utf8(file) << "\n"
           << "Towary: " << buf.CountTowary() << " (DOD: " << byStatus[stDOD] << ", AKT: " << byStatus[stAKT]
           << ", CEN: " << byStatus[stCEN] << ", USU: " << byStatus[stUSU]
           << ", bez zmian: " << byStatus[stNONE];
    if (other) io.out << ", inne: " << other;
    io.out << ")\n"
           << "Kontrahenci: " << buf.CountKontrahents() << "\n"
           << "Grupy asortymentowe: " << buf.CountAsort() << "\n"
           << "Kasjerzy: " << buf.CountKasjer() << "\n"
           << "Waluty: " << buf.CountWaluty() << "\n"
           << "Jednostki miary: " << buf.CountJedn() << "\n"
           << "Stawki VAT: " << buf.CountStawki() << "\n";
    return kOk;
}

// Checks every line of a sales file against its tag's field count. Bad lines are printed as they
// are found; when there are none, the count of each tag is printed in the order the tags were
// first met. Returns kDamaged if any line is wrong.
int SalesCheck(Streams& io, const std::string& file) {
    TStringList lines;
    try {
        TMFile::ReadStringsFromFile(file, lines, 65536);
    } catch (...) {
        return ReportFileError(io, file, std::current_exception());
    }
    std::vector<std::pair<std::string, int>> counts; // by tag, in the order met
    int wrong = 0;
    ProgressBar bar(io, lines.Count());
    for (int i = 0; i < lines.Count(); ++i) {
        // The bar is updated only every 4096 lines, which keeps the check loop cheap.
        if (i % 4096 == 0) bar.Update(i);
        std::string tag;
        const std::string problem = SalesLineProblem(lines[i], tag);
        if (!problem.empty()) {
            // The "Plik" header is written once, just before the first bad line.
            if (++wrong == 1) io.out << "Plik: " << Utf8(file) << "\n";
            io.out << "linia " << i + 1 << ": " << problem << ": " << Utf8(lines[i]) << "\n";
            continue;
        }
        if (tag.empty()) continue;
        // The search is linear so that counts keep first-met order; there are only as many entries
        // as distinct tags.
        auto it = std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == tag; });
        if (it == counts.end())
            counts.emplace_back(tag, 1);
        else
            ++it->second;
    }
    // A final update brings the bar to 100% before it is wiped.
    bar.Update(lines.Count());
    if (wrong) {
        io.out << "Błędne linie: " << wrong << " z " << lines.Count() << "\n";
        return kDamaged;
    }
    io.out << "Plik: " << Utf8(file) << "\nLinie: " << lines.Count() << ", wszystkie poprawne\n";
    for (const auto& [tag, n] : counts)
        if (tag != "[...]") io.out << Utf8(tag) << ": " << n << "\n";
    return kOk;
}

} // namespace vxtool
