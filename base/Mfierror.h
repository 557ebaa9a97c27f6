#pragma once
/// \file
/// Errors of files, DDE conversations, communication ports, worker threads and the folder dialog.
/// Each carries a code from its own range; Generate attaches the calling thread's last system
/// error as the cause when a system call is named.
#include <cstdint>
#include <string>

#include "base/Macerror.h"

class TMCustomFile;

/// A failed file operation: code "F/" + code (101 not open, 102 read-only, 103 open, 104 opening,
/// 108 moving the pointer, 109 and 110 writing, 111 reading, 112 flushing, 113 end of file,
/// 201-255 file records), message "Błąd operacji we/wy na pliku"; the description gives the
/// code's text, the file's class, name and path. A warning.
class VXLUMO_API EMFileError : public EMException {
    VX_CLASS(EMFileError, EMException)
public:
    /// With a file object its class name, component name and path are kept; without, all empty.
    EMFileError(const TMCustomFile* file, std::int32_t code, const std::exception* cause = nullptr);

    std::int32_t Code() const { return code_; }                   ///< The error code.
    const std::string& TypeText() const { return typeText_; }     ///< The file object's class name.
    const std::string& ObjectText() const { return objectText_; } ///< The file object's component name.
    const std::string& PathText() const { return pathText_; }     ///< The file's path.

    TMacIcon MacIcon() const override;
    std::string MacCode() const override;
    std::string MacMessage() const override;
    std::string MacDescription() const override;
    std::unique_ptr<EMException> Clone() const override;
    void Assign(const EMException* source) override;

    /// The text of a code in the current language; empty for a code without one.
    static std::string CodeText(std::int32_t code);
    /// Raises the error; with an API name the last system error rides along as its cause.
    [[noreturn]] static void Generate(const TMCustomFile* file, std::int32_t code,
                                      const std::string& apiName);

private:
    std::int32_t code_;
    std::string typeText_;
    std::string objectText_;
    std::string pathText_;
};

/// A failed DDE conversation: code "DDE/S/" (server) or "DDE/C/" (client), the code and the
/// DDEML error's name; message "Błąd serwera DDE" or "Błąd klienta DDE". A warning.
class VXLUMO_API EMDDEError : public EMException {
    VX_CLASS(EMDDEError, EMException)
public:
    /// An error of the server (server set) or client side, with its code (301...) and the DDEML
    /// error value; cause, when given, is copied as the cause.
    EMDDEError(bool server, std::int32_t code, std::uint32_t ddeError, const std::exception* cause = nullptr);

    bool Server() const { return server_; }              ///< The server side failed.
    std::int32_t Code() const { return code_; }          ///< The error code.
    std::uint32_t DdeError() const { return ddeError_; } ///< The DDEML error value.

    TMacIcon MacIcon() const override;
    std::string MacCode() const override;
    std::string MacMessage() const override;
    std::string MacDescription() const override;
    std::unique_ptr<EMException> Clone() const override;
    void Assign(const EMException* source) override;

    /// The DDEML name of an error value without its DMLERR_ prefix; empty for an unknown value.
    static std::string DdeErrorName(std::uint32_t ddeError);

private:
    bool server_;
    std::int32_t code_;
    std::uint32_t ddeError_;
};

/// A failed communication port operation: code "COM/" + code, message "Błąd operacji na porcie
/// komunikacyjnym", the port's name in the description. A warning.
class VXLUMO_API EMPortError : public EMException {
    VX_CLASS(EMPortError, EMException)
public:
    /// An error of code on port (e.g. "COM1"); cause, when given, is copied as the cause.
    EMPortError(std::int32_t code, std::string port, const std::exception* cause = nullptr);

    std::int32_t Code() const { return code_; }           ///< The error code.
    const std::string& PortText() const { return port_; } ///< The port's name.

    TMacIcon MacIcon() const override;
    std::string MacCode() const override;
    std::string MacMessage() const override;
    std::string MacDescription() const override;
    std::unique_ptr<EMException> Clone() const override;
    void Assign(const EMException* source) override;

    /// The text of a code in the current language; empty for a code without one.
    static std::string CodeText(std::int32_t code);
    /// Raises the error; with an API name the last system error rides along as its cause.
    [[noreturn]] static void Generate(std::int32_t code, const std::string& port, const std::string& apiName);

private:
    std::int32_t code_;
    std::string port_;
};

/// A worker thread's failure: code "THR/" + code, message "Wykonywanie operacji zostało
/// przerwane". A warning.
class VXLUMO_API EMThreadError : public EMException {
    VX_CLASS(EMThreadError, EMException)
public:
    /// An error of code; cause, when given, is copied as the cause.
    explicit EMThreadError(std::int32_t code, const std::exception* cause = nullptr);

    std::int32_t Code() const { return code_; } ///< The error code.

    TMacIcon MacIcon() const override;
    std::string MacCode() const override;
    std::string MacMessage() const override;
    std::string MacDescription() const override;
    std::unique_ptr<EMException> Clone() const override;
    void Assign(const EMException* source) override;

    /// Raises the error; with an API name the last system error rides along as its cause.
    [[noreturn]] static void Generate(std::int32_t code, const std::string& apiName);

private:
    std::int32_t code_;
};

/// A failure of the folder dialog: code "FDLG/" + code, message "Błąd okna wyboru foldera".
class VXLUMO_API EMFolderDlgError : public EMException {
    VX_CLASS(EMFolderDlgError, EMException)
public:
    /// An error of code; cause, when given, is copied as the cause.
    explicit EMFolderDlgError(std::int32_t code, const std::exception* cause = nullptr);

    std::int32_t Code() const { return code_; } ///< The error code.

    TMacIcon MacIcon() const override;
    std::string MacCode() const override;
    std::string MacMessage() const override;
    std::string MacDescription() const override;
    std::unique_ptr<EMException> Clone() const override;
    void Assign(const EMException* source) override;

private:
    std::int32_t code_;
};
