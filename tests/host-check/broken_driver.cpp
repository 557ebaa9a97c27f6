// A small driver that keeps the host interface, written on its plain C declarations alone, and
// the same driver broken in one way each: the compile definition names the fault.
//   FAULT_TEXT_301          a property text of 301 characters (its zero byte past the buffer)
//   FAULT_NO_ZERO           a property text of 300 characters without the zero byte at index 300
//   FAULT_EXCEPTION         an exception leaves SKXDLLSerKasNazwaZasobuDzielonego
//   FAULT_MISSING_EXPORT    SKXDLLSerKasPokazOkno is not exported
//   FAULT_NO_SEPARATOR      the export's progress line lacks its 0x01 before the percentage
//   FAULT_LEAK              every operation keeps 4 KiB
//   FAULT_RESULT_CODE       the connection test answers 5
//   FAULT_CRASH             SKXDLLSerKasJakSzukacParagonu writes through a null pointer
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>

#include "driver/SKXDLL.h"

#if defined(_WIN32)
// On Windows the export attribute is written out here; other platforms use the SKXDLL_EXPORT macro
// from the driver header instead.
#define DRIVER_EXPORT __declspec(dllexport)
#else
#define DRIVER_EXPORT SKXDLL_EXPORT
#endif

#if defined(FAULT_LEAK)
// The kept block escapes, so the compiler keeps its allocation.
void* volatile g_lastKept = nullptr;
#endif

