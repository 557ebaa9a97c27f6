// des encrypt and des decrypt: one text per line of the standard input, one result per line.
#include <string>

#include "base/TdesTools.h"
#include "platform/Cp1250.h"
#include "tool/Commands.h"

namespace vxtool {

int DesText(Streams& io, bool encrypt, const std::string& key1, const std::string& key2, bool single) {
    TdesTools des(!single, key1, key2);
    std::string line;
    int wrong = 0;
    for (int number = 1; std::getline(io.in, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (encrypt) {
            // Decrypting drops everything from a zero byte on: such a text would not come back.
            if (line.find('\0') != std::string::npos) {
                io.err << "linia " << number << ": tekst zawiera bajt zerowy, nie można go zaszyfrować\n";
                ++wrong;
                continue;
            }
            io.out << des.EncryptToStr(cp1250::FromUtf8(line), false) << "\n";
        } else {
            bool ok = false;
            std::string text = des.DecryptFromStr(line, ok);
            if (!ok) {
                io.err << "linia " << number
                       << ": nieprawidłowy szyfrogram (grupy po 24 cyfry, liczby 000-255)\n";
                ++wrong;
                continue;
            }
            io.out << cp1250::ToUtf8(text) << "\n";
        }
    }
    return wrong ? kDamaged : kOk;
}

} // namespace vxtool
