#pragma once
/// \file
/// The library object the host holds between its calls: its context value and its callbacks.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "base/Object.h"
#include "driver/SKXDLL.h"

class TKSActionBase;

/// How an operation travels from the entry point to the action that carries it out.
struct HSKXDLLSRODOWISKO {
    std::string text;                ///< in: the caller's text; out: the text copied back
    std::int32_t* session = nullptr; ///< the caller's session integer
    std::int32_t result = 0;         ///< The operation's outcome returned to the host (0 at first).
};

/// The library object whose address the host holds as its opaque handle between calls: the host's
/// context value and its callbacks. A driver derives from it and makes its actions in
/// CreateAction; the host makes it with SKXDLLRejestrujBiblioteke and destroys it with
/// SKXDLLZwolnijBiblioteke. Not guarded: one call at a time per library.
class VXLUMO_API TKSLibrary : public TObject {
    VX_CLASS(TKSLibrary, TObject)
public:
    /// One slot per accepted callback type: 5, 6, 11 to 25 and 28.
    static constexpr int kCallbackSlots = 18;

    /// A library for the host's context value, with no callbacks.
    explicit TKSLibrary(std::int32_t hostData);
    /// Frees nothing but the object: the callbacks belong to the host.
    ~TKSLibrary() override;
    TKSLibrary(const TKSLibrary&) = delete;            ///< Not copyable.
    TKSLibrary& operator=(const TKSLibrary&) = delete; ///< Not copyable.

    /// The host's context value, passed back as the first argument of every callback.
    std::int32_t HostData() const { return hostData_; }

    /// Stores the pointer in the slot of its type; a type the driver does not know is ignored.
    void RegisterCallback(TSKXCallback callback, int type);
    /// The pointer stored for the type, or nullptr.
    TSKXCallback Callback(int type) const;
    /// The slot of a type, or -1 when the type is not accepted.
    static int SlotOf(int type);

    /// The pointer stored for the type, cast to the callback's own type F (e.g.
    /// TSKXParamValueCallback for sctParamValue), or nullptr.
    template <class F> F CallbackAs(int type) const { return reinterpret_cast<F>(Callback(type)); }

    /// A new action for the host's action id, owned by the caller; its constructor asks the host
    /// for its environment. Each per-device entry point makes one and destroys it before returning.
    virtual std::unique_ptr<TKSActionBase> CreateAction(int actionId) = 0;
    /// Shows the device's own window for SKXDLLSerKasPokazOkno and returns its answer; the base
    /// shows nothing and returns 0. The integers are the host's, passed on unread.
    virtual int ShowDeviceWindow(TKSActionBase* action, int first, bool flag, int second, int third);
    /// Throws when the host runs a session this driver cannot share: the base raises
    /// Exception "Niezgodny typ sesji w sterowniku" for any type but 0.
    virtual void CheckSessionType(int sessionType, const std::string& text);
    /// Keeps the host's session alive for SKXDLLSerKasPodtrzymajSesje; the base does nothing.
    virtual void KeepSessionAlive(std::int32_t* session, std::string& text, int value, bool flag);

private:
    std::int32_t hostData_;
    std::array<TSKXCallback, kCallbackSlots> callbacks_{};
};
