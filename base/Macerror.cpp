#include "base/Macerror.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <typeinfo>
#include <utility>
#include <vector>

#if __has_include(<cxxabi.h>)
#include <cxxabi.h>
#define VX_HAVE_CXXABI 1
#endif

#include "base/ExceptionHandler.h"
#include "base/MacErrorText.h"
#include "base/TMExceptionDialog.h"
#include "platform/Cp1250.h"
#include "platform/System.h"

using macerror_text::Choose;
using macerror_text::Decimal;
using macerror_text::IsBlank;
using macerror_text::kCrLf;

// Starts at 0, so the Polish texts are used until something sets it to 1.
std::int32_t EMException::Language = 0;

// ---------------------------------------------------------------------------------------------
// Names and messages of any exception

namespace {

const TObject* AsObject(const std::exception& e) {
    // A cross-cast from std::exception to TObject, which gives null for a C++ exception that is
    // not one of the library's classes.
    return dynamic_cast<const TObject*>(&e);
}

bool BelongsTo(const std::exception& e, const char* className) {
    const TObject* object = AsObject(e);
    // Matches by class name through InheritsFromName, so descendants of className count too; a
    // foreign exception never belongs.
    return object && object->InheritsFromName(className);
}

bool SameTextIgnoringCase(std::string_view a, std::string_view b) {
    // Compares byte by byte after cp1250::ToUpper, so strings of different lengths can never
    // match.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (cp1250::ToUpper(a[i]) != cp1250::ToUpper(b[i])) return false;
    return true;
}

std::unique_ptr<EMException> CopyChain(const EMException& source) {
    // Clone gives a fresh object of the source's dynamic class with no cause, and Assign then
    // copies the message, Aborted, subclass fields and the causes. Because Assign calls CopyChain
    // on the source's Inner, the recursion goes as deep as the chain is long.
    std::unique_ptr<EMException> copy = source.Clone();
    copy->Assign(&source);
    return copy;
}

} // namespace

std::string ExceptionClassName(const std::exception& e) {
    if (const TObject* object = AsObject(e)) return object->ClassName();
    // Another C++ exception: its type name, readable where the compiler's runtime can say it.
    const char* mangled = typeid(e).name();
#ifdef VX_HAVE_CXXABI
    int status = 0;
    // With null buffer arguments, __cxa_demangle allocates the result with malloc, so it must be
    // released with free. A status of 0 means success.
    char* readable = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    if (status == 0 && readable) {
        std::string name = readable;
        std::free(readable);
        return name;
    }
    // Releases the buffer when demangling failed, then falls back to the raw typeid name.
    std::free(readable);
#endif
    return mangled;
}

std::string ExceptionMessage(const std::exception& e) {
    // The library's own exceptions answer with their stored message; any other exception answers
    // with what(), and a null what() becomes an empty string.
    if (const auto* ours = dynamic_cast<const Exception*>(&e)) return ours->Message();
    const char* text = e.what();
    return text ? text : "";
}

// ---------------------------------------------------------------------------------------------
// EMException

EMException::EMException(const std::exception* cause) {
    // The cause is translated into an owned copy, so the caller keeps its own exception.
    if (cause) Inner = ToEMException(cause);
    // Inside this constructor only the base's virtuals are reached, so the message here is the
    // base text. Each derived constructor overwrites it with its own.
    FixMessage();
}

EMException::EMException(const EMException& other)
    : Exception(other), Aborted(other.Aborted), Inner(other.Inner ? CopyChain(*other.Inner) : nullptr) {}

EMException& EMException::operator=(const EMException& other) {
    if (this != &other) {
        // The chain is copied before anything changes: other may be a link in this object's own
        // chain, and if the copy throws, this object stays as it was.
        std::unique_ptr<EMException> inner = other.Inner ? CopyChain(*other.Inner) : nullptr;
        Exception::operator=(other);
        Aborted = other.Aborted;
        Inner = std::move(inner);
    }
    return *this;
}

EMException::~EMException() = default;

void EMException::FixMessage() {
    std::string code = GetCode();
    // For example, an EMMaskEditError gets "[Mask] Text input error" when Language is 1. A class
    // whose code is empty gets its message with no brackets.
    SetMessage(code.empty() ? MacMessage() : "[" + code + "] " + MacMessage());
}

TMacIcon EMException::MacIcon() const {
    return micError;
}

