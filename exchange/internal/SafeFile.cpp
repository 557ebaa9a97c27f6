/*
 * Writes a file under a ".tmp" name next to it and renames it over the target only once the
 * callback has finished, deleting the temporary and passing the error on when any step fails.
 */
#include "exchange/internal/SafeFile.h"

#include "base/Exception.h"
#include "base/MFile.h"
#include "platform/Cp1250.h"
#include "platform/Files.h"

namespace exchange_file {

void ReplaceFile(const std::string& path, const std::function<void(TMFile&)>& write) {
    const std::string temp = path + ".tmp";
    try {
        TMFile file(nullptr);
        file.SetPath(temp);
        file.Open();
        // Cut to zero length, so bytes left in a temporary from an earlier run cannot trail the
        // new contents.
        file.SetPointer(0);
        file.SetEof();
        write(file);
        file.Close();
    } catch (...) {
        platform::DeleteFile(temp);
        throw;
    }
    if (!platform::RenameFile(temp, path, true)) {
        platform::DeleteFile(temp);
        throw Exception(std::string("Błąd zmiany nazwy pliku "_pl) + path);
    }
}

} // namespace exchange_file
