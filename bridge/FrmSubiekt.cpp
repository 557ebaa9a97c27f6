#include "bridge/FrmSubiekt.h"

#include <array>
#include <cstdint>
#include <exception>
#include <memory>

#include "base/Exception.h"
#include "base/TextBasics.h"
#include "bridge/BridgeText.h"
#include "bridge/GoodsFile.h"
#include "bridge/ProgramFolder.h"
#include "bridge/RequestFile.h"
#include "bridge/WagiCASPLU.h"
#include "platform/Cp1250.h"
#include "platform/FileNames.h"
#include "platform/Files.h"
#include "platform/System.h"

namespace bridge {
namespace {

constexpr const char* kSettingsFile = "Prog_kom.cfg";
constexpr const char* kSettingsFileWritten = "PROG_KOM.CFG";
constexpr const char* kRequestFile = "ster_uni.xml";
constexpr const char* kReportFile = "Raport.xml";
constexpr const char* kGoodsFile = "Plufeed.XML";
constexpr const char* kSendingProgram = "CAScale.exe";
constexpr const char* kSendingLog = "Cascale.log";
constexpr const char* kSendingErrors = "Cascale.err";
constexpr const char* kReportNamespace = "http://www.insert.com.pl/UF/Raport.xsd";
// Goods text gathered in memory before it goes to the goods file being written.
constexpr std::size_t kGoodsSpillSize = 1 << 20;

std::string Text(std::string_view pl) {
    return std::string(pl);
}

[[noreturn]] void FileFailure(std::string_view what, const std::string& path) {
    std::uint32_t code = platform::LastError();
    throw EInOutError(Text(what) + path + ": " + platform::SystemErrorMessage(code, path));
}

std::string ReadFile(const std::string& path) {
    std::string contents;
    if (!platform::ReadWholeFile(path, contents)) FileFailure("Nie można odczytać pliku "_pl, path);
    return contents;
}

void WriteFile(const std::string& path, const std::string& contents) {
    if (!platform::WriteFileReplacing(path, contents)) FileFailure("Nie można zapisać pliku "_pl, path);
}

} // namespace

TFrmSubiekt::TFrmSubiekt(SubiektView& view, GeneralErrorHandler& errors, ProgramRunner& runner,
                         CasPrtcLibrary& casprtc, BridgeFolders folders)
    : ConnectionSleep(platform::Sleep), view_(view), errors_(errors), runner_(runner), casprtc_(casprtc),
      folders_(std::move(folders)) {
    view_.ShowSettingsPanel();
}

template <class F> void TFrmSubiekt::Guarded(F&& action) {
    try {
        action();
    } catch (const std::exception& e) {
        errors_.ShowException(e);
    }
}

std::string TFrmSubiekt::ProgramFolder() const {
    std::string folder = folders_.Program;
    if (folder.empty() || (folder.back() != '/' && folder.back() != platform::PathSeparator()))
        folder += platform::PathSeparator();
    return folder;
}

std::string TFrmSubiekt::CurrentFile(const std::string& name) const {
    std::string found = platform::FindFileIgnoringCase(folders_.Current, name);
    return found.empty() ? platform::JoinPath(folders_.Current, name) : found;
}

std::string TFrmSubiekt::ProgramFile(const std::string& name) const {
    std::string found = platform::FindFileIgnoringCase(ProgramFolder(), name);
    return found.empty() ? ProgramFolder() + name : found;
}

ScaleSettings TFrmSubiekt::CurrentSettings() const {
    ScaleSettings s;
    for (int i = 0; i < kSettingsFieldCount; ++i) {
        auto field = static_cast<SettingsField>(i);
        s[field] = view_.FieldText(field);
    }
    return s;
}

int TFrmSubiekt::SelectedModelEntry() const {
    int picked = view_.PickedModelEntry();
    if (picked >= 0) return picked;
    std::string text = view_.FieldText(SettingsField::Model);
    for (std::size_t i = 0; i < kModelEntries.size(); ++i)
        if (text == kModelEntries[i]) return static_cast<int>(i);
    return -1;
}

void TFrmSubiekt::TimerTick() {
    if (timerFired_) return;
    timerFired_ = true;
    Guarded([&] { ProcessRequest(); });
}

namespace {

// The settings as Prog_kom.cfg loads them: every CAS-POLSKA tag's attributes in turn, and the
// fields as they stood at the last end of such an element, from which the goods header is made
// once the file is read. (Made at every end, a file of many such elements would cost the length
// of its settings for each.) A field's value is copied at most once after it is loaded.
class SettingsLoad {
public:
    explicit SettingsLoad(ScaleSettings current) : loaded_(std::move(current)), atHeader_(loaded_) {}

