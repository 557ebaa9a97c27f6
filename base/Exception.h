#pragma once
/// \file
/// The platform's base exception class: a message text (Windows-1250) and a help context, with
/// its class name and ancestors known by name. Every exception the system raises derives from it.
#include <exception>
#include <string>

#include "base/Object.h"

/// The base of every exception the library raises: a message text (Windows-1250, Polish for the
/// library's own failures) and a help context. Catch it (or std::exception) around library calls;
/// EMException adds the icon, code, description and chain of causes.
class VXLUMO_API Exception : public TObject, public std::exception {
    VX_CLASS(Exception, TObject)
public:
    /// An exception with a message (Windows-1250) and a help context (0 for none).
    explicit Exception(std::string message = {}, int helpContext = 0)
        : message_(std::move(message)), helpContext_(helpContext) {}
    Exception(const Exception&) = default;            ///< Copies message and help context.
    Exception& operator=(const Exception&) = default; ///< Copies message and help context.
    ~Exception() override;

    /// The message text, Windows-1250.
    const std::string& Message() const { return message_; }
    /// Replaces the message text.
    void SetMessage(std::string message) { message_ = std::move(message); }
    /// The help context, 0 for none.
    int HelpContext() const { return helpContext_; }
    /// Sets the help context.
    void SetHelpContext(int helpContext) { helpContext_ = helpContext; }
    /// The message text (Windows-1250 bytes), valid while the exception lives.
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
    int helpContext_;
};

/// Declares one of the platform's own exception classes that the library meets and tests by name:
/// Name derives from Parent and takes its constructors.
#define VX_SIMPLE_EXCEPTION(Name, Parent)                                                                    \
    class VXLUMO_API Name : public Parent {                                                                  \
        VX_CLASS(Name, Parent)                                                                               \
    public:                                                                                                  \
        using Parent::Parent;                                                                                \
    }

/// A silent exception: the operation was abandoned on purpose.
VX_SIMPLE_EXCEPTION(EAbort, Exception);
/// A text could not be converted to a number, date or time.
VX_SIMPLE_EXCEPTION(EConvertError, Exception);
/// Memory ran out.
VX_SIMPLE_EXCEPTION(EOutOfMemory, Exception);
/// A failed input or output operation.
VX_SIMPLE_EXCEPTION(EInOutError, Exception);
/// A list index out of range or a list misused.
VX_SIMPLE_EXCEPTION(EListError, Exception);
/// An index outside a text or an array.
VX_SIMPLE_EXCEPTION(ERangeError, Exception);
/// A fault reported by the processor or the system.
VX_SIMPLE_EXCEPTION(EExternal, Exception);
/// An access to memory that is not the program's.
VX_SIMPLE_EXCEPTION(EAccessViolation, EExternal);
/// A text that does not fit its input mask; translated into EMMaskEditError.
VX_SIMPLE_EXCEPTION(EDBEditError, Exception);
/// A failed registry operation; translated into EMRegistryError.
VX_SIMPLE_EXCEPTION(ERegistryException, Exception);
