#pragma once
/// \file
/// An action: the driver's short-lived working object for one device call of the host. It asks the
/// host for its environment when made and gives driver code its services towards the host:
/// parameter values, the host list, status lines with progress, error reports and the hand-over
/// of an export result.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/Exception.h"
#include "base/StringList.h"
#include "driver/KSLibrary.h"
#include "driver/LTools.h"

/// The kind of the current status: what the host shows after the status text.
enum TKSStatusKind : std::uint8_t {
    sskSuccess = 0, ///< the text, then 0x01 and "OK"
    sskError = 1,   ///< an error line
    sskWarning = 2, ///< a line of the second severity
    sskPercent = 3, ///< the text, ":", 0x01 and the progress in per cent
    sskCounter = 4, ///< the text, ":", 0x01 and the count
    sskPlain = 5,   ///< the text alone (also every kind above 5)
};

/// The line kinds of the host.
enum TKSLineKind : int {
    slkNormal = 0,  ///< An ordinary line.
    slkWarning = 1, ///< A line of the second severity.
    slkError = 2    ///< An error line.
};

/// Separates a status line's text from its state column.
inline constexpr char kStatusColumn = '\x01';

/// An action: the driver's working object for one device call of the host, made by
/// TKSLibrary::CreateAction and destroyed before the entry point returns. It gives driver code
/// its services towards the host. Texts to and from the host are 8-bit Windows-1250. Used by one
/// thread; the services call the host synchronously, and a missing callback never fails (but for
/// SaveExportResult).
class VXLUMO_API TKSActionBase : public TObject {
    VX_CLASS(TKSActionBase, TObject)
public:
    /// Stores the library (not owned; it outlives the action) and the host's action id, then asks
    /// the host for the environment (EnvNumber, ScaleNo, EnvText1, EnvText2, WorkDir).
    TKSActionBase(TKSLibrary* ownerLibrary, int actionId);
    /// Frees the host list and the action's own objects.
    ~TKSActionBase() override;
    TKSActionBase(const TKSActionBase&) = delete;            ///< Not copyable.
    TKSActionBase& operator=(const TKSActionBase&) = delete; ///< Not copyable.

    /// The action's level: 10. Nothing in the library asks it.
    virtual int ActionLevel() { return 10; }
    /// The name of the resource that actions on the same device share (SKXDLLSerKasNazwaZasobuDzielonego).
    virtual std::string SharedResourceName() = 0;
    /// The answer to SKXDLLSerKasJakSzukacParagonu; the base: false.
    virtual bool HowToFindReceipt(int a, int b, int c);
    /// Carries out operation operationCode (-1 connection test, -2 export, -3 sales import, -4
    /// receipt import, -5 automatic export, -6 automatic import, -7 listening, -9 counter import)
    /// for SKXDLLSerKasOperacja. Success and failure reach the host as status lines: an exception
    /// thrown here is reported with ReportError. The base raises "Urządzenie nie obsługuje
    /// zleconego typu operacji".
    virtual void Execute(HSKXDLLSRODOWISKO& record, int operationCode, int operationArg);
    /// A device property for SKXDLLWlasciwosciUrzadzenia: "0" for 1101 and 1103, else empty.
    virtual std::string DeviceProperty(int number);

    /// The value of a driver parameter or host setting from the host; empty when the host has no
    /// such callback.
    std::string ParamText(const std::string& name);
    /// ParamText read as a decimal integer; 0 when it is not one.
    int ParamInt(const std::string& name);
    /// The host's list (for the scale driver: barcode formats), owned by the action; asked from
    /// the host on the first call only, up to the first empty line.
    TStringList& HostList();
    /// Appends a status line of a TKSLineKind; the host receives the text trimmed.
    void AddStatusLine(int lineKind, const std::string& text);
    /// Replaces the host's last status line; returns the text it replaced.
    std::string ReplaceStatusLine(int lineKind, const std::string& text);
    /// Starts a status (TKSStatusKind): each line of message (CR, LF or CR LF end a line) becomes a
    /// status line, the last with the kind's suffix ("0 %" for a per-cent status, "0" for a
    /// counter). total is the 100 % of a per-cent status (1 when not above 0). An empty message
    /// sends nothing.
    void StartStatus(std::string_view message, int kind, int total);
    /// Moves the progress of a per-cent or counter status and replaces its line; nothing when the
    /// position is unchanged.
    void SetProgress(int position);
    /// Ends or changes the current status: 0 success (the line gets "OK"), 1 error (resent as an
    /// error line), and the others as StartStatus. Nothing when the kind is unchanged.
    void SetStatusKind(int kind);
    /// Asks the host to store the export result; raises "Błąd zapisu wyniku eksportu do bazy
    /// danych" when it has no such callback or does not store it.
    void SaveExportResult();
    /// Sends the error text for a failed operation; e is null when the failure is not an Exception.
    void ReportError(const std::string& operationName, const Exception* e);
    /// The text ReportError sends: an abort says the operation was interrupted; an EMException
    /// gives one "[code] title" block with its description per link of its chain of causes.
    static std::string ErrorText(const std::string& operationName, const Exception* e);

