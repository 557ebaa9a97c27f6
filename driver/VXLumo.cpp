#include "driver/VXLumo.h"

#include <cstdio>

#include "base/TxTools.h"
#include "platform/ConsoleProcess.h"
#include "platform/Cp1250.h"
#include "platform/FileNames.h"
#include "platform/Files.h"
#include "platform/System.h"

namespace {

constexpr const char* kPCasName = "PCas.exe";
// The wait for PCas.exe sleeps this long between checks, keeping the host's thread idle.
constexpr int kPollMs = 5;

std::string Line(const std::string& text) {
    return text + "\r\n";
}

std::string Format(const char* key, const std::string& value) {
    return Line(std::string(key) + ";" + value);
}
std::string Format(const char* key, int value) {
    return Format(key, std::to_string(value));
}

// The first control character of a text (codes 0 to 31 and 127; the Windows-1250 letters above
// 127 are text), or -1.
int ControlCharacter(const std::string& text) {
    for (char c : text) {
        const unsigned char code = static_cast<unsigned char>(c);
        if (code < 32 || code == 127) return code;
    }
    return -1;
}

// Every value goes into scale.cfg as one KEY;value line, which PCas.exe reads line by line: a
// line end in a value would make a line of its own (a second FILE_WYNIK_EXP, say). Such a value
// is refused rather than cleaned, so that the scale never gets settings other than those typed.
void RefuseControlCharacters(const std::string& text, const std::string& what) {
    const int code = ControlCharacter(text);
    if (code < 0) return;
    throw Exception(
        what + std::string(" zawiera znak sterujący (kod "_pl) + std::to_string(code) +
        std::string("), którego nie można zapisać w pliku scale.cfg — popraw tę wartość w SKX"_pl));
}

std::string ParameterName(const char* name, const char* caption) {
    return std::string("Parametr „"_pl) + caption + std::string("” ("_pl) + name + ")";
}

} // namespace

std::unique_ptr<TKSActionBase> TVXLumoLibrary::CreateAction(int actionId) {
    return std::make_unique<VXLumoAction>(this, actionId);
}

int TVXLumoLibrary::ShowDeviceWindow(TKSActionBase*, int, bool, int, int) {
    return 0;
}

std::string VXLumoAction::SharedResourceName() {
    return "vxlumo";
}

std::string VXLumoAction::DeviceProperty(int number) {
    return number == 1101 ? "0" : "";
}

void VXLumoAction::Execute(HSKXDLLSRODOWISKO& record, int operationCode, int operationArg) {
    switch (operationCode) {
    case -1:
        TestConnection();
        break;
    case -2:
    case -5:
        Export();
        break;
    case -8:
        break;
    default:
        KSAction::Execute(record, operationCode, operationArg);
        break;
    }
    record.result = 0;
}

void VXLumoAction::TestConnection() {
    StartStatus("Ten sterownik nie obsługuje testu połączenia"_pl, sskError, 100);
}

std::string VXLumoAction::Checked(const char* name, const char* caption) {
    std::string value = ParamText(name);
    RefuseControlCharacters(value, ParameterName(name, caption));
    return value;
}

std::string VXLumoAction::DriverDir() {
    std::string dir = Checked("VxLumoDriverDir", "CAS (PCas.exe) - Katalog programu PCas.exe");
    // A folder that is not a full path would be taken from wherever the host stands, and PCas.exe
    // with it.
    if (!platform::IsAbsolutePath(dir))
        throw Exception(
            ParameterName("VxLumoDriverDir", "CAS (PCas.exe) - Katalog programu PCas.exe") +
            (dir.empty() ? std::string(" jest pusty")
                         : std::string(" nie jest pełną ścieżką folderu: „"_pl) + dir + std::string("”"_pl)) +
            std::string(" — podaj pełną ścieżkę folderu programu PCas.exe (np. C:\\CAS)"_pl));
    return dir;
}

std::string VXLumoAction::PCasPath() {
    return platform::JoinPath(ParamText("VxLumoDriverDir"), kPCasName);
}

