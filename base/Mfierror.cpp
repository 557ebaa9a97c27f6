#include "base/Mfierror.h"

#include <utility>

#include "base/MFile.h"
#include "base/MacErrorText.h"
#include "platform/Cp1250.h"

using macerror_text::Choose;
using macerror_text::CodeTextRow;
using macerror_text::Decimal;
using macerror_text::FindText;
using macerror_text::IsBlank;
using macerror_text::kCrLf;

namespace {

// The line "label" + text + CR LF, or nothing when the text is blank.
std::string LabelledLine(std::string_view label, const std::string& text) {
    // A blank text drops the whole line, label included. Descriptions of errors built without a
    // file object or a port name therefore come down to the code's text alone. For example,
    // ("Path: ", "x.dat") gives "Path: x.dat" followed by CR LF.
    return IsBlank(text) ? std::string() : std::string(label) + text + std::string(kCrLf);
}

// Raises the exception that make builds, with the last system error as its cause, or without a
// cause when no call is named.
template <typename Make> [[noreturn]] void GenerateWithLastError(const std::string& apiName, Make make) {
    // Without a call name no system error is looked up, so the thrown exception has a null cause.
    if (IsBlank(apiName)) throw make(nullptr);
    // EMWin32LastError::Generate is relied on to throw the thread's current last error. Catching
    // it here turns it into the cause. Any other exception it throws passes through unchanged.
    try {
        EMWin32LastError::Generate(apiName);
    } catch (const EMWin32LastError& lastError) {
        // The cause points at the caught object, which lives only until this handler ends. make
        // must therefore build the new exception here, inside the catch.
        throw make(&lastError);
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// EMFileError

namespace {

// Each row gives a first and a last code, both inclusive, and then the two texts. Codes 211 to 215
// share one decode text. Codes in the gaps, such as 114 or 250, have no row.
const CodeTextRow kFileTexts[] = {
    {101, 101, "Plik nie jest otwarty. Operacja niemożliwa w tym stanie."_pl,
     "File is not open. Operation impossible in current state."},
    {102, 102, "Plik jest otwarty tylko do odczytu. Operacja niemożliwa w tym stanie."_pl,
     "File is open for reading only. Operation impossible in current state."},
    {103, 103, "Plik jest otwarty. Operacja niemożliwa w tym stanie."_pl,
     "File is open. Operation impossible in current state."},
    {104, 104, "Błąd otwarcia pliku."_pl, "File opening error."},
    {105, 105, "Nie można było zmienić ścieżki pliku."_pl, "File path could not be set."},
    {106, 106, "Nie można było zmienić własności Tylko Do Odczytu"_pl,
     "Read-Only file property could not be changed."},
    {107, 107, "Nie można było zmienić własności Plik Swobodnego Dostępu."_pl,
     "Random Access file property could not be changed."},
    {108, 108, "Nie można było przesunąć wskaźnika pliku."_pl, "File pointer could not be set."},
    {109, 109, "Błąd zapisu do pliku."_pl, "File write error."},
    {110, 110, "Niepełny zapis do pliku."_pl, "File write could not be completed."},
    {111, 111, "Błąd odczytu z pliku."_pl, "File read error."},
    {112, 112, "Błąd czyszczenia bufora wyjściowego pliku."_pl, "File output buffer flush error."},
    {113, 113, "Nie można było przesunąć znacznika końca pliku."_pl, "End-Of-File could not be set"},
    {201, 201, "Błąd kodowania rekordu pliku"_pl, "File record encode error"},
    {211, 215, "Błąd dekodowania rekordu pliku"_pl, "File record decode error"},
    {251, 252, "Indeks rekordu pliku poza zakresem"_pl, "File record index out of range"},
    {253, 255, "Błąd odczytu rekordu pliku"_pl, "File record read error"},
};

} // namespace

// A null file leaves the type, object and path texts empty. The file object is read only here, so
// the error keeps no pointer to it.
EMFileError::EMFileError(const TMCustomFile* file, std::int32_t code, const std::exception* cause)
    : EMException(cause), code_(code) {
    if (file) {
        typeText_ = file->ClassName();
        objectText_ = file->Name();
        pathText_ = file->FileName();
    }
    FixMessage();
}

TMacIcon EMFileError::MacIcon() const {
    return micWarning;
}
std::string EMFileError::MacCode() const {
    // Code 110, for example, gives "F/110".
    return "F/" + Decimal(code_);
}
std::string EMFileError::MacMessage() const {
    return Choose("Błąd operacji we/wy na pliku"_pl, "File i/o operation error");
}

std::string EMFileError::CodeText(std::int32_t code) {
    return FindText(kFileTexts, code);
}

// Lines come in the order type, object, path, each only when it is non-blank, then the code's
// text. An error built from a null file with code 111 shows the read-error text alone.
std::string EMFileError::MacDescription() const {
    return LabelledLine("Type: ", typeText_) + LabelledLine("Object: ", objectText_) +
           LabelledLine("Path: ", pathText_) + CodeText(code_);
}

// The clone keeps only the code. It is built with a null file and no cause, so its type, object
// and path texts are empty.
std::unique_ptr<EMException> EMFileError::Clone() const {
    return std::make_unique<EMFileError>(nullptr, code_);
}

void EMFileError::Assign(const EMException* source) {
    // Both the name test and the dynamic_cast must pass. InheritsFromName walks ancestors, so a
    // subclass of EMFileError is accepted and its EMFileError fields are copied. Any other source,
    // null included, skips the field copy but still reaches EMException::Assign.
    if (source && source->InheritsFromName("EMFileError"))
        if (const auto* same = dynamic_cast<const EMFileError*>(source)) {
            code_ = same->code_;
            typeText_ = same->typeText_;
            objectText_ = same->objectText_;
            pathText_ = same->pathText_;
        }
    EMException::Assign(source);
}

// Generate(file, 104, "CreateFileA") throws error 104 with the last system error as its cause. A
// blank call name throws the same error without a cause.
void EMFileError::Generate(const TMCustomFile* file, std::int32_t code, const std::string& apiName) {
    GenerateWithLastError(apiName,
                          [&](const std::exception* cause) { return EMFileError(file, code, cause); });
}

// ---------------------------------------------------------------------------------------------
// EMDDEError

namespace {

// kDdeErrorNames holds the names of consecutive DDEML error values starting here, so the order of
// its entries must not change.
constexpr std::uint32_t kFirstDdeError = 0x4000;
constexpr std::string_view kDdeErrorNames[] = {"ADVACKTIMEOUT",       "BUSY",
                                               "DATAACKTIMEOUT",      "DLL_NOT_INITIALIZED",
                                               "DLL_USAGE",           "EXECACKTIMEOUT",
                                               "INVALIDPARAMETER",    "LOW_MEMORY",
                                               "MEMORY_ERROR",        "NOTPROCESSED",
                                               "NO_CONV_ESTABLISHED", "POKEACKTIMEOUT",
                                               "POSTMSG_FAILED",      "REENTRANCY",
                                               "SERVER_DIED",         "SYS_ERROR",
                                               "UNADVACKTIMEOUT",     "UNFOUND_QUEUE_ID"};

// Client codes run from 301 to 309 and server codes from 321 to 325, in one table. MacDescription
// looks up by code alone, without server_.
const CodeTextRow kDdeTexts[] = {
    {301, 301, "Błąd inicjalizacji biblioteki DDEML"_pl, "DDEML library initialization failed"},
    {302, 302, "Błąd wywołania funkcji DdeConnect"_pl, "DdeConnect function call failure"},
    {303, 303, "Jest połączenie - operacja zabroniona"_pl, "Client connected - invalid operation"},
    {304, 304, "Brak połączenia - operacja zabroniona"_pl, "Client not connected - invalid operation"},
    {305, 305, "Błąd transakcji XTYP_REQUEST"_pl, "XTYP_REQUEST transaction failure"},
    {306, 306, "Błąd transakcji XTYP_EXECUTE"_pl, "XTYP_EXECUTE transaction failure"},
    {307, 307, "Błąd transakcji XTYP_POKE"_pl, "XTYP_POKE transaction failure"},
    {308, 308, "Błąd transakcji XTYP_ADVSTART"_pl, "XTYP_ADVSTART transaction failure"},
    {309, 309, "Błąd transakcji XTYP_ADVSTOP"_pl, "XTYP_ADVSTOP transaction failure"},
    {321, 321, "Zarejestrowano już wcześniej inny serwer"_pl, "Another server already registered"},
    {322, 322, "Bład wywołania funkcji DdeNameService"_pl, "DdeNameService function call failure"},
    {323, 323, "Serwer zarejestrowany - operacja zabroniona"_pl, "Server registered - invalid operation"},
    {324, 324, "Serwer nie zarejestrowany - operacja zabroniona"_pl,
     "Server not registered - invalid operation"},
    {325, 325, "Bład wywołania funkcji DdePostAdvise"_pl, "DdePostAdvise function call failure"},
};

} // namespace

// ddeError is stored as given. A value outside the named range only drops the name from MacCode.
// There is no Generate here, so the cause comes only from this argument.
EMDDEError::EMDDEError(bool server, std::int32_t code, std::uint32_t ddeError, const std::exception* cause)
    : EMException(cause), server_(server), code_(code), ddeError_(ddeError) {
    FixMessage();
}

// The index is the value minus 0x4000. 0x4001 gives index 1, "BUSY". 0x4011 gives 17, the last of
// the 18 names. 0x4012 gives 18, which fails the size test and yields an empty name.
std::string EMDDEError::DdeErrorName(std::uint32_t ddeError) {
    const std::uint32_t index = ddeError - kFirstDdeError; // wraps above the range for smaller values
    return index < std::size(kDdeErrorNames) ? std::string(kDdeErrorNames[index]) : std::string();
}

TMacIcon EMDDEError::MacIcon() const {
    return micWarning;
}

std::string EMDDEError::MacCode() const {
    // A server error 322 with DDE value 0x4009 gives "DDE/S/322/NOTPROCESSED". A client error 304
    // with value 0 gives "DDE/C/304", since no name is appended.
    std::string code = (server_ ? "DDE/S/" : "DDE/C/") + Decimal(code_);
    std::string name = DdeErrorName(ddeError_);
    if (!name.empty()) code += "/" + name;
    return code;
}

std::string EMDDEError::MacMessage() const {
    return server_ ? Choose("Błąd serwera DDE"_pl, "DDE server error")
                   : Choose("Błąd klienta DDE"_pl, "DDE client error");
}

std::string EMDDEError::MacDescription() const {
    return FindText(kDdeTexts, code_);
}

std::unique_ptr<EMException> EMDDEError::Clone() const {
    // All three fields carry over; only the cause is not passed.
    return std::make_unique<EMDDEError>(server_, code_, ddeError_);
}

void EMDDEError::Assign(const EMException* source) {
    // The same pattern as EMFileError::Assign: fields are copied only from an EMDDEError, and the
    // base Assign runs in every case.
    if (source && source->InheritsFromName("EMDDEError"))
        if (const auto* same = dynamic_cast<const EMDDEError*>(source)) {
            server_ = same->server_;
            code_ = same->code_;
            ddeError_ = same->ddeError_;
        }
    EMException::Assign(source);
}

// ---------------------------------------------------------------------------------------------
// EMPortError

namespace {

// Codes 401 to 412 have one row each; any other code has no row.
const CodeTextRow kPortTexts[] = {
    {401, 401, "Port jest otwarty - operacja zabroniona"_pl, "Port is open - invalid operation"},
    {402, 402, "Port jest zamknięty - operacja zabroniona"_pl, "Port is closed - invalid operation"},
    {403, 403, "Błąd otwarcia portu"_pl, "Port opening error"},
    {404, 404, "Błąd pobierania liczby odebranych bajtów"_pl, "Error while retrieving received bytes count"},
    {405, 405, "Błąd podczas modyfikacji struktury DCB"_pl, "DCB structure modification error"},
    {406, 406, "Błąd podczas modyfikacji timeoutów"_pl, "Timeouts modification error"},
    {407, 407, "Błąd podczas modyfikacji długości buforów"_pl, "Buffer lengths modification error"},
    {408, 408, "Błąd odczytu przysłanej informacji"_pl, "Error while reading received data"},
    {409, 409, "Błąd zapisu informacji do wysłania"_pl, "Error while writing data for transition"},
    {410, 410, "Błąd podczas czyszczenia bufora wejściowego"_pl, "Error while clearing input buffer"},
    {411, 411, "Błąd podczas pobierania stanu modemu"_pl, "Error while checking modem status"},
    {412, 412, "Błąd pobierania liczby niewysłanych bajtów"_pl,
     "Error while retrieving count of bytes awaiting transmission"},
};

} // namespace

// port is taken by value and moved in, so a caller passing a temporary string avoids a second
// copy.
EMPortError::EMPortError(std::int32_t code, std::string port, const std::exception* cause)
    : EMException(cause), code_(code), port_(std::move(port)) {
    FixMessage();
}

TMacIcon EMPortError::MacIcon() const {
    return micWarning;
}
std::string EMPortError::MacCode() const {
    return "COM/" + Decimal(code_);
}
std::string EMPortError::MacMessage() const {
    return Choose("Błąd operacji na porcie komunikacyjnym"_pl, "Communication port error");
}
std::string EMPortError::CodeText(std::int32_t code) {
    return FindText(kPortTexts, code);
}
std::string EMPortError::MacDescription() const {
    // Code 403 on "COM1" gives "Port: COM1" and CR LF, then the opening-error text. A blank port
    // name leaves only the text.
    return LabelledLine("Port: ", port_) + CodeText(code_);
}

std::unique_ptr<EMException> EMPortError::Clone() const {
    // Unlike the file error's clone, this one keeps the port name as well as the code.
    return std::make_unique<EMPortError>(code_, port_);
}

void EMPortError::Assign(const EMException* source) {
    // Code and port are copied only from an EMPortError source; the base Assign always follows.
    if (source && source->InheritsFromName("EMPortError"))
        if (const auto* same = dynamic_cast<const EMPortError*>(source)) {
            code_ = same->code_;
            port_ = same->port_;
        }
    EMException::Assign(source);
}

void EMPortError::Generate(std::int32_t code, const std::string& port, const std::string& apiName) {
    GenerateWithLastError(apiName,
                          [&](const std::exception* cause) { return EMPortError(code, port, cause); });
}

// ---------------------------------------------------------------------------------------------
// EMThreadError

namespace {

// Only codes 501 and 502 have texts.
const CodeTextRow kThreadTexts[] = {
    {501, 501, "W trakcie wykonywania operacji wystąpił błąd"_pl, "An error occured while processing"},
    {502, 502, "Błąd wywołania funkcji CreateThread"_pl, "CreateThread function call failure"},
};

} // namespace

EMThreadError::EMThreadError(std::int32_t code, const std::exception* cause)
    : EMException(cause), code_(code) {
    FixMessage();
}

TMacIcon EMThreadError::MacIcon() const {
    return micWarning;
}
std::string EMThreadError::MacCode() const {
    return "THR/" + Decimal(code_);
}
std::string EMThreadError::MacMessage() const {
    return Choose("Wykonywanie operacji zostało przerwane"_pl, "Operation aborted");
}
std::string EMThreadError::MacDescription() const {
    return FindText(kThreadTexts, code_);
}

std::unique_ptr<EMException> EMThreadError::Clone() const {
    return std::make_unique<EMThreadError>(code_);
}

void EMThreadError::Assign(const EMException* source) {
    if (source && source->InheritsFromName("EMThreadError"))
        if (const auto* same = dynamic_cast<const EMThreadError*>(source)) code_ = same->code_;
    EMException::Assign(source);
}

void EMThreadError::Generate(std::int32_t code, const std::string& apiName) {
    // With a call name such as "CreateThread" for code 502, the last system error becomes the
    // cause. Without one, the thread error carries no cause.
    GenerateWithLastError(apiName, [&](const std::exception* cause) { return EMThreadError(code, cause); });
}

// ---------------------------------------------------------------------------------------------
// EMFolderDlgError

namespace {

// Only codes 601 and 602 have texts.
const CodeTextRow kFolderDlgTexts[] = {
    {601, 601, "Błąd inicjalizacji biblioteki shell"_pl, "Shell library initialization error"},
    {602, 602, "Błąd inicjalizacji interfejsu pamięci shell"_pl,
     "Shell memory interface initialization error"},
};

} // namespace

// There is no Generate for this class, so a cause comes only from this argument.
EMFolderDlgError::EMFolderDlgError(std::int32_t code, const std::exception* cause)
    : EMException(cause), code_(code) {
    FixMessage();
}

TMacIcon EMFolderDlgError::MacIcon() const {
    // The only class here that returns micError; the other four return micWarning.
    return micError;
}
std::string EMFolderDlgError::MacCode() const {
    return "FDLG/" + Decimal(code_);
}
std::string EMFolderDlgError::MacMessage() const {
    return Choose("Błąd okna wyboru foldera"_pl, "Folder dialog error");
}
std::string EMFolderDlgError::MacDescription() const {
    return FindText(kFolderDlgTexts, code_);
}

std::unique_ptr<EMException> EMFolderDlgError::Clone() const {
    return std::make_unique<EMFolderDlgError>(code_);
}

void EMFolderDlgError::Assign(const EMException* source) {
    if (source && source->InheritsFromName("EMFolderDlgError"))
        if (const auto* same = dynamic_cast<const EMFolderDlgError*>(source)) code_ = same->code_;
    EMException::Assign(source);
}
