// The fourteen entry points of the host interface. No exception ever leaves one of them.
#include "base/Exception.h"
#include "driver/HostText.h"
#include "driver/KSAction.h"
#include "driver/Operations.h"
#include "driver/SKXDLL.h"
#include "driver/VXLumo.h"
#include "driver/VXLumoParams.h"
#include "platform/Cp1250.h"
#include "platform/OwnerWindow.h"

namespace {

// Turns the host's opaque handle back into the library. A null handle throws, and the entry
// point's own catch-all then gives its default answer.
TKSLibrary* AsLibrary(void* library) {
    if (!library) throw Exception("brak biblioteki");
    return static_cast<TKSLibrary*>(library);
}

// Runs an action's call; a failure is reported through the action and the default is returned.
template <class T, class F>
T Guarded(TKSActionBase& action, std::string_view operationName, T fallback, F call) {
    // An Exception is caught first so that its text reaches ReportError, and any other throw is
    // reported with a null exception. If ReportError itself throws, that leaves Guarded and
    // reaches the entry point's outer catch-all.
    try {
        return call();
    } catch (const Exception& e) {
        action.ReportError(std::string(operationName), &e);
    } catch (...) {
        action.ReportError(std::string(operationName), nullptr);
    }
    return fallback;
}

} // namespace

