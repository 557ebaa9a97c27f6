// A device driver of its own, built on the library: the host loads this DLL (a shared library on
// Linux), registers it and asks it to export goods. This "device" is a text file: the export
// (operation -2) reads the host's kasa.exp from the exchange folder, writes every goods to
// "urzadzenie.txt" beside it, writes the export result wynik.exp and hands it to the host.
// Copy it, rename the device and replace WriteToDevice with the device's protocol.
#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "base/Exception.h"
#include "driver/KSAction.h"
#include "driver/KSLibrary.h"
#include "driver/SKXDLL.h"
#include "exchange/KSExpBuf.h"

// The host finds the entry points by their plain names. A 32-bit stdcall function is exported as
// Name@N by default: the project links with --kill-at, which leaves the plain name.
#if defined(_WIN32)
#define DRIVER_EXPORT __declspec(dllexport)
#else
#define DRIVER_EXPORT SKXDLL_EXPORT
#endif

namespace {

constexpr int kExportOperation = -2;

// Texts go back to the host in its buffers of kSkxTextBufferSize bytes: at most 300 characters,
// zero bytes after them up to and at index 300, never a byte past the buffer.
void CopyToBuffer(char* buffer, const std::string& text) {
    if (!buffer) return;
    std::size_t size = text.size() < kSkxTextBufferSize - 1 ? text.size() : kSkxTextBufferSize - 1;
    std::memcpy(buffer, text.data(), size);
    std::memset(buffer + size, 0, kSkxTextBufferSize - size);
}

// The host's texts are Windows-1250: the Polish letters are written as their bytes.
// The names the error texts give the operation codes.
std::string OperationName(int code) {
    switch (code) {
    case -1:
        return "test po\xB3\xB9"
               "czenia";
    case -2:
        return "eksport";
    case -3:
        return "import sprzeda\xBF"
               "y";
    case -4:
        return "import paragonu";
    case -5:
        return "eksport automatyczny";
    case -6:
        return "import automatyczny";
    case -7:
        return "nas\xB3"
               "uch";
    case -9:
        return "import licznika";
    default:
        return "operacja [" + std::to_string(code) + "]";
    }
}

class FileDeviceAction : public KSAction {
public:
    using KSAction::KSAction;

    // The host runs one operation at a time per device: the device file is the shared resource.
    std::string SharedResourceName() override { return WorkDir() + "urzadzenie.txt"; }

    void Execute(HSKXDLLSRODOWISKO& record, int operationCode, int operationArg) override {
        if (operationCode != kExportOperation) {
            KSAction::Execute(record, operationCode, operationArg); // raises "not supported"
            return;
        }
        KSExpBuf exp;
        exp.ReadFromFile(KasaExpPath(), false, operationArg);
        StartStatus("Wysylanie towarow", sskCounter, exp.CountTowary());
        std::ofstream device(SharedResourceName(), std::ios::binary);
        KSTowRec rec;
        for (int row = 0; row < exp.CountTowary(); ++row) {
            exp.CzytajRec(row, &rec);
            device << rec.kod << ';' << rec.nazwa << "\r\n"; // the device's protocol goes here
            exp.SetTrOk(row, true);                          // it reached the device
            SetProgress(row + 1);
        }
        device.close();
        if (!device) throw Exception("Nie mozna zapisac pliku urzadzenia " + SharedResourceName());
        exp.ZapiszWynikEksp(WynikExpPath());
        SaveExportResult(); // the host reads wynik.exp now
        record.result = 1;
    }
};

class FileDeviceLibrary : public TKSLibrary {
public:
    using TKSLibrary::TKSLibrary;
    std::unique_ptr<TKSActionBase> CreateAction(int actionId) override {
        return std::make_unique<FileDeviceAction>(this, actionId);
    }
};

// The host shows the report as error lines; a failure to send it is not passed on.
void ReportQuietly(TKSActionBase* action, int operationCode, const Exception* e) {
    try {
        if (action) action->ReportError(OperationName(operationCode), e);
    } catch (...) {
    }
}

TKSLibrary* AsLibrary(void* library) {
    if (!library) throw Exception("brak biblioteki");
    return static_cast<TKSLibrary*>(library);
}

} // namespace