std::string EMException::MacTitle() const {
    // Switches on the virtual MacIcon, so a descendant that changes only its icon gets the
    // matching title.
    switch (MacIcon()) {
    case micWarning:
    case micQuestion:
        return Choose("Uwaga"_pl, "Warning");
    case micInformation:
        return Choose("Informacja"_pl, "Information");
    default:
        return Choose("Wystąpił błąd"_pl, "Error");
    }
}

std::string EMException::MacCode() const {
    return {};
}

std::string EMException::MacMessage() const {
    return Aborted ? Choose("Operacja została przerwana"_pl, "Operation aborted")
                   : Choose("Nieznany wyjątek"_pl, "Unknown exception");
}

std::string EMException::MacDescription() const {
    return {};
}

std::unique_ptr<EMException> EMException::Clone() const {
    return std::make_unique<EMException>();
}

void EMException::Assign(const EMException* source) {
    if (!source || source == this) return;
    // Everything is read from the source before the old chain goes: the source may be part of it.
    std::unique_ptr<EMException> inner = source->Inner ? CopyChain(*source->Inner) : nullptr;
    SetMessage(source->Message());
    Aborted = source->Aborted;
    // The old chain moves into the local variable and is destroyed when the function returns,
    // after everything has been read.
    std::swap(Inner, inner);
}

int EMException::GetTopicCount() const {
    int count = 0;
    // Counts this exception plus each cause, so a lone exception gives 1.
    for (const EMException* e = this; e; e = e->Inner.get()) ++count;
    return count;
}

const EMException* EMException::GetTopics(int index) const {
    if (index < 0) return nullptr;
    const EMException* e = this;
    while (e && index-- > 0) e = e->Inner.get();
    return e;
}

void EMException::ShowNow() const {
    ShowExceptionNow(this);
}

// ---------------------------------------------------------------------------------------------
// Translators

namespace {

std::vector<ExceptionTranslator>& Translators() {
    // Built on first use, so the registration object below can use it during static
    // initialization.
    static std::vector<ExceptionTranslator> translators;
    return translators;
}

// Sets up the registry when the library is loaded and empties it when it is unloaded.
struct TranslatorRegistration {
    TranslatorRegistration() { EMException::RegisterExceptionTranslator(&DefaultTranslator); }
    ~TranslatorRegistration() { EMException::UnregisterAllExceptionTranslators(); }
};
const TranslatorRegistration translatorRegistration;

} // namespace

void EMException::RegisterExceptionTranslator(ExceptionTranslator fn) {
    auto& list = Translators();
    if (!fn || std::find(list.begin(), list.end(), fn) != list.end()) return;
    // Inserting at the front means that ToEMException, which walks from the front, asks the newest
    // translator first.
    list.insert(list.begin(), fn); // the newest is asked first
}

void EMException::UnregisterExceptionTranslator(ExceptionTranslator fn) {
    auto& list = Translators();
    // Removes every entry equal to fn; an fn that was never registered leaves the list unchanged.
    list.erase(std::remove(list.begin(), list.end(), fn), list.end());
}

void EMException::UnregisterAllExceptionTranslators() {
    Translators().clear();
}

std::unique_ptr<EMException> EMException::ToEMException(const std::exception* e) {
    // A null argument gives a plain exception with the base message.
    if (!e) return std::make_unique<EMException>();
    // Both the name check and the dynamic_cast must succeed before the exception is copied as it
    // is, chain included.
    if (BelongsTo(*e, "EMException"))
        if (const auto* ours = dynamic_cast<const EMException*>(e)) return CopyChain(*ours);
    // A copy of the list, so that a translator may change the registry without harm.
    const std::vector<ExceptionTranslator> translators = Translators();
    for (ExceptionTranslator translate : translators)
        if (std::unique_ptr<EMException> result = translate(*e)) return result;
    // This fallback is reached when every translator declines. With DefaultTranslator registered,
    // that happens for an EAbort or one of its descendants.
    auto result = std::make_unique<EMException>();
    // Only the exception's own class counts here; descendants of EAbort are not aborts.
    if (SameTextIgnoringCase(ExceptionClassName(*e), "EAbort")) result->Aborted = true;
    // Appends a line break and the foreign message to the base message that was fixed at
    // construction.
    result->SetMessage(result->Message() + std::string(kCrLf) + ExceptionMessage(*e));
    return result;
}