extern "C" {

SKXDLL_EXPORT std::int32_t SKX_STDCALL SKXDLLTypBiblioteki() {
    return 2;
}

SKXDLL_EXPORT void SKX_STDCALL SKXDLLWlasciwosci(char* buffer, std::int32_t property) {
    try {
        // The property text is trimmed and cut to the buffer's 300 characters. On any failure the
        // buffer gets an empty text instead of keeping what it held.
        hosttext::CopyToBuffer(buffer, hosttext::Trim(vxparams::LibraryProperty(property)));
    } catch (...) {
        if (buffer) buffer[0] = '\0';
    }
}

SKXDLL_EXPORT void SKX_STDCALL SKXDLLWlasciwosciUrzadzenia(void* library, std::int32_t actionId, char* buffer,
                                                           std::int32_t property) {
    try {
        auto action = AsLibrary(library)->CreateAction(actionId);
        std::string text = Guarded(*action, "właściwości urządzenia"_pl, std::string(),
                                   [&] { return action->DeviceProperty(property); });
        // Destroying the action before the buffer is written means a throw from its destructor
        // lands in the catch. The host then gets an empty text instead of a property from a call
        // that failed to clean up.
        action.reset();
        hosttext::CopyToBuffer(buffer, hosttext::Trim(text));
    } catch (...) {
        if (buffer) buffer[0] = '\0';
    }
}

SKXDLL_EXPORT void* SKX_STDCALL SKXDLLRejestrujBiblioteke(std::int32_t hostData, std::int32_t, std::int32_t,
                                                          void* window) {
    TKSLibrary* library = nullptr;
    try {
        // Only hostData reaches the library. If construction fails, the host gets a null handle.
        library = new TVXLumoLibrary(hostData);
    } catch (...) {
        return nullptr;
    }
    try {
        // This has its own try so that a failure to set the owner window cannot lose a library
        // that was already made. The window is set only when it differs from the current one.
        if (window != platform::OwnerWindow()) platform::SetOwnerWindow(window);
    } catch (...) {
    }
    return library;
}

SKXDLL_EXPORT void SKX_STDCALL SKXDLLRejestrujCallback(void* library, TSKXCallback callback,
                                                       std::int32_t type) {
    try {
        AsLibrary(library)->RegisterCallback(callback, type);
    } catch (...) {
    }
}

SKXDLL_EXPORT void SKX_STDCALL SKXDLLZwolnijBiblioteke(void* library) {
    try {
        // Deleting a null handle does nothing, and a throw from the destructor is swallowed.
        delete static_cast<TKSLibrary*>(library);
    } catch (...) {
    }
}

SKXDLL_EXPORT std::int32_t SKX_STDCALL SKXDLLParametr(std::int32_t group, std::int32_t index, char* name,
                                                      char* caption, char* defaultValue, char* minimum,
                                                      char* maximum, std::int32_t* flags) {
    try {
        TVXParamInfo info = vxparams::Parameter(group, index);
        hosttext::CopyToBuffer(name, info.name);
        hosttext::CopyToBuffer(caption, info.caption);
        hosttext::CopyToBuffer(defaultValue, info.defaultValue);
        hosttext::CopyToBuffer(minimum, info.minimum);
        hosttext::CopyToBuffer(maximum, info.maximum);
        // The flags are always reported as zero.
        if (flags) *flags = 0;
        // On failure the result is 0, and the buffers may already hold part of the parameter's
        // texts.
        return info.type;
    } catch (...) {
        return 0;
    }
}

SKXDLL_EXPORT std::int32_t SKX_STDCALL SKXDLLTekstListyParametru(const char* parameterName,
                                                                 std::int32_t index, char* buffer) {
    try {
        std::string text = hosttext::Trim(vxparams::ListText(hosttext::FromBuffer(parameterName), index));
        hosttext::CopyToBuffer(buffer, text);
        // An entry that trims to nothing returns 0, the same answer as a failure.
        return text.empty() ? 0 : 1;
    } catch (...) {
        return 0;
    }
}

SKXDLL_EXPORT std::int32_t SKX_STDCALL SKXDLLSerKasJakSzukacParagonu(void* library, std::int32_t actionId,
                                                                     std::int32_t a, std::int32_t b,
                                                                     std::int32_t c) {
    try {
        auto action = AsLibrary(library)->CreateAction(actionId);
        bool how = Guarded(*action, "jak szukać paragonu"_pl, false,
                           [&] { return action->HowToFindReceipt(a, b, c); });
        // Going through uint8_t turns the bool into exactly 0 or 1.
        return static_cast<std::int32_t>(static_cast<std::uint8_t>(how));
    } catch (...) {
        return 0;
    }
}

SKXDLL_EXPORT std::int32_t SKX_STDCALL SKXDLLSerKasOpisOkna(char* buffer, std::int32_t) {
    try {
        // The result is always 0 with an empty buffer.
        std::string description; // this driver has no device window
        hosttext::CopyToBuffer(buffer, description);
        return description.empty() ? 0 : 1;
    } catch (...) {
        return 0;
    }
}

SKXDLL_EXPORT std::int32_t SKX_STDCALL SKXDLLSerKasPokazOkno(void* library, std::int32_t actionId,
                                                             std::int32_t first, std::int32_t flag,
                                                             std::int32_t second, std::int32_t third) {
    try {
        TKSLibrary* lib = AsLibrary(library);
        auto action = lib->CreateAction(actionId);
        return Guarded(*action, "wyświetlanie okna"_pl, 0,
                       [&] { return lib->ShowDeviceWindow(action.get(), first, flag != 0, second, third); });
    } catch (...) {
        return 0;
    }
}

SKXDLL_EXPORT void SKX_STDCALL SKXDLLSerKasNazwaZasobuDzielonego(void* library, std::int32_t actionId,
                                                                 char* buffer) {
    try {
        // The buffer is emptied first, so a failure to make the action leaves an empty name
        // instead of stale content.
        hosttext::CopyToBuffer(buffer, "");
        auto action = AsLibrary(library)->CreateAction(actionId);
        std::string name = Guarded(*action, "identyfikacja zasobu dzielonego"_pl, std::string(),
                                   [&] { return action->SharedResourceName(); });
        action.reset();
        hosttext::CopyToBuffer(buffer, name);
    } catch (...) {
    }
}

SKXDLL_EXPORT std::int32_t SKX_STDCALL SKXDLLSerKasOperacja(void* library, std::int32_t actionId,
                                                            std::int32_t* session, char* text,
                                                            std::int32_t operationCode,
                                                            std::int32_t operationArg) {
    try {
        // The operation protocol runs the whole call. A throw that escapes it is shown in a
        // message box and answered with 0, and a failure of the message box is swallowed too.
        return skxops::RunOperation(AsLibrary(library), actionId, session, text, operationCode, operationArg);
    } catch (...) {
        try {
            platform::ShowMessageBox(std::string("Wyjątek w SKXDLLSerKasOperacja"_pl), "Uwaga!!!",
                                     platform::mbOk);
        } catch (...) {
        }
        return 0;
    }
}

SKXDLL_EXPORT void SKX_STDCALL SKXDLLSerKasPodtrzymajSesje(void* library, std::int32_t* session, char* text,
                                                           std::int32_t value, std::int32_t flag) {
    try {
        // The handle goes on as given, without AsLibrary's null check.
        skxops::KeepSession(static_cast<TKSLibrary*>(library), session, text, value, flag);
    } catch (...) {
    }
}

} // extern "C"