// No exception may leave an entry point: the host is not C++.
extern "C" {

DRIVER_EXPORT std::int32_t SKX_STDCALL SKXDLLTypBiblioteki() {
    return 2;
}

DRIVER_EXPORT void SKX_STDCALL SKXDLLWlasciwosci(char* buffer, std::int32_t property) {
    CopyToBuffer(buffer, property == 1   ? "Urzadzenie plikowe (przyklad)"
                         : property == 2 ? "ExampleDriver"
                         : property == 3 ? "Przyklad sterownika: towary do pliku urzadzenie.txt"
                                         : "");
}

DRIVER_EXPORT void SKX_STDCALL SKXDLLWlasciwosciUrzadzenia(void* library, std::int32_t actionId, char* buffer,
                                                           std::int32_t property) {
    try {
        CopyToBuffer(buffer, AsLibrary(library)->CreateAction(actionId)->DeviceProperty(property));
    } catch (...) {
        CopyToBuffer(buffer, "");
    }
}

DRIVER_EXPORT void* SKX_STDCALL SKXDLLRejestrujBiblioteke(std::int32_t hostData, std::int32_t, std::int32_t,
                                                          void*) {
    try {
        return new FileDeviceLibrary(hostData);
    } catch (...) {
        return nullptr;
    }
}

DRIVER_EXPORT void SKX_STDCALL SKXDLLRejestrujCallback(void* library, TSKXCallback callback,
                                                       std::int32_t type) {
    try {
        AsLibrary(library)->RegisterCallback(callback, type);
    } catch (...) {
    }
}

DRIVER_EXPORT void SKX_STDCALL SKXDLLZwolnijBiblioteke(void* library) {
    delete static_cast<TKSLibrary*>(library);
}

// This driver has no parameters (type 0 ends the host's list) and so no lists.
DRIVER_EXPORT std::int32_t SKX_STDCALL SKXDLLParametr(std::int32_t, std::int32_t, char* name, char* caption,
                                                      char* defaultValue, char* minimum, char* maximum,
                                                      std::int32_t* flags) {
    for (char* buffer : {name, caption, defaultValue, minimum, maximum}) CopyToBuffer(buffer, "");
    if (flags) *flags = 0;
    return 0;
}

DRIVER_EXPORT std::int32_t SKX_STDCALL SKXDLLTekstListyParametru(const char*, std::int32_t, char* buffer) {
    CopyToBuffer(buffer, "");
    return 0;
}

// Every call for a device makes the action first: its constructor asks the host for the environment.
DRIVER_EXPORT std::int32_t SKX_STDCALL SKXDLLSerKasJakSzukacParagonu(void* library, std::int32_t actionId,
                                                                     std::int32_t a, std::int32_t b,
                                                                     std::int32_t c) {
    try {
        return AsLibrary(library)->CreateAction(actionId)->HowToFindReceipt(a, b, c) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

DRIVER_EXPORT std::int32_t SKX_STDCALL SKXDLLSerKasOpisOkna(char* buffer, std::int32_t) {
    CopyToBuffer(buffer, ""); // no device window
    return 0;
}

DRIVER_EXPORT std::int32_t SKX_STDCALL SKXDLLSerKasPokazOkno(void* library, std::int32_t actionId,
                                                             std::int32_t first, std::int32_t flag,
                                                             std::int32_t second, std::int32_t third) {
    try {
        TKSLibrary* lib = AsLibrary(library);
        auto action = lib->CreateAction(actionId);
        return lib->ShowDeviceWindow(action.get(), first, flag != 0, second, third);
    } catch (...) {
        return 0;
    }
}

DRIVER_EXPORT void SKX_STDCALL SKXDLLSerKasNazwaZasobuDzielonego(void* library, std::int32_t actionId,
                                                                 char* buffer) {
    try {
        CopyToBuffer(buffer, AsLibrary(library)->CreateAction(actionId)->SharedResourceName());
    } catch (...) {
        CopyToBuffer(buffer, "");
    }
}

// An operation: the session check first (another session makes the host try again later: result
// 1, the text as it came), then the action's Execute; a failure reaches the host as error lines.
DRIVER_EXPORT std::int32_t SKX_STDCALL SKXDLLSerKasOperacja(void* library, std::int32_t actionId,
                                                            std::int32_t* session, char* text,
                                                            std::int32_t operationCode,
                                                            std::int32_t operationArg) {
    std::unique_ptr<TKSActionBase> action;
    try {
        TKSLibrary* lib = AsLibrary(library);
        action = lib->CreateAction(actionId);
        const std::string textIn = text ? std::string(text, strnlen(text, kSkxTextBufferSize - 1)) : "";
        try {
            lib->CheckSessionType(session ? *session : 0, textIn);
        } catch (...) {
            action->AddStatusLine(0, "Oczekiwanie na zamkni\xEA"
                                     "cie sesji '" +
                                         textIn + "'");
            std::this_thread::sleep_for(std::chrono::seconds(1));
            return 1;
        }
        HSKXDLLSRODOWISKO record;
        record.text = textIn;
        record.session = session;
        try {
            action->Execute(record, operationCode, operationArg);
        } catch (const Exception& e) {
            ReportQuietly(action.get(), operationCode, &e);
            record.result = 0;
        } catch (...) {
            ReportQuietly(action.get(), operationCode, nullptr);
            record.result = 0;
        }
        action.reset();
        CopyToBuffer(text, record.text);
        return record.result;
    } catch (...) {
        return 0;
    }
}

DRIVER_EXPORT void SKX_STDCALL SKXDLLSerKasPodtrzymajSesje(void* library, std::int32_t* session, char* text,
                                                           std::int32_t value, std::int32_t flag) {
    try {
        TKSLibrary* lib = AsLibrary(library);
        std::string kept = text ? std::string(text, strnlen(text, kSkxTextBufferSize - 1)) : "";
        lib->CheckSessionType(session ? *session : 0, kept);
        lib->KeepSessionAlive(session, kept, value, flag != 0);
        CopyToBuffer(text, kept);
    } catch (...) {
    }
}

} // extern "C"