std::unique_ptr<EMException> DefaultTranslator(const std::exception& e) {
    // Returning null lets ToEMException handle aborts itself.
    if (BelongsTo(e, "EAbort")) return nullptr;
    if (BelongsTo(e, "EDBEditError")) return std::make_unique<EMMaskEditError>();
    if (BelongsTo(e, "ERegistryException")) return std::make_unique<EMRegistryError>(ExceptionMessage(e));
    // Anything unrecognised, including a foreign C++ exception, is wrapped under its type name.
    return std::make_unique<EMClassicException>(&e);
}

// ---------------------------------------------------------------------------------------------
// Showing

void EMException::ShowExceptionNow(const std::exception* e) {
    // When an application handler is installed it takes precedence; a null e is then dropped
    // without showing anything.
    if (IsApplicationExceptionHandlerInstalled()) {
        if (e) CallApplicationExceptionHandler(nullptr, e);
        return;
    }
    TMExceptionDialog dialog;
    dialog.ShowException(e);
}

// ---------------------------------------------------------------------------------------------
// EMWin32LastError

EMWin32LastError::EMWin32LastError(std::int32_t code, std::string apiName)
    : code_(code), apiName_(std::move(apiName)) {
    FixMessage();
}

TMacIcon EMWin32LastError::MacIcon() const {
    return micWarning;
}
std::string EMWin32LastError::MacCode() const {
    return "L/" + Decimal(code_);
}

std::string EMWin32LastError::MacMessage() const {
    return Choose("Błąd wywołania funkcji API Win32"_pl, "Win32 API function call error");
}

std::string EMWin32LastError::MacDescription() const {
    char hex[16];
    // Formats the code as an unsigned 32-bit value, 8 uppercase hex digits: 5 gives "00000005", -1
    // gives "FFFFFFFF".
    std::snprintf(hex, sizeof hex, "%08X", static_cast<unsigned>(static_cast<std::uint32_t>(code_)));
    std::string text = "Error: 0x" + std::string(hex) + std::string(kCrLf);
    // The API line is left out when the name is blank.
    if (!IsBlank(apiName_)) text += "API Function: " + apiName_ + std::string(kCrLf);
    text += "Message: " + platform::SystemErrorMessage(static_cast<std::uint32_t>(code_));
    return text;
}

std::unique_ptr<EMException> EMWin32LastError::Clone() const {
    return std::make_unique<EMWin32LastError>(code_, apiName_);
}

void EMWin32LastError::Assign(const EMException* source) {
    // Takes the code and the call name only when the source is of this class; the base Assign runs
    // last in every case.
    if (source && source->InheritsFromName("EMWin32LastError"))
        if (const auto* same = dynamic_cast<const EMWin32LastError*>(source)) {
            code_ = same->code_;
            apiName_ = same->apiName_;
        }
    EMException::Assign(source);
}

void EMWin32LastError::Generate(const std::string& apiName) {
    // Read first, because the later calls here could overwrite the thread's last error.
    const auto code = static_cast<std::int32_t>(platform::LastError()); // before anything else
    // The report names the call that failed on this system, not its Windows counterpart.
    throw EMWin32LastError(code, platform::NativeCallName(apiName));
}

// ---------------------------------------------------------------------------------------------
// EMMaskEditError

EMMaskEditError::EMMaskEditError() {
    FixMessage();
}

TMacIcon EMMaskEditError::MacIcon() const {
    return micWarning;
}
std::string EMMaskEditError::MacCode() const {
    return "Mask";
}
std::string EMMaskEditError::MacMessage() const {
    return Choose("Błąd wprowadzania tekstu"_pl, "Text input error");
}
std::string EMMaskEditError::MacDescription() const {
    return Choose("Wprowadzony tekst jest niezgodny z wymaganym formatem"_pl,
                  "Text is incompatible with used format");
}
std::unique_ptr<EMException> EMMaskEditError::Clone() const {
    return std::make_unique<EMMaskEditError>();
}

// ---------------------------------------------------------------------------------------------
// EMRegistryError

EMRegistryError::EMRegistryError(std::string detail) : detail_(std::move(detail)) {
    // Completes the message as "[Reg] " followed by this class's message, replacing the base text.
    FixMessage();
}

