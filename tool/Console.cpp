/*
 * Turns whatever the library raised into one line of UTF-8 and draws the progress bar on the error
 * stream. ErrorText rethrows the captured exception to sort it by kind, and ReportFileError prints
 * that text after the file's name. ProgressBar keeps the last percent it drew in shown_, which
 * starts at -1, so the first Update always draws and the destructor wipes only a bar that was
 * actually drawn.
 */
#include "tool/Console.h"

#include <new>

#include "base/Exception.h"
#include "base/Macerror.h"
#include "platform/Cp1250.h"

namespace vxtool {

std::string Utf8(std::string_view cp1250Text) {
    return cp1250::ToUtf8(cp1250Text);
}

std::string ErrorText(const std::exception_ptr& error) {
    std::string message;
    try {
        // Rethrowing is what lets the catch clauses below sort the stored exception by its type.
        std::rethrow_exception(error);
    } catch (const EMException& e) {
        // The class library's errors: each of the chain of causes with its description.
        for (int i = 0; i < e.GetTopicCount(); ++i) {
            const EMException* topic = e.GetTopics(i);
            if (i > 0) message += "; przyczyna: ";
            message += Utf8(topic->Message());
            const std::string description = topic->GetDescription();
            // A description is added only when it says something beyond the message: an empty one,
            // or one equal to MacMessage, is left out.
            if (!description.empty() && description != topic->MacMessage()) {
                std::string flat; // on one line
                for (char c : description) {
                    if (c == '\r') continue;
                    flat += c == '\n' ? std::string(", ") : std::string(1, c);
                }
                message += " (" + Utf8(flat) + ")";
            }
        }
    } catch (const Exception& e) {
        message = Utf8(e.Message());
    } catch (const std::bad_alloc&) {
        message = "za mało pamięci";
    } catch (const std::exception& e) {
        message = e.what();
    } catch (...) {
        message = "nieznany błąd";
    }
    return message;
}

int ReportFileError(Streams& io, const std::string& file, const std::exception_ptr& error) {
    io.err << "Błąd pliku " << Utf8(file) << ": " << ErrorText(error) << "\n";
    return kDamaged;
}

ProgressBar::ProgressBar(Streams& io, std::int64_t total) : io_(io), total_(total) {}

ProgressBar::~ProgressBar() {
    // 60 spaces cover the widest bar, "[" plus 40 marks, "] 100%", which is 47 characters.
    if (shown_ >= 0) io_.err << "\r" << std::string(60, ' ') << "\r" << std::flush;
}

void ProgressBar::Update(std::int64_t done) {
    if (!io_.progress || total_ <= 0) return;
    // Work done past the total still shows 100. As an example, done 37 of total 100 gives 37, and
    // 37 * 40 / 100 = 14 '#' marks followed by 26 '.'.
    const int percent = static_cast<int>(done >= total_ ? 100 : done * 100 / total_);
    if (percent == shown_) return;
    shown_ = percent;
    const int filled = percent * 40 / 100;
    io_.err << "\r[" << std::string(static_cast<std::size_t>(filled), '#')
            << std::string(static_cast<std::size_t>(40 - filled), '.') << "] " << percent << "%"
            << std::flush;
}

} // namespace vxtool
