/*
 * Checks an installation of the scale programs on two sides and returns one CheckLine per finding,
 * each with a state, an area and a Polish text. The Subiekt side is pondero.exe with the scale
 * maker's files; the SKX side is vxlumo.dll, PCas.exe and the exchange folder. CheckInstallation
 * builds a Checker, whose Run first settles the folders and locates each kFiles name once, then
 * runs the steps in a fixed order. Settings and DriverSettings fill the network targets that Scale
 * tries afterwards, and DriverSettings records the wynik.exp path that LastExport reads, so that
 * order must stay. Every file goes through one size-limited reader that turns links, non-regular
 * files and oversized files into failure texts instead of reading them.
 */
#include "tool/InstallationCheck.h"

#include <algorithm>
#include <cstdint>

#include "bridge/ImageArchitecture.h"
#include "bridge/ImageResources.h"
#include "bridge/ScaleSettings.h"
#include "platform/CheckedFiles.h"
#include "platform/Cp1250.h"
#include "platform/FileMask.h"
#include "platform/FileNames.h"
#include "platform/Files.h"
#include "platform/Network.h"
#include "platform/UserRights.h"
#include "tool/Console.h"
#include "tool/InstallFiles.h"

namespace vxtool {

namespace {

using bridge::ImageArchitecture;

// The files looked for in the folders, by their Windows names.
constexpr std::string_view kFiles[] = {"pondero.exe", "CASPRTC.DLL",  "CAScale.exe", "vxlumo.dll",
                                       "PCas.exe",    "Prog_kom.cfg", "Raport.xml",  "scale.cfg",
                                       "kasa.exp",    "wynik.exp"};

// The most the check reads of a file: a program's head (its architecture is there), a settings
// file or report (a few hundred bytes when sound), and the export result (a line of at most
// about 60 bytes per goods: 32 MB is far more goods than a scale holds).
constexpr std::size_t kProgramHead = 4096;
// Used for Prog_kom.cfg, scale.cfg and Raport.xml; Read's message divides the limit by 2^20, so it
// states "1 MB".
constexpr std::size_t kSettingsLimit = 1u << 20;
// At about 60 bytes a line, 32 MB is roughly 559 000 goods lines.
constexpr std::size_t kResultLimit = 32u << 20;
// The largest program file whose version resource is read: ours are a few megabytes.
constexpr std::size_t kLargestImage = 64u << 20;

// Where Locate found a file; a default Located means not found, and the folder is kept so later
// steps can group files by the folder they share.
struct Located {
    std::string Path;   // empty: not found in any folder
    std::string Folder; // the folder it was found in
    bool Found() const { return !Path.empty(); }
};

// One pass of the check over one request; Run is meant to be called once, since it appends to
// folders_ and located_ and moves lines_ out.
class Checker {
public:
    explicit Checker(const CheckRequest& request) : request_(request) {}

