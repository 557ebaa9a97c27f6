#pragma once
// The host interface of the scale driver: the fourteen entry points the SKX back-office host
// calls, and the callbacks it offers in return. Plain C types, so that any host can use it.
#include <cstdint>

#include "platform/Export.h"

/// \file
/// The host interface: the fourteen SKXDLL entry points and the host's callbacks. Every text is
/// 8-bit Windows-1250 and NUL-terminated. A text handed back to the host goes into the caller's
/// buffer of at least kSkxTextBufferSize bytes: at most 300 characters, NUL bytes up to and at
/// index 300. No exception leaves an entry point. The host calls them from one thread at a time.
/// A trimmed text has its leading and trailing characters of code 32 or below removed.

#if defined(_WIN32)
/// The calling convention of the entry points and callbacks: stdcall on Windows.
#define SKX_STDCALL __stdcall
/// The .def file exports the entry points under their plain names (no _Name@N in 32-bit DLLs).
#define SKXDLL_EXPORT
#else
#define SKX_STDCALL ///< The platform's own calling convention outside Windows.
/// Exported as plain C names from the shared library.
#define SKXDLL_EXPORT __attribute__((visibility("default")))
#endif

/// Every text handed back to the host goes into a buffer of at least this many bytes.
inline constexpr int kSkxTextBufferSize = 301;
/// The exchange folder the host gives to an action.
inline constexpr int kSkxPathBufferSize = 261;

/// The callback types the host can register (SKXDLLRejestrujCallback).
/// The driver calls these six; types 5, 15, 17 to 25 and 28 are stored and never called, any other
/// type is ignored.
enum TSKXCallbackType : int {
    sctParamValue = 6,        ///< TSKXParamValueCallback: a parameter's or host setting's value.
    sctEnvironment = 11,      ///< TSKXEnvironmentCallback: the action's environment.
    sctAddLine = 12,          ///< TSKXLineCallback: append a status line.
    sctReplaceLine = 13,      ///< TSKXLineCallback: replace the last status line.
    sctListLine = 14,         ///< TSKXListLineCallback: a line of the host's list (barcode formats).
    sctSaveExportResult = 16, ///< TSKXSaveExportResultCallback: store the export result.
};