    void Tag(const std::string& name, const XmlAttributes& attributes, bool empty) {
        if (AsciiUpperCase(name) != "CAS-POLSKA") return;
        for (const XmlAttribute& a : attributes) {
            SettingsField field;
            if (SettingsAttribute(AsciiUpperCase(a.Name), field)) Load(field, PolishUpperCase(a.Value));
        }
        if (empty) HeaderPoint();
    }
    void EndTag(const std::string& name) {
        if (AsciiUpperCase(name) == "CAS-POLSKA") HeaderPoint();
    }

    const ScaleSettings& Loaded() const { return loaded_; }
    bool WasLoaded(SettingsField f) const { return loadedAny_[Index(f)]; }
    // A loaded value differed from a free-text field as it then stood.
    bool Changed() const { return changed_; }
    // The settings the header is made of; none when no CAS-POLSKA element ended.
    const ScaleSettings* Header() const { return header_ ? &atHeader_ : nullptr; }

private:
    static std::size_t Index(SettingsField f) { return static_cast<std::size_t>(f); }

    void Load(SettingsField field, std::string value) {
        if (field != SettingsField::Model && loaded_[field] != value) changed_ = true;
        loaded_[field] = std::move(value);
        loadedAny_[Index(field)] = sinceHeader_[Index(field)] = true;
    }
    void HeaderPoint() {
        for (int i = 0; i < kSettingsFieldCount; ++i) {
            auto field = static_cast<SettingsField>(i);
            if (sinceHeader_[Index(field)]) atHeader_[field] = loaded_[field];
            sinceHeader_[Index(field)] = false;
        }
        header_ = true;
    }

    ScaleSettings loaded_, atHeader_;
    std::array<bool, kSettingsFieldCount> loadedAny_{}, sinceHeader_{};
    bool changed_ = false, header_ = false;
};

} // namespace

XmlEnding TFrmSubiekt::ReadSettingsFile(std::string contents) {
    SettingsLoad load(CurrentSettings());
    XmlScanner scanner;
    scanner.OnStartTag = [&](const std::string& n, const XmlAttributes& a) { load.Tag(n, a, false); };
    scanner.OnEmptyTag = [&](const std::string& n, const XmlAttributes& a) { load.Tag(n, a, true); };
    scanner.OnEndTag = [&](const std::string& n) { load.EndTag(n); };
    scanner.Scan(contents);
    for (int i = 0; i < kSettingsFieldCount; ++i) {
        auto field = static_cast<SettingsField>(i);
        if (load.WasLoaded(field)) view_.SetFieldText(field, load.Loaded()[field]);
    }
    // A loaded value that differs from a free-text field counts as a change of the settings.
    if (load.Changed()) ComboBox1Change();
    if (const ScaleSettings* header = load.Header()) goods_.BuildHeader(*header);
    return scanner.Ending();
}

void TFrmSubiekt::RequestTag(std::string_view name, const XmlAttributes& attributes) {
    if (name != "DANE") return;
    operation_.clear();
    for (const XmlAttribute& a : attributes)
        if (AsciiUpperCase(a.Name) == "OPERACJA") operation_ = AsciiUpperCase(a.Value);
}

// The request's events, upper-cased into buffers kept for the whole scan: names in ASCII letters
// only, as the requests are matched; element text, which goes to the scale, in full.
class TFrmSubiekt::RequestScan : public XmlHandler {
public:
    RequestScan(TFrmSubiekt& form, GoodsFileWriter* goodsFile) : form_(form), goodsFile_(goodsFile) {}