    std::vector<CheckLine> Run() {
        // Folders are taken in the request's order; trailing separators are trimmed but a root
        // like "C:\" keeps its own because the loop stops at three characters, so "C:\CAS\\"
        // becomes "C:\CAS" and matches "C:\CAS".
        for (std::string folder : request_.Folders) {
            // One folder given twice, once with a separator at its end, is looked at once.
            while (folder.size() > 3 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
            // Duplicates compare by exact text, so two names differing only in letter case stay
            // two folders.
            if (std::find(folders_.begin(), folders_.end(), folder) != folders_.end()) continue;
            // A missing folder is reported and left out, so folders_ holds only existing folders,
            // in request order.
            if (platform::DirectoryExists(folder))
                folders_.push_back(folder);
            else
                Add(CheckState::Error, "foldery",
                    "folder " + Quoted(folder) +
                        " nie istnieje — podaj folder, w którym jest zainstalowany program");
        }
        // located_ is filled in kFiles order, and Get relies on index i of located_ matching
        // kFiles[i].
        for (std::string_view name : kFiles) located_.push_back(Locate(std::string(name)));
        // A side counts as installed when any one of its files is found in any folder; both flags
        // can be true when the folders hold both sides.
        subiekt_ = Get("pondero.exe").Found() || Get("CASPRTC.DLL").Found() || Get("CAScale.exe").Found() ||
                   Get("Prog_kom.cfg").Found() || Get("Raport.xml").Found();
        skx_ = Get("vxlumo.dll").Found() || Get("PCas.exe").Found() || Get("scale.cfg").Found() ||
               Get("kasa.exp").Found() || Get("wynik.exp").Found();
        if (!subiekt_ && !skx_) {
            // When every given folder was missing, each already got its own error, so this line is
            // added only if some folder exists or none were given.
            if (!folders_.empty() || request_.Folders.empty())
                Add(CheckState::Error, "programy",
                    "w podanych folderach nie ma ani pondero.exe, ani vxlumo.dll, ani ich plików — podaj "
                    "folder "
                    "pondero.exe (programów wagi w Subiekcie), folder sterowników SKX i folder wymiany SKX");
            // No other step runs then: without any known file there is nothing to check.
            return std::move(lines_);
        }
        // Settings and DriverSettings add the targets Scale connects to, and DriverSettings sets
        // wynikExp_, which LastExport uses through ResultFile.
        Programs();
        Settings();
        DriverSettings();
        Scale();
        Folders();
        Rights();
        LastReport();
        LastExport();
        return std::move(lines_);
    }

private:
    // The two trailing fields stay empty here; Architecture fills File and Version on the line it
    // has just added.
    void Add(CheckState state, const char* area, std::string text) {
        lines_.push_back({state, area, std::move(text), {}, {}});
    }

    // Converts a Windows-1250 text to UTF-8 and wraps it in Polish quotation marks, as every name
    // is shown in the lines.
    static std::string Quoted(const std::string& cp1250) { return "„" + Utf8(cp1250) + "”"; }

    // A file by its Windows name, or by the name the Linux build gives it.
    Located Locate(const std::string& name) const {
        // Only three files have a Linux name; for the rest, other is empty and skipped below. For
        // example, a search for "vxlumo.dll" also accepts "libvxlumo.so".
        std::string other = name == "pondero.exe"   ? "pondero"
                            : name == "CASPRTC.DLL" ? "libcasprtc.so"
                            : name == "vxlumo.dll"  ? "libvxlumo.so"
                                                    : "";
        // Folders are tried in order and, within a folder, the Windows name before the Linux one,
        // so the first folder holding either name wins.
        for (const std::string& folder : folders_)
            for (const std::string& n : {name, other}) {
                if (n.empty()) continue;
                std::string path = platform::FindFileIgnoringCase(folder, n);
                // A found name is accepted only when FileExists also holds for its path; otherwise
                // the search goes on.
                if (!path.empty() && platform::FileExists(path)) return {path, folder};
            }
        return {};
    }
    const Located& Get(std::string_view name) const {
        // Linear search by name; the index into kFiles is the index into located_.
        for (std::size_t i = 0; i < located_.size(); ++i)
            if (kFiles[i] == name) return located_[i];
        // A name outside kFiles, or a lookup before located_ is filled, gets one shared empty
        // Located, which reports not found.
        static const Located none;
        return none;
    }

    // A file the check reads: a regular file in its own place (a link is not followed), a pipe or
    // device never opened for reading, at most limit bytes (with head, its first limit bytes).
    static bool Read(const std::string& path, std::size_t limit, bool head, std::string& contents,
                     std::string& failure) {
        // With head set, a larger file yields its first limit bytes instead of failing; every
        // outcome but Read sets failure and returns false.
        const platform::CheckedRead outcome = platform::ReadRegularFile(path, limit, head, contents);
        switch (outcome) {
        case platform::CheckedRead::Read:
            return true;
        case platform::CheckedRead::Link:
            failure = "plik " + Quoted(path) + " jest dowiązaniem do innego pliku i nie został odczytany";
            break;
        case platform::CheckedRead::NotRegular:
            failure = "plik " + Quoted(path) + " nie jest zwykłym plikiem i nie został odczytany";
            break;
        case platform::CheckedRead::TooLarge:
            // limit >> 20 gives whole megabytes, e.g. kResultLimit gives 32 and kSettingsLimit
            // gives 1.
            failure = "plik " + Quoted(path) + " jest większy niż " + std::to_string(limit >> 20) +
                      " MB i nie został odczytany";
            break;
        case platform::CheckedRead::Missing:
        // A missing file and a failed read share one message.
        case platform::CheckedRead::Failed:
            failure = "nie można odczytać pliku " + Quoted(path);
            break;
        }
        return false;
    }
    // The file version a Windows program or library states, empty when it states none.
    static std::string ImageVersionText(const std::string& path) {
        std::string image, failure;
        // The whole file, up to kLargestImage, is read so ReadImageVersion can look through it; an
        // unreadable file yields an empty version and its failure text is dropped.
        if (!Read(path, kLargestImage, false, image, failure)) return {};
        std::optional<bridge::ImageVersion> version = bridge::ReadImageVersion(image);
        return version ? bridge::VersionText(version->File) : std::string();
    }

    // Every architecture other than X86 is worded as 64-bit; each caller passes only architectures
    // already found not to be Unknown. library picks the form that agrees with biblioteka.
    static const char* Bits(ImageArchitecture a, bool library) {
        if (a == ImageArchitecture::X86) return library ? "32-bitowa" : "32-bitowy";
        return library ? "64-bitowa" : "64-bitowy";
    }
    static const char* Plural(ImageArchitecture a) {
        return a == ImageArchitecture::X86 ? "32-bitowe" : "64-bitowe";
    }
    static const char* Package(ImageArchitecture a) {
        return a == ImageArchitecture::X86 ? "win32" : "win64";
    }

    // The architecture of a program file, with its line and, for a Windows file, its version;
    // Unknown when it is not one.
    ImageArchitecture Architecture(const std::string& name, const std::string& path, bool library,
                                   const std::string& fix, std::string& version) {
        std::string head;
        // Only the first kProgramHead bytes are read here: enough for the architecture; the
        // version needs the whole file.
        if (std::string failure; !Read(path, kProgramHead, true, head, failure)) {
            Add(CheckState::Error, "programy", failure + " — " + fix);
            return ImageArchitecture::Unknown;
        }
        ImageArchitecture a = bridge::ReadImageArchitecture(head);
        if (a == ImageArchitecture::Unknown)
            Add(CheckState::Error, "programy",
                name + " (" + Utf8(path) +
                    ") nie jest programem ani biblioteką dla Windows albo jest uszkodzony — " + fix);
        else if (head.substr(0, 2) != "MZ")
            Add(CheckState::Ok, "programy", name + ": " + Bits(a, library) + " (" + Utf8(path) + ")");
        else {
            // Only this branch sets version, so for any other outcome the caller's string keeps
            // its value.
            version = ImageVersionText(path);
            Add(CheckState::Ok, "programy",
                name + ": " + Bits(a, library) + ", " +
                    (version.empty() ? std::string("bez informacji o wersji") : "wersja " + version) + " (" +
                    Utf8(path) + ")");
            // The line just added gets the file name and version for whoever reads the CheckLine.
            lines_.back().File = name;
            lines_.back().Version = version;
        }
        return a;
    }

    void Programs() {
        struct Program {
            const char* Name;
            bool Library;
            bool Side; // the side it belongs to is installed here
            const char* Fix;
        };
        const Program programs[] = {
            {"pondero.exe", false, subiekt_,
             "zainstaluj pakiet vxlumo: pondero.exe trafia do folderu programów wagi w Subiekcie"},
            {"CASPRTC.DLL", true, subiekt_,
             "zainstaluj oprogramowanie producenta wagi (CASPRTC.DLL) w folderze pondero.exe"},
            {"CAScale.exe", false, subiekt_,
             "zainstaluj program producenta wagi CAScale.exe w folderze pondero.exe"},
            {"vxlumo.dll", true, skx_,
             "zainstaluj pakiet vxlumo: vxlumo.dll trafia do folderu sterowników SKX"},
            {"PCas.exe", false, skx_,
             "zainstaluj program producenta wagi PCas.exe i podaj jego folder (parametr sterownika „CAS "
             "(PCas.exe) - Katalog programu PCas.exe”)"},
        };
        // found and versions are indexed like programs: index 0 is pondero.exe, 1 CASPRTC.DLL and
        // 3 vxlumo.dll. An entry stays Unknown when its file is absent or unreadable.
        ImageArchitecture found[5] = {};
        std::string versions[5];
        for (std::size_t i = 0; i < std::size(programs); ++i) {
            const Program& p = programs[i];
            const Located& at = Get(p.Name);
            // A found file is always examined, even when its side was not recognised; a missing
            // one is an error only when its side is installed.
            if (at.Found())
                found[i] = Architecture(p.Name, at.Path, p.Library, std::string("zainstaluj go ponownie"),
                                        versions[i]);
            else if (p.Side)
                Add(CheckState::Error, "programy",
                    std::string("brak ") + p.Name + " w podanych folderach — " + p.Fix);
        }
        const ImageArchitecture pondero = found[0], casprtc = found[1], vxlumo = found[3];
        // The pair is compared only when both were read; a mismatch names the package matching
        // CASPRTC.DLL, since pondero.exe is the file to reinstall.
        if (pondero != ImageArchitecture::Unknown && casprtc != ImageArchitecture::Unknown) {
            if (pondero == casprtc)
                Add(CheckState::Ok, "programy",
                    std::string("pondero.exe i CASPRTC.DLL pasują do siebie (oba pliki ") + Plural(pondero) +
                        ")");
            else
                Add(CheckState::Error, "programy",
                    std::string("pondero.exe jest ") + Bits(pondero, false) + ", a CASPRTC.DLL " +
                        Bits(casprtc, true) +
                        ": pondero.exe nie wczyta tej biblioteki — zainstaluj pondero.exe "
                        "z pakietu " +
                        Package(casprtc));
        }
        // Only pondero.exe and vxlumo.dll are compared for version; the scale maker's files are
        // not.
        SameVersion(found[0], versions[0], found[3], versions[3]);
        // --host names the SKX program; its architecture is compared with vxlumo.dll's, because a
        // Windows program cannot load a library of the other bitness.
        if (request_.Host) {
            std::string head;
            ImageArchitecture host = ImageArchitecture::Unknown;
            // An unreadable host leaves host Unknown, so neither check below runs for it.
            if (std::string failure; !Read(*request_.Host, kProgramHead, true, head, failure))
                Add(CheckState::Error, "programy",
                    "nie można odczytać programu " + Quoted(*request_.Host) +
                        " (--host) — podaj plik programu SKX");
            else if ((host = bridge::ReadImageArchitecture(head)) == ImageArchitecture::Unknown)
                Add(CheckState::Error, "programy",
                    Quoted(*request_.Host) +
                        " (--host) nie jest programem dla Windows — podaj plik programu SKX");
            // Fires only when the folders hold no SKX-side file at all; with some SKX files but no
            // vxlumo.dll, the loop above has already reported it missing.
            if (host != ImageArchitecture::Unknown && !Get("vxlumo.dll").Found() && !skx_)
                Add(CheckState::Error, "programy",
                    "nie ma vxlumo.dll w podanych folderach, więc nie wiadomo, czy pasuje do programu " +
                        Quoted(*request_.Host) + " — podaj też folder sterowników SKX");
            // Compared only when both architectures are known, so a missing or broken vxlumo.dll
            // adds nothing here.
            if (host != ImageArchitecture::Unknown && vxlumo != ImageArchitecture::Unknown) {
                if (host == vxlumo)
                    Add(CheckState::Ok, "programy",
                        "vxlumo.dll pasuje do programu " + Quoted(*request_.Host) + " (oba pliki " +
                            Plural(host) + ")");
                else
                    Add(CheckState::Error, "programy",
                        "program " + Quoted(*request_.Host) + " jest " + Bits(host, false) +
                            ", a vxlumo.dll " + Bits(vxlumo, true) +
                            ": program nie wczyta sterownika — zainstaluj vxlumo.dll z pakietu " +
                            Package(host));
            }
        }
    }

    // pondero.exe and vxlumo.dll come from one package: of one version. A file without a version
    // resource is older than any that has one.
    void SameVersion(ImageArchitecture pondero, const std::string& ponderoVersion, ImageArchitecture vxlumo,
                     const std::string& vxlumoVersion) {
        // Either file missing or unreadable: nothing to compare.
        if (pondero == ImageArchitecture::Unknown || vxlumo == ImageArchitecture::Unknown) return;
        // Two files without a version resource count as one older release, and no line is added.
        if (ponderoVersion.empty() && vxlumoVersion.empty()) return;
        auto stated = [](const std::string& version) {
            return version.empty() ? std::string("nie ma informacji o wersji (starsze wydanie)")
                                   : "ma wersję " + version;
        };
        if (ponderoVersion == vxlumoVersion)
            Add(CheckState::Ok, "programy", "pondero.exe i vxlumo.dll mają tę samą wersję " + ponderoVersion);
        else
            Add(CheckState::Warning, "programy",
                "pondero.exe " + stated(ponderoVersion) + ", a vxlumo.dll " + stated(vxlumoVersion) +
                    " — zainstaluj obie części z jednego pakietu vxlumo (uruchom instalator najnowszej "
                    "wersji ponownie)");
    }

    // Prog_kom.cfg, read as pondero reads it.
    void Settings() {
        const Located& at = Get("Prog_kom.cfg");
        if (!at.Found()) {
            // The absence matters only when the Subiekt side is installed.
            if (subiekt_)
                Add(CheckState::Warning, "Prog_kom.cfg",
                    "nie ma pliku Prog_kom.cfg: pondero użyje ustawień domyślnych (IP 10.10.1.233) — podaj "
                    "też "
                    "folder, z którego Subiekt uruchamia pondero.exe, albo otwórz w Subiekcie konfigurację "
                    "wagi "
                    "i zapisz ustawienia");
            return;
        }
        const std::string fix = " — otwórz w Subiekcie konfigurację wagi, popraw ustawienia i zapisz je";
        std::string text;
        if (std::string failure; !Read(at.Path, kSettingsLimit, false, text, failure)) {
            Add(CheckState::Error, "Prog_kom.cfg", failure + fix);
            return;
        }
        bridge::SettingsFileContents file = bridge::ReadSettingsFileText(text);
        // A file that breaks off or is malformed gets one error naming its line, and none of its
        // values is checked.
        if (file.Ending.Break != XmlBreak::None) {
            // pondero refuses every request while the file is so: say where it breaks off.
            Add(CheckState::Error, "Prog_kom.cfg",
                "plik " + Quoted(at.Path) + " jest " +
                    (file.Ending.Break == XmlBreak::Malformed ? "uszkodzony w wierszu "
                                                              : "niekompletny: urywa się w wierszu ") +
                    std::to_string(file.Ending.Line) + ", więc pondero odmówi wykonania poleceń Subiekta" +
                    fix);
            return;
        }
        // Without the CAS-POLSKA element there are no values to check.
        if (!file.HasElement) {
            Add(CheckState::Error, "Prog_kom.cfg",
                "plik " + Quoted(at.Path) + " jest uszkodzony: nie ma w nim elementu CAS-POLSKA" + fix);
            return;
        }
        const bridge::ScaleSettings& s = file.Values;
        Add(CheckState::Ok, "Prog_kom.cfg",
            "Prog_kom.cfg (" + Utf8(at.Path) + "): MODEL " + Quoted(s.Model) + ", WAGA " + Quoted(s.Name) +
                ", IP " + Quoted(s.IpAddress) + ", PORT " + Quoted(s.Port) + ", TIMEOUT " +
                Quoted(s.Timeout) + ", RETRY " + Quoted(s.Retry));
        // names follows the order of the settings fields, so names[i] labels Present[i] and the
        // default shown for field i.
        static const char* const names[] = {"MODEL", "WAGA", "IP", "PORT", "TIMEOUT", "RETRY"};
        for (int i = 0; i < bridge::kSettingsFieldCount; ++i) {
            if (file.Present[static_cast<std::size_t>(i)]) continue;
            // A missing IP or PORT is an error, since no connection test can follow; other missing
            // fields fall back to defaults and are warnings.
            const bool needed = i == static_cast<int>(bridge::SettingsField::IpAddress) ||
                                i == static_cast<int>(bridge::SettingsField::Port);
            // The default shown is the field's value in a default-constructed ScaleSettings.
            Add(needed ? CheckState::Error : CheckState::Warning, "Prog_kom.cfg",
                std::string("w Prog_kom.cfg brak ") + names[i] + ": pondero użyje wartości domyślnej " +
                    Quoted(bridge::ScaleSettings{}[static_cast<bridge::SettingsField>(i)]) + fix);
        }
        // The model is compared with kTestedModels only when the file states one; the spelling "LP
        // 1.6" here differs from "LP16" in scale.cfg.
        if (file.Present[0] &&
            std::find(std::begin(kTestedModels), std::end(kTestedModels), s.Model) == std::end(kTestedModels))
            Add(CheckState::Error, "Prog_kom.cfg",
                "model " + Quoted(s.Model) +
                    " nie jest obsługiwany przez test połączenia — wybierz w konfiguracji wagi CL5000, LP "
                    "1.6 albo "
                    "CL5000JR i zapisz ustawienia");
        // Present[2] and Present[3] are IP and PORT in the names order; usable turns false on any
        // IP or PORT error, and then no target is added.
        bool usable = file.Present[2] && file.Present[3];
        if (file.Present[2] && !IsIpv4Address(s.IpAddress)) {
            usable = false;
            Add(CheckState::Error, "Prog_kom.cfg",
                "IP " + Quoted(s.IpAddress) + " w Prog_kom.cfg nie jest adresem IP (np. 192.168.0.12)" + fix);
        }
        std::int32_t port = 0, timeout = 0, retry = 0;
        // For example "20304" passes, while "0" and "70000" fail the range.
        if (file.Present[3] && (!bridge::ReadWholeNumber(s.Port, port) || port < 1 || port > 65535)) {
            usable = false;
            Add(CheckState::Error, "Prog_kom.cfg",
                "PORT " + Quoted(s.Port) +
                    " w Prog_kom.cfg nie jest numerem portu od 1 do 65535 (zwykle 20304)" + fix);
        }
        // An unreadable TIMEOUT is an error but does not block the connection test, which then
        // waits the request's limit.
        bool timeoutRead = bridge::ReadWholeNumber(s.Timeout, timeout) && timeout >= 0 && timeout <= 65535;
        if (!timeoutRead)
            Add(CheckState::Error, "Prog_kom.cfg",
                "TIMEOUT " + Quoted(s.Timeout) + " w Prog_kom.cfg nie jest liczbą milisekund od 0 do 65535" +
                    fix);
        // RETRY is only validated and reported; nothing here uses its value.
        if (!bridge::ReadWholeNumber(s.Retry, retry) || retry < 0 || retry > 65535)
            Add(CheckState::Error, "Prog_kom.cfg",
                "RETRY " + Quoted(s.Retry) + " w Prog_kom.cfg nie jest liczbą prób od 0 do 65535" + fix);
        // A TIMEOUT of 0, or one that failed to read, passes 0, which AddTarget turns into
        // request_.MaxWaitMs; port is within 1 to 65535 here, so the cast keeps it.
        if (usable)
            AddTarget(s.IpAddress, static_cast<std::uint16_t>(port), timeoutRead && timeout > 0 ? timeout : 0,
                      "ustawienia pondero, Prog_kom.cfg");
    }

    // scale.cfg, as the driver wrote it at its last export.
    void DriverSettings() {
        const Located& at = Get("scale.cfg");
        if (!at.Found()) {
            // With the SKX side installed, no scale.cfg only means no export has run yet, so the
            // line is Ok.
            if (skx_)
                Add(CheckState::Ok, "scale.cfg",
                    "nie ma jeszcze pliku scale.cfg (sterownik zapisuje go w folderze wymiany przy każdym "
                    "eksporcie) — nie ma czego sprawdzać");
            return;
        }
        const std::string fix = " — popraw parametry sterownika vxlumo w SKX i wykonaj eksport ponownie";
        std::string text;
        if (std::string failure; !Read(at.Path, kSettingsLimit, false, text, failure)) {
            Add(CheckState::Error, "scale.cfg", failure + fix);
            return;
        }
        // A bad line is reported, but the check goes on with the entries that were read.
        ScaleCfgFile cfg = ReadScaleCfg(text);
        if (cfg.BadLine != 0)
            Add(CheckState::Error, "scale.cfg",
                "plik " + Quoted(at.Path) + " jest uszkodzony: linia " + std::to_string(cfg.BadLine) + " " +
                    Quoted(cfg.BadLineText) + " nie ma postaci KLUCZ;wartość" + fix);
        std::string missing;
        // All seven keys must be present; the message lists every missing one, e.g. "IP_ADDRESS,
        // IP_PORT".
        for (const char* key : {"SCALE_NO", "CAS_SCALE_TYPE", "MEDIUM", "IP_ADDRESS", "IP_PORT",
                                "FILE_KASA_EXP", "FILE_WYNIK_EXP"})
            if (!cfg.Value(key)) missing += std::string(missing.empty() ? "" : ", ") + key;
        if (!missing.empty()) {
            Add(CheckState::Error, "scale.cfg", "w pliku " + Quoted(at.Path) + " brak: " + missing + fix);
            return;
        }
        // Each key is known present here, and Value gives the last line holding it.
        const std::string type = *cfg.Value("CAS_SCALE_TYPE"), medium = *cfg.Value("MEDIUM");
        const std::string address = *cfg.Value("IP_ADDRESS"), portText = *cfg.Value("IP_PORT");
        Add(CheckState::Ok, "scale.cfg",
            "scale.cfg (" + Utf8(at.Path) + "): waga nr " + Utf8(*cfg.Value("SCALE_NO")) + ", typ " +
                Quoted(type) + ", medium " + Quoted(medium) + ", adres " + Quoted(address) + ", port " +
                Quoted(portText) + ", wynik eksportu do " + Quoted(*cfg.Value("FILE_WYNIK_EXP")));
        // Stored before the type and medium checks, so LastExport follows this path whatever they
        // find.
        wynikExp_ = *cfg.Value("FILE_WYNIK_EXP");
        // Spelled as scale.cfg holds it: "LP16", unlike "LP 1.6" in Prog_kom.cfg.
        if (type != "CL5000" && type != "CL5000JR" && type != "LP16" && type != "POSCALE")
            Add(CheckState::Error, "scale.cfg",
                "typ wagi " + Quoted(type) +
                    " nie jest jednym z CL5000, CL5000JR, LP16, POSCALE — wybierz go w "
                    "parametrze „Typ wagi” sterownika w SKX i wykonaj eksport ponownie");
        // A serial medium has no network target, and no further line is added.
        if (medium == "RS232") return;
        if (medium != "TCPIP") {
            Add(CheckState::Warning, "scale.cfg",
                "medium " + Quoted(medium) +
                    ": połączenia z wagą nie sprawdzano — gdy waga jest w sieci, wybierz "
                    "TCP/IP w parametrze „Medium komunikacyjne” sterownika w SKX");
            return;
        }
        bool usable = true;
        if (!IsIpv4Address(address)) {
            usable = false;
            Add(CheckState::Error, "scale.cfg",
                "adres " + Quoted(address) + " w scale.cfg nie jest adresem IP (np. 192.168.0.12)" + fix +
                    " (parametr „(TCP/IP) Adres IP”)");
        }
        long long port = 0;
        // The port range here stops at 32767, unlike 65535 for Prog_kom.cfg, so "40000" is refused
        // here.
        if (!ReadNumberInRange(portText, 1, 32767, port)) {
            usable = false;
            Add(CheckState::Error, "scale.cfg",
                "port " + Quoted(portText) + " w scale.cfg jest spoza zakresu od 1 do 32767" + fix +
                    " (parametr „(TCP/IP) Port IP”)");
        }
        // scale.cfg gives no timeout, so 0 makes the request's limit apply.
        if (usable)
            AddTarget(address, static_cast<std::uint16_t>(port), 0, "parametry sterownika, scale.cfg");
    }

    // One target per address and port: the first source wins, which is Prog_kom.cfg since Settings
    // runs first. With MaxWaitMs 2000, a timeout of 5000 waits 2000, 1500 waits 1500, and 0 waits
    // 2000.
    void AddTarget(const std::string& address, std::uint16_t port, int timeoutMs, const char* source) {
        for (const Target& t : targets_)
            if (t.Address == address && t.Port == port) return;
        const int wait = timeoutMs > 0 ? std::min(timeoutMs, request_.MaxWaitMs) : request_.MaxWaitMs;
        targets_.push_back({address, port, wait, source});
    }

    // Whether something answers at each address: a connection opened and closed, nothing sent.
    void Scale() {
        // With no usable address there is nothing to say about the scale.
        if (targets_.empty()) return;
        // With the network check turned off, one Ok line records that it was skipped.
        if (!request_.Network) {
            Add(CheckState::Ok, "waga", "połączenia z wagą nie sprawdzano (--bez-sieci)");
            return;
        }
        for (const Target& t : targets_) {
            const std::string where = Utf8(t.Address) + ":" + std::to_string(t.Port) + " (" + t.Source + ")";
            // Each target is tried in turn, each bounded by its own WaitMs; refusal, timeout and
            // other failure get separate advice.
            switch (platform::TryTcpConnect(t.Address, t.Port, t.WaitMs)) {
            case platform::ConnectOutcome::Connected:
                Add(CheckState::Ok, "waga", "waga pod adresem " + where + " odpowiada");
                break;
            case platform::ConnectOutcome::Refused:
                Add(CheckState::Error, "waga",
                    "waga pod adresem " + where +
                        " nie odpowiada: pod tym adresem nic nie przyjmuje połączeń na "
                        "tym porcie — sprawdź, czy waga jest włączona, i porównaj port w ustawieniach z "
                        "portem wagi");
                break;
            case platform::ConnectOutcome::TimedOut:
                Add(CheckState::Error, "waga",
                    "waga pod adresem " + where + " nie odpowiada w ciągu " + std::to_string(t.WaitMs) +
                        " ms — sprawdź, czy waga jest włączona i podłączona do sieci sklepu, i porównaj "
                        "adres IP w "
                        "ustawieniach z adresem wagi");
                break;
            case platform::ConnectOutcome::Failed:
                Add(CheckState::Error, "waga",
                    "nie można połączyć się z wagą pod adresem " + where +
                        " — sprawdź połączenie komputera z siecią sklepu i adres IP w ustawieniach");
                break;
            }
        }
    }

    // The folders programs write into: a probe file written and removed, and what killed writers left.
    void Folders() {
        std::vector<std::pair<std::string, std::string>> written; // folder, the files written there
        // Merges the files written into one folder; a role text already present is not added
        // again. Prog_kom.cfg and Raport.xml beside pondero.exe give one entry, "Plufeed.XML,
        // Raport.xml, Prog_kom.cfg".
        auto add = [&](const Located& at, const std::string& files) {
            if (!at.Found()) return;
            for (auto& [folder, roles] : written)
                if (folder == at.Folder) {
                    if (roles.find(files) == std::string::npos) roles += ", " + files;
                    return;
                }
            written.emplace_back(at.Folder, files);
        };
        add(Get("pondero.exe"), "Plufeed.XML");
        add(Get("Prog_kom.cfg"), "Raport.xml, Prog_kom.cfg");
        add(Get("Raport.xml"), "Raport.xml, Prog_kom.cfg");
        // The three SKX exchange files share one role text, so it appears once per folder.
        for (const char* name : {"scale.cfg", "kasa.exp", "wynik.exp"})
            add(Get(name), "scale.cfg, wynik.exp");
        for (const auto& [folder, roles] : written) {
            // A new file under a name no one foresees, never one that is there already.
            std::string probe;
            // Starts as NameTaken so the loop runs; each taken name gets a fresh random one, up to
            // three tries, and three taken names count as a failed write.
            platform::ProbeOutcome outcome = platform::ProbeOutcome::NameTaken;
            for (int attempt = 0; attempt < 3 && outcome == platform::ProbeOutcome::NameTaken; ++attempt)
                outcome = platform::ProbeWrite(folder, probe = NewProbeName());
            std::string failure;
            // Any outcome other than these three leaves failure empty, and the folder counts as
            // writable.
            if (outcome == platform::ProbeOutcome::NotCreated || outcome == platform::ProbeOutcome::NameTaken)
                failure = "nie można w nim zapisać pliku";
            else if (outcome == platform::ProbeOutcome::NotRemoved)
                failure = "plik próbny " + Quoted(platform::JoinPath(folder, probe)) +
                          " zapisano, ale nie można go usunąć";
            if (failure.empty())
                Add(CheckState::Ok, "foldery",
                    "folder " + Quoted(folder) + " można zapisywać (trafiają tu " + roles + ")");
            else
                Add(CheckState::Error, "foldery",
                    "folder " + Quoted(folder) + ": " + failure + " (tu trafia " + roles +
                        ") — nadaj użytkownikom sklepu prawo zapisu i usuwania plików w tym folderze");
        }
        // Every checked folder is scanned, not only those holding known files; sorting puts the
        // warnings in a fixed order.
        for (const std::string& folder : folders_) {
            std::vector<std::string> names = platform::FileNamesIn(folder);
            std::sort(names.begin(), names.end());
            for (const std::string& name : names) {
                std::optional<std::string> target = ReplacementLeftoverTarget(name);
                if (!target) continue;
                Add(CheckState::Warning, "foldery",
                    "w folderze " + Quoted(folder) + " został plik " + Quoted(name) +
                        " przerwanego zapisu (program zapisujący " + Quoted(*target) +
                        " został przerwany, plik ma starą treść) — usuń ten plik i powtórz ostatnią "
                        "operację");
            }
        }
    }

    // Folders whose programs others run: where ordinary users could replace them, a user's code
    // would run as the shop's other users (pondero.exe, started by Subiekt) or inside the SKX host
    // (vxlumo.dll, which it loads, and PCas.exe, which the driver starts).
    void Rights() {
        // seen holds folders already judged, so a folder shared by both sides is judged once, by
        // the pondero rule.
        std::vector<std::string> seen;
        // The programs among names that were located in exactly this folder.
        auto programsIn = [&](const std::string& folder, std::initializer_list<const char*> names) {
            std::vector<std::string> found;
            for (const char* name : names)
                if (Get(name).Found() && Get(name).Folder == folder) found.emplace_back(name);
            return found;
        };
        // Of those programs, the ones ordinary users may write; a name FindFileIgnoringCase cannot
        // find there is skipped.
        auto writableFiles = [&](const std::string& folder, const std::vector<std::string>& names) {
            std::string list;
            for (const std::string& name : names) {
                const std::string path = platform::FindFileIgnoringCase(folder, name);
                if (path.empty() || !platform::RightsOfOrdinaryUsers(path).Write) continue;
                list += (list.empty() ? "" : ", ") + name;
            }
            return list;
        };
        const Located& pondero = Get("pondero.exe");
        if (pondero.Found()) {
            // pondero writes Plufeed.XML here, so users may add files; they must not put their own
            // in the place of a program.
            const std::string& folder = pondero.Folder;
            const std::vector<std::string> programs =
                programsIn(folder, {"pondero.exe", "CASPRTC.DLL", "CAScale.exe"});
            // Creating files in this folder is expected, so only the right to remove or replace
            // others' entries is flagged, together with writable program files.
            const platform::OrdinaryUserRights rights = platform::RightsOfOrdinaryUsers(folder);
            const std::string files = writableFiles(folder, programs);
            std::string what;
            if (rights.ReplaceEntries) what = "mogą usuwać i zastępować w nim cudze pliki";
            if (!files.empty())
                what += (what.empty() ? "" : ", ") + std::string("mogą zmieniać pliki ") + files;
            if (!what.empty())
                Add(CheckState::Warning, "prawa",
                    "folder programów wagi " + Quoted(folder) + ": zwykli użytkownicy " + what +
                        ", więc mogą podmienić programy uruchamiane przez innych — zostaw im w tym folderze "
                        "tylko prawo tworzenia i zapisu plików (pondero zapisuje tu Plufeed.XML), a odbierz "
                        "prawo „Usuwanie podfolderów i plików” dla folderu i prawo zapisu do plików "
                        "programów (Właściwości, Zabezpieczenia)");
            seen.push_back(folder);
        }
        // If PCas.exe shares vxlumo.dll's folder, the second pass finds that folder in seen and
        // skips it, so each folder gets at most one line.
        for (const char* owner : {"vxlumo.dll", "PCas.exe"}) {
            const Located& at = Get(owner);
            if (!at.Found() || std::find(seen.begin(), seen.end(), at.Folder) != seen.end()) continue;
            seen.push_back(at.Folder);
            const std::vector<std::string> programs = programsIn(at.Folder, {"vxlumo.dll", "PCas.exe"});
            const platform::OrdinaryUserRights rights = platform::RightsOfOrdinaryUsers(at.Folder);
            const std::string files = writableFiles(at.Folder, programs);
            std::string what;
            // Unlike the pondero folder, any write right in this folder is flagged.
            if (rights.Write) what = "mogą w nim zapisywać pliki";
            if (!files.empty())
                what += (what.empty() ? "" : ", ") + std::string("mogą zmieniać pliki ") + files;
            if (!what.empty())
                Add(CheckState::Warning, "prawa",
                    "folder " + Quoted(at.Folder) + " (" + Join(programs) +
                        ", które wczytuje albo uruchamia program SKX): zwykli użytkownicy " + what +
                        " — nadaj prawo zapisu w tym folderze i do tych plików tylko administratorom "
                        "(Właściwości, Zabezpieczenia) albo przenieś je do folderu w Program Files");
        }
    }
    // Comma-separated names; empty when there are none.
    static std::string Join(const std::vector<std::string>& names) {
        std::string list;
        for (const std::string& name : names) list += (list.empty() ? "" : ", ") + name;
        return list;
    }

    // The export result scale.cfg names, read only where it is the wynik.exp of a folder being
    // checked: a path from a file others write leads the check nowhere else. Otherwise a wynik.exp
    // in the folders.
    Located ResultFile() {
        // With no complete scale.cfg read, the wynik.exp located in the folders is used.
        if (wynikExp_.empty()) return Get("wynik.exp");
        // A network or device path is never opened; the folders' own wynik.exp is used instead.
        if (IsNetworkPath(wynikExp_)) {
            Add(CheckState::Warning, "wynik.exp",
                "scale.cfg podaje wynik eksportu w ścieżce sieciowej " + Quoted(wynikExp_) +
                    " — nie otwierano jej (sprawdzanie nie łączy się z innymi komputerami); folder wymiany "
                    "SKX powinien być na tym komputerze");
            return Get("wynik.exp");
        }
        // On Windows both separators split the path, elsewhere only "/"; "D:\Wymiana\WYNIK.EXP"
        // gives folder "D:\Wymiana" and name "WYNIK.EXP".
        const std::size_t cut = wynikExp_.find_last_of(platform::PathSeparator() == '\\' ? "\\/" : "/");
        const std::string folder = cut == std::string::npos ? std::string() : wynikExp_.substr(0, cut);
        const std::string name = cut == std::string::npos ? wynikExp_ : wynikExp_.substr(cut + 1);
        // The path is followed only when its name is wynik.exp in any letter case and its folder
        // is one being checked; the file is then found in that checked folder, so the path read is
        // built from a checked folder.
        if (cp1250::UpperCase(name) == "WYNIK.EXP")
            for (const std::string& checked : folders_)
                if (!folder.empty() && SameFolder(folder, checked)) {
                    const std::string path = platform::FindFileIgnoringCase(checked, name);
                    if (!path.empty()) return {path, checked};
                    // The named folder is checked but holds no such file: fall back to the located
                    // wynik.exp without a warning.
                    return Get("wynik.exp");
                }
        // Any other path, including a bare name without a folder, is not read and draws a warning.
        Add(CheckState::Warning, "wynik.exp",
            "scale.cfg podaje wynik eksportu " + Quoted(wynikExp_) +
                ", który nie jest plikiem wynik.exp w sprawdzanych folderach — nie odczytano go; podaj też "
                "folder wymiany SKX, w którym sterownik zapisuje scale.cfg");
        return Get("wynik.exp");
    }
    // Two names of one folder, as the system compares them (without regard to case on Windows).
    static bool SameFolder(const std::string& a, const std::string& b) {
        // Both names go through FullPath and lose trailing separators, though a lone "/" stays; on
        // Windows they are also upper-cased, so "d:\wymiana\" equals "D:\Wymiana".
        auto normal = [](std::string path) {
            path = platform::FullPath(path);
            while (path.size() > 1 && path.back() == platform::PathSeparator()) path.pop_back();
            return platform::PathSeparator() == '\\' ? cp1250::UpperCase(path) : path;
        };
        return normal(a) == normal(b);
    }

    void LastReport() {
        const Located& at = Get("Raport.xml");
        if (!at.Found()) {
            if (subiekt_)
                Add(CheckState::Ok, "Raport.xml",
                    "nie ma pliku Raport.xml (pondero nie wykonał jeszcze operacji w podanych folderach) — "
                    "nie ma "
                    "czego sprawdzać");
            return;
        }
        std::string text;
        if (std::string failure; !Read(at.Path, kSettingsLimit, false, text, failure)) {
            Add(CheckState::Error, "Raport.xml", failure + " — sprawdź prawa do folderu");
            return;
        }
        ReportFile report = ReadReport(text);
        // BrokenLine is checked before the type, so a cut report never counts as OK.
        if (report.BrokenLine != 0)
            // A report cut short may still name "OK" before the cut: it says nothing for sure.
            Add(CheckState::Error, "Raport.xml",
                "plik " + Quoted(at.Path) + " jest uszkodzony (urywa się albo jest nieczytelny w wierszu " +
                    std::to_string(report.BrokenLine) + ") — powtórz ostatnią operację wagi w Subiekcie");
        else if (!report.HasType || (report.Type != "OK" && report.Type != "C"))
            Add(CheckState::Error, "Raport.xml",
                "plik " + Quoted(at.Path) +
                    " jest uszkodzony (brak stanu OK albo C) — powtórz ostatnią operację wagi w Subiekcie");
        else if (report.Type == "OK")
            Add(CheckState::Ok, "Raport.xml",
                "ostatnia operacja pondero (" + Utf8(at.Path) + ") zakończyła się: OK");
        else
            Add(CheckState::Error, "Raport.xml",
                "ostatnia operacja pondero (" + Utf8(at.Path) + ") zakończyła się błędem" +
                    (report.Message.empty() ? std::string(" bez opisu") : ": " + Quoted(report.Message)) +
                    " — usuń podaną przyczynę i powtórz operację wagi w Subiekcie");
    }

    void LastExport() {
        // ResultFile may add a warning of its own before any file is read.
        Located at = ResultFile();
        if (!at.Found()) {
            if (skx_)
                Add(CheckState::Ok, "wynik.exp",
                    "nie ma pliku wynik.exp (żaden eksport nie dobiegł jeszcze końca) — nie ma czego "
                    "sprawdzać");
            return;
        }
        std::string text;
        if (std::string failure; !Read(at.Path, kResultLimit, false, text, failure)) {
            Add(CheckState::Error, "wynik.exp",
                failure + " — sprawdź folder wymiany i wykonaj eksport w SKX ponownie");
            return;
        }
        ExportResultFile result = ReadExportResult(text);
        // A bad line takes precedence over the counts; a file without goods lines is only a
        // warning.
        if (result.BadLine != 0)
            Add(CheckState::Error, "wynik.exp",
                "wynik ostatniego eksportu (" + Utf8(at.Path) + ") jest uszkodzony w linii " +
                    std::to_string(result.BadLine) + ": " + Quoted(result.BadLineText) +
                    " — wykonaj eksport w SKX ponownie");
        else if (result.Goods == 0)
            Add(CheckState::Warning, "wynik.exp",
                "wynik ostatniego eksportu (" + Utf8(at.Path) +
                    ") jest pusty: żaden towar nie dotarł do wagi — gdy eksport miał towary, sprawdź "
                    "komunikaty "
                    "eksportu w SKX");
        else
            Add(CheckState::Ok, "wynik.exp",
                "ostatni eksport (" + Utf8(at.Path) +
                    "): do wagi dotarło towarów: " + std::to_string(result.Goods) + " (DOD " +
                    std::to_string(result.Dod) + ", AKT " + std::to_string(result.Akt) + ", CEN " +
                    std::to_string(result.Cen) + ", USU " + std::to_string(result.Usu) + ")");
    }

    // A host and port to try, with its wait in milliseconds and the source text shown in its
    // lines.
    struct Target {
        std::string Address;
        std::uint16_t Port;
        int WaitMs;
        const char* Source;
    };
    // Model names that the MODEL value must match exactly for the connection test.
    static constexpr std::string_view kTestedModels[] = {"CL5000", "LP 1.6", "CL5000JR"};

    // Held by reference: the request must outlive the Checker.
    const CheckRequest& request_;
    // Existing folders of the request, trimmed and deduplicated, in request order.
    std::vector<std::string> folders_;
    // One entry per kFiles name, at the same index.
    std::vector<Located> located_;
    // Whether any file of the Subiekt side or the SKX side was found; they decide which absences
    // count as problems.
    bool subiekt_ = false, skx_ = false;
    // FILE_WYNIK_EXP of a complete scale.cfg; empty otherwise.
    std::string wynikExp_;
    // Connection targets without duplicate address and port pairs, in the order added.
    std::vector<Target> targets_;
    // Lines in the order the steps add them; Run moves them out.
    std::vector<CheckLine> lines_;
};

} // namespace

// The Polish state word; the return after the switch covers a value outside the three enumerators.
const char* StateWord(CheckState state) {
    switch (state) {
    case CheckState::Ok:
        return "OK";
    case CheckState::Warning:
        return "UWAGA";
    case CheckState::Error:
        return "BŁĄD";
    }
    return "BŁĄD";
}

// A fresh Checker per call, so no state carries from one check to the next.
std::vector<CheckLine> CheckInstallation(const CheckRequest& request) {
    return Checker(request).Run();
}

} // namespace vxtool