TMacIcon EMRegistryError::MacIcon() const {
    return micWarning;
}
std::string EMRegistryError::MacCode() const {
    return "Reg";
}
std::string EMRegistryError::MacMessage() const {
    return Choose("Błąd zapisu lub odczytu rejestru"_pl, "Registry read or write error");
}

std::string EMRegistryError::MacDescription() const {
    const bool more = !IsBlank(detail_);
    std::string text;
    // Checks Language directly rather than through Choose. The "More details" heading appears only
    // for a non-blank detail_, which is appended either way.
    if (EMException::Language == 1) {
        text = "Registry operation error." + std::string(kCrLf);
        if (more) text += "More details:" + std::string(kCrLf);
    } else {
        text =
            std::string("Błąd operacji na rejestrze systemu."_pl) + std::string(kCrLf) +
            std::string("Przyczyną może być brak uprawnień do modyfikacji części rejestru "_pl) +
            std::string("lub typ danych inny niż aplikacja zakłada podczas odczytu. "_pl) +
            std::string(
                "Sprawdź czy zalogowany użytkownik systemu Windows posiada uprawnienia administratora."_pl) +
            std::string(kCrLf);
        if (more) text += std::string("Więcej szczegółów:"_pl) + std::string(kCrLf);
    }
    return text + detail_;
}

std::unique_ptr<EMException> EMRegistryError::Clone() const {
    return std::make_unique<EMRegistryError>(detail_);
}

// ---------------------------------------------------------------------------------------------
// EMClassicException

EMClassicException::EMClassicException(const std::exception* wrapped) : EMException(nullptr) {
    if (wrapped) {
        const auto* classic = BelongsTo(*wrapped, "EMClassicException")
                                  ? dynamic_cast<const EMClassicException*>(wrapped)
                                  : nullptr;
        if (classic) {
            // Wrapping another EMClassicException copies its code, description, message, Aborted
            // and chain instead of wrapping it again.
            Assign(classic);
        } else {
            // For example, a std::runtime_error saying "disk full" gets code "std::runtime_error"
            // (where demangling is available) and message "[std::runtime_error] Application
            // error", a line break, then "disk full".
            codeText_ = ExceptionClassName(*wrapped);
            description_ = ExceptionMessage(*wrapped);
        }
    }
    FixMessage();
}

TMacIcon EMClassicException::MacIcon() const {
    return micError;
}
std::string EMClassicException::MacCode() const {
    return codeText_;
}
std::string EMClassicException::MacMessage() const {
    return Choose("Błąd aplikacji"_pl, "Application error") + std::string(kCrLf) + description_;
}
std::string EMClassicException::MacDescription() const {
    return description_;
}

std::unique_ptr<EMException> EMClassicException::Clone() const {
    // Gives empty fields; CopyChain's following Assign fills in the code and description.
    return std::make_unique<EMClassicException>(nullptr);
}

void EMClassicException::Assign(const EMException* source) {
    if (source && source->InheritsFromName("EMClassicException"))
        if (const auto* same = dynamic_cast<const EMClassicException*>(source)) {
            codeText_ = same->codeText_;
            description_ = same->description_;
        }
    EMException::Assign(source);
}

// ---------------------------------------------------------------------------------------------
// EMToolsError

EMToolsError::EMToolsError(std::int32_t code, std::string text, const std::exception* cause)
    : EMException(cause), code_(code), text_(std::move(text)) {
    FixMessage();
}

TMacIcon EMToolsError::MacIcon() const {
    return micWarning;
}
std::string EMToolsError::MacCode() const {
    return "TOOLS/" + Decimal(code_);
}
std::string EMToolsError::MacMessage() const {
    return Choose("Błąd narzędzi podstawowych"_pl, "Basic tools error");
}
std::string EMToolsError::MacDescription() const {
    return {};
}

std::unique_ptr<EMException> EMToolsError::Clone() const {
    // The clone has no cause; CopyChain's Assign restores the chain.
    return std::make_unique<EMToolsError>(code_, text_);
}

void EMToolsError::Assign(const EMException* source) {
    if (source && source->InheritsFromName("EMToolsError"))
        if (const auto* same = dynamic_cast<const EMToolsError*>(source)) {
            code_ = same->code_;
            // Copies text_ along with the code, even though it is never shown, so copies keep it.
            text_ = same->text_;
        }
    EMException::Assign(source);
}