void VXLumoAction::AppendBarcodeFormats(std::string& text) {
    TStringList& formats = HostList();
    for (int i = 0; i < formats.Count(); ++i) {
        std::string format(formats[i]);
        RefuseControlCharacters(format,
                                "Format kodu kreskowego nr " + std::to_string(i + 1) + " z listy SKX");
        text += Format("BCD_FORMAT", TxTools(format).Chars2Char('?', 'W'));
    }
    if (formats.Count() > 0) text += Line("");
}

std::string VXLumoAction::ScaleCfgText() {
    RefuseControlCharacters(WorkDir(), "Folder wymiany podany przez SKX");
    std::string text;
    text += Format("SCALE_NO", ScaleNo());
    text += Format("CAS_SCALE_TYPE", Checked("VxLumoCasScaleType", "Typ wagi"));
    int medium = ParamInt("VxLumoMedium");
    text += Format("MEDIUM", medium == 0 ? "RS232" : medium == 1 ? "TCPIP" : "OTHER");
    text += Format("IP_ADDRESS", Checked("VxLumoIPAddress", "(TCP/IP) Adres IP"));
    text += Format("IP_PORT", ParamInt("VxLumoIPPort"));
    text += Format("RS232_PORT", Checked("VxLumoRS232Port", "(RS-232) Numer portu"));
    text += Format("RS232_SPEED", ParamInt("VxLumoRS232Speed"));
    text += Format("ADD_CFG", Checked("VxLumoAddCfg", "Dodatkowe parametry konfiguracji"));
    text += Line("");
    text += Format("FILE_KASA_EXP", KasaExpPath());
    text += Format("FILE_WYNIK_EXP", WynikExpPath());
    text += Line("");
    AppendBarcodeFormats(text);
    text += Format("EXPORT_KIND", ParamInt("RodzajTransmisji") == 3 ? "REPLACE" : "ACTUAL");
    text += Format("WEIGHED_ITEMS", ParamInt("VxLumoWeighedItems") != 0 ? "LONG" : "SHORT");
    text += Format("PLU_FROM", ParamInt("VxLumoPluFrom") != 0 ? "BARCODE" : "PLU");
    text += Format("BARCODE_MIN", ParamInt("VxLumoBarcodeMin"));
    text += Format("BARCODE_MAX", ParamInt("VxLumoBarcodeMax"));
    text += Format("PREFIX", ParamInt("VxLumoPrefix"));
    text += Format("SUBGROUP", ParamInt("VxLumoSubgroup") != 0 ? "Y" : "N");
    text += Format("SUBGROUP_NO", Checked("VxLumoSubgroupNo", "Skojarzona podgrupa PLU"));
    return text;
}

void VXLumoAction::WriteScaleCfg() {
    // The whole text first: a refused value leaves the file as it was.
    const std::string text = ScaleCfgText();
    Tools().BufToFile(text, ScaleCfgPath());
}

void VXLumoAction::RunPCas() {
    // Every part of the command line is quoted, so that a folder with blanks cannot start another
    // program; the folder is a full path, so nothing is taken from the host's current folder.
    const std::string dir = DriverDir();
    const std::string program = PCasPath();
    auto process = platform::StartConsoleProgram(program, {ScaleCfgPath()}, dir);
    if (!process) throw Exception(platform::SystemErrorMessage(platform::LastError(), program));
    // Each check waits at most kPollMs but returns as soon as the program has ended, so the
    // host's thread stays idle without adding a poll interval to every export.
    while (!process->Wait(kPollMs)) {
    }
}

void VXLumoAction::Export() {
    DriverDir();
    std::string program = PCasPath();
    if (!platform::FileExists(program)) throw Exception(std::string("Brak sterownika: ") + program);
    WriteScaleCfg();
    // A result left from an earlier export must never be handed over as this one's.
    std::string result = WynikExpPath();
    if (platform::FileExists(result) && !platform::DeleteFile(result))
        throw Exception(std::string("Błąd usunięcia pliku "_pl) + result);
    StartStatus("Uruchamianie programu komunikacyjnego", sskSuccess, 0);
    RunPCas();
    StartStatus("Zakończono komunikację z wagą"_pl, sskSuccess, 0);
    SaveExportResult();
}