namespace {

// The handle behind every void* the host passes back: SKXDLLRejestrujBiblioteke allocates it,
// SKXDLLRejestrujCallback fills the callbacks, the device calls cast it back, and
// SKXDLLZwolnijBiblioteke deletes it.
struct Library {
    // The only member set at creation; it is handed back unchanged as the first argument of every
    // callback.
    std::int32_t hostData;
    // Each callback stays null until registered, and MakeAction and Line check for null before
    // calling.
    TSKXEnvironmentCallback environment = nullptr;
    TSKXLineCallback addLine = nullptr;
    TSKXLineCallback replaceLine = nullptr;
};

// Writes a text into a host buffer of 301 bytes. At most 300 characters are copied and every byte
// after them is zeroed up to index 300, so the text always ends with a zero byte. For "Testowy", 7
// bytes are copied and 294 are zeroed. A null buffer is skipped, and a buffer shorter than 301
// bytes breaks the precondition.
void CopyToBuffer(char* buffer, const std::string& text) {
    if (!buffer) return;
    std::size_t n = text.size() < 300 ? text.size() : 300;
    std::memcpy(buffer, text.data(), n);
    std::memset(buffer + n, 0, 301 - n);
}

// What every call for a device does first: ask the host for the environment.
void MakeAction(Library* lib, std::int32_t actionId) {
    // The host may fill these values and texts, but they are dropped when the function returns.
    // Only the call itself matters.
    std::int32_t number = -1, scale = 0;
    char text1[301] = "", text2[301] = "", workDir[261] = "";
    // Without a registered environment callback, the host is never asked.
    if (lib->environment) lib->environment(lib->hostData, actionId, &number, &scale, text1, text2, workDir);
}

// replace picks the replace callback instead of the add callback. kind goes through unchanged: the
// export and test lines use 0, and the unsupported-operation lines use 2.
void Line(Library* lib, std::int32_t actionId, bool replace, int kind, const std::string& text) {
    TSKXLineCallback callback = replace ? lib->replaceLine : lib->addLine;
    if (callback) callback(lib->hostData, actionId, kind, text.c_str());
}

// Gives the name shown in the unsupported-operation line. Codes with no case, such as 12, give
// "operacja [12]".
std::string OperationName(int code) {
    switch (code) {
    // Some literals are split after a \x escape so that the next letter, when it is a hex digit
    // like c, d or e, is not read as part of the escape.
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

} // namespace

extern "C" {

DRIVER_EXPORT std::int32_t SKX_STDCALL SKXDLLTypBiblioteki() {
    // The library type that the host reads first; the install consumer test also expects 2.
    return 2;
}

// Property 1 and property 2 each give a fixed text, and any other property gives an empty text.
// All of them go through CopyToBuffer, so the buffer is padded with zeros to index 300.
DRIVER_EXPORT void SKX_STDCALL SKXDLLWlasciwosci(char* buffer, std::int32_t property) {
#if defined(FAULT_TEXT_301)
    if (property == 1) {
        std::memset(buffer, 'x', 301);
        buffer[301] = '\0';
        return;
    }
#elif defined(FAULT_NO_ZERO)
    if (property == 1) {
        std::memset(buffer, 'x', 300);
        return;
    }
#endif
    CopyToBuffer(buffer, property == 1 ? "Sterownik testowy" : property == 2 ? "Testowy" : "");
}

DRIVER_EXPORT void SKX_STDCALL SKXDLLWlasciwosciUrzadzenia(void* library, std::int32_t actionId, char* buffer,
                                                           std::int32_t) {
    // The device properties are an empty text, written after the host has been asked for the
    // environment of the action.
    MakeAction(static_cast<Library*>(library), actionId);
    CopyToBuffer(buffer, "");
}

// Only the host data is kept, and the other arguments are ignored. The caller owns the returned
// handle and must give it back to SKXDLLZwolnijBiblioteke.
DRIVER_EXPORT void* SKX_STDCALL SKXDLLRejestrujBiblioteke(std::int32_t hostData, std::int32_t, std::int32_t,
                                                          void*) {
    return new Library{hostData};
}

// The generic callback is cast to the signature of its type. Unknown types are ignored, and
// registering the same type again replaces the earlier callback.
DRIVER_EXPORT void SKX_STDCALL SKXDLLRejestrujCallback(void* library, TSKXCallback callback,
                                                       std::int32_t type) {
    auto* lib = static_cast<Library*>(library);
    if (!lib) return;
    if (type == sctEnvironment) lib->environment = reinterpret_cast<TSKXEnvironmentCallback>(callback);
    if (type == sctAddLine) lib->addLine = reinterpret_cast<TSKXLineCallback>(callback);
    if (type == sctReplaceLine) lib->replaceLine = reinterpret_cast<TSKXLineCallback>(callback);
}

DRIVER_EXPORT void SKX_STDCALL SKXDLLZwolnijBiblioteke(void* library) {
    // Deleting null does nothing. The handle must not be used after this call.
    delete static_cast<Library*>(library);
}

// One parameter with a list of two texts; the stored value is the entry's index.
DRIVER_EXPORT std::int32_t SKX_STDCALL SKXDLLParametr(std::int32_t group, std::int32_t index, char* name,
                                                      char* caption, char* defaultValue, char* minimum,
                                                      char* maximum, std::int32_t* flags) {
    // Only group 101, index 0 is known; it gets the return value 7 and filled texts. Every other
    // pair returns 0, and all its buffers are emptied.
    const bool known = group == 101 && index == 0;
    CopyToBuffer(name, known ? "TestTryb" : "");
    CopyToBuffer(caption, known ? "Tryb" : "");
    CopyToBuffer(defaultValue, known ? "0" : "");
    CopyToBuffer(minimum, "");
    CopyToBuffer(maximum, "");
    if (flags) *flags = 0;
    return known ? 7 : 0;
}

// The list texts of TestTryb by index: 0 and 1 have entries. Any other index or name returns 0 and
// leaves the buffer empty.
DRIVER_EXPORT std::int32_t SKX_STDCALL SKXDLLTekstListyParametru(const char* name, std::int32_t index,
                                                                 char* buffer) {
    const char* text = "";
    if (name && std::strcmp(name, "TestTryb") == 0)
        text = index == 0 ? "Szybki" : index == 1 ? "Dokladny" : "";
    CopyToBuffer(buffer, text);
    return *text ? 1 : 0;
}

DRIVER_EXPORT std::int32_t SKX_STDCALL SKXDLLSerKasJakSzukacParagonu(void* library, std::int32_t actionId,
                                                                     std::int32_t, std::int32_t,
                                                                     std::int32_t) {
    // Only asks the host for the environment, then reports 0.
    MakeAction(static_cast<Library*>(library), actionId);
#if defined(FAULT_CRASH)
    volatile int* volatile nowhere = nullptr;
    *nowhere = 1;
#endif
    return 0;
}

DRIVER_EXPORT std::int32_t SKX_STDCALL SKXDLLSerKasOpisOkna(char* buffer, std::int32_t) {
    // The window description is always empty.
    CopyToBuffer(buffer, "");
    return 0;
}

#if !defined(FAULT_MISSING_EXPORT)
DRIVER_EXPORT std::int32_t SKX_STDCALL SKXDLLSerKasPokazOkno(void* library, std::int32_t actionId,
                                                             std::int32_t, std::int32_t, std::int32_t,
                                                             std::int32_t) {
    // No window is shown. The host is asked for the environment and 0 is returned.
    MakeAction(static_cast<Library*>(library), actionId);
    return 0;
}
#endif

DRIVER_EXPORT void SKX_STDCALL SKXDLLSerKasNazwaZasobuDzielonego(void* library, std::int32_t actionId,
                                                                 char* buffer) {
    MakeAction(static_cast<Library*>(library), actionId);
#if defined(FAULT_EXCEPTION)
    throw std::runtime_error("zasob nieznany");
#endif
    // The resource name is written after the environment request.
    CopyToBuffer(buffer, "testowy");
}

DRIVER_EXPORT std::int32_t SKX_STDCALL SKXDLLSerKasOperacja(void* library, std::int32_t actionId,
                                                            std::int32_t* session, char* text,
                                                            std::int32_t code, std::int32_t) {
    auto* lib = static_cast<Library*>(library);
    MakeAction(lib, actionId);
#if defined(FAULT_LEAK)
    void* kept = std::malloc(4096);
    if (kept) std::memset(kept, 1, 4096);
    g_lastKept = kept;
#endif
    // The text may not end before index 300, so strnlen limits the copy to 300 characters.
    const std::string in = text ? std::string(text, strnlen(text, 300)) : "";
    // While a session is open, the driver reports that it is waiting, pauses for one second and
    // returns 1. It leaves the text as it was, so the host keeps calling until the session is 0.
    if (session && *session != 0) {
        Line(lib, actionId, false, 0,
             "Oczekiwanie na zamkni\xEA"
             "cie sesji '" +
                 in + "'");
        std::this_thread::sleep_for(std::chrono::seconds(1));
        return 1;
    }
    // The export adds one progress line and then replaces it twice, with 100 % and then OK. The
    // 0x01 byte separates the label from the value.
    if (code == -2) {
#if defined(FAULT_NO_SEPARATOR)
        Line(lib, actionId, false, 0, "Eksport: 0 %");
        Line(lib, actionId, true, 0, "Eksport: 100 %");
#else
        Line(lib, actionId, false, 0,
             "Eksport:\x01"
             "0 %");
        Line(lib, actionId, true, 0,
             "Eksport:\x01"
             "100 %");
#endif
        Line(lib, actionId, true, 0, "Eksport\x01OK");
    } else if (code == -1) {
        Line(lib, actionId, false, 0, "Test\x01OK");
#if defined(FAULT_RESULT_CODE)
        CopyToBuffer(text, in);
        return 5;
#endif
    } else if (code != -8) {
        Line(lib, actionId, false, 2,
             "Podczas wykonywania operacji '" + OperationName(code) +
                 "' wyst\xB9pi\xB3 b\xB3\xB9"
                 "d:");
        Line(lib, actionId, false, 2,
             "Urz\xB9"
             "dzenie nie obs\xB3uguje zleconego typu operacji");
    }
    // The text goes back unchanged apart from the 300-character limit.
    CopyToBuffer(text, in);
    return 0;
}

DRIVER_EXPORT void SKX_STDCALL SKXDLLSerKasPodtrzymajSesje(void*, std::int32_t* session, char* text,
                                                           std::int32_t, std::int32_t) {
    // Only a closed session with a text gets it rewritten in place, cut to 300 characters and
    // ended with a zero byte. An open session or a null text is left alone.
    if (session && *session == 0 && text) CopyToBuffer(text, std::string(text, strnlen(text, 300)));
}

} // extern "C"