    void StartTag(std::string_view name, const XmlAttributes& attributes) override {
        std::string_view upper = Upper(name, name_);
        form_.RequestTag(upper, attributes);
        form_.goods_.StartTag(upper);
    }
    void EmptyTag(std::string_view name, const XmlAttributes& attributes) override {
        form_.RequestTag(Upper(name, name_), attributes);
    }
    void EndTag(std::string_view name) override {
        // A long record goes to the file after the text before it, not copied onto its end.
        if (form_.goods_.RecordSize() >= kGoodsSpillSize) Spill();
        form_.goods_.EndTag(Upper(name, name_));
        if (form_.goods_.Text().size() >= kGoodsSpillSize) Spill();
    }
    void Content(std::string_view text) override {
        if (!form_.goods_.WantsText()) return; // no copy of text that cannot reach the goods file
        std::string& buffer = form_.goods_.ContentBuffer();
        buffer.assign(text);
        PolishUpperCaseInPlace(buffer);
    }

private:
    static std::string_view Upper(std::string_view text, std::string& buffer) {
        buffer.assign(text);
        for (char& c : buffer)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        return buffer;
    }

    void Spill() {
        std::string& text = form_.goods_.Text();
        if (goodsFile_) {
            goodsFile_->Write(text);
            text.clear();
        } else if (!form_.goods_.HasHeader()) {
            // Without the communication block no goods are ever sent: none are kept either.
            text.clear();
        }
    }