extern "C" {

// The host's callbacks. The first argument is the host's own value given at registration, the
// second the action id on whose behalf the driver calls.
/// Type 6: the value of a parameter or host setting. name is trimmed; value is a 301-byte buffer
/// whose first byte the driver sets to 0 before the call and byte 300 after it.
typedef void(SKX_STDCALL* TSKXParamValueCallback)(std::int32_t hostData, std::int32_t actionId,
                                                  const char* name, char* value);
/// Type 11: the action's environment. envNumber is preset to -1, scaleNo to 0; text1 and text2 are
/// 301-byte buffers, workDir (the exchange folder) a 261-byte buffer, all preset empty and cut at
/// their last byte after the call.
typedef void(SKX_STDCALL* TSKXEnvironmentCallback)(std::int32_t hostData, std::int32_t actionId,
                                                   std::int32_t* envNumber, std::int32_t* scaleNo,
                                                   char* text1, char* text2, char* workDir);
/// Types 12 and 13: append or replace a status line. lineKind is 0, 1 or 2 (see TKSActionBase);
/// text is trimmed.
typedef void(SKX_STDCALL* TSKXLineCallback)(std::int32_t hostData, std::int32_t actionId,
                                            std::int32_t lineKind, const char* text);
/// Type 14: line index (from 0) of the host's list into a 301-byte buffer; returns 0 when there is
/// no such line.
typedef std::int32_t(SKX_STDCALL* TSKXListLineCallback)(std::int32_t hostData, std::int32_t actionId,
                                                        std::int32_t index, char* line);
/// Type 16: asks the host to store the export result; non-zero when stored.
typedef std::int32_t(SKX_STDCALL* TSKXSaveExportResultCallback)(std::int32_t hostData, std::int32_t actionId);
/// The type in which every callback is stored; TKSLibrary::CallbackAs casts it back to its own type.
typedef void(SKX_STDCALL* TSKXCallback)();

/// @name Entry points
/// Called by the host; the library handle is the value SKXDLLRejestrujBiblioteke returned.
///@{
/** Always 2, the type of a device driver library. */
SKXDLL_EXPORT std::int32_t SKX_STDCALL SKXDLLTypBiblioteki();
/// A trimmed library property into buffer: 1 name, 2 identifier, 3 description, 102 and 103 "0",
/// anything else empty. Needs no library.
SKXDLL_EXPORT void SKX_STDCALL SKXDLLWlasciwosci(char* buffer, std::int32_t property);
/// A device property of the action's device into buffer, trimmed; empty on failure, which is also
/// reported through the action's status line.
SKXDLL_EXPORT void SKX_STDCALL SKXDLLWlasciwosciUrzadzenia(void* library, std::int32_t actionId, char* buffer,
                                                           std::int32_t property);
/// Makes a library object with hostData (passed back to every callback) and makes window the owner
/// of the driver's dialogs. Returns the handle, or null when the library cannot be made. The
/// reserved arguments are not read.
SKXDLL_EXPORT void* SKX_STDCALL SKXDLLRejestrujBiblioteke(std::int32_t hostData, std::int32_t reserved1,
                                                          std::int32_t reserved2, void* window);
/// Stores a host callback under its type (TSKXCallbackType; 5, 6, 11 to 25 and 28 are kept, any
/// other type is ignored); registering a type again replaces the pointer. Not to be called while
/// another call runs on the same library.
SKXDLL_EXPORT void SKX_STDCALL SKXDLLRejestrujCallback(void* library, TSKXCallback callback,
                                                       std::int32_t type);
/// Destroys the library object (nothing for null); the handle is not to be used afterwards.
SKXDLL_EXPORT void SKX_STDCALL SKXDLLZwolnijBiblioteke(void* library);
/// Parameter index of group: fills name, caption, default value, minimum and maximum (each a
/// 301-byte buffer; minimum and maximum empty without a range) and sets *flags (when not null) to
/// 0. Returns the parameter's type, or 0 with five empty buffers for an unknown pair. Needs no
/// library.
SKXDLL_EXPORT std::int32_t SKX_STDCALL SKXDLLParametr(std::int32_t group, std::int32_t index, char* name,
                                                      char* caption, char* defaultValue, char* minimum,
                                                      char* maximum, std::int32_t* flags);
/// Entry index of the named parameter's value list into buffer, trimmed; 1 when it is not empty,
/// else 0.
SKXDLL_EXPORT std::int32_t SKX_STDCALL SKXDLLTekstListyParametru(const char* parameterName,
                                                                 std::int32_t index, char* buffer);
/// How the host finds a receipt on the device: the low byte of the action's answer; 0 for the scale
/// driver and on failure.
SKXDLL_EXPORT std::int32_t SKX_STDCALL SKXDLLSerKasJakSzukacParagonu(void* library, std::int32_t actionId,
                                                                     std::int32_t a, std::int32_t b,
                                                                     std::int32_t c);
/// The device window's description into buffer; 1 when not empty. The scale driver has none: 0.
SKXDLL_EXPORT std::int32_t SKX_STDCALL SKXDLLSerKasOpisOkna(char* buffer, std::int32_t reserved);
/// Shows the device window (TKSLibrary::ShowDeviceWindow); 0 for the scale driver and on failure.
SKXDLL_EXPORT std::int32_t SKX_STDCALL SKXDLLSerKasPokazOkno(void* library, std::int32_t actionId,
                                                             std::int32_t first, std::int32_t flag,
                                                             std::int32_t second, std::int32_t third);
/// The name of the resource that actions on the same device share into buffer: "vxlumo" for the
/// scale driver.
SKXDLL_EXPORT void SKX_STDCALL SKXDLLSerKasNazwaZasobuDzielonego(void* library, std::int32_t actionId,
                                                                 char* buffer);
/// Runs one operation (operationCode, e.g. -2 the export) for the action: checks the session,
/// shows progress through the status line callbacks. Returns 1 when a session of another kind
/// blocks the operation (after a waiting line and a second's pause: the host tries again later),
/// else 0: success or failure reaches the host only as status lines. text is input and output
/// (301 bytes); *session is the host's session integer. An exception that escapes the action
/// shows the message box "Wyjątek w SKXDLLSerKasOperacja" and returns 0.
SKXDLL_EXPORT std::int32_t SKX_STDCALL SKXDLLSerKasOperacja(void* library, std::int32_t actionId,
                                                            std::int32_t* session, char* text,
                                                            std::int32_t operationCode,
                                                            std::int32_t operationArg);
/// Keeps the host's session alive (TKSLibrary::KeepSessionAlive); nothing is reported.
SKXDLL_EXPORT void SKX_STDCALL SKXDLLSerKasPodtrzymajSesje(void* library, std::int32_t* session, char* text,
                                                           std::int32_t reserved, std::int32_t flag);
///@}

} // extern "C"

/// @name Entry point types
/// Function pointer types of the entry points, for hosts that load the library by path.
///@{
/** The type of the entry point of the same name without the T. */
typedef decltype(&SKXDLLTypBiblioteki) TSKXDLLTypBiblioteki;
typedef decltype(&SKXDLLWlasciwosci) TSKXDLLWlasciwosci;
typedef decltype(&SKXDLLWlasciwosciUrzadzenia) TSKXDLLWlasciwosciUrzadzenia;
typedef decltype(&SKXDLLRejestrujBiblioteke) TSKXDLLRejestrujBiblioteke;
typedef decltype(&SKXDLLRejestrujCallback) TSKXDLLRejestrujCallback;
typedef decltype(&SKXDLLZwolnijBiblioteke) TSKXDLLZwolnijBiblioteke;
typedef decltype(&SKXDLLParametr) TSKXDLLParametr;
typedef decltype(&SKXDLLTekstListyParametru) TSKXDLLTekstListyParametru;
typedef decltype(&SKXDLLSerKasJakSzukacParagonu) TSKXDLLSerKasJakSzukacParagonu;
typedef decltype(&SKXDLLSerKasOpisOkna) TSKXDLLSerKasOpisOkna;
typedef decltype(&SKXDLLSerKasPokazOkno) TSKXDLLSerKasPokazOkno;
typedef decltype(&SKXDLLSerKasNazwaZasobuDzielonego) TSKXDLLSerKasNazwaZasobuDzielonego;
typedef decltype(&SKXDLLSerKasOperacja) TSKXDLLSerKasOperacja;
typedef decltype(&SKXDLLSerKasPodtrzymajSesje) TSKXDLLSerKasPodtrzymajSesje;
///@}