    /// The library that made the action, not owned.
    TKSLibrary* OwnerLibrary() const { return ownerLibrary_; }
    int ActionId() const { return actionId_; }   ///< The host's action id, passed to every callback.
    int EnvNumber() const { return envNumber_; } ///< The environment's first integer (-1 when not given).
    int ScaleNo() const { return scaleNo_; }     ///< The environment's scale number (0 when not given).
    const std::string& EnvText1() const { return envText1_; } ///< The environment's first text.
    const std::string& EnvText2() const { return envText2_; } ///< The environment's second text.
    /// The exchange folder, as the host gives it (with its trailing separator): file names are
    /// appended to it as they are.
    const std::string& WorkDir() const { return workDir_; }
    const std::string& StatusText() const {
        return statusText_;
    }                                                    ///< The current status's last line, without suffix.
    int StatusKind() const { return statusKind_; }       ///< The current TKSStatusKind (5 before any).
    int ProgressTotal() const { return progressTotal_; } ///< The 100 % of the current status.
    int ProgressPos() const { return progressPos_; }     ///< The current progress position.
    int OperationArg() const { return operationArg_; }   ///< The last argument of SKXDLLSerKasOperacja.
    void SetOperationArg(int value) { operationArg_ = value; } ///< Stored by the operation protocol.
    const std::string& LastLine() const { return lastLine_; }  ///< The last status text sent to the host.

protected:
    /// The line the status kinds 3 and 4 show for a position.
    std::string ProgressLine(int position) const;

private:
    TKSLibrary* ownerLibrary_;
    int actionId_;
    std::int32_t envNumber_ = -1;
    std::int32_t scaleNo_ = 0;
    std::string envText1_;
    std::string envText2_;
    std::string workDir_;
    std::unique_ptr<TStringList> hostList_;
    std::unique_ptr<TObject> auxiliary1_;
    std::unique_ptr<TObject> auxiliary2_;
    std::string statusText_;
    std::uint8_t statusKind_ = sskPlain;
    int progressTotal_ = 100;
    int progressPos_ = 0;
    int operationArg_ = 0;
    std::string lastLine_;
};

/// An action with the driver's tools and a communication log: the base of a device driver's
/// actions.
class VXLUMO_API KSAction : public TKSActionBase {
    VX_CLASS(KSAction, TKSActionBase)
public:
    /// As TKSActionBase, with an empty communication log.
    KSAction(TKSLibrary* ownerLibrary, int actionId);
    ~KSAction() override; ///< Frees the communication log.

    /// Appends a line of 80 "-", the header, the log's lines and an empty line (CR LF each) to
    /// CommLogPath() and empties the log. A failure is swallowed and the log keeps its lines.
    virtual void WriteCommLog(const std::string& header);
    /// WorkDir() + "kasa.log".
    virtual std::string CommLogPath();
    /// Answers a message-box request without showing anything; the request goes to the log. The
    /// answer follows the Windows button set in the low four bits of flags: OK (1) for OK and
    /// OK-Cancel, Ignore (5), Cancel (2), No (7), Cancel (2); 0 for the values 7 to 15.
    virtual int LogMessageBox(const std::string& text, const std::string& caption, int flags);

    /// The host's export file: WorkDir() + "kasa.exp".
    std::string KasaExpPath() const { return WorkDir() + "kasa.exp"; }
    /// The export result for the host: WorkDir() + "wynik.exp".
    std::string WynikExpPath() const { return WorkDir() + "wynik.exp"; }

    /// The action's file and text tools.
    TLTools& Tools() { return tools_; }
    /// The communication log's lines, owned by the action, written by WriteCommLog.
    TStringList& CommLog() { return *commLog_; }

private:
    TLTools tools_;
    std::unique_ptr<TStringList> commLog_;
};