    TFrmSubiekt& form_;
    GoodsFileWriter* goodsFile_;
    std::string name_;
};

XmlEnding TFrmSubiekt::ReadRequestFile(const std::string& path, GoodsFileWriter* goodsFile) {
    RequestFile file;
    if (!file.Open(path)) FileFailure("Nie można odczytać pliku "_pl, path);
    // Kept in memory, the goods text is about as long as the request: one allocation rather
    // than many.
    std::size_t expected = goodsFile            ? kGoodsSpillSize + 4096
                           : goods_.HasHeader() ? static_cast<std::size_t>(file.Size()) + 256
                                                : 0;
    goods_.Text().reserve(goods_.Text().size() + expected);
    RequestScan events(*this, goodsFile);
    XmlEnding ending;
    if (!ScanRequest(file, events, &ending)) FileFailure("Nie można odczytać pliku "_pl, path);
    return ending;
}

// A file that broke off (Subiekt's disk filled, or it ended while writing) or cannot be read to its
// end asks for something that never fully arrived: nothing of it is carried out, and a goods file
// of an earlier run goes too, so that nothing stale can be sent.
void TFrmSubiekt::RefuseBrokenFile(const char* name, const XmlEnding& ending) {
    std::string goods = platform::FindFileIgnoringCase(ProgramFolder(), kGoodsFile);
    if (!goods.empty()) platform::DeleteFile(goods);
    throw EInOutError(BrokenFileMessage(name, ending));
}

void TFrmSubiekt::ProcessRequest() {
    operation_.clear();
    if (platform::FindFileIgnoringCase(folders_.Current, kRequestFile).empty()) {
        // Without a request there is no operation to report on.
        std::string settingsPath = platform::FindFileIgnoringCase(folders_.Current, kSettingsFile);
        if (!settingsPath.empty()) ReadSettingsFile(ReadFile(settingsPath));
        return;
    }
    ReportedOperation([&] { RunRequest(); });
}

void TFrmSubiekt::RunRequest() {
    RequireProgramFolder(folders_.Program);
    std::string settingsPath = platform::FindFileIgnoringCase(folders_.Current, kSettingsFile);
    if (!settingsPath.empty()) {
        XmlEnding ending = ReadSettingsFile(ReadFile(settingsPath));
        if (ending.Break != XmlBreak::None) RefuseBrokenFile(kSettingsFile, ending);
    }
    std::string requestPath = platform::FindFileIgnoringCase(folders_.Current, kRequestFile);
    if (requestPath.empty())
        FileFailure("Nie można odczytać pliku "_pl, platform::JoinPath(folders_.Current, kRequestFile));
    // With the communication block known, the goods go to disk while the request is read.
    std::unique_ptr<GoodsFileWriter> goodsFile;
    if (goods_.HasHeader()) {
        goodsFile = std::make_unique<GoodsFileWriter>(ProgramFolder() + kGoodsFile);
        if (!goodsFile->Opened()) goodsFile.reset();
    }
    XmlEnding ending = ReadRequestFile(requestPath, goodsFile.get());
    if (ending.Break != XmlBreak::None) {
        goodsFile.reset(); // the goods read so far go with their temporary file
        RefuseBrokenFile(kRequestFile, ending);
    }
    bool send = operation_ == "PRZESYłANIETOWARóW"_pl;
    if (!send) goodsFile.reset();

    if (operation_ == "KONFIGURACJA") {
        view_.ShowSettingsPanel();
    } else if (operation_ == "SPRAWDZENIEPOłąCZENIA"_pl) {
        if (TestConnection())
            WriteReport("OK", {});
        else
            WriteReport("C",
                        connectionFailure_.empty() ? std::string("Brak Komunikacji") : connectionFailure_);
        view_.Close();
    } else if (operation_ == "USUWANIEWSZYSTKICHTOWARóW"_pl || send) {
        // Subiekt reads the report as the outcome of this send: the previous run's report goes
        // before anything of it can fail, so that an old "OK" never answers for it.
        RemoveOldReport();
        // Without the communication block the sending program would get a file it cannot use.
        if (!goods_.HasHeader()) return ReportWithoutHeader();
        if (send)
            WriteGoodsFile(std::move(goods_.Text()), goodsFile.get());
        else
            WriteGoodsFile(goods_.DeleteDocument());
        HandOver();
        view_.Close();
    } else {
        view_.ShowSettingsPanel();
    }
}

void TFrmSubiekt::RemoveOldReport() {
    std::string report = platform::FindFileIgnoringCase(folders_.Current, kReportFile);
    if (!report.empty() && !platform::DeleteFile(report)) FileFailure("Nie można usunąć pliku "_pl, report);
}

template <class F> void TFrmSubiekt::ReportedOperation(F&& work) {
    try {
        work();
    } catch (const std::exception& failure) {
        // The failure becomes the report; only when even that cannot be written does it reach the
        // error dialog, with no report left behind.
        bool reported = false;
        try {
            WriteReport("C", failure.what());
            reported = true;
        } catch (const std::exception&) {
        }
        if (!reported) throw;
        view_.Close();
    }
}

void TFrmSubiekt::ReportWithoutHeader() {
    WriteReport("C", Text("Brak ustawień komunikacji z wagą: plik Prog_kom.cfg nie istnieje lub nie ma "
                          "elementu CAS-POLSKA"_pl));
    view_.Close();
}

void TFrmSubiekt::WriteGoodsFile(std::string document, GoodsFileWriter* goodsFile) {
    std::string existing = platform::FindFileIgnoringCase(ProgramFolder(), kGoodsFile);
    if (!existing.empty() && existing != ProgramFolder() + kGoodsFile) platform::DeleteFile(existing);
    document += "\r\n";
    if (!goodsFile)
        WriteFile(ProgramFolder() + kGoodsFile, document);
    else if (!goodsFile->Commit(document))
        FileFailure("Nie można zapisać pliku "_pl, ProgramFolder() + kGoodsFile);
}

void TFrmSubiekt::HandOver() {
    for (const char* name : {kSendingLog, kSendingErrors}) {
        std::string path = platform::FindFileIgnoringCase(ProgramFolder(), name);
        if (!path.empty()) platform::DeleteFile(path); // a failed deletion is ignored
    }

    // Waiting for the sending program is what makes its error file and exit code meaningful.
    ProgramOutcome outcome = runner_.Run(ProgramFile(kSendingProgram), {kGoodsFile}, ProgramFolder(),
                                         [this] { view_.KeepAlive(); });

    std::string errors = platform::FindFileIgnoringCase(ProgramFolder(), kSendingErrors);
    if (!errors.empty()) {
        std::string contents = ReadFile(errors);
        std::size_t end = contents.find_first_of("\r\n");
        WriteReport("C", contents.substr(0, end));
        platform::DeleteFile(errors);
    } else if (!outcome.Started) {
        WriteReport("C", Text("Nie można uruchomić programu "_pl) + kSendingProgram + Text(" z folderu "_pl) +
                             ProgramFolder());
    } else if (outcome.ExitCode != 0) {
        WriteReport("C", Text("Program "_pl) + kSendingProgram + Text(" zakończył pracę z kodem błędu "_pl) +
                             std::to_string(outcome.ExitCode));
    } else {
        WriteReport("OK", {});
    }
}

void TFrmSubiekt::WriteReport(const std::string& type, const std::string& message) {
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n<Raport";
    text += XmlAttributeText("operacja", "Konfiguracja");
    text += XmlAttributeText("xmlns", kReportNamespace);
    text += ">\r\n <Status>\r\n <Typ>";
    text += XmlEscape(type.empty() ? std::string("OK") : type, false);
    text += "</Typ>\r\n";
    if (!message.empty()) text += Text(" <Treść>"_pl) + XmlEscape(message, false) + Text("</Treść>\r\n"_pl);
    text += " </Status>\r\n</Raport>\r\n<!-- vi: set encoding=utf-8 ts=4: -->\r\n";
    WriteFile(CurrentFile(kReportFile), text);
}

void TFrmSubiekt::SaveSettings() {
    // On a file system that tells case apart, the file the bridge reads at start is replaced
    // under its own name rather than left beside a second one.
    std::string existing = platform::FindFileIgnoringCase(folders_.Current, kSettingsFile);
    std::string path =
        existing.empty() ? platform::JoinPath(folders_.Current, kSettingsFileWritten) : existing;
    WriteFile(path, SettingsFileText(CurrentSettings()));
}

bool TFrmSubiekt::TestConnection() {
    struct WaitCursor {
        SubiektView& view;
        explicit WaitCursor(SubiektView& v) : view(v) { view.BeginWait(); }
        ~WaitCursor() { view.EndWait(); }
    };
    bool result = false;
    connectionFailure_.clear();
    {
        WaitCursor wait(view_);
        TWagiCASPLU scale(nullptr, casprtc_);
        scale.Sleep = ConnectionSleep;
        scale.SetTypPolaczenia(TTypyPolaczenia::TCPIP);
        scale.Address = view_.FieldText(SettingsField::IpAddress);
        [&] {
            switch (SelectedModelEntry()) {
            case 0:
                scale.InterpreterGroup = 100, scale.ModelCode = 5000;
                break;
            case 1:
                scale.InterpreterGroup = 100, scale.ModelCode = 16;
                break;
            case 3:
                scale.InterpreterGroup = 100, scale.ModelCode = 5010;
                break;
            default:
                return view_.ShowError(Text("Ten Model wagi nie jest obsługiwany!!!"_pl));
            }
            // Values outside the 16 bits the library takes are refused rather than cut.
            std::int32_t number = 0;
            if (!ReadWholeNumber(view_.FieldText(SettingsField::Port), number) || number < 1 ||
                number > 65535)
                return view_.ShowError(Text("Nieprawidłowy numer portu IP"_pl));
            scale.Port = number;
            if (!ReadWholeNumber(view_.FieldText(SettingsField::Timeout), number) || number < 0 ||
                number > 65535)
                return view_.ShowError(Text("Nieprawidłowa wartość parametru"_pl));
            scale.Timeout = number;
            if (!ReadWholeNumber(view_.FieldText(SettingsField::Retry), number) || number < 0 ||
                number > 65535)
                return view_.ShowError(Text("Nieprawidłowa wartość parametru"_pl));
            scale.Retry = number;
            try {
                casprtc_.Functions();
            } catch (const CasPrtcArchitectureError& e) {
                connectionFailure_ = e.Message();
                return view_.ShowError(e.Message());
            } catch (const Exception& e) {
                return view_.ShowError(e.Message());
            }
            scale.OpenConnection();
            result = scale.IsConnected();
            scale.CloseConnection();
        }();
    }
    if (result) connectionTested_ = true;
    return result;
}

void TFrmSubiekt::Button1Click() {
    Guarded([&] {
        if (!connectionTested_ &&
            !view_.AskYesNo(Text("Nie sprawdzono połączenia. Czy chcesz zapisać te parametry?"_pl)))
            return view_.Close();
        if (!settingsUnchanged_) SaveSettings();
        WriteReport("OK", {});
        view_.Close();
    });
}

void TFrmSubiekt::Button2Click() {
    Guarded([&] {
        WriteReport("C", "Przerwano dzialanie programu");
        view_.Close();
    });
}

void TFrmSubiekt::Button3Click() {
    Guarded([&] {
        if (!TestConnection()) return;
        view_.SetPanelColour(PanelColour::Blue);
        view_.ShowMessage(Text("jest połączenie z waga"_pl));
    });
}

void TFrmSubiekt::Button4Click() {
    Guarded([&] { SaveSettings(); });
}

void TFrmSubiekt::ComboBox1Change() {
    view_.SetPanelColour(PanelColour::ButtonFace);
    settingsUnchanged_ = false;
}

} // namespace bridge
